// Writes assets/texture1.bmp: a 256x256 24-bit bottom-up BMP that shows orientation, channel
// order and texture filtering at a glance.  Usage: make_texture <output path>
//
// Legend, as (column, row) from the top-left, ranges inclusive:
//   Top-left quadrant     yellow (255,255,0) marker block   cols   0-63,  rows   0-63
//                         dark gray (64,64,64) around it    cols  64-127, rows   0-127
//                                                            and cols 0-63, rows 64-127
//   Top-right quadrant    red   (255,0,0)                   cols 128-169, rows   0-127
//                         green (0,255,0)                   cols 170-211, rows   0-127
//                         blue  (0,0,255)                   cols 212-255, rows   0-127
//   Bottom-left quadrant  one-pixel checkerboard            cols   0-63,  rows 128-191
//                           (white where column + row is even, else black)
//                         one-pixel vertical lines          cols  64-127, rows 128-191
//                           (white on even columns, else black)
//                         white (255,255,255)               cols   0-63,  rows 192-255
//                         one-pixel horizontal lines        cols  64-127, rows 192-255
//                           (white on even rows, else black)
//   Bottom-right quadrant gray zone plate: rings that narrow to one pixel at the edges
//                                                           cols 128-191, rows 128-191
//                         ramp: red grows to the right, blue grows downward
//                                                           cols 192-255, rows 128-191
//                         8-pixel black/white checkerboard  cols 128-191, rows 192-255
//                           (white where column/8 + row/8 is even)
//                         magenta (255,0,255)               cols 192-255, rows 192-255
// The four corners are yellow, blue, white and magenta, so any flip or rotation shows, and
// swapping red with blue turns the yellow marker cyan and trades the red and blue bars.
// Under nearest filtering the one-pixel areas stay crisp (or alias when shrunk), linear
// filtering turns them gray when magnified, and mipmapping turns them even gray when shrunk.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ios>
#include <numbers>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace {

constexpr int kSide = 256;

struct Rgb {
  std::uint8_t red, green, blue;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

Rgb Gray(double level) {
  const auto value = static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255));
  return {value, value, value};
}

Rgb BlackOrWhite(bool white) { return white ? kWhite : kBlack; }

Rgb TopLeftQuadrant(int column, int row) {
  if (column < 64 && row < 64) return {255, 255, 0};
  return {64, 64, 64};
}

Rgb TopRightQuadrant(int column) {
  if (column < 170) return {255, 0, 0};
  if (column < 212) return {0, 255, 0};
  return {0, 0, 255};
}

Rgb BottomLeftQuadrant(int column, int row) {
  const bool left = column < 64;
  const bool upper = row < 192;
  if (left && upper) return BlackOrWhite((column + row) % 2 == 0);
  if (upper) return BlackOrWhite(column % 2 == 0);
  if (left) return kWhite;
  return BlackOrWhite(row % 2 == 0);
}

// Phase grows with the square of the distance from the centre, so ring spacing shrinks to
// one pixel (the finest a texture can hold) at 32 pixels out.
Rgb ZonePlate(int column, int row) {
  const double dx = column - 160 + 0.5;
  const double dy = row - 160 + 0.5;
  return Gray(0.5 + 0.5 * std::cos(std::numbers::pi * (dx * dx + dy * dy) / 64.0));
}

Rgb BottomRightQuadrant(int column, int row) {
  const bool left = column < 192;
  const bool upper = row < 192;
  if (left && upper) return ZonePlate(column, row);
  if (upper) {
    return {static_cast<std::uint8_t>((column - 192) * 4), 0,
            static_cast<std::uint8_t>((row - 128) * 4)};
  }
  if (left) return BlackOrWhite((column / 8 + row / 8) % 2 == 0);
  return {255, 0, 255};
}

Rgb TexelAt(int column, int row) {
  if (row < 128) return column < 128 ? TopLeftQuadrant(column, row) : TopRightQuadrant(column);
  return column < 128 ? BottomLeftQuadrant(column, row) : BottomRightQuadrant(column, row);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
    return 2;
  }
  // Bottom-up rows of blue, green, red, after a 40-byte info header.
  const std::vector<std::uint8_t> bmp =
      bmp_builder::Bitmap24(kSide, kSide, [](int column, int row) {
        const Rgb texel = TexelAt(column, row);
        return std::uint32_t{texel.red} << 16 | std::uint32_t{texel.green} << 8 | texel.blue;
      });
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
