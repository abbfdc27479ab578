// The icon's PNG encoder: the two checksums against their published check values, and whole
// files read back chunk by chunk, through the stored deflate blocks, to the pixels.
#include "desktop/png_writer.h"

#include <gtest/gtest.h>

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

// Undoes a zlib stream of stored blocks, checking each block's lengths and the Adler-32.
std::vector<std::uint8_t> Unstore(const std::vector<std::uint8_t>& zlib, int& blocks) {
  // The two header bytes, read as one big-endian number, must be divisible by 31; 0x78 0x01, for
  // example, is 30721, or 31 times 991.
  EXPECT_EQ((zlib.at(0) * 256 + zlib.at(1)) % 31, 0) << "zlib header check bits";
  std::vector<std::uint8_t> raw;
  std::size_t at = 2;
  bool last = false;
  for (blocks = 0; !last; ++blocks) {
    // Bit 0 marks the last block and the next two bits give its type, 0 for stored. The rest is
    // padding up to the byte boundary, so the whole byte is 0 or 1.
    last = (zlib.at(at) & 1) != 0;
    EXPECT_EQ(zlib.at(at) >> 1, 0) << "not a stored block";
    // Deflate stores its lengths low byte first, unlike the big-endian numbers of PNG and of the
    // Adler-32 below.
    const unsigned length = zlib.at(at + 1) | (zlib.at(at + 2) << 8);
    const unsigned complement = zlib.at(at + 3) | (zlib.at(at + 4) << 8);
    EXPECT_EQ(length ^ complement, 0xFFFFu);
    raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5),
               zlib.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
    at += 5 + length;
  }
  EXPECT_EQ(BigEndian(zlib, at), icon::Adler32(raw));
  EXPECT_EQ(at + 4, zlib.size());
  return raw;
}

// The long run can be followed by hand in its low half: 1 + 100000 * 255 is 25500001, which leaves
// 12332, or 0x302C, modulo 65521.
TEST(PngChecksums, MatchTheirCheckValues) {
  EXPECT_EQ(icon::Crc32(Bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(icon::Crc32(Bytes("")), 0u);
  EXPECT_EQ(icon::Adler32(Bytes("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(icon::Adler32(Bytes("")), 1u);
  // Past the point where Adler-32's sums must wrap modulo 65521.
  EXPECT_EQ(icon::Adler32(std::vector<std::uint8_t>(100000, 0xFF)), 0x149A302Cu);
}

TEST(EncodePng, WritesTheImageRowByRowBehindFilterType0) {
  struct Case {
    int width, height, blocks;
  };
  // One pixel; and an image whose rows overflow one stored block (at most 65535 bytes).
  for (const Case c : {Case{1, 1, 1}, Case{200, 100, 2}}) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4);
    // The values repeat only after 256 bytes, and a row of 800 bytes shifts the pattern by 32, so
    // swapped channels or neighbouring rows would be noticed.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + 3);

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

    int blocks = 0;
    const auto raw = Unstore(chunks[1].data, blocks);
    EXPECT_EQ(blocks, c.blocks);
    const std::size_t rowBytes = static_cast<std::size_t>(c.width) * 4;
    // Each row has one filter byte in front: 200x100 gives 801 * 100 = 80100 bytes, hence two
    // blocks. The loop below indexes by this size, so a mismatch has to stop the test here.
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
