// The drivers' command line; see driver_options.h.
#include "bench/driver_options.h"

#include <limits>
#include <string_view>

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
    if (arg.starts_with("--rounds=") && (count = Positive(arg.substr(9)))) {
      options.rounds = *count;
    } else if (arg.starts_with("--frames=") && (count = Positive(arg.substr(9)))) {
      options.frames = *count;
    } else if (arg.starts_with("--texture=") && arg.size() > 10) {
      options.texture = std::filesystem::path(arg.substr(10));
    } else {
      error = "bad argument: " + std::string(arg);
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace bench
