// Decodes the pixel window of a file bitmap_format.cpp accepted, from plain rows or an RLE
// stream, and keeps it in a TBitmap. Checks no headers and opens no files itself.
#include "bitmap/bitmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/bitmap_format.h"
#include "bitmap/byte_reads.h"
#include "bitmap/byte_source.h"

namespace bitmap {

namespace detail {

namespace {

// One colour channel of a 16 or 32 bit pixel, scaled to 8 bits by rounding so that the top
// value is 255 whatever the channel's width (shifting a wide channel down is off by one for
// about half its values).
class Channel {
 public:
  explicit Channel(std::uint32_t mask)
      : mask_(mask),
        shift_(std::countr_zero(mask)),
        top_((std::uint64_t{1} << std::popcount(mask)) - 1) {
    assert(mask != 0 && "a channel needs a mask: Extract would divide by zero");
  }

  std::uint8_t Extract(std::uint32_t pixel) const {
    const std::uint64_t value = (pixel & mask_) >> shift_;
    return static_cast<std::uint8_t>((value * 255 + top_ / 2) / top_);
  }

 private:
  std::uint32_t mask_;
  int shift_;
  std::uint64_t top_;  // the channel's largest value
};

// The pixels of the window, row 0 at the top; unset pixels stay kUnsetColor.
struct Window {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;

  COLORREF& At(std::int64_t column, std::int64_t row) {
    return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(column)];
  }
};

COLORREF PaletteColor(const Format& format, std::uint32_t index) {
  return index < format.palette.size() ? format.palette[index] : kUnsetColor;
}

// The channels of 16 and 32 bit pixels, the only ones read through masks (the format check has
// refused zero masks for them); none for palette and 24-bit pixels, whose masks are unset.
using Channels = std::optional<std::array<Channel, 3>>;

Channels MaskChannels(const Format& format) {
  if (format.bitCount != 16 && format.bitCount != 32) return std::nullopt;
  return std::array<Channel, 3>{Channel(format.masks[0]), Channel(format.masks[1]),
                                Channel(format.masks[2])};
}

COLORREF DecodePixel(const Format& format, const Channels& channels, const std::uint8_t* row,
                     std::int64_t column) {
  switch (format.bitCount) {
    case 1:
    case 2:
    case 4:
    case 8: {
      // Packed most significant bits first.
      const std::int64_t bit = column * format.bitCount;
      const std::uint8_t byte = row[bit / 8];
      const int shift = 8 - format.bitCount - static_cast<int>(bit % 8);
      return PaletteColor(format, (byte >> shift) & ((1u << format.bitCount) - 1));
    }
    case 24: {
      const std::uint8_t* bgr = row + column * 3;
      return MakeColor(bgr[2], bgr[1], bgr[0]);
    }
    default: {
      const std::uint32_t value =
          format.bitCount == 16 ? U16(row + column * 2) : U32(row + column * 4);
      const auto& [red, green, blue] = channels.value();
      return MakeColor(red.Extract(value), green.Extract(value), blue.Extract(value));
    }
  }
}

// Seeks to each window row and reads only the bytes of the window's columns.
void DecodeRows(ByteSource& source, const Format& format, Window& window) {
  const Channels channels = MaskChannels(format);
  const auto bitsPerPixel = static_cast<std::uint64_t>(format.bitCount);
  std::vector<std::uint8_t> row((static_cast<std::uint64_t>(window.width) * bitsPerPixel + 7) / 8);
  for (int top = 0; top < window.height; ++top) {
    const std::uint64_t fileRow =
        format.topDown ? top : static_cast<std::uint64_t>(format.height - 1 - top);
    const std::size_t got = source.ReadAt(format.pixelOffset + fileRow * format.rowBytes, row);
    const auto complete = std::min<std::uint64_t>(window.width, got * 8 / bitsPerPixel);
    for (std::uint64_t column = 0; column < complete; ++column) {
      window.At(column, top) = DecodePixel(format, channels, row.data(), column);
    }
  }
}

// Walks the whole RLE stream (it runs bottom-up, so the window's rows come last) and keeps
// only pixels that land inside the window.
void DecodeRle(ByteSource& source, const Format& format, Window& window) {
  const bool fourBit = format.compression == kRle4;
  StreamReader stream(source, format.pixelOffset);
  std::int64_t x = 0;
  std::int64_t y = 0;                          // from the bottom
  std::int64_t windowRow = format.height - 1;  // row from the top for y

  auto put = [&](std::int64_t column, std::uint32_t index) {
    if (column < window.width) window.At(column, windowRow) = PaletteColor(format, index);
  };
  auto rowInWindow = [&] { return windowRow < window.height; };
  auto moveTo = [&](std::int64_t newX, std::int64_t newY) {
    x = newX;
    y = newY;
    windowRow = format.height - 1 - y;
  };

  std::uint8_t count = 0;
  std::uint8_t value = 0;
  while (y < format.height && stream.Next(count) && stream.Next(value)) {
    if (count > 0) {  // a run of one index, or of two alternating nibbles
      if (rowInWindow()) {
        const std::int64_t end = std::min<std::int64_t>(x + count, window.width);
        for (std::int64_t column = x; column < end; ++column) {
          const std::int64_t i = column - x;
          put(column, fourBit ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
        }
      }
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      moveTo(0, y + 1);
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta: move right and up
      std::uint8_t dx = 0;
      std::uint8_t dy = 0;
      if (!stream.Next(dx) || !stream.Next(dy)) break;
      moveTo(x + dx, y + dy);
    } else {  // absolute run of `value` literal pixels, padded to a 16-bit boundary
      const int pixels = value;
      const int bytes = fourBit ? (pixels + 1) / 2 : pixels;
      std::uint8_t literal = 0;
      for (int i = 0; i < bytes; ++i) {
        if (!stream.Next(literal)) return;
        if (!rowInWindow()) continue;
        if (fourBit) {
          const std::int64_t first = x + std::int64_t{2} * i;
          put(first, literal >> 4);
          if (2 * i + 1 < pixels) put(first + 1, literal & 0x0F);
        } else {
          put(x + i, literal);
        }
      }
      x += pixels;
      if (bytes % 2 == 1 && !stream.Next(literal)) return;
    }
  }
}

struct Decoded {
  BitmapError error = BitmapError::None;
  Format format;
  Window window;
};

Decoded Decode(ByteSource& source, int windowWidth, int windowHeight) {
  Decoded result;
  if (source.Size() == 0) return result;  // an empty file is an empty image
  result.error = ReadFormat(source, result.format);
  if (result.error != BitmapError::None) return result;

  const Format& format = result.format;
  Window& window = result.window;
  window.width = static_cast<int>(std::clamp<std::int64_t>(windowWidth, 0, format.width));
  window.height = static_cast<int>(std::clamp<std::int64_t>(windowHeight, 0, format.height));
  try {
    window.pixels.assign(static_cast<std::size_t>(window.width) * window.height, kUnsetColor);
    if (format.compression == kRle8 || format.compression == kRle4) {
      DecodeRle(source, format, window);
    } else {
      DecodeRows(source, format, window);
    }
  } catch (const std::bad_alloc&) {
    result.error = BitmapError::OutOfMemory;
  } catch (const std::length_error&) {
    result.error = BitmapError::OutOfMemory;
  }
  if (source.Failed()) result.error = BitmapError::CannotOpen;
  return result;
}

}  // namespace

}  // namespace detail

const char* Describe(BitmapError error) {
  switch (error) {
    case BitmapError::None:
      return "no error";
    case BitmapError::CannotOpen:
      return "the file cannot be opened or read";
    case BitmapError::NotBitmap:
      return "not a BMP file (does not begin with \"BM\")";
    case BitmapError::TruncatedHeader:
      return "the file ends inside its headers";
    case BitmapError::TruncatedPalette:
      return "the file ends inside its palette";
    case BitmapError::UnsupportedHeader:
      return "unknown BMP header size";
    case BitmapError::UnsupportedFormat:
      return "unsupported bit count or compression";
    case BitmapError::UnsupportedOs2Compression:
      return "OS/2 Huffman 1-D and RLE24 compression are not supported (too rare to be worth it)";
    case BitmapError::BadMasks:
      return "invalid colour bit masks";
    case BitmapError::BadDimensions:
      return "invalid image dimensions";
    case BitmapError::BadPixelOffset:
      return "pixel data offset outside the file";
    case BitmapError::OutOfMemory:
      return "not enough memory for the image";
  }
  return "unknown bitmap error";
}

BitmapError TBitmap::LoadFromSource(ByteSource& source, int windowWidth, int windowHeight) {
  detail::Decoded decoded = detail::Decode(source, windowWidth, windowHeight);
  *this = TBitmap{};
  if (decoded.error == BitmapError::None) {
    width_ = static_cast<int>(decoded.format.width);
    height_ = static_cast<int>(decoded.format.height);
    windowWidth_ = decoded.window.width;
    windowHeight_ = decoded.window.height;
    pixels_ = std::move(decoded.window.pixels);
    colours_ = decoded.format.colours;
  }
  return decoded.error;
}

BitmapError TBitmap::LoadFromFile(const std::string& path, int windowWidth, int windowHeight) {
  FileSource source(path);
  if (!source.IsOpen()) {
    *this = TBitmap{};
    return BitmapError::CannotOpen;
  }
  return LoadFromSource(source, windowWidth, windowHeight);
}

BitmapError TBitmap::LoadFromMemory(std::span<const std::uint8_t> file, int windowWidth,
                                    int windowHeight) {
  MemorySource source(file);
  return LoadFromSource(source, windowWidth, windowHeight);
}

COLORREF TBitmap::Pixel(int column, int row) const {
  if (column < 0 || row < 0 || column >= windowWidth_ || row >= windowHeight_) {
    return kInvalidColor;
  }
  return pixels_[static_cast<std::size_t>(row) * windowWidth_ + column];
}

}  // namespace bitmap
