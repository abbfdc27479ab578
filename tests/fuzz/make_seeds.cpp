// Writes the bitmap fuzzer's seed corpus: one tiny file per BMP variant the reader accepts.
// Usage: make_seeds <output directory>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ios>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace {

using namespace bmp_builder;
using Bytes = std::vector<std::uint8_t>;

// Builds small BMP files in memory and writes them into the directory named on the command line.
// Plain, Masked and Rle each fill a Layout for uncompressed, bit-field or run-length data and pass
// it to Build; the first two take their pixels from Pattern, while Rle is handed a ready-made
// stream. The contents come from fixed formulas and literals, with nothing random. In main the
// results are gathered as name and byte pairs before the first file is opened, then written in
// list order until one fails.
std::vector<Bgr> Palette(int entries) {
  std::vector<Bgr> palette;
  palette.reserve(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    // The casts wrap modulo 256, so entry 7 gets 7 * 37 = 259, stored as 3. The last term stays in
    // range up to 256 entries.
    palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                       static_cast<std::uint8_t>(255 - i)});
  }
  return palette;
}

// The modulo keeps each value inside the pixel's bit width: with modulo 16, x 2 and y 1 give 14 +
// 13 + 2 = 29, stored as 13. The height sizes the outer vector, so it must not be negative; Plain
// passes the magnitude.
std::vector<std::vector<std::uint32_t>> Pattern(int width, int height, std::uint32_t modulo) {
  std::vector<std::vector<std::uint32_t>> rows(height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y].push_back((x * 7 + y * 13 + x * y) % modulo);
  }
  return rows;
}

// A negative height stays negative in the header, marking a top-down image, and also tells
// PackRows about the order. A palette smaller than the bit depth allows is deliberate input:
// info_4_short_palette has 5 entries while its pixels run up to 15.
Bytes Plain(std::uint32_t header, std::uint16_t bits, int width, int height, int paletteSize = 0) {
  Layout layout{.headerSize = header, .width = width, .height = height, .bitCount = bits};
  layout.palette = Palette(paletteSize);
  // The core header has no field for a colour count, so the count stays 0 there even when a
  // palette is present.
  layout.colorsUsed = header == kCoreHeader ? 0 : static_cast<std::uint32_t>(paletteSize);
  // Shifting a 32-bit one by 32 would be undefined, so depths above 8 use a fixed large modulus,
  // which leaves these small pattern values unchanged.
  const std::uint32_t modulo = bits <= 8 ? (1u << bits) : 0xFFFFFFFFu;
  layout.pixels = PackRows(Pattern(width, height < 0 ? -height : height, modulo), bits, height < 0);
  return Build(layout);
}

// The size is fixed at 5x3, so seeds differ by header, depth and masks. Giving an alpha mask also
// switches the compression to the variant that carries a fourth mask.
Bytes Masked(std::uint32_t header, std::uint16_t bits, std::array<std::uint32_t, 3> masks,
             std::optional<std::uint32_t> alphaMask = std::nullopt) {
  Layout layout{.headerSize = header,
                .width = 5,
                .height = 3,
                .bitCount = bits,
                .compression = alphaMask ? kAlphaBitfields : kBitfields};
  layout.masks = masks;
  layout.alphaMask = alphaMask;
  layout.pixels = PackRows(Pattern(5, 3, 0xFFFFFFFFu), bits);
  return Build(layout);
}

// The dimensions and the 6 colours are fixed, so a new stream has to be written for a 7x4 image.
// The bit count follows from the compression.
Bytes Rle(std::uint32_t compression, std::vector<std::uint8_t> stream,
          std::uint32_t header = kInfoHeader) {
  const bool fourBit = compression == kRle4;
  Layout layout{.headerSize = header,
                .width = 7,
                .height = 4,
                .bitCount = static_cast<std::uint16_t>(fourBit ? 4 : 8),
                .compression = compression,
                .colorsUsed = 6};
  layout.palette = Palette(6);
  layout.pixels = std::move(stream);
  return Build(layout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  // Both streams go into two seeds each under different headers, so changing one alters both
  // files.
  const std::vector<std::uint8_t> rle8Stream = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0,
                                                2, 5, 0, 2, 2, 1, 9, 3, 0, 1};
  const std::vector<std::uint8_t> rle4Stream = {5, 0x12, 0, 0, 0, 5, 0x34, 0x50, 0x10,
                                                0, 0,    2, 1, 1, 3, 0x21, 0,    1};
  // Filled in directly because Rle would force a 7x4 image at 4 or 8 bits, while this one is 8x2
  // at 1 bit.
  Layout os2Huffman{
      .headerSize = kOs2Header, .width = 8, .height = 2, .bitCount = 1, .compression = 3};
  os2Huffman.palette = Palette(2);
  os2Huffman.pixels = {0x35, 0x80, 0x00, 0x01};
  // The name becomes the file name, so it must be unique or a later seed would overwrite an
  // earlier one.
  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"core_24", Plain(kCoreHeader, 24, 5, 3)},
      {"core_8", Plain(kCoreHeader, 8, 3, 2, 256)},
      {"info_1_topdown", Plain(kInfoHeader, 1, 11, -3, 2)},
      {"info_4_short_palette", Plain(kInfoHeader, 4, 5, 3, 5)},
      {"info_8", Plain(kInfoHeader, 8, 6, 2, 200)},
      {"info_16", Plain(kInfoHeader, 16, 3, 3)},
      {"info_24_topdown", Plain(kInfoHeader, 24, 3, -2)},
      {"info_32", Plain(kInfoHeader, 32, 2, 2)},
      {"info_16_565", Masked(kInfoHeader, 16, {0xF800, 0x07E0, 0x001F})},
      {"v4_32_masks", Masked(kV4Header, 32, {0x000000FF, 0x0000FF00, 0x00FF0000})},
      {"v5_32_10bit", Masked(kV5Header, 32, {0x3FF00000, 0x000FFC00, 0x000003FF})},
      {"rle8", Rle(kRle8, rle8Stream)},
      {"rle4", Rle(kRle4, rle4Stream)},
      {"info_2_short_palette", Plain(kInfoHeader, 2, 7, 3, 3)},
      {"os2_16_4", Plain(16, 4, 5, 3, 16)},
      {"os2_36_8_short_palette", Plain(36, 8, 6, 2, 20)},
      {"os2_64_24", Plain(kOs2Header, 24, 3, 2)},
      {"os2_64_rle8", Rle(kRle8, rle8Stream, kOs2Header)},
      {"os2_24_rle4", Rle(kRle4, rle4Stream, 24)},
      {"os2_64_huffman_refused", Build(os2Huffman)},
      {"v3_52_16_565", Masked(kRgbMasksHeader, 16, {0xF800, 0x07E0, 0x001F})},
      {"v3_56_32_alpha",
       Masked(kRgbaMasksHeader, 32, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0xFF000000)},
      {"info_16_alpha", Masked(kInfoHeader, 16, {0x0F00, 0x00F0, 0x000F}, 0xF000)},
      {"info_32_30bit_channel", Masked(kInfoHeader, 32, {0xFFFFFFFC, 0x2, 0x1})},
  };
  for (const auto& [name, bytes] : seeds) {
    const std::string path = std::string(argv[1]) + "/" + name + ".bmp";
    // Binary mode keeps bytes equal to a newline from being translated on some platforms. The
    // stream does not create the directory, which must exist already.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so one test
    // here catches both.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
