// An ICO file (Windows' icon format) of PNG images, as Windows Vista and later read it: a
// directory of the images, each with its size, then the PNG files themselves.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icon {

struct IcoImage {
  int size;                       // width and height in pixels, 1 to 256
  std::vector<std::uint8_t> png;  // the whole PNG file, 32-bit RGBA
};

// The whole ICO file holding `images` in their order.
std::vector<std::uint8_t> EncodeIco(std::span<const IcoImage> images);

}  // namespace icon
