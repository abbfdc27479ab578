// The drivers' command line: how many alternating rounds, how many timed frames a run, and which
// picture to draw.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace bench {

struct DriverOptions {
  int rounds = 5;     // each program runs this many times, alternating with the other
  int frames = 1000;  // timed frames a frame-rate run
  std::optional<std::filesystem::path> texture;  // a generated picture when not given
};

// Reads --rounds=N, --frames=N and --texture=PATH; nothing, with a reason, on a mistake.
std::optional<DriverOptions> ParseDriverOptions(int argc, char** argv, std::string& error);

}  // namespace bench
