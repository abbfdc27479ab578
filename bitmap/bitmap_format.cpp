// Header, bit mask and palette checks; see bitmap_format.h. Reads only the headers and tables,
// never the pixel data.
#include "bitmap/bitmap_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "bitmap/byte_reads.h"

namespace bitmap::detail {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

enum HeaderSize : std::uint32_t {
  kCore = 12,
  kOs2Shortest = 16,  // OS/2 2.x: size, width, height, planes, bit count
  kInfo = 40,
  kOs2Full = 64,
  kV4 = 108,
  kV5 = 124,
};

// Offsets of 32-bit fields inside the 40-byte header, which OS/2 2.x headers share.
constexpr std::size_t kCompressionField = 16;
constexpr std::size_t kColorsUsedField = 32;

// OS/2 2.x's own compressions, which Windows uses for bit fields and JPEG.
constexpr std::uint32_t kOs2Huffman1D = 3;
constexpr std::uint32_t kOs2Rle24 = 4;

enum class HeaderKind { Core, Windows, Os2, Unknown };

// Windows' info header, with the RGB (52) or RGBA (56) masks inside it, V4 and V5; OS/2 2.x's
// 64-byte header or any shorter form of it that ends between two of its fields. Sizes both
// systems can have (40, 52, 56) read as Windows'.
HeaderKind KindOf(std::uint32_t headerSize) {
  switch (headerSize) {
    case kCore:
      return HeaderKind::Core;
    case kInfo:
    case 52:
    case 56:
    case kV4:
    case kV5:
      return HeaderKind::Windows;
    case kOs2Shortest:
    case 20:
    case 24:
    case 28:
    case 32:
    case 36:
    case 42:
    case 44:
    case 46:
    case 48:
    case 60:
    case kOs2Full:
      return HeaderKind::Os2;
    default:
      return HeaderKind::Unknown;
  }
}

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
    case 2:
    case 16:
    case 32:
      return !coreHeader;
    default:
      return false;
  }
}

bool CompressionFits(std::uint32_t compression, int bitCount, HeaderKind kind) {
  switch (compression) {
    case kRgb:
      return true;
    case kRle8:
      return bitCount == 8;
    case kRle4:
      return bitCount == 4;
    case kBitfields:
    case kAlphaBitfields:
      return kind == HeaderKind::Windows && (bitCount == 16 || bitCount == 32);
    default:
      return false;
  }
}

// OS/2's Huffman 1-D (1 bit) and RLE24 (24 bits). A 40-byte header may be either system's: there
// the bit count tells, as neither fits Windows' meaning of the same value.
bool IsOs2OnlyCompression(std::uint32_t compression, int bitCount, HeaderKind kind,
                          std::uint32_t headerSize) {
  if (kind == HeaderKind::Os2) return compression == kOs2Huffman1D || compression == kOs2Rle24;
  return headerSize == kInfo && ((compression == kOs2Huffman1D && bitCount == 1) ||
                                 (compression == kOs2Rle24 && bitCount == 24));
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

// Bit masks for 16 and 32 bit pixels when the compression says so (red, green, blue and, for
// alpha bit fields, alpha), otherwise the defaults. Headers past 40 bytes hold as many as they
// have room for; the rest follow the header, and tablesStart moves past them. The alpha mask is
// read over but not used: the colours carry no alpha.
BitmapError ReadMasks(ByteSource& source, std::span<const std::uint8_t> head,
                      std::uint32_t headerSize, std::uint64_t& tablesStart, Format& format) {
  const std::size_t count = format.compression == kBitfields        ? 3
                            : format.compression == kAlphaBitfields ? 4
                                                                    : 0;
  if (count == 0) {
    if (format.bitCount == 16 || format.bitCount == 32)
      format.masks = DefaultMasks(format.bitCount);
    return BitmapError::None;
  }
  const std::size_t inside = std::min<std::size_t>(count, (headerSize - kInfo) / 4);
  std::array<std::uint8_t, 16> maskBytes{};
  std::copy_n(&head[kFileHeaderSize + kInfo], inside * 4, maskBytes.begin());
  const std::span<std::uint8_t> after(&maskBytes[inside * 4], (count - inside) * 4);
  if (source.ReadAt(tablesStart, after) < after.size()) {
    return source.Failed() ? BitmapError::CannotOpen : BitmapError::TruncatedHeader;
  }
  tablesStart += after.size();
  for (std::size_t i = 0; i < 3; ++i) format.masks[i] = U32(&maskBytes[i * 4]);
  return CheckMasks(format.masks, format.bitCount);
}

// A short palette is declared by colorsUsed; the core header always has a full one. OS/2 2.x
// writers also shorten it by starting the pixel data early: entries from the pixel offset on
// are not the palette's.
BitmapError ReadPalette(ByteSource& source, std::uint64_t start, HeaderKind kind,
                        std::uint32_t colorsUsed, Format& format) {
  if (format.bitCount > 8) return BitmapError::None;
  const bool core = kind == HeaderKind::Core;
  const std::size_t entrySize = core ? 3 : 4;  // BGR, or BGR and a spare byte
  const std::uint32_t fullPalette = 1u << format.bitCount;
  std::uint64_t entries =
      (core || colorsUsed == 0) ? fullPalette : std::min(colorsUsed, fullPalette);
  if (kind == HeaderKind::Os2 && format.pixelOffset >= start) {
    entries = std::min<std::uint64_t>(entries, (format.pixelOffset - start) / entrySize);
  }
  std::array<std::uint8_t, std::size_t{256} * 4> table{};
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

// The colour-space fields of the V4 header (from byte 56 of it) and the V5 header's profile.
constexpr std::size_t kColourSpaceField = 56;
constexpr std::size_t kEndpointsField = 60;  // nine 2.30 fixed-point numbers: XYZ of R, G, B
constexpr std::size_t kGammasField = 96;     // three 16.16 fixed-point numbers
constexpr std::size_t kProfileDataField = 112;
constexpr std::size_t kProfileSizeField = 116;

// The types' values are four characters read as one little-endian number.
enum ColourSpaceType : std::uint32_t {
  kCalibratedRgb = 0,
  kSrgbSpace = 0x73524742,        // 'sRGB'
  kWindowsSpace = 0x57696E20,     // 'Win '
  kLinkedProfile = 0x4C494E4B,    // 'LINK'
  kEmbeddedProfile = 0x4D424544,  // 'MBED'
};

ColourSpace ColourSpaceOf(const std::uint8_t* header, std::uint32_t headerSize) {
  ColourSpace colours;
  if (headerSize != kV4 && headerSize != kV5) return colours;
  switch (U32(header + kColourSpaceField)) {
    case kCalibratedRgb:
      colours.kind = ColourSpace::Kind::Calibrated;
      for (std::size_t i = 0; i < 9; ++i) {
        colours.endpoints[i / 3][i % 3] = U32(header + kEndpointsField + i * 4) / double{1 << 30};
      }
      for (std::size_t i = 0; i < 3; ++i) {
        colours.gammas[i] = U32(header + kGammasField + i * 4) / double{1 << 16};
      }
      break;
    case kSrgbSpace:
    case kWindowsSpace:
      colours.kind = ColourSpace::Kind::Srgb;
      break;
    case kEmbeddedProfile:
    case kLinkedProfile:
      // Only a V5 header says where the profile is; a V4 header naming one names nothing.
      if (headerSize != kV5) {
        colours.kind = ColourSpace::Kind::Unknown;
        break;
      }
      colours.kind = U32(header + kColourSpaceField) == kEmbeddedProfile
                         ? ColourSpace::Kind::Embedded
                         : ColourSpace::Kind::Linked;
      // The offset counts from the start of the info header.
      colours.profileAt = kFileHeaderSize + std::uint64_t{U32(header + kProfileDataField)};
      colours.profileSize = U32(header + kProfileSizeField);
      break;
    default:
      colours.kind = ColourSpace::Kind::Unknown;
      break;
  }
  return colours;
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
  const HeaderKind kind = KindOf(headerSize);
  if (kind == HeaderKind::Unknown) return BitmapError::UnsupportedHeader;
  if (got < kFileHeaderSize + headerSize) return BitmapError::TruncatedHeader;

  // Fields a shortened OS/2 header leaves out are zero: no compression, a full palette.
  const bool core = kind == HeaderKind::Core;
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
    const std::uint8_t* header = &head[kFileHeaderSize];
    if (headerSize >= kCompressionField + 4) format.compression = U32(header + kCompressionField);
    if (headerSize >= kColorsUsedField + 4) colorsUsed = U32(header + kColorsUsedField);
  }

  if (!BitCountExists(format.bitCount, core)) return BitmapError::UnsupportedFormat;
  if (IsOs2OnlyCompression(format.compression, format.bitCount, kind, headerSize)) {
    return BitmapError::UnsupportedOs2Compression;
  }
  if (!CompressionFits(format.compression, format.bitCount, kind)) {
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
  if (const BitmapError error = ReadPalette(source, tablesStart, kind, colorsUsed, format);
      error != BitmapError::None) {
    return error;
  }
  if (format.pixelOffset < tablesStart || format.pixelOffset > source.Size()) {
    return BitmapError::BadPixelOffset;
  }
  format.colours = ColourSpaceOf(&head[kFileHeaderSize], headerSize);
  return BitmapError::None;
}

}  // namespace bitmap::detail
