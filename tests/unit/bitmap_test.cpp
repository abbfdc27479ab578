// Tests for the BMP reader: every supported variant, malformed files, data cut short, and
// reading through the filesystem without touching more of a file than the window.
#include "bitmap/bitmap.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bitmap/byte_source.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/temp_folder.h"

namespace bitmap {
namespace {

using namespace bmp_builder;
using Bytes = std::vector<std::uint8_t>;

constexpr COLORREF kRed = MakeColor(255, 0, 0);
constexpr COLORREF kGreen = MakeColor(0, 255, 0);
constexpr COLORREF kBlue = MakeColor(0, 0, 255);
constexpr COLORREF kWhite = MakeColor(255, 255, 255);
constexpr COLORREF kYellow = MakeColor(255, 255, 0);
constexpr COLORREF kOrange = MakeColor(255, 128, 0);
constexpr COLORREF kNavy = MakeColor(0, 0, 128);

constexpr Bgr kRedEntry{0, 0, 255};
constexpr Bgr kGreenEntry{0, 255, 0};
constexpr Bgr kBlueEntry{255, 0, 0};
constexpr Bgr kGrayEntry{128, 128, 128};

// 24-bit pixel values as PackRows wants them: 0xRRGGBB is stored blue first.
constexpr std::uint32_t Rgb24(COLORREF color) {
  return (color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF);
}

// A 256-entry palette where every entry differs in every channel.
Bgr RampEntry(int i) {
  return Bgr{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7),
             static_cast<std::uint8_t>(255 - i)};
}
COLORREF RampColor(int i) {
  return MakeColor(static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7),
                   static_cast<std::uint8_t>(i));
}

struct Probe {
  int column;
  int row;
  COLORREF color;
};

struct VariantCase {
  std::string name;
  Bytes file;
  int width;
  int height;
  std::vector<Probe> probes;
  int windowWidth = TBitmap::kDefaultWindow;
  int windowHeight = TBitmap::kDefaultWindow;
};

void PrintTo(const VariantCase& c, std::ostream* out) { *out << c.name; }

Bytes Core24() {
  Layout layout{.headerSize = kCoreHeader, .width = 3, .height = 2, .bitCount = 24};
  layout.pixels = PackRows(
      {{Rgb24(kRed), Rgb24(kGreen), Rgb24(kBlue)}, {Rgb24(kWhite), 0, Rgb24(kYellow)}}, 24);
  return Build(layout);
}

Bytes Core8() {
  Layout layout{.headerSize = kCoreHeader, .width = 2, .height = 2, .bitCount = 8};
  for (int i = 0; i < 256; ++i) layout.palette.push_back(RampEntry(i));
  layout.pixels = PackRows({{0, 255}, {1, 128}}, 8);
  return Build(layout);
}

Bytes OneBitTopDown() {
  Layout layout{.width = 9, .height = -2, .bitCount = 1};
  layout.palette = {{128, 0, 0}, {0, 128, 255}};  // navy, orange
  layout.pixels = PackRows({{1, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 1, 1, 1, 1, 0}}, 1, true);
  return Build(layout);
}

// Three palette entries declared; index 3 points past them.
Bytes FourBitShortPalette() {
  Layout layout{.width = 3, .height = 2, .bitCount = 4, .colorsUsed = 3};
  layout.palette = {kRedEntry, kGreenEntry, kBlueEntry};
  layout.pixels = PackRows({{0, 1, 2}, {2, 3, 0}}, 4);
  return Build(layout);
}

// Index 3 points past the three declared entries; the fifth pixel starts the second byte.
Bytes TwoBitShortPalette() {
  Layout layout{.width = 5, .height = 2, .bitCount = 2, .colorsUsed = 3};
  layout.palette = {kRedEntry, kGreenEntry, kBlueEntry};
  layout.pixels = PackRows({{0, 1, 2, 3, 1}, {2, 2, 1, 0, 0}}, 2);
  return Build(layout);
}

// The shortest OS/2 2.x header: no compression or colour count fields, so a full palette.
Bytes Os2Header16() {
  Layout layout{.headerSize = 16, .width = 3, .height = 2, .bitCount = 4};
  for (int i = 0; i < 16; ++i) layout.palette.push_back(RampEntry(i));
  layout.pixels = PackRows({{0, 15, 7}, {1, 2, 3}}, 4);
  return Build(layout);
}

// The pixel data starts straight after the header: no palette at all, rather than one read
// out of the pixels.
Bytes Os2WithoutPalette() {
  return Build({.headerSize = 16, .bitCount = 1, .pixels = {0x80, 0, 0, 0}});
}

Bytes Default16() {
  Layout layout{.width = 3, .height = 2, .bitCount = 16};
  layout.pixels = PackRows({{0x7C00, 0x03E0, 0x001F}, {0x4210, 0x8000, 0x7FFF}}, 16);
  return Build(layout);
}

Bytes Bitfields565(std::uint32_t headerSize) {
  Layout layout{
      .headerSize = headerSize, .width = 3, .height = 2, .bitCount = 16, .compression = kBitfields};
  layout.masks = {0xF800, 0x07E0, 0x001F};
  layout.pixels = PackRows({{0xF800, 0x07E0, 0x001F}, {0x0400, 0x0841, 0xFFFF}}, 16);
  return Build(layout);
}

// A V4 header carries masks even when the compression says to ignore them.
Bytes V4Plain16WithSwappedMasks() {
  Layout layout{.headerSize = kV4Header, .width = 1, .height = 1, .bitCount = 16};
  layout.masks = {0x001F, 0x03E0, 0x7C00};
  layout.pixels = PackRows({{0x7C00}}, 16);
  return Build(layout);
}

// Four bits a channel, alpha in the top nibble; 0xF8C3 is alpha 15, red 8, green 12, blue 3.
Bytes AlphaBitfields16(std::uint32_t headerSize) {
  Layout layout{.headerSize = headerSize,
                .width = 2,
                .height = 1,
                .bitCount = 16,
                .compression = kAlphaBitfields};
  layout.masks = {0x0F00, 0x00F0, 0x000F};
  layout.alphaMask = 0xF000;
  layout.pixels = PackRows({{0xF8C3, 0x0FFF}}, 16);
  return Build(layout);
}

Bytes AlphaBitfields32In56ByteHeader() {
  Layout layout{.headerSize = kRgbaMasksHeader,
                .width = 1,
                .height = 1,
                .bitCount = 32,
                .compression = kAlphaBitfields};
  layout.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
  layout.alphaMask = 0xFF000000;
  layout.pixels = PackRows({{0x80112233}}, 32);
  return Build(layout);
}

// 10-bit channels where shifting and rounding disagree: red 1020, green 3, blue 1023.
Bytes TenBitChannelsRounded() {
  Layout layout{
      .headerSize = kV5Header, .width = 1, .height = 1, .bitCount = 32, .compression = kBitfields};
  layout.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  layout.pixels = PackRows({{1020u << 20 | 3u << 10 | 1023u}}, 32);
  return Build(layout);
}

// A 30-bit red channel: scaling it must not overflow 32 bits.
Bytes ThirtyBitChannel() {
  Layout layout{.width = 2, .height = 1, .bitCount = 32, .compression = kBitfields};
  layout.masks = {0xFFFFFFFC, 0x2, 0x1};
  layout.pixels = PackRows({{0xFFFFFFFD, 0x80000002}}, 32);
  return Build(layout);
}

Bytes Default32() {
  Layout layout{.width = 2, .height = 1, .bitCount = 32};
  layout.pixels = PackRows({{0xFF112233, 0x00FFFFFF}}, 32);
  return Build(layout);
}

Bytes V4Bitfields32Reordered() {
  Layout layout{
      .headerSize = kV4Header, .width = 1, .height = 1, .bitCount = 32, .compression = kBitfields};
  layout.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  layout.pixels = PackRows({{0x00332211}}, 32);
  return Build(layout);
}

Bytes V5Bitfields10Bit() {
  Layout layout{
      .headerSize = kV5Header, .width = 1, .height = 1, .bitCount = 32, .compression = kBitfields};
  layout.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  layout.pixels = PackRows({{0x3FFu << 20 | 0x200u << 10}}, 32);
  return Build(layout);
}

std::vector<std::vector<std::uint32_t>> FourByThree() {
  return {{Rgb24(kRed), Rgb24(kGreen), Rgb24(kBlue), Rgb24(kWhite)},
          {Rgb24(kYellow), Rgb24(kOrange), Rgb24(kNavy), 0},
          {Rgb24(kBlue), Rgb24(kWhite), Rgb24(kBlue), Rgb24(kRed)}};
}

Bytes FourByThree24(bool topDown) {
  Layout layout{.width = 4, .height = topDown ? -3 : 3, .bitCount = 24};
  layout.pixels = PackRows(FourByThree(), 24, topDown);
  return Build(layout);
}

// Palette: gray, red, green, blue. The stream is bottom-up: its first line is row 3.
constexpr std::size_t kRle8StreamStart = 14 + 40 + 4 * 4;
Bytes Rle8(std::uint32_t headerSize = kInfoHeader) {
  Layout layout{.headerSize = headerSize,
                .width = 6,
                .height = 4,
                .bitCount = 8,
                .compression = kRle8,
                .colorsUsed = 4};
  layout.palette = {kGrayEntry, kRedEntry, kGreenEntry, kBlueEntry};
  layout.pixels = {
      3, 1,              // row 3: three red
      0, 3, 2, 3, 2, 0,  // absolute green, blue, green + pad byte
      4, 1,              // past the right edge: clipped, not wrapped
      0, 0,              // end of line
      2, 3,              // row 2: two blue, the rest left unset
      0, 2, 1, 1,        // delta: right 1, up 1 -> row 1, column 3
      2, 2,              // row 1: two green at columns 3-4
      3, 1,              // red at column 5, the rest clipped
      0, 0,              // end of line
      0, 2, 5, 0,        // row 0: delta right 5
      0, 3, 1, 1, 1, 0,  // absolute red at column 5, the rest clipped
      0, 1,              // end of bitmap
  };
  return Build(layout);
}

// Anything after the end-of-bitmap escape is ignored.
Bytes Rle8EndsEarly() {
  Layout layout{.width = 3, .height = 1, .bitCount = 8, .compression = kRle8, .colorsUsed = 3};
  layout.palette = {kGrayEntry, kRedEntry, kGreenEntry};
  layout.pixels = {1, 1, 0, 1, 2, 2};
  return Build(layout);
}

// A header under 36 bytes has no colour count: then the palette ends where the pixel data starts.
Bytes Rle4(std::uint32_t headerSize = kInfoHeader) {
  Layout layout{.headerSize = headerSize,
                .width = 5,
                .height = 2,
                .bitCount = 4,
                .compression = kRle4,
                .colorsUsed = 3};
  layout.palette = {kRedEntry, kGreenEntry, kBlueEntry};
  // clang-format off
  layout.pixels = {
      5, 0x01,                       // row 1: red, green alternating
      0, 0,                          // end of line
      0, 5, 0x21, 0x02, 0x10, 0x00,  // row 0: absolute 2,1,0,2,1 in three bytes + pad
      0, 1,                          // end of bitmap
  };
  // clang-format on
  return Build(layout);
}

std::vector<VariantCase> Variants() {
  const COLORREF k16 = MakeColor(132, 132, 132);  // 5-bit 16 stretched to 8 bits
  // One case to an entry, not one value to a line.
  // clang-format off
  const std::vector<Probe> fourByThreeWindow = {
      {0, 0, kRed}, {1, 0, kGreen}, {0, 1, kYellow}, {1, 1, kOrange},
      {2, 0, kInvalidColor}, {0, 2, kInvalidColor}};
  const std::vector<Probe> rle8Probes = {
      {0, 3, kRed}, {2, 3, kRed}, {3, 3, kGreen}, {4, 3, kBlue}, {5, 3, kGreen},
      {0, 2, kBlue}, {1, 2, kBlue}, {2, 2, kUnsetColor}, {3, 2, kUnsetColor},
      {0, 1, kUnsetColor}, {2, 1, kUnsetColor}, {3, 1, kGreen}, {4, 1, kGreen},
      {5, 1, kRed}, {0, 0, kUnsetColor}, {4, 0, kUnsetColor}, {5, 0, kRed}};
  const std::vector<Probe> rle4Probes = {
      {0, 1, kRed}, {1, 1, kGreen}, {4, 1, kRed}, {0, 0, kBlue}, {1, 0, kGreen},
      {2, 0, kRed}, {3, 0, kBlue}, {4, 0, kGreen}};
  return {
      {"Core24OddWidthBottomUp", Core24(), 3, 2,
       {{0, 0, kRed}, {2, 0, kBlue}, {0, 1, kWhite}, {1, 1, 0}, {2, 1, kYellow},
        {3, 0, kInvalidColor}, {0, 2, kInvalidColor}, {-1, 0, kInvalidColor}}},
      {"Core8ThreeBytePalette", Core8(), 2, 2,
       {{0, 0, RampColor(0)}, {1, 0, RampColor(255)}, {0, 1, RampColor(1)},
        {1, 1, RampColor(128)}}},
      {"OneBitAcrossByteTopDown", OneBitTopDown(), 9, 2,
       {{0, 0, kOrange}, {1, 0, kNavy}, {8, 0, kOrange}, {7, 1, kOrange}, {8, 1, kNavy}}},
      {"FourBitShortPaletteIndexPastEndIsUnset", FourBitShortPalette(), 3, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {0, 1, kBlue}, {1, 1, kUnsetColor},
        {2, 1, kRed}}},
      {"Sixteen555Default", Default16(), 3, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {0, 1, k16}, {1, 1, 0}, {2, 1, kWhite}}},
      {"Sixteen565MasksAfterInfoHeader", Bitfields565(kInfoHeader), 3, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {0, 1, MakeColor(0, 130, 0)},
        {1, 1, MakeColor(8, 8, 8)}, {2, 1, kWhite}}},
      {"Sixteen565MasksInV5Header", Bitfields565(kV5Header), 3, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {0, 1, MakeColor(0, 130, 0)}}},
      {"V4PlainSixteenIgnoresHeaderMasks", V4Plain16WithSwappedMasks(), 1, 1, {{0, 0, kRed}}},
      {"ThirtyTwoBgrxAlphaIgnored", Default32(), 2, 1,
       {{0, 0, MakeColor(0x11, 0x22, 0x33)}, {1, 0, kWhite}}},
      {"ThirtyTwoReorderedMasksInV4", V4Bitfields32Reordered(), 1, 1,
       {{0, 0, MakeColor(0x11, 0x22, 0x33)}}},
      {"ThirtyTwoTenBitMasksInV5", V5Bitfields10Bit(), 1, 1, {{0, 0, MakeColor(255, 128, 0)}}},
      {"BottomUpWindowIsTopLeft", FourByThree24(false), 4, 3, fourByThreeWindow, 2, 2},
      {"TopDownWindowIsTopLeft", FourByThree24(true), 4, 3, fourByThreeWindow, 2, 2},
      {"Rle8RunsAbsoluteDeltaEndOfLine", Rle8(), 6, 4, rle8Probes},
      {"Os2Header64Rle8", Rle8(kOs2Header), 6, 4, rle8Probes},
      {"Rle8StopsAtEndOfBitmap", Rle8EndsEarly(), 3, 1,
       {{0, 0, kRed}, {1, 0, kUnsetColor}, {2, 0, kUnsetColor}}},
      {"Rle4AlternatingRunAndPaddedAbsolute", Rle4(), 5, 2, rle4Probes},
      {"Os2Header24Rle4PaletteEndsAtPixelData", Rle4(24), 5, 2, rle4Probes},
      {"TwoBitShortPaletteAcrossBytes", TwoBitShortPalette(), 5, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {3, 0, kUnsetColor}, {4, 0, kGreen},
        {0, 1, kBlue}, {2, 1, kGreen}, {3, 1, kRed}, {4, 1, kRed}}},
      {"Os2PaletteLeftOutEveryPixelUnset", Os2WithoutPalette(), 1, 1, {{0, 0, kUnsetColor}}},
      {"Os2Header16FullPalette", Os2Header16(), 3, 2,
       {{0, 0, RampColor(0)}, {1, 0, RampColor(15)}, {2, 0, RampColor(7)},
        {0, 1, RampColor(1)}, {2, 1, RampColor(3)}}},
      {"Sixteen565MasksIn52ByteHeader", Bitfields565(kRgbMasksHeader), 3, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {0, 1, MakeColor(0, 130, 0)}}},
      {"AlphaBitfields16AfterInfoHeader", AlphaBitfields16(kInfoHeader), 2, 1,
       {{0, 0, MakeColor(136, 204, 51)}, {1, 0, kWhite}}},
      {"AlphaMaskAfter52ByteHeader", AlphaBitfields16(kRgbMasksHeader), 2, 1,
       {{0, 0, MakeColor(136, 204, 51)}, {1, 0, kWhite}}},
      {"AlphaBitfields32In56ByteHeader", AlphaBitfields32In56ByteHeader(), 1, 1,
       {{0, 0, MakeColor(0x11, 0x22, 0x33)}}},
      {"TenBitChannelsRoundNotShift", TenBitChannelsRounded(), 1, 1,
       {{0, 0, MakeColor(254, 1, 255)}}},
      {"ThirtyBitChannelScalesWithoutOverflow", ThirtyBitChannel(), 2, 1,
       {{0, 0, MakeColor(255, 0, 255)}, {1, 0, MakeColor(128, 255, 0)}}},
  };
  // clang-format on
}

class BitmapVariant : public testing::TestWithParam<VariantCase> {};

TEST_P(BitmapVariant, DecodesExpectedColours) {
  const VariantCase& c = GetParam();
  TBitmap bitmap;
  ASSERT_EQ(bitmap.LoadFromMemory(c.file, c.windowWidth, c.windowHeight), BitmapError::None);
  EXPECT_EQ(bitmap.Width(), c.width);
  EXPECT_EQ(bitmap.Height(), c.height);
  for (const Probe& probe : c.probes) {
    EXPECT_EQ(bitmap.Pixel(probe.column, probe.row), probe.color)
        << "at column " << probe.column << ", row " << probe.row;
  }
}

INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapVariant, testing::ValuesIn(Variants()),
                         [](const auto& testCase) { return testCase.param.name; });

// An OS/2 2.x header may stop after any of its fields, and what it leaves out reads as zero.
// Under 36 bytes that includes the colour count: the palette then ends at the pixel data.
TEST(BitmapOs2Header, EveryShortenedSizeReadsTheSamePicture) {
  for (const std::uint32_t size : {16u, 20u, 24u, 28u, 32u, 36u, 42u, 44u, 46u, 48u, 60u, 64u}) {
    Layout layout{.headerSize = size, .width = 3, .height = 2, .bitCount = 8, .colorsUsed = 3};
    layout.palette = {kRedEntry, kGreenEntry, kBlueEntry};
    layout.pixels = PackRows({{0, 1, 2}, {2, 9, 0}}, 8);
    TBitmap bitmap;
    ASSERT_EQ(bitmap.LoadFromMemory(Build(layout)), BitmapError::None) << "header size " << size;
    const std::array<COLORREF, 6> expected = {kRed, kGreen, kBlue, kBlue, kUnsetColor, kRed};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(bitmap.Pixel(i % 3, i / 3), expected[i])
          << "header size " << size << ", pixel " << i;
    }
  }
}

// Editing helpers for the malformed table.
Bytes Patch32(Bytes file, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
  return file;
}
Bytes Patch16(Bytes file, std::size_t offset, std::uint16_t value) {
  file.at(offset) = static_cast<std::uint8_t>(value);
  file.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
  return file;
}
Bytes Cut(Bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

// Offsets of info header fields in the file.
constexpr std::size_t kOffBits = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kBitCount = 28,
                      kCompression = 30;

Bytes Plain24() { return FourByThree24(false); }
Bytes Palette8() {
  Layout layout{.width = 2, .height = 1, .bitCount = 8};
  for (int i = 0; i < 256; ++i) layout.palette.push_back(RampEntry(i));
  layout.pixels = PackRows({{0, 1}}, 8);
  return Build(layout);
}
// An OS/2 2.x header with one of OS/2's own compressions, Huffman 1-D (1 bit) or RLE24.
Bytes Os2Compressed(std::uint32_t headerSize, std::uint16_t bitCount, std::uint32_t compression) {
  Layout layout{.headerSize = headerSize,
                .width = 1,
                .height = 1,
                .bitCount = bitCount,
                .compression = compression};
  if (bitCount == 1) layout.palette = {kRedEntry, kBlueEntry};
  layout.pixels = {0, 0, 0, 0};
  return Build(layout);
}
Bytes Masked16(std::array<std::uint32_t, 3> masks, std::uint32_t headerSize = kInfoHeader) {
  Layout layout{
      .headerSize = headerSize, .width = 1, .height = 1, .bitCount = 16, .compression = kBitfields};
  layout.masks = masks;
  layout.pixels = PackRows({{0}}, 16);
  return Build(layout);
}

struct MalformedCase {
  std::string name;
  Bytes file;
  BitmapError expected;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

std::vector<MalformedCase> Malformed() {
  using E = BitmapError;
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!'};
  Layout rle{.width = 2, .height = -2, .bitCount = 8, .compression = kRle8, .colorsUsed = 1};
  rle.palette = {kRedEntry};
  rle.pixels = {0, 1};
  return {
      {"TextFile", text, E::NotBitmap},
      {"OnlyTheLetterB", {'B'}, E::TruncatedHeader},
      {"FileHeaderCutShort", Cut(Plain24(), 10), E::TruncatedHeader},
      {"InfoHeaderCutShort", Cut(Plain24(), 30), E::TruncatedHeader},
      {"CoreHeaderCutShort", Cut(Core24(), 20), E::TruncatedHeader},
      {"MasksAfterInfoHeaderCutShort", Cut(Bitfields565(kInfoHeader), 14 + 40 + 8),
       E::TruncatedHeader},
      {"PaletteCutShort", Cut(Palette8(), 14 + 40 + 100), E::TruncatedPalette},
      {"DeclaredShortPaletteCutShort", Cut(FourBitShortPalette(), 14 + 40 + 10),
       E::TruncatedPalette},
      {"AlphaMasksAfterInfoHeaderCutShort", Cut(AlphaBitfields16(kInfoHeader), 14 + 40 + 12),
       E::TruncatedHeader},
      {"Os2Header16CutShort", Cut(Os2Header16(), 14 + 12), E::TruncatedHeader},
      {"HeaderSize14", Patch32(Plain24(), kHeaderSize, 14), E::UnsupportedHeader},
      {"HeaderSize18BetweenOs2Fields", Patch32(Plain24(), kHeaderSize, 18), E::UnsupportedHeader},
      {"HeaderSize50", Patch32(Plain24(), kHeaderSize, 50), E::UnsupportedHeader},
      {"HeaderSize66", Patch32(Plain24(), kHeaderSize, 66), E::UnsupportedHeader},
      {"HeaderSize0", Patch32(Plain24(), kHeaderSize, 0), E::UnsupportedHeader},
      {"CompressionJpeg", Patch32(Palette8(), kCompression, 4), E::UnsupportedFormat},
      {"Os2Huffman1D", Os2Compressed(kOs2Header, 1, 3), E::UnsupportedOs2Compression},
      {"Os2Rle24", Os2Compressed(kOs2Header, 24, 4), E::UnsupportedOs2Compression},
      {"Os2Rle24InShortenedHeader", Os2Compressed(20, 24, 4), E::UnsupportedOs2Compression},
      {"Os2HuffmanIn40ByteHeader", Os2Compressed(kInfoHeader, 1, 3), E::UnsupportedOs2Compression},
      {"Os2HeaderWithAlphaBitfields", Os2Compressed(kOs2Header, 16, 6), E::UnsupportedFormat},
      {"AlphaBitfieldsWith24Bits", Patch32(Plain24(), kCompression, kAlphaBitfields),
       E::UnsupportedFormat},
      {"CompressionUnknown", Patch32(Plain24(), kCompression, 0x7FFFFFFF), E::UnsupportedFormat},
      {"Rle8WithFourBits", Patch16(Rle8(), kBitCount, 4), E::UnsupportedFormat},
      {"Rle4WithEightBits", Patch16(Rle4(), kBitCount, 8), E::UnsupportedFormat},
      {"BitfieldsWith24Bits", Patch32(Plain24(), kCompression, kBitfields), E::UnsupportedFormat},
      {"BitCount0", Patch16(Plain24(), kBitCount, 0), E::UnsupportedFormat},
      {"BitCount3", Patch16(Plain24(), kBitCount, 3), E::UnsupportedFormat},
      {"CoreHeaderWith2Bits", Patch16(Core24(), 24, 2), E::UnsupportedFormat},
      {"BitCount64", Patch16(Plain24(), kBitCount, 64), E::UnsupportedFormat},
      {"CoreHeaderWith32Bits", Patch16(Core24(), 24, 32), E::UnsupportedFormat},
      {"TopDownRle", Build(rle), E::UnsupportedFormat},
      {"WidthZero", Patch32(Plain24(), kWidth, 0), E::BadDimensions},
      {"WidthNegative", Patch32(Plain24(), kWidth, static_cast<std::uint32_t>(-4)),
       E::BadDimensions},
      {"CoreWidthZero", Patch16(Core24(), kWidth, 0), E::BadDimensions},
      {"HeightMostNegative", Patch32(Plain24(), kHeight, 0x80000000u), E::BadDimensions},
      {"SizeBeyond64Bits",
       Patch16(Patch32(Patch32(Plain24(), kWidth, 0x7FFFFFFF), kHeight, 0x7FFFFFFF), kBitCount, 32),
       E::BadDimensions},
      {"MaskZero", Masked16({0xF800, 0, 0x001F}), E::BadMasks},
      {"MasksOverlap", Masked16({0xF800, 0x0FE0, 0x001F}), E::BadMasks},
      {"MaskNotContiguous", Masked16({0xF00F, 0x07E0, 0x0010}), E::BadMasks},
      {"MaskWiderThanPixel", Masked16({0x1F0000, 0x07E0, 0x001F}), E::BadMasks},
      {"MaskZeroInV5Header", Masked16({0, 0x07E0, 0x001F}, kV5Header), E::BadMasks},
      {"MasksOverlapIn52ByteHeader", Masked16({0xF800, 0x0FE0, 0x001F}, kRgbMasksHeader),
       E::BadMasks},
      {"PixelOffsetPastEnd", Patch32(Plain24(), kOffBits, 100000), E::BadPixelOffset},
      {"PixelOffsetInsideHeaders", Patch32(Plain24(), kOffBits, 20), E::BadPixelOffset},
      {"PixelOffsetInsideMasks", Patch32(Bitfields565(kInfoHeader), kOffBits, 14 + 40 + 4),
       E::BadPixelOffset},
  };
}

class BitmapMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(BitmapMalformed, IsRefusedAndLeavesAnEmptyBitmap) {
  const MalformedCase& c = GetParam();
  TBitmap bitmap;
  ASSERT_EQ(bitmap.LoadFromMemory(Plain24()), BitmapError::None);
  EXPECT_EQ(bitmap.LoadFromMemory(c.file), c.expected) << Describe(c.expected);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.Pixel(0, 0), kInvalidColor);
}

INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapMalformed, testing::ValuesIn(Malformed()),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(BitmapEmpty, ZeroLengthFileAndZeroHeightAreEmptyImages) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.LoadFromMemory({}), BitmapError::None);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.Pixel(0, 0), kInvalidColor);

  const Bytes zeroHeight = Patch32(Cut(Plain24(), 54), kHeight, 0);
  EXPECT_EQ(bitmap.LoadFromMemory(zeroHeight), BitmapError::None);
  EXPECT_EQ(bitmap.Width(), 4);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.Pixel(0, 0), kInvalidColor);
}

// A window of no pixels is valid: the header is still read and checked.
TEST(BitmapEmpty, ZeroSizedWindowHoldsNoPixels) {
  for (const auto& [windowWidth, windowHeight] : {std::pair{0, 0}, {0, 5}, {5, 0}, {-3, -3}}) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.LoadFromMemory(Plain24(), windowWidth, windowHeight), BitmapError::None);
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.Pixel(0, 0), kInvalidColor);
    EXPECT_EQ(bitmap.LoadFromMemory(Patch32(Plain24(), kWidth, 0), windowWidth, windowHeight),
              BitmapError::BadDimensions);
  }
}

// Pixels the file never reaches read kUnsetColor; the ones it does reach still decode.
TEST(BitmapCutShort, MissingPixelsReadUnset) {
  TBitmap bitmap;
  // Bottom-up 4x3 holding only its first stored row, which is the bottom one.
  ASSERT_EQ(bitmap.LoadFromMemory(Cut(Plain24(), 54 + 12)), BitmapError::None);
  EXPECT_EQ(bitmap.Pixel(3, 2), kRed);
  EXPECT_EQ(bitmap.Pixel(0, 1), kUnsetColor);
  EXPECT_EQ(bitmap.Pixel(0, 0), kUnsetColor);

  // Top-down: row 0 whole, then 4 bytes of row 1, which is one whole pixel and one byte.
  ASSERT_EQ(bitmap.LoadFromMemory(Cut(FourByThree24(true), 54 + 12 + 4)), BitmapError::None);
  EXPECT_EQ(bitmap.Pixel(3, 0), kWhite);
  EXPECT_EQ(bitmap.Pixel(0, 1), kYellow);
  EXPECT_EQ(bitmap.Pixel(1, 1), kUnsetColor);
  EXPECT_EQ(bitmap.Pixel(0, 2), kUnsetColor);

  // No pixel data at all.
  ASSERT_EQ(bitmap.LoadFromMemory(Cut(Plain24(), 54)), BitmapError::None);
  EXPECT_EQ(bitmap.Pixel(0, 0), kUnsetColor);
  EXPECT_EQ(bitmap.Pixel(3, 2), kUnsetColor);

  // An RLE stream that stops without an end-of-bitmap, here inside a delta, keeps what it drew.
  ASSERT_EQ(bitmap.LoadFromMemory(Cut(Rle8(), kRle8StreamStart + 15)), BitmapError::None);
  EXPECT_EQ(bitmap.Pixel(4, 3), kBlue);
  EXPECT_EQ(bitmap.Pixel(1, 2), kBlue);
  EXPECT_EQ(bitmap.Pixel(3, 1), kUnsetColor);
}

class BitmapFiles : public testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempFolder("bitmap_test_"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const Bytes& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::filesystem::path dir_;
};

// Pixels made of the bytes a text-mode read would change: "\r\n" shrinks to "\n" and 0x1A ends
// the file early.
Bytes TextModeTraps() {
  const std::vector<std::vector<std::uint32_t>> rows{{0x0D0A1A, 0x1A0D0A, 0x0A0D0D},
                                                     {0x0D0A0D, 0x0A1A1A, 0x1A0A0D}};
  return Build(Layout{.width = 3, .height = 2, .bitCount = 24, .pixels = PackRows(rows, 24)});
}

// A file decodes alike by name, from memory, and from one source opened once and read twice
// (its headers, then its pixels), as a picture the user names is read.
TEST_F(BitmapFiles, FileDecodesLikeMemory) {
  for (const Bytes& file : {Rle8(), Plain24(), Palette8(), TextModeTraps()}) {
    const std::string path = Write("image.bmp", file);
    TBitmap fromFile;
    TBitmap fromMemory;
    TBitmap fromSource;
    ASSERT_EQ(fromFile.LoadFromFile(path), BitmapError::None);
    ASSERT_EQ(fromMemory.LoadFromMemory(file), BitmapError::None);
    bitmap::FileSource source(path);
    ASSERT_EQ(fromSource.LoadFromSource(source, 0, 0), BitmapError::None);
    EXPECT_EQ(fromSource.Width(), fromMemory.Width());
    ASSERT_EQ(fromSource.LoadFromSource(source), BitmapError::None);
    ASSERT_EQ(fromFile.Width(), fromMemory.Width());
    ASSERT_EQ(fromFile.Height(), fromMemory.Height());
    ASSERT_EQ(fromSource.Height(), fromMemory.Height());
    for (int row = 0; row <= fromFile.Height(); ++row) {
      for (int column = 0; column <= fromFile.Width(); ++column) {
        EXPECT_EQ(fromFile.Pixel(column, row), fromMemory.Pixel(column, row));
        EXPECT_EQ(fromSource.Pixel(column, row), fromMemory.Pixel(column, row));
      }
    }
  }
}

// Names reach the reader in UTF-8 (a command line, a dropped file). On Windows they must not go
// through the ANSI code page, which has no single page for both of these scripts.
TEST_F(BitmapFiles, NamesOutsideAsciiOpen) {
  const std::filesystem::path path = dir_ / std::filesystem::path(u8"bild-ä-日本.bmp");
  const Bytes file = Plain24();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out.close();
  const std::u8string name = path.u8string();
  TBitmap bitmap;
  EXPECT_EQ(bitmap.LoadFromFile(std::string(name.begin(), name.end())), BitmapError::None);
  EXPECT_EQ(bitmap.Width(), 4);
}

TEST_F(BitmapFiles, ZeroLengthFileIsEmptyImage) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.LoadFromFile(Write("empty.bmp", {})), BitmapError::None);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Pixel(0, 0), kInvalidColor);
}

TEST_F(BitmapFiles, PathsThatAreNotReadableFilesCannotOpen) {
  std::vector<std::string> paths{(dir_ / "missing.bmp").string(), dir_.string()};
#ifndef _WIN32  // Windows file systems hold no FIFOs
  paths.push_back((dir_ / "pipe.bmp").string());
  ASSERT_EQ(::mkfifo(paths.back().c_str(), 0644), 0);
#endif
  for (const std::string& path : paths) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.LoadFromFile(path), BitmapError::CannotOpen) << path;
  }
}

#ifdef _WIN32
// Only Windows has share modes: while the reader holds the picture, another program may read it
// but not open it for writing; once the reader is done, it may.
TEST_F(BitmapFiles, OthersMayNotWriteThePictureWhileItIsOpen) {
  const std::string path = Write("open.bmp", Plain24());
  const auto othersCanOpen = [&](int access) {
    int fd = -1;
    if (::_sopen_s(&fd, path.c_str(), access | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0) {
      return false;
    }
    ::_close(fd);
    return true;
  };
  {
    bitmap::FileSource source(path);
    ASSERT_EQ(source.Size(), Plain24().size()) << "the reader did not open the picture";
    EXPECT_FALSE(othersCanOpen(_O_WRONLY)) << "a writer got in while the picture was open";
    EXPECT_TRUE(othersCanOpen(_O_RDONLY)) << "reading alongside must stay allowed";
  }
  EXPECT_TRUE(othersCanOpen(_O_WRONLY)) << "the picture stayed locked after the reader was done";
}
#endif

// Root reads through any file mode, so as root the load runs in a child that has dropped to
// an unprivileged user; the child first proves the file really is unreadable to it.
TEST_F(BitmapFiles, UnreadableFileCannotOpen) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file attributes cannot make a file unreadable to its owner";
#else
  const std::string path = Write("locked.bmp", Plain24());
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  if (::geteuid() != 0) {
    ASSERT_NE(::access(path.c_str(), R_OK), 0) << "file mode 000 did not stop reading";
    TBitmap bitmap;
    EXPECT_EQ(bitmap.LoadFromFile(path), BitmapError::CannotOpen);
    return;
  }
  ASSERT_EQ(::chmod(dir_.c_str(), 0711), 0);  // let the unprivileged user reach the file
  constexpr int kCannotDrop = 100, kStillReadable = 101;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kCannotDrop);
    if (::access(path.c_str(), R_OK) == 0) ::_exit(kStillReadable);
    TBitmap bitmap;
    ::_exit(static_cast<int>(bitmap.LoadFromFile(path)));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotDrop) GTEST_SKIP() << "cannot drop root privileges here";
  ASSERT_NE(WEXITSTATUS(status), kStillReadable) << "file mode 000 did not stop reading";
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(BitmapError::CannotOpen));
#endif
}

// Total bytes this process has read through read-family system calls, if the kernel says.
std::optional<std::uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

// A 30000x30000 24-bit file (2.7 GB on paper) that is all holes except the window's rows.
TEST_F(BitmapFiles, HugeSparseFileReadsOnlyTheWindow) {
  constexpr std::int64_t kSide = 30000, kRowBytes = kSide * 3, kHeader = 54;
  Layout layout{.width = static_cast<std::int32_t>(kSide),
                .height = static_cast<std::int32_t>(kSide)};
  const Bytes header = Build(layout);  // no pixels: offset 54
  const std::string path = (dir_ / "huge.bmp").string();
  {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()),
               static_cast<std::streamsize>(header.size()));
  }
  // Growing a file leaves a hole on both systems' file systems.
  std::filesystem::resize_file(path, kHeader + kRowBytes * kSide);
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  ASSERT_TRUE(file);
  // Bottom-up: the image's top row is the file's last.
  const auto putPixel = [&](std::int64_t column, std::int64_t row, COLORREF color) {
    const char bgr[3] = {static_cast<char>(color >> 16), static_cast<char>(color >> 8),
                         static_cast<char>(color)};
    file.seekp(kHeader + (kSide - 1 - row) * kRowBytes + column * 3);
    ASSERT_TRUE(file.write(bgr, 3));
  };
  putPixel(0, 0, kRed);
  putPixel(255, 0, kGreen);
  putPixel(0, 255, kBlue);
  putPixel(255, 255, kWhite);
  putPixel(256, 0, kYellow);  // just outside the window
  file.close();
  ASSERT_EQ(std::filesystem::file_size(path),
            static_cast<std::uintmax_t>(kHeader + kRowBytes * kSide));

  TBitmap bitmap;
  const std::optional<std::uint64_t> before = BytesReadSoFar();
  ASSERT_EQ(bitmap.LoadFromFile(path), BitmapError::None);
  const std::optional<std::uint64_t> after = BytesReadSoFar();
  EXPECT_EQ(bitmap.Width(), kSide);
  EXPECT_EQ(bitmap.Height(), kSide);
  EXPECT_EQ(bitmap.Pixel(0, 0), kRed);
  EXPECT_EQ(bitmap.Pixel(255, 0), kGreen);
  EXPECT_EQ(bitmap.Pixel(0, 255), kBlue);
  EXPECT_EQ(bitmap.Pixel(255, 255), kWhite);
  EXPECT_EQ(bitmap.Pixel(1, 1), 0u);
  EXPECT_EQ(bitmap.Pixel(256, 0), kInvalidColor);
  EXPECT_EQ(bitmap.Pixel(0, 256), kInvalidColor);
  if (!before || !after) GTEST_SKIP() << "no /proc/self/io to count bytes read";
  // 256 rows x 768 bytes of window plus the headers; whole rows would be 23 MB.
  EXPECT_LT(*after - *before, 256u * 1024u);
}

}  // namespace
}  // namespace bitmap
