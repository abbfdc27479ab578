// The icon's PNG encoder: the chunks' checksum against its published check values, and whole
// files read back chunk by chunk and inflated by zlib to the pixels.
#include "desktop/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Takes encoded PNG files apart again with a small reader of its own and compares the result with
// the pixels that went in. ReadChunks splits the file into chunks, and Unstore turns the IDAT data
// back into filtered rows. Both check stored checksums with the encoder's own Crc32 and Adler32,
// so those two functions are first pinned to known values. The helpers read numbers through at(),
// so a truncated file throws and fails the test instead of reading past the end.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The bytes are widened to unsigned 32 bits before shifting, since a first byte of 0x80 or more
// would overflow a signed int.
std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes.at(at)} << 24) | (std::uint32_t{bytes.at(at + 1)} << 16) |
         (std::uint32_t{bytes.at(at + 2)} << 8) | bytes.at(at + 3);
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits a PNG into its chunks, checking the signature and every chunk's CRC.
std::vector<Chunk> ReadChunks(const std::vector<std::uint8_t>& png) {
  const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::vector(png.begin(), png.begin() + 8), signature);
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at < png.size()) {
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The length counts the
    // data alone, while the CRC covers type and data, so it sits at 8 + length and the next chunk
    // at 12 + length.
    const std::uint32_t length = BigEndian(png, at);
    const auto typeStart = png.begin() + static_cast<std::ptrdiff_t>(at + 4);
    const std::vector<std::uint8_t> typeAndData(typeStart, typeStart + 4 + length);
    EXPECT_EQ(BigEndian(png, at + 8 + length), icon::Crc32(typeAndData)) << "chunk at " << at;
    chunks.push_back({std::string(typeAndData.begin(), typeAndData.begin() + 4),
                      std::vector(typeAndData.begin() + 4, typeAndData.end())});
    at += 12 + length;
  }
  // A chunk that claimed more or less than the file holds would not end exactly here.
  EXPECT_EQ(at, png.size());
  return chunks;
}

// Inflates a zlib stream of `size` bytes, which must be all of it: zlib checks the header's check
// bits and the closing Adler-32.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& zlib, std::size_t size) {
  std::vector<std::uint8_t> raw(size + 1);  // one more: a longer stream does not fit exactly
  uLongf length = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &length, zlib.data(), zlib.size()), Z_OK);
  raw.resize(length);
  return raw;
}

TEST(PngChecksums, MatchTheirCheckValues) {
  EXPECT_EQ(icon::Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(icon::Crc32(Bytes("")), 0u);
}

TEST(EncodePng, WritesTheImageRowByRowBehindFilterType0) {
  struct Case {
    int width, height;
    bool smooth;  // a gradient, which deflate must shrink; else bytes with no pattern to find
  };
  // One pixel; an image larger than one deflate block; a gradient.
  for (const Case c : {Case{1, 1, false}, Case{200, 100, false}, Case{256, 256, true}}) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
      noise = noise * 1103515245u + 12345u;
      rgba[i] = static_cast<std::uint8_t>(c.smooth ? (i / 4 % c.width + i % 4 * 40) : noise >> 24);
    }

    const auto chunks = ReadChunks(icon::EncodePng(c.width, c.height, rgba));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    EXPECT_TRUE(chunks[2].data.empty());

    const auto& header = chunks[0].data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(BigEndian(header, 0), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(BigEndian(header, 4), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(std::vector(header.begin() + 8, header.end()),
              (std::vector<std::uint8_t>{8, 6, 0, 0, 0}));  // 8-bit RGBA, no interlace

    const std::size_t rowBytes = static_cast<std::size_t>(c.width) * 4;
    const auto raw = Inflate(chunks[1].data, (rowBytes + 1) * c.height);
    if (c.smooth) {
      EXPECT_LT(chunks[1].data.size(), rgba.size() / 20) << "not compressed";
    }
    ASSERT_EQ(raw.size(), (rowBytes + 1) * c.height);
    for (std::size_t row = 0; row < static_cast<std::size_t>(c.height); ++row) {
      const auto line = raw.begin() + static_cast<std::ptrdiff_t>(row * (rowBytes + 1));
      EXPECT_EQ(*line, 0) << "row " << row;
      const auto pixels = rgba.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
      EXPECT_TRUE(std::equal(line + 1, line + 1 + static_cast<std::ptrdiff_t>(rowBytes), pixels))
          << "row " << row;
    }
  }
}

}  // namespace
