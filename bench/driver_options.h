// The drivers' command line: how many alternating rounds, how many timed frames a run, and which
// picture to draw.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct DriverOptions {
  int rounds = 5;     // each program runs this many times, alternating with the other
  int frames = 1000;  // timed frames a frame-rate run
  std::optional<std::filesystem::path> texture;  // a generated picture when not given
  // Where the measured programs are (next to the driver when not given), and a program that runs
  // them (wine, for the Windows builds); a program's name gains ".exe" where only that exists.
  std::optional<std::filesystem::path> programs;
  std::optional<std::filesystem::path> launcher;
  bool firstFrame = false;  // the picture driver's: also the viewer's first frame with each picture
};

// Reads --rounds=N, --frames=N, --texture=PATH, --programs=DIR, --launcher=PATH and
// --first-frame; nothing, with a reason, on a mistake.
std::optional<DriverOptions> ParseDriverOptions(int argc, char** argv, std::string& error);

// How to start measured program `name` with `args`: the program to spawn and its arguments.
struct Command {
  std::filesystem::path program;
  std::vector<std::string> args;
};
Command MeasuredCommand(const DriverOptions& options, std::string_view name,
                        std::vector<std::string> args);

}  // namespace bench
