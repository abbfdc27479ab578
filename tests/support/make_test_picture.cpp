// Writes the end-to-end tests' pictures in the formats Pillow does not write, through the formats'
// reference encoders: 600x300 quarters (red top-left, green top-right, blue bottom-left, yellow
// bottom-right), stored turned or mirrored as `orientation` says they are to be seen; and a photo
// of any size, its rows streamed to libjpeg so that no more than one is ever held.
// And the display profile the tests publish for the viewer's display (picture_writers.h).
// Usage: make_test_picture heic|avif [ORIENTATION] OUTPUT
//        make_test_picture large-jpeg WIDTH HEIGHT OUTPUT
//        make_test_picture swapped-display-profile OUTPUT
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

// clang-format off: jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include "tests/support/picture_writers.h"

namespace {

struct Colour {
  std::uint8_t r, g, b;
};

Colour Quarter(int x, int y, int width, int height) {
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  if (bottom) return right ? Colour{255, 255, 0} : Colour{0, 0, 255};
  return right ? Colour{0, 255, 0} : Colour{255, 0, 0};
}

// The stored pixel (x, y) of the quarters seen as 600x300 after `orientation` (Exif's values).
Colour Stored(int orientation, int x, int y) {
  switch (orientation) {
    case 2:
      return Quarter(599 - x, y, 600, 300);
    case 3:
      return Quarter(599 - x, 299 - y, 600, 300);
    case 4:
      return Quarter(x, 299 - y, 600, 300);
    case 5:
      return Quarter(y, x, 600, 300);
    case 6:
      return Quarter(599 - y, x, 600, 300);
    case 7:
      return Quarter(599 - y, 299 - x, 600, 300);
    case 8:
      return Quarter(y, 299 - x, 600, 300);
    default:
      return Quarter(x, y, 600, 300);
  }
}

int WriteHeif(picture_writers::HeifCodec codec, int orientation, const char* path) {
  const bool sideways = orientation >= 5;
  const int width = sideways ? 300 : 600;
  const int height = sideways ? 600 : 300;
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour c = Stored(orientation, x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
    }
  }
  const auto file = picture_writers::Heif(width, height, rgba, codec, orientation);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}

int WriteLargeJpeg(int width, int height, const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 1;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Colour c = Quarter(x, y, width, height);
      std::uint8_t* p = &row[static_cast<std::size_t>(x) * 3];
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "large-jpeg" && argc == 5) {
    return WriteLargeJpeg(std::stoi(argv[2]), std::stoi(argv[3]), argv[4]);
  }
  if ((kind == "heic" || kind == "avif") && (argc == 3 || argc == 4)) {
    const auto codec =
        kind == "heic" ? picture_writers::HeifCodec::Hevc : picture_writers::HeifCodec::Av1;
    return WriteHeif(codec, argc == 4 ? std::stoi(argv[2]) : 1, argv[argc - 1]);
  }
  if (kind == "swapped-display-profile" && argc == 3) {
    const picture_writers::Bytes icc = picture_writers::SwappedRedAndGreenDisplayProfile();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(icc.data()), static_cast<std::streamsize>(icc.size()));
    return icc.empty() || !out.flush() ? 1 : 0;
  }
  std::fprintf(stderr,
               "usage: make_test_picture heic|avif [ORIENTATION] OUTPUT\n"
               "       make_test_picture large-jpeg WIDTH HEIGHT OUTPUT\n"
               "       make_test_picture swapped-display-profile OUTPUT\n");
  return 2;
}
