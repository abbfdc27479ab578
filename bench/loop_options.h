// What the two measured programs (the texcube runner and the bare loop) are asked to draw and
// for how long; both read the same command line so that a driver can give them the same one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bench {

struct LoopOptions {
  bool lighting = false;
  bool blending = false;
  int filter = 0;               // 0 nearest, 1 linear, 2 mipmapped
  int spinPresses = 0;          // presses of Right and of Down before the first frame
  int warmupFrames = 60;        // presented before the clock starts
  int timedFrames = 1000;       // presented while the clock runs
  bool firstFrameOnly = false;  // report the time of the first presented frame and stop
  bool info = false;            // print the OpenGL renderer and version and stop
  std::string picture;  // the texcube runner's: a picture named as on texcube's command line
};

// Reads --lighting, --blending, --filter=N, --spin=N, --warmup=N, --frames=N, --first-frame,
// --info and --picture=PATH. On a mistake returns nothing and says what in `error`.
std::optional<LoopOptions> ParseLoopOptions(int argc, char** argv, std::string& error);

// The whole of `text` as a decimal number in [low, high]; nothing otherwise. Both command
// lines read their counts with it.
std::optional<int> ParseCount(std::string_view text, int low, int high);

// The spin each press of an arrow key adds, accumulated the way the viewer accumulates it.
float SpinAfterPresses(int presses, float step);

}  // namespace bench
