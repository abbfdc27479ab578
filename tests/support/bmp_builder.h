// The project's one BMP writer: byte by byte, so every header field, palette and pixel row can be
// set (or broken) on purpose. Used by the reader's tests and fuzz seeds, the texture tests, the
// benchmarks and the bundled picture's generator; header-only, with nothing beyond the standard
// library.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace bmp_builder {

struct Bgr {
  std::uint8_t blue, green, red;
};

enum : std::uint32_t {
  kCoreHeader = 12,
  kInfoHeader = 40,
  kRgbMasksHeader = 52,   // the info header with red, green and blue masks inside
  kRgbaMasksHeader = 56,  // ... and an alpha mask
  kOs2Header = 64,        // OS/2 2.x; its shortened forms are any size from 16 up
  kV4Header = 108,
  kV5Header = 124,
};
enum : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6 };

struct Layout {
  std::uint32_t headerSize = kInfoHeader;
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: rows stored top-down
  std::uint16_t bitCount = 24;
  std::uint32_t compression = kRgb;
  std::uint32_t colorsUsed = 0;
  std::vector<Bgr> palette = {};  // written as is: 3 bytes an entry after a core header, else 4
  // Red, green, blue, then alpha when set: written from byte 40 of the header on, so they sit
  // inside headers of 52 bytes and more and follow shorter ones.
  std::optional<std::array<std::uint32_t, 3>> masks = std::nullopt;
  std::optional<std::uint32_t> alphaMask = std::nullopt;
  std::vector<std::uint8_t> pixels = {};  // the pixel data exactly as stored
  // Where the pixel data is said to start; straight after the palette unless set.
  std::optional<std::uint32_t> pixelOffset = std::nullopt;
};

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

inline std::vector<std::uint8_t> Build(const Layout& layout) {
  std::vector<std::uint8_t> info;
  Put32(info, layout.headerSize);
  if (layout.headerSize == kCoreHeader) {
    Put16(info, static_cast<std::uint16_t>(layout.width));
    Put16(info, static_cast<std::uint16_t>(layout.height));
    Put16(info, 1);
    Put16(info, layout.bitCount);
  } else {
    Put32(info, static_cast<std::uint32_t>(layout.width));
    Put32(info, static_cast<std::uint32_t>(layout.height));
    Put16(info, 1);
    Put16(info, layout.bitCount);
    Put32(info, layout.compression);
    Put32(info, static_cast<std::uint32_t>(layout.pixels.size()));
    Put32(info, 2835);  // 72 dpi
    Put32(info, 2835);
    Put32(info, layout.colorsUsed);
    Put32(info, 0);
    if (layout.masks) {
      for (const std::uint32_t mask : *layout.masks) Put32(info, mask);
      if (layout.alphaMask) Put32(info, *layout.alphaMask);
    }
    // Zeros fill a longer header; a header under 40 bytes (OS/2's shortened ones) is cut.
    info.resize(std::max<std::size_t>(layout.headerSize, layout.masks ? info.size() : 0), 0);
  }
  for (const Bgr& entry : layout.palette) {
    info.insert(info.end(), {entry.blue, entry.green, entry.red});
    if (layout.headerSize != kCoreHeader) info.push_back(0);
  }

  const auto naturalOffset = static_cast<std::uint32_t>(14 + info.size());
  const std::uint32_t offset = layout.pixelOffset.value_or(naturalOffset);
  std::vector<std::uint8_t> file{'B', 'M'};
  Put32(file, static_cast<std::uint32_t>(14 + info.size() + layout.pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  file.insert(file.end(), info.begin(), info.end());
  if (offset > naturalOffset) file.resize(offset, 0);
  file.insert(file.end(), layout.pixels.begin(), layout.pixels.end());
  return file;
}

// Packs pixel values, top row first, into 4-byte padded rows in file order: bottom row
// first unless topDown. Values are palette indices below 8 bits, else little-endian pixels.
inline std::vector<std::uint8_t> PackRows(const std::vector<std::vector<std::uint32_t>>& rows,
                                          int bitCount, bool topDown = false) {
  std::vector<std::uint8_t> out;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const auto& row = rows[topDown ? n : rows.size() - 1 - n];
    const std::size_t start = out.size();
    if (bitCount < 8) {
      std::uint32_t bits = 0;
      int filled = 0;
      for (const std::uint32_t value : row) {
        bits = bits << bitCount | value;
        filled += bitCount;
        if (filled == 8) {
          out.push_back(static_cast<std::uint8_t>(bits));
          bits = 0;
          filled = 0;
        }
      }
      if (filled > 0) out.push_back(static_cast<std::uint8_t>(bits << (8 - filled)));
    } else {
      for (const std::uint32_t value : row) {
        for (int byte = 0; byte < bitCount / 8; ++byte) {
          out.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
        }
      }
    }
    while ((out.size() - start) % 4 != 0) out.push_back(0);
  }
  return out;
}

// A bottom-up 24-bit bitmap whose pixel at (column, row from the top) is colour(column, row),
// given as 0xRRGGBB.
inline std::vector<std::uint8_t> Bitmap24(int width, int height,
                                          const std::function<std::uint32_t(int, int)>& color) {
  std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) rows[row].push_back(color(column, row));
  }
  return Build(
      Layout{.width = width, .height = height, .bitCount = 24, .pixels = PackRows(rows, 24)});
}

}  // namespace bmp_builder
