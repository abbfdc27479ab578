// zenity's file selection; see zenity_file_chooser.h. Its answer is the path on standard output
// and its exit status: 0 chosen, 1 cancelled or closed, anything else a failure.
#include "sdl/zenity_file_chooser.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "sdl/chooser_wait.h"
#include "sdl/ending_signals.h"
#include "sdl/file_uri.h"

namespace platform::sdl {

namespace {

// zenity's filter: "NAME | PATTERN PATTERN ...".
std::string FilterOption(const std::string& name, std::span<const std::string> patterns) {
  // A kind "PNG" with "*.png" and "*.PNG" becomes "--file-filter=PNG | *.png *.PNG". No shell
  // reads the words, so nothing here is quoted.
  std::string option = "--file-filter=" + name + " |";
  for (const std::string& pattern : patterns) option += " " + pattern;
  return option;
}

FileChoice Unavailable(std::string why) {
  return FileChoice{.outcome = ChoiceOutcome::Unavailable, .file = {}, .why = std::move(why)};
}

// Reads the pipe to its end, sleeping where the choosers sleep.
bool ReadAll(int fd, std::string& out) {
  std::array<char, 4096> buffer{};
  for (;;) {
    if (WaitForDescriptor(fd, POLLIN) != Readiness::Ready) return false;
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    // Zero bytes is the end of the pipe, reached once every copy of its write end is closed.
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    out.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

FileChoice ChooseFileWithZenity(const std::string& title, std::span<const FileKind> kinds) {
  std::vector<std::string> words{"zenity", "--file-selection", "--title=" + title};
  std::vector<std::string> all;
  for (const FileKind& kind : kinds) {
    all.insert(all.end(), kind.patterns.begin(), kind.patterns.end());
  }
  words.push_back(FilterOption("All pictures", all));
  for (const FileKind& kind : kinds) words.push_back(FilterOption(kind.name, kind.patterns));
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // These pointers lead into the strings of `words`, which must neither change nor go away until
  // the spawn is done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::array<int, 2> pipeEnds{};
  // Close-on-exec keeps both pipe ends out of zenity; the copy that dup2 makes on its standard
  // output does not inherit the flag and stays open.
  if (pipe2(pipeEnds.data(), O_CLOEXEC) != 0) return Unavailable("cannot make a pipe for zenity");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  pid_t pid = 0;
  int spawned = -1;
  // An ending signal ends the program at once while the dialog is up, and the dialog with it.
  const EndAtOnceWhileBlocked blocked;
  StartUnlessEnding([&] {
    spawned = posix_spawnp(&pid, "zenity", &actions, nullptr, argv.data(), environ);
    return spawned == 0;
  });
  posix_spawn_file_actions_destroy(&actions);
  // This process's own write end has to go before the read, or ReadAll would never see the end of
  // the pipe.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return Unavailable(
        "zenity, which shows a file chooser where no desktop portal does, cannot "
        "be run (is it installed?)");
  }
  std::string output;
  // The pipe is drained before the wait, since a child blocked on a full pipe would never exit. A
  // failed read still goes on to waitpid, so that the child is reaped.
  const bool read = ReadAll(pipeEnds[0], output);
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Unavailable("lost track of zenity's file chooser");
  }
  if (!read || !WIFEXITED(status)) return Unavailable("zenity's file chooser failed");
  // Cancelling is told by the status alone, ahead of the test for empty output, which would
  // otherwise report it as a failure.
  if (WEXITSTATUS(status) == 1) return FileChoice{.outcome = ChoiceOutcome::Cancelled};
  while (!output.empty() && output.back() == '\n') output.pop_back();
  // A status of 0 without a path counts as a failure too, so a Chosen answer always carries a
  // path.
  if (WEXITSTATUS(status) != 0 || output.empty()) {
    return Unavailable("zenity's file chooser failed");
  }
  return FileChoice{.outcome = ChoiceOutcome::Chosen,
                    .file = DroppedFile{.path = output, .name = FileNameOf(output)},
                    .why = {}};
}

}  // namespace platform::sdl
