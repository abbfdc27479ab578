// What a BMP file's headers, palette and bit masks say, read and checked: everything that decides
// whether a file is accepted. Reads nothing past the tables; decoding the pixels is bitmap.cpp's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/byte_source.h"

namespace bitmap::detail {

// Windows' values; OS/2 2.x headers share 0-2, and give 3 and 4 other meanings.
enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kAlphaBitfields = 6,  // bit fields with an alpha mask as well, which the reader ignores
};

// An accepted file's layout, in Windows' terms whatever header it came with. Bit count and
// compression fit each other, the colour masks of 16 and 32 bit pixels are valid, and every row of
// the pixel array lies at an offset a signed 64-bit file offset holds.
struct Format {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive; topDown carries the sign
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kRgb;
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  std::vector<COLORREF> palette;         // may be shorter than the bit count allows
  std::uint64_t rowBytes = 0;
  std::uint64_t pixelOffset = 0;
  ColourSpace colours;  // a V4 or V5 header's; Unstated for any other
};

// Reads and checks everything before the pixel data. An empty source is a truncated header
// here; treating it as an empty image is the caller's choice. After an error `format` is
// partly filled and must not be used.
BitmapError ReadFormat(ByteSource& source, Format& format);

}  // namespace bitmap::detail
