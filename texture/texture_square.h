// The texture's square, the one size the bitmap's window, the fitted picture and the scene's
// upload share, and the rule a picture of any size is fitted into it by. Plain numbers: the
// bitmap reader and the picture library read them without knowing OpenGL, the scene without
// knowing either of them better.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace texture {

inline constexpr int kSide = 256;  // texels on a side
inline constexpr std::size_t kBytes = std::size_t{kSide} * kSide * 3;

// A whole texture, and nothing less: kSide rows of kSide texels, each red, green, blue.
using Texels = std::span<const std::uint8_t, kBytes>;

struct Size {
  int width;
  int height;
};

// The largest size of a width x height picture's proportions within the square: the longer side
// kSide, the shorter one rounded to the nearest texel and never less than one.
constexpr Size FittedSize(int width, int height) {
  const std::int64_t longer = width > height ? width : height;
  const auto scaled = [&](std::int64_t side) {
    const std::int64_t fitted = (side * kSide + longer / 2) / longer;
    return static_cast<int>(fitted > 0 ? fitted : 1);
  };
  return {scaled(width), scaled(height)};
}

}  // namespace texture
