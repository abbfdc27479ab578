// Command line of the measured programs; see loop_options.h.
#include "bench/loop_options.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace bench {

std::optional<int> ParseCount(std::string_view text, int low, int high) {
  int value = 0;
  // from_chars skips no leading spaces, takes no plus sign, and reports a number too large for int
  // as an error. It stops at the first character that is not a digit, so "12x" parses as 12 and
  // only the comparison of `end` with the end of the text rejects it.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

namespace {

// Leaves `out` as it was when the text is refused.
bool ReadCount(std::string_view text, int low, int high, int& out) {
  const auto count = ParseCount(text, low, high);
  if (count) out = *count;
  return count.has_value();
}

}  // namespace

std::optional<LoopOptions> ParseLoopOptions(int argc, char** argv, std::string& error) {
  LoopOptions options;
  for (int n = 1; n < argc; ++n) {
    const std::string_view arg = argv[n];
    // The equals sign must follow the name directly: --filter=1 yields "1", while --filters=1
    // yields nothing. An empty value still counts as present; ReadCount then refuses it for the
    // numeric options.
    const auto valueOf = [&](std::string_view name) -> std::optional<std::string_view> {
      if (!arg.starts_with(name) || arg.size() <= name.size() || arg[name.size()] != '=') {
        return std::nullopt;
      }
      return arg.substr(name.size() + 1);
    };
    bool ok = true;
    if (arg == "--lighting") {
      options.lighting = true;
    } else if (arg == "--blending") {
      options.blending = true;
    } else if (arg == "--first-frame") {
      options.firstFrameOnly = true;
    } else if (arg == "--info") {
      options.info = true;
    } else if (auto filter = valueOf("--filter")) {
      ok = ReadCount(*filter, 0, 2, options.filter);
    } else if (auto spin = valueOf("--spin")) {
      ok = ReadCount(*spin, 0, 1000, options.spinPresses);
    } else if (auto warmup = valueOf("--warmup")) {
      ok = ReadCount(*warmup, 1, 1000000, options.warmupFrames);
    } else if (auto frames = valueOf("--frames")) {
      ok = ReadCount(*frames, 1, 10000000, options.timedFrames);
    } else if (auto picture = valueOf("--picture")) {
      options.picture = *picture;
    } else {
      ok = false;
    }
    if (!ok) {
      error = "bad argument: " + std::string(arg);
      return std::nullopt;
    }
  }
  return options;
}

float SpinAfterPresses(int presses, float step) {
  float spin = 0.0f;
  // Each addition rounds to float, so after many presses the sum can differ in its last bits from
  // presses * step.
  for (int n = 0; n < presses; ++n) spin += step;
  return spin;
}

}  // namespace bench
