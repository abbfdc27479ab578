// Decodes a whole BMP file with the viewer's reader and writes its pixels to standard output as
// a binary PPM (P6: "P6\n<width> <height>\n255\n", then red, green, blue bytes row by row from
// the top), for tests that compare the reader with other programs.
// Usage: decode_bitmap FILE
// Exit status 0 with the picture; 1 when the reader refuses the file, with the reason's name as
// the second word on standard error; 2 for a usage or output error.
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"

namespace {

const char* Name(bitmap::BitmapError error) {
  using bitmap::BitmapError;
  switch (error) {
    case BitmapError::None:
      return "None";
    case BitmapError::CannotOpen:
      return "CannotOpen";
    case BitmapError::NotBitmap:
      return "NotBitmap";
    case BitmapError::TruncatedHeader:
      return "TruncatedHeader";
    case BitmapError::TruncatedPalette:
      return "TruncatedPalette";
    case BitmapError::UnsupportedHeader:
      return "UnsupportedHeader";
    case BitmapError::UnsupportedFormat:
      return "UnsupportedFormat";
    case BitmapError::UnsupportedOs2Compression:
      return "UnsupportedOs2Compression";
    case BitmapError::BadMasks:
      return "BadMasks";
    case BitmapError::BadDimensions:
      return "BadDimensions";
    case BitmapError::BadPixelOffset:
      return "BadPixelOffset";
    case BitmapError::OutOfMemory:
      return "OutOfMemory";
  }
  return "Unknown";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: decode_bitmap FILE\n");
    return 2;
  }
  bitmap::TBitmap picture;
  // The whole image: the window is clamped to the image's own size.
  constexpr int kAll = std::numeric_limits<int>::max();
  const bitmap::BitmapError error = picture.LoadFromFile(argv[1], kAll, kAll);
  if (error != bitmap::BitmapError::None) {
    std::fprintf(stderr, "decode_bitmap: %s (%s): %s\n", Name(error), bitmap::Describe(error),
                 argv[1]);
    return 1;
  }

  const int width = picture.Width();
  const int height = picture.Height();
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const bitmap::COLORREF color = picture.Pixel(column, row);
      rgb.push_back(static_cast<unsigned char>(color & 0xFF));
      rgb.push_back(static_cast<unsigned char>((color >> 8) & 0xFF));
      rgb.push_back(static_cast<unsigned char>((color >> 16) & 0xFF));
    }
  }
  const std::string header =
      "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  if (std::fwrite(header.data(), 1, header.size(), stdout) != header.size() ||
      std::fwrite(rgb.data(), 1, rgb.size(), stdout) != rgb.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "decode_bitmap: cannot write the pixels\n");
    return 2;
  }
  return 0;
}
