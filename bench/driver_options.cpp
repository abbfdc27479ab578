// The drivers' command line; see driver_options.h.
#include "bench/driver_options.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/child_process.h"
#include "bench/loop_options.h"

namespace bench {

namespace {

std::optional<int> Positive(std::string_view text) {
  return ParseCount(text, 1, std::numeric_limits<int>::max());
}

}  // namespace

std::optional<DriverOptions> ParseDriverOptions(int argc, char** argv, std::string& error) {
  DriverOptions options;
  for (int n = 1; n < argc; ++n) {
    const std::string_view arg = argv[n];
    std::optional<int> count;
    // The count is parsed within the condition, so a malformed or zero value such as --rounds=5x
    // or --rounds=0 fails here, matches no later branch and ends as a bad argument. The 9 is the
    // length of the prefix, equals sign included.
    if (arg.starts_with("--rounds=") && (count = Positive(arg.substr(9)))) {
      options.rounds = *count;
    } else if (arg.starts_with("--frames=") && (count = Positive(arg.substr(9)))) {
      options.frames = *count;
    } else if (arg.starts_with("--texture=") && arg.size() > 10) {
      options.texture = std::filesystem::path(arg.substr(10));
    } else if (arg.starts_with("--programs=") && arg.size() > 11) {
      options.programs = std::filesystem::path(arg.substr(11));
    } else if (arg.starts_with("--launcher=") && arg.size() > 11) {
      options.launcher = std::filesystem::path(arg.substr(11));
    } else if (arg == "--first-frame") {
      options.firstFrame = true;
    } else {
      error = "bad argument: " + std::string(arg);
      return std::nullopt;
    }
  }
  return options;
}

Command MeasuredCommand(const DriverOptions& options, std::string_view name,
                        std::vector<std::string> args) {
  std::filesystem::path program =
      options.programs ? *options.programs / name : SiblingProgram(name);
  // Appending with += adds to the file name without a separator, giving DIR/bare_loop.exe. The new
  // path is not checked again, so when neither file exists the caller receives the .exe one.
  if (!std::filesystem::exists(program)) program += ".exe";
  if (!options.launcher) return Command{program, std::move(args)};
  // The launcher takes the program's path as its first argument, ahead of the program's own:
  // {"DIR/bare_loop.exe", "--filter=0"}.
  args.insert(args.begin(), program.string());
  return Command{*options.launcher, std::move(args)};
}

}  // namespace bench
