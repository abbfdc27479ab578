// Ending on a signal, POSIX; see ending_signals.h. The handler may only make async-signal-safe
// calls, so it writes a byte on a pipe and does nothing else; the watchdog thread does the rest.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "sdl/ending_signals.h"

namespace platform::sdl {

namespace {

constexpr std::array kEndingSignals{SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t received = 0;  // the first ending signal that came, or 0
std::array<int, 2> notePipe{-1, -1};      // the handler writes on [1]; nobody reads [0]
std::atomic<int> blockedWaits{0};         // EndAtOnceWhileBlocked scopes alive

// Processes start only through this gate (our own spawns by StartUnlessEnding, SDL's forks by
// the fork handlers below), and the end closes it before it looks for what to end: a box that
// fails because its process was ended cannot start another behind the end's back.
pthread_mutex_t startGate = PTHREAD_MUTEX_INITIALIZER;
bool ending = false;  // under startGate

void CloseStartGate() {
  pthread_mutex_lock(&startGate);
  ending = true;
  pthread_mutex_unlock(&startGate);
}

extern "C" void BeforeFork() {
  pthread_mutex_lock(&startGate);
  if (!ending) return;
  pthread_mutex_unlock(&startGate);
  for (;;) pause();  // until the end, which is under way, takes the whole program
}

extern "C" void AfterFork() { pthread_mutex_unlock(&startGate); }

extern "C" void NoteEndingSignal(int signal) {
  const int savedErrno = errno;
  if (received == 0) received = signal;
  // Non-blocking: a pipe too full to take the byte is readable already.
  const char byte = 1;
  const ssize_t written = write(notePipe[1], &byte, 1);
  static_cast<void>(written);
  errno = savedErrno;
}

// The live processes below this one, from /proc's parent links (children before grandchildren).
std::vector<pid_t> Descendants() {
  std::vector<std::pair<pid_t, pid_t>> all;  // (pid, parent)
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      if (*end != '\0' || pid <= 0) continue;
      const std::string path = "/proc/" + std::string(entry->d_name) + "/stat";
      FILE* file = std::fopen(path.c_str(), "re");
      if (file == nullptr) continue;
      std::array<char, 512> stat{};
      const std::size_t length = std::fread(stat.data(), 1, stat.size() - 1, file);
      std::fclose(file);
      // "pid (name) state parent ...": the name may hold anything, so read after its last ')'.
      const std::string text(stat.data(), length);
      const std::size_t close = text.rfind(')');
      int parent = 0;
      char state = 0;
      if (close == std::string::npos ||
          std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) != 2) {
        continue;
      }
      if (state != 'Z') all.emplace_back(static_cast<pid_t>(pid), static_cast<pid_t>(parent));
    }
    closedir(proc);
  }
  std::vector<pid_t> found{getpid()};
  for (std::size_t next = 0; next < found.size(); ++next) {
    for (const auto& [pid, parent] : all) {
      if (parent == found[next]) found.push_back(pid);
    }
  }
  found.erase(found.begin());
  return found;
}

// Every process this one started (a dialog program, the copy of this program that SDL may fork to
// draw its box), whoever started it: SIGKILL, as a forked copy of this program would only note a
// gentler signal. The children are waited for, so that none is still on its way out.
void EndDescendants() {
  CloseStartGate();
  // Again until none is found: one whose start was under way when the gate closed shows up late.
  constexpr int kRounds = 10;
  std::vector<pid_t> descendants = Descendants();
  for (int round = 0; round < kRounds && !descendants.empty();
       ++round, descendants = Descendants()) {
    for (const pid_t pid : descendants) kill(pid, SIGKILL);
    for (const pid_t pid : descendants) {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
}

[[noreturn]] void EndAs(int signal) {
  EndDescendants();
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
  // Directed at this thread, so that it takes effect before raise returns.
  raise(signal);
  _exit(128 + signal);  // not reached: the default action of each ending signal ends the program
}

bool WasIgnored(int signal) {
  struct sigaction current = {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Watch(const std::function<void()>& askToClose) {
  pollfd noted{notePipe[0], POLLIN, 0};
  while (poll(&noted, 1, -1) <= 0) {
  }
  const int signal = received;
  if (blockedWaits.load() == 0) askToClose();
  const auto deadline = std::chrono::steady_clock::now() + kCleanClose;
  while (blockedWaits.load() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EndAs(signal);
}

}  // namespace

void EndOnSignals(std::function<void()> askToClose) {
  if (notePipe[0] >= 0) return;
  pthread_atfork(BeforeFork, AfterFork, AfterFork);
  if (pipe2(notePipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    notePipe = {-1, -1};
    return;  // the signals keep their default action: they still end the program
  }
  // The watchdog takes none of the signals, so that none interrupts its waits.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  bool watching = true;
  try {
    std::thread(Watch, std::move(askToClose)).detach();
  } catch (const std::system_error&) {
    watching = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!watching) return;  // with no watchdog, the signals keep their default action
  for (const int signal : kEndingSignals) {
    if (WasIgnored(signal)) continue;
    struct sigaction note = {};
    note.sa_handler = NoteEndingSignal;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART;
    sigaction(signal, &note, nullptr);
  }
}

int EndingSignalDescriptor() { return notePipe[0]; }

bool StartUnlessEnding(const std::function<bool()>& start) {
  pthread_mutex_lock(&startGate);
  const bool started = !ending && start();
  pthread_mutex_unlock(&startGate);
  return started;
}

void EndIfSignalled() {
  if (received != 0) EndAs(received);
}

EndAtOnceWhileBlocked::EndAtOnceWhileBlocked() { ++blockedWaits; }

EndAtOnceWhileBlocked::~EndAtOnceWhileBlocked() { --blockedWaits; }

}  // namespace platform::sdl
