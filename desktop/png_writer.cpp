// PNG encoding; see png_writer.h.
#include "desktop/png_writer.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "desktop/zlib_stream.h"

namespace icon {
namespace {

// Most significant byte first: 640 (0x280) goes out as 00 00 02 80.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::span<const std::uint8_t> data) {
  // The length counts the data alone, not the type or the CRC.
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // Kept as an index because the inserts below may reallocate the vector. The CRC is computed
  // before PutBigEndian() appends to the same vector, so the span over it is still valid when
  // read.
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc32(std::span(out).subspan(typeStart)));
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  // Built once, on the first call. Each entry is what eight single-bit steps make of one byte, so
  // the loop below can take a whole byte at a time.
  static const auto table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  // Starting from all ones makes leading zero bytes count. With the final inversion, empty input
  // gives 0.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
  assert(width > 0 && height > 0 && "a PNG has at least one pixel");
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  // The row copies below rely on this size: a shorter span would be read past its end, and asserts
  // vanish when NDEBUG is defined.
  assert(rgba.size() == rowBytes * static_cast<std::size_t>(height) && "4 bytes a pixel");

  // Each row starts with its filter type: 0, none.
  std::vector<std::uint8_t> raw;
  // One byte more a row for the filter type: a 16 x 16 image takes 16 * 65 = 1040 bytes.
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (std::size_t row = 0; row < static_cast<std::size_t>(height); ++row) {
    raw.push_back(0);
    const auto begin = rgba.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
    raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(rowBytes));
  }

  std::vector<std::uint8_t> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The order is fixed: IHDR must come first and IEND, which has no data, last. All rows form one
  // zlib stream in a single IDAT.
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ZlibCompress(raw));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace icon
