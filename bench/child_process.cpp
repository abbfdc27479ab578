// Child processes for the drivers; see child_process.h.
#include "bench/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/frame_clock.h"

namespace bench {

// Spawns a program with its output on a pipe, gathers that output until it ends or the time limit
// passes, then reaps the child and takes its resource use from the same call. A failed start, a
// timeout or a bad exit comes back as text in the result. Two further helpers pick a number out of
// gathered output and locate a program to start.
ChildRun RunChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                  std::chrono::seconds limit) {
  ChildRun run;
  int pipeEnds[2];
  // The child's copies of both ends close on exec; only the duplicate made as its standard output
  // stays open.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    run.failure = "pipe failed";
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers lead into words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  run.startNs = MonotonicNanoseconds();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this end, read would not report the end of the output.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    run.failure = "cannot start " + program.string();
    return run;
  }

  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool timedOut = false;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{pipeEnds[0], POLLIN, 0};
    const int ready = left.count() > 0 ? poll(&readable, 1, static_cast<int>(left.count())) : 0;
    // An interrupted wait starts over, with the time left computed afresh.
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);

  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.endNs = MonotonicNanoseconds();
  run.peakRssKb = usage.ru_maxrss;
  const auto ms = [](const timeval& t) {
    // For example, 1 s and 250000 us give 1250 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  // Tested first, because a killed child also fails the exit test below.
  if (timedOut) {
    run.failure = program.filename().string() + " still running after " +
                  std::to_string(limit.count()) + " s (did its window get the focus?)";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.failure = program.filename().string() + " failed (status " + std::to_string(status) + ")";
  } else {
    run.ok = true;
  }
  return run;
}

std::optional<double> ReportedValue(const std::string& output, std::string_view key) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.ends_with('\r')) line.pop_back();  // a Windows program's text-mode line end
    // For the key fps, a line "fpsmax 3" is passed over, since a space must follow the key.
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') continue;
    double value = 0;
    const char* first = line.data() + key.size() + 1;
    const auto [end, status] = std::from_chars(first, line.data() + line.size(), value);
    // The number must fill the rest of the line: "fps 60 Hz" is skipped and the search goes on.
    if (status == std::errc() && end == line.data() + line.size()) return value;
  }
  return std::nullopt;
}

std::filesystem::path SiblingProgram(std::string_view name) {
  // The link names the running executable, so the result does not depend on the current directory.
  return std::filesystem::canonical("/proc/self/exe").parent_path() / name;
}

}  // namespace bench
