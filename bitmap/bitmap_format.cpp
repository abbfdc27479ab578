// Header, bit mask and palette checks; see bitmap_format.h. Reads only the headers and tables,
// never the pixel data.
#include "bitmap/bitmap_format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

namespace bitmap::detail {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kMaskBytes = 12;  // red, green, blue after a 40-byte header

enum HeaderSize : std::uint32_t { kCore = 12, kInfo = 40, kV4 = 108, kV5 = 124 };

bool IsContiguous(std::uint32_t mask) {
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

bool BitCountExists(int bitCount, bool coreHeader) {
  switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      return true;
    case 16:
    case 32:
      return !coreHeader;
    default:
      return false;
  }
}

bool CompressionFits(std::uint32_t compression, int bitCount) {
  switch (compression) {
    case kRgb:
      return true;
    case kRle8:
      return bitCount == 8;
    case kRle4:
      return bitCount == 4;
    case kBitfields:
      return bitCount == 16 || bitCount == 32;
    default:
      return false;
  }
}

std::array<std::uint32_t, 3> DefaultMasks(int bitCount) {
  if (bitCount == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

BitmapError CheckMasks(const std::array<std::uint32_t, 3>& masks, int bitCount) {
  const std::uint64_t pixelBits = (std::uint64_t{1} << bitCount) - 1;
  std::uint32_t seen = 0;
  for (const std::uint32_t mask : masks) {
    if (mask == 0 || mask > pixelBits || !IsContiguous(mask) || (mask & seen) != 0) {
      return BitmapError::BadMasks;
    }
    seen |= mask;
  }
  return BitmapError::None;
}

// Bit masks for 16 and 32 bit pixels: stated after a 40-byte header or inside a V4/V5 one
// when the compression says so, otherwise the defaults. Moves tablesStart past any it reads.
BitmapError ReadMasks(ByteSource& source, std::span<const std::uint8_t> head,
                      std::uint32_t headerSize, std::uint64_t& tablesStart, Format& format) {
  if (format.compression != kBitfields) {
    if (format.bitCount == 16 || format.bitCount == 32)
      format.masks = DefaultMasks(format.bitCount);
    return BitmapError::None;
  }
  std::array<std::uint8_t, kMaskBytes> maskBytes{};
  if (headerSize == kInfo) {
    if (source.ReadAt(tablesStart, maskBytes) < kMaskBytes) {
      return source.Failed() ? BitmapError::CannotOpen : BitmapError::TruncatedHeader;
    }
    tablesStart += kMaskBytes;
  } else {
    std::copy_n(&head[kFileHeaderSize + kInfo], kMaskBytes, maskBytes.begin());
  }
  for (std::size_t i = 0; i < 3; ++i) format.masks[i] = U32(&maskBytes[i * 4]);
  return CheckMasks(format.masks, format.bitCount);
}

// A short palette is declared by colorsUsed; the core header always has a full one.
BitmapError ReadPalette(ByteSource& source, std::uint64_t start, bool core,
                        std::uint32_t colorsUsed, Format& format) {
  if (format.bitCount > 8) return BitmapError::None;
  const std::uint32_t fullPalette = 1u << format.bitCount;
  const std::uint32_t entries =
      (core || colorsUsed == 0) ? fullPalette : std::min(colorsUsed, fullPalette);
  const std::size_t entrySize = core ? 3 : 4;  // BGR, or BGR and a spare byte
  std::array<std::uint8_t, 256 * 4> table{};
  const std::span<std::uint8_t> wanted(table.data(), entries * entrySize);
  if (source.ReadAt(start, wanted) < wanted.size()) {
    return source.Failed() ? BitmapError::CannotOpen : BitmapError::TruncatedPalette;
  }
  format.palette.reserve(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* bgr = &table[i * entrySize];
    format.palette.push_back(MakeColor(bgr[2], bgr[1], bgr[0]));
  }
  return BitmapError::None;
}

}  // namespace

BitmapError ReadFormat(ByteSource& source, Format& format) {
  std::array<std::uint8_t, kFileHeaderSize + kV5> head{};
  const std::size_t got = source.ReadAt(0, head);
  if (source.Failed()) return BitmapError::CannotOpen;
  if (std::memcmp(head.data(), "BM", std::min<std::size_t>(got, 2)) != 0) {
    return BitmapError::NotBitmap;
  }
  if (got < kFileHeaderSize + 4) return BitmapError::TruncatedHeader;

  const std::uint32_t headerSize = U32(&head[14]);
  if (headerSize != kCore && headerSize != kInfo && headerSize != kV4 && headerSize != kV5) {
    return BitmapError::UnsupportedHeader;
  }
  if (got < kFileHeaderSize + headerSize) return BitmapError::TruncatedHeader;

  const bool core = headerSize == kCore;
  std::int64_t signedHeight = 0;
  std::uint32_t colorsUsed = 0;
  if (core) {
    format.width = U16(&head[18]);
    signedHeight = U16(&head[20]);
    format.bitCount = U16(&head[24]);
  } else {
    format.width = S32(&head[18]);
    signedHeight = S32(&head[22]);
    format.bitCount = U16(&head[28]);
    format.compression = U32(&head[30]);
    colorsUsed = U32(&head[46]);
  }

  if (!BitCountExists(format.bitCount, core) ||
      !CompressionFits(format.compression, format.bitCount)) {
    return BitmapError::UnsupportedFormat;
  }
  if (format.width <= 0 || signedHeight == std::numeric_limits<std::int32_t>::min()) {
    return BitmapError::BadDimensions;
  }
  format.topDown = signedHeight < 0;
  format.height = format.topDown ? -signedHeight : signedHeight;
  const bool rle = format.compression == kRle8 || format.compression == kRle4;
  if (format.topDown && rle) return BitmapError::UnsupportedFormat;

  // Rows are padded to 4 bytes; the whole pixel array must stay addressable with a signed 64-bit
  // file offset (the widest both systems' file calls take).
  format.rowBytes = (static_cast<std::uint64_t>(format.width) * format.bitCount + 31) / 32 * 4;
  format.pixelOffset = U32(&head[10]);
  constexpr auto kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (format.height != 0 && format.rowBytes > (kMaxOffset - format.pixelOffset) /
                                                  static_cast<std::uint64_t>(format.height)) {
    return BitmapError::BadDimensions;
  }

  std::uint64_t tablesStart = kFileHeaderSize + headerSize;
  if (const BitmapError error = ReadMasks(source, head, headerSize, tablesStart, format);
      error != BitmapError::None) {
    return error;
  }
  if (const BitmapError error = ReadPalette(source, tablesStart, core, colorsUsed, format);
      error != BitmapError::None) {
    return error;
  }
  if (format.pixelOffset < tablesStart || format.pixelOffset > source.Size()) {
    return BitmapError::BadPixelOffset;
  }
  return BitmapError::None;
}

}  // namespace bitmap::detail
