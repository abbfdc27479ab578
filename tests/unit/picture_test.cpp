// A picture the user names: how it is fitted into the texture's square (whole, upright, centred
// on white, averaged), and what is refused, and why, before it can cost memory.
#include "picture/picture.h"

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <ios>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "desktop/png_writer.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/picture_writers.h"
#include "tests/support/temp_folder.h"

namespace {

using picture::FitPicture;
using picture::FittedPicture;
using picture::kFittedSize;
using picture::PictureError;

struct Rgba {
  int r, g, b, a = 255;
};
using Painter = std::function<Rgba(int x, int y)>;

std::vector<std::uint8_t> Pixels(int width, int height, const Painter& paint) {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = paint(x, y);
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                               static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(c.a)});
    }
  }
  return rgba;
}

std::vector<std::uint8_t> Png(int width, int height, const Painter& paint) {
  return icon::EncodePng(width, height, Pixels(width, height, paint));
}

std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& raw) {
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(length);
  compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(length);
  return out;
}

// An 8-bit RGBA PNG stored in Adam7's seven passes.
std::vector<std::uint8_t> InterlacedPng(int width, int height, const Painter& paint) {
  const std::vector<std::uint8_t> rgba = Pixels(width, height, paint);
  const std::vector<std::uint16_t> samples(rgba.begin(), rgba.end());
  return picture_writers::Png(width, height, samples, {.interlaced = true});
}

std::vector<std::uint8_t> Jpeg(int width, int height, const Painter& paint) {
  return picture_writers::Jpeg(width, height, Pixels(width, height, paint));
}

std::vector<std::uint8_t> ProgressiveJpeg(int width, int height, const Painter& paint) {
  return picture_writers::Jpeg(width, height, Pixels(width, height, paint), {.progressive = true});
}

std::vector<std::uint8_t> WebpLossless(int width, int height, const Painter& paint) {
  return picture_writers::Webp(width, height, Pixels(width, height, paint), true);
}

std::vector<std::uint8_t> WebpLossy(int width, int height, const Painter& paint) {
  return picture_writers::Webp(width, height, Pixels(width, height, paint), false);
}

std::vector<std::uint8_t> Gif(int width, int height, const Painter& paint) {
  return picture_writers::Gif(width, height, Pixels(width, height, paint));
}

std::vector<std::uint8_t> InterlacedGif(int width, int height, const Painter& paint) {
  return picture_writers::Gif(width, height, Pixels(width, height, paint), true);
}

#if TEXCUBE_READS_HEIF
std::vector<std::uint8_t> Heic(int width, int height, const Painter& paint) {
  return picture_writers::Heif(width, height, Pixels(width, height, paint),
                               picture_writers::HeifCodec::Hevc);
}

std::vector<std::uint8_t> Avif(int width, int height, const Painter& paint) {
  return picture_writers::Heif(width, height, Pixels(width, height, paint),
                               picture_writers::HeifCodec::Av1);
}
#endif

std::vector<std::uint8_t> Bmp(int width, int height, const Painter& paint) {
  return bmp_builder::Bitmap24(width, height, [&](int x, int y) {
    const Rgba c = paint(x, y);
    return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
  });
}

using Encoder = std::function<std::vector<std::uint8_t>(int, int, const Painter&)>;

Rgba At(const FittedPicture& fitted, int x, int y) {
  const std::uint8_t* p = &fitted.rgb[(static_cast<std::size_t>(y) * kFittedSize + x) * 3];
  return Rgba{p[0], p[1], p[2]};
}

bool Near(const Rgba& colour, const Rgba& expected, int tolerance) {
  return std::abs(colour.r - expected.r) <= tolerance &&
         std::abs(colour.g - expected.g) <= tolerance &&
         std::abs(colour.b - expected.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgba kWhite{255, 255, 255};
const Rgba kRed{255, 0, 0};
const Rgba kGreen{0, 255, 0};
const Rgba kBlue{0, 0, 255};
const Rgba kYellow{255, 255, 0};

// Quarters: red top-left, green top-right, blue bottom-left, yellow bottom-right.
Rgba Quarters(int x, int y, int width, int height) {
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

struct FitCase {
  const char* name;
  Encoder encode;
  int width, height;
  // Where the picture lies in the square: left, top, right and bottom edge (exclusive).
  int left, top, right, bottom;
  int tolerance;  // JPEG is lossy
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class Fitting : public testing::TestWithParam<FitCase> {};

// Every format and shape lands whole, upright and centred, the rest white.
TEST_P(Fitting, ThePictureIsWholeUprightAndCentredOnWhite) {
  const FitCase& c = GetParam();
  const FittedPicture fitted = FitPicture(
      c.encode(c.width, c.height, [&](int x, int y) { return Quarters(x, y, c.width, c.height); }));
  ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
  ASSERT_EQ(fitted.rgb.size(), std::size_t{kFittedSize} * kFittedSize * 3);
  const int midX = (c.left + c.right) / 2;
  const int midY = (c.top + c.bottom) / 2;
  const struct {
    int x, y;
    Rgba expected;
  } probes[] = {
      {c.left + 2, c.top + 2, kRed},     {c.right - 3, c.top + 2, kGreen},
      {c.left + 2, c.bottom - 3, kBlue}, {c.right - 3, c.bottom - 3, kYellow},
      {midX - 3, midY - 3, kRed},        {midX + 2, midY + 2, kYellow},
  };
  for (const auto& probe : probes) {
    EXPECT_TRUE(Near(At(fitted, probe.x, probe.y), probe.expected, c.tolerance))
        << "at (" << probe.x << ", " << probe.y << ") " << At(fitted, probe.x, probe.y);
  }
  // Just outside the picture on each side: white, where there is room.
  const struct {
    bool room;
    int x, y;
  } outside[] = {{c.left > 0, c.left - 1, midY},
                 {c.top > 0, midX, c.top - 1},
                 {c.right < kFittedSize, c.right, midY},
                 {c.bottom < kFittedSize, midX, c.bottom}};
  for (const auto& probe : outside) {
    if (!probe.room) continue;
    EXPECT_TRUE(Near(At(fitted, probe.x, probe.y), kWhite, 0))
        << "outside at (" << probe.x << ", " << probe.y << ") " << At(fitted, probe.x, probe.y);
  }
}

const FitCase kShapes[] = {
    {"png_square_shrunk", Png, 512, 512, 0, 0, 256, 256, 0},
    {"png_wide", Png, 1024, 256, 0, 96, 256, 160, 0},
    {"png_tall_small_enlarged", Png, 32, 128, 96, 0, 160, 256, 0},
    {"png_exact", Png, 256, 256, 0, 0, 256, 256, 0},
    {"png_interlaced_tall", InterlacedPng, 300, 700, 73, 0, 183, 256, 0},
    {"jpeg_wide", Jpeg, 600, 300, 0, 64, 256, 192, 24},
    // 1/8 of its size is still larger than the texture: decoded at that scale
    {"jpeg_large_tall", Jpeg, 2400, 4000, 51, 0, 205, 256, 24},
    {"jpeg_progressive_odd", ProgressiveJpeg, 1001, 999, 0, 0, 256, 255, 24},
    {"jpeg_small_enlarged", Jpeg, 200, 100, 0, 64, 256, 192, 24},
    {"webp_lossless_tall", WebpLossless, 200, 400, 64, 0, 192, 256, 0},
    {"webp_lossy_wide", WebpLossy, 1000, 500, 0, 64, 256, 192, 24},
    {"gif_wide", Gif, 500, 250, 0, 64, 256, 192, 0},
    {"gif_interlaced_tall", InterlacedGif, 90, 270, 85, 0, 170, 256, 0},
#if TEXCUBE_READS_HEIF
    {"heic_wide", Heic, 640, 320, 0, 64, 256, 192, 24},
    {"avif_tall", Avif, 320, 640, 64, 0, 192, 256, 24},
#endif
    {"bmp_wide_whole", Bmp, 800, 400, 0, 64, 256, 192, 0},
    {"bmp_small_enlarged", Bmp, 64, 64, 0, 0, 256, 256, 0},
};

INSTANTIATE_TEST_SUITE_P(Shapes, Fitting, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<FitCase>& shape) {
                           return shape.param.name;
                         });

// A colour of its own for every pixel of a small picture, so that one out of place shows.
Rgba EachPixelItsOwn(int x, int y) {
  return Rgba{(x * 29 + 7) % 256, (y * 31 + 11) % 256, (x * y * 13) % 256};
}

// Adam7 leaves passes empty in pictures under 8 pixels a side (a 1x1 has only the first): every
// size shows the same pixels interlaced as not, and so do a few odd larger ones.
TEST(FittingDetail, AnInterlacedPngOfAnySizeShowsItsPixels) {
  std::vector<std::pair<int, int>> sizes;
  for (int width = 1; width <= 9; ++width) {
    for (int height = 1; height <= 9; ++height) sizes.emplace_back(width, height);
  }
  sizes.insert(sizes.end(), {{1, 17}, {17, 1}, {13, 11}, {33, 65}, {255, 3}, {257, 129}});
  for (const auto& [width, height] : sizes) {
    const FittedPicture plain = FitPicture(Png(width, height, EachPixelItsOwn));
    const FittedPicture interlaced = FitPicture(InterlacedPng(width, height, EachPixelItsOwn));
    ASSERT_EQ(plain.error, PictureError::None) << width << "x" << height << ": " << plain.reason;
    EXPECT_EQ(interlaced.error, PictureError::None)
        << width << "x" << height << ": " << interlaced.reason;
    if (interlaced.rgb.size() != plain.rgb.size()) continue;
    // The passes' pixels are summed in another order: a level apart at most where they round.
    int most = 0;
    for (std::size_t i = 0; i < plain.rgb.size(); ++i) {
      most = std::max(most, std::abs(interlaced.rgb[i] - plain.rgb[i]));
    }
    EXPECT_LE(most, 1) << width << "x" << height;
  }
}

// A JPEG with an Exif block that records `orientation`, as a camera writes it after the start.
std::vector<std::uint8_t> JpegSeen(int orientation, int width, int height, const Painter& stored) {
  std::vector<std::uint8_t> jpeg = Jpeg(width, height, stored);
  const std::vector<std::uint8_t> payload{
      'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42,
      0,    8,    0,   0,   0,  // little-endian TIFF, IFD at 8
      1,    0,                  // one entry
      0x12, 0x01, 3,   0,   1, 0, 0,   0,   static_cast<std::uint8_t>(orientation),
      0,    0,    0,   0,   0, 0, 0};  // no next directory
  const auto length = static_cast<std::uint16_t>(payload.size() + 2);
  std::vector<std::uint8_t> segment{0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length & 0xFF)};
  segment.insert(segment.end(), payload.begin(), payload.end());
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

// A photo stored sideways or upside down, with the camera's note of how to hold it, is seen as a
// 600x300 picture of quarters the right way up (as jpeg_wide above).
// Each way a camera may store the picture, as painted: the seen picture is 600x300 quarters.
struct Stored {
  int orientation, width, height;
  Painter paint;
};
const Stored kStoredWays[] = {
    {1, 600, 300, [](int x, int y) { return Quarters(x, y, 600, 300); }},
    {2, 600, 300, [](int x, int y) { return Quarters(599 - x, y, 600, 300); }},
    {3, 600, 300, [](int x, int y) { return Quarters(599 - x, 299 - y, 600, 300); }},
    {4, 600, 300, [](int x, int y) { return Quarters(x, 299 - y, 600, 300); }},
    {5, 300, 600, [](int x, int y) { return Quarters(y, x, 600, 300); }},
    {6, 300, 600, [](int x, int y) { return Quarters(599 - y, x, 600, 300); }},
    {7, 300, 600, [](int x, int y) { return Quarters(599 - y, 299 - x, 600, 300); }},
    {8, 300, 600, [](int x, int y) { return Quarters(y, 299 - x, 600, 300); }},
};

// The fitted 600x300 quarters, upright: as jpeg_wide above.
void ExpectUprightWideQuarters(const FittedPicture& fitted) {
  ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
  for (const auto& [x, y, expected] : {std::tuple{64, 96, kRed},
                                       {192, 96, kGreen},
                                       {64, 160, kBlue},
                                       {192, 160, kYellow},
                                       {128, 32, kWhite},
                                       {128, 224, kWhite}}) {
    EXPECT_TRUE(Near(At(fitted, x, y), expected, 24))
        << "at (" << x << ", " << y << ") " << At(fitted, x, y);
  }
}

// A photo stored sideways, upside down or mirrored, with the camera's note of how to see it, is
// seen the right way up.
TEST(FittingDetail, AJpegIsTurnedAsItsExifOrientationSays) {
  for (const Stored& way : kStoredWays) {
    SCOPED_TRACE(way.orientation);
    ExpectUprightWideQuarters(
        FitPicture(JpegSeen(way.orientation, way.width, way.height, way.paint)));
  }
}

#if TEXCUBE_READS_HEIF
// HEIC's own rotation and mirror boxes (irot, imir) turn it the same way.
TEST(FittingDetail, AHeicIsTurnedAsItsTransformsSay) {
  for (const Stored& way : kStoredWays) {
    SCOPED_TRACE(way.orientation);
    ExpectUprightWideQuarters(FitPicture(
        picture_writers::Heif(way.width, way.height, Pixels(way.width, way.height, way.paint),
                              picture_writers::HeifCodec::Hevc, way.orientation)));
  }
}
#endif

// sRGB's curve by its definition, for the expected values: an 8-bit code (or a fraction of one) to
// linear light, and linear light to the code it encodes as, unrounded.
double Linear(double code) {
  const double v = code / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double EncodedExactly(double linear) {
  const double v = linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return 255.0 * v;
}
int Encoded(double linear) { return static_cast<int>(std::lround(EncodedExactly(linear))); }

// One-pixel black and white lines and squares.
Rgba Columns(int x, int /*y*/) { return x % 2 == 0 ? Rgba{0, 0, 0} : kWhite; }
Rgba Rows(int /*x*/, int y) { return y % 2 == 0 ? kWhite : Rgba{0, 0, 0}; }
Rgba Checkerboard(int x, int y) { return (x + y) % 2 == 0 ? Rgba{0, 0, 0} : kWhite; }

// One-pixel black and white detail halved or quartered is half the light, not half the code:
// every source pixel counts, none is picked, and the average is taken in light.
TEST(FittingDetail, FineDetailIsAveragedInLight) {
  const int halfLight = Encoded(0.5);  // 188
  const struct {
    const char* name;
    Painter paint;
  } patterns[] = {{"columns", Columns}, {"rows", Rows}, {"checkerboard", Checkerboard}};
  const struct {
    const char* name;
    Encoder encode;
  } formats[] = {{"png", Png},
                 {"png_interlaced", InterlacedPng},
                 {"bmp", Bmp},
                 {"gif", Gif},
                 {"webp_lossless", WebpLossless}};
  for (const auto& format : formats) {
    for (const auto& pattern : patterns) {
      for (const int side : {512, 1024}) {
        SCOPED_TRACE(std::string(format.name) + " " + pattern.name + " " + std::to_string(side));
        const FittedPicture fitted = FitPicture(format.encode(side, side, pattern.paint));
        ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
        for (const auto& [x, y] : {std::pair{0, 0}, {100, 37}, {128, 128}, {255, 255}}) {
          EXPECT_TRUE(Near(At(fitted, x, y), Rgba{halfLight, halfLight, halfLight}, 2))
              << At(fitted, x, y);
        }
      }
    }
  }
}

// Transparency is laid over the white around the picture in light, in every format that has it.
TEST(FittingDetail, TransparencyShowsWhite) {
  const Painter halfSeeThrough = [](int x, int /*y*/) {
    return x < 128 ? Rgba{255, 0, 0, 0} : Rgba{255, 0, 0, 128};
  };
  const Painter seeThroughOrNot = [](int x, int /*y*/) {
    return x < 128 ? Rgba{0, 0, 255, 0} : Rgba{255, 0, 0, 255};
  };
  // Red at alpha 128 over white: full red light, and white's share of green and blue.
  const int whiteShare = Encoded(1.0 - 128.0 / 255.0);
  const Rgba halfRed{255, whiteShare, whiteShare};
  struct Case {
    const char* name;
    Encoder encode;
    Painter paint;
    Rgba right;
    int tolerance;
  };
  std::vector<Case> cases = {
      {"png", Png, halfSeeThrough, halfRed, 1},
      {"webp_lossless", WebpLossless, halfSeeThrough, halfRed, 1},
      {"webp_lossy", WebpLossy, halfSeeThrough, halfRed, 24},
      {"gif", Gif, seeThroughOrNot, kRed, 0},
  };
#if TEXCUBE_READS_HEIF
  cases.push_back({"heic", Heic, halfSeeThrough, halfRed, 24});
  cases.push_back({"avif", Avif, halfSeeThrough, halfRed, 24});
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedPicture fitted = FitPicture(c.encode(256, 256, c.paint));
    ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
    EXPECT_TRUE(Near(At(fitted, 10, 10), kWhite, c.tolerance)) << At(fitted, 10, 10);
    EXPECT_TRUE(Near(At(fitted, 200, 10), c.right, c.tolerance)) << At(fitted, 200, 10);
  }
}

// The fitted pixel (column, row) of a picture shrunk by a whole `factor` each way, worked out by
// hand: each pixel's light weighed by its alpha, white's by the rest, averaged, encoded.
Rgba OverWhiteInLight(const std::vector<std::uint8_t>& rgba, int width, int factor, int column,
                      int row) {
  double light[3] = {0, 0, 0};
  for (int y = row * factor; y < (row + 1) * factor; ++y) {
    for (int x = column * factor; x < (column + 1) * factor; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      const double alpha = p[3] / 255.0;
      for (int c = 0; c < 3; ++c) light[c] += alpha * Linear(p[c]) + (1 - alpha);
    }
  }
  const double pixels = factor * factor;
  return Rgba{Encoded(light[0] / pixels), Encoded(light[1] / pixels), Encoded(light[2] / pixels)};
}

// Colour under full transparency is kept in the file but never seen: not even where a fitted pixel
// takes both transparent and opaque pixels, at the edge between them.
TEST(FittingDetail, ColourHiddenUnderTransparencyDoesNotShowAtItsEdge) {
  // 768 pixels into 256: fitted column 128 takes source columns 384 and 385, hidden blue, and
  // 386, red: a third of red light and two thirds of white.
  constexpr int kSide = 768;
  const std::vector<std::uint8_t> painted = Pixels(kSide, kSide, [](int x, int /*y*/) {
    return x < 386 ? Rgba{0, 0, 255, 0} : Rgba{255, 0, 0, 255};
  });
  const auto webp = [&](bool lossless) {
    return picture_writers::Webp(kSide, kSide, painted, lossless, 90, true);
  };
  // The lossy picture's own pixels, from its library's plain decode: its colours near the edge are
  // not quite the painted ones.
  const auto decoded = [](const std::vector<std::uint8_t>& file) {
    int width = 0;
    int height = 0;
    std::uint8_t* pixels = WebPDecodeRGBA(file.data(), file.size(), &width, &height);
    std::vector<std::uint8_t> rgba(pixels, pixels + std::size_t{4} * width * height);
    WebPFree(pixels);
    return rgba;
  };
  const std::vector<std::uint8_t> lossy = webp(false);
  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> pixels;
  } cases[] = {{"png", icon::EncodePng(kSide, kSide, painted), painted},
               {"webp_lossless", webp(true), painted},
               {"webp_lossy", lossy, decoded(lossy)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FittedPicture fitted = FitPicture(c.file);
    ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
    for (const int y : {10, 128, 250}) {
      for (const int x : {127, 128, 129}) {
        const Rgba expected = OverWhiteInLight(c.pixels, kSide, 3, x, y);
        EXPECT_TRUE(Near(At(fitted, x, y), expected, 1))
            << "at (" << x << ", " << y << ") " << At(fitted, x, y) << " for " << expected;
      }
    }
    EXPECT_TRUE(Near(At(fitted, 128, 128), Rgba{255, Encoded(2.0 / 3), Encoded(2.0 / 3)},
                     c.name == std::string_view("webp_lossy") ? 24 : 1))
        << At(fitted, 128, 128);
  }
}

// A 16-bit RGB PNG of a grey whose every pixel is `grey(x, y)`.
std::vector<std::uint8_t> Png16(int width, int height,
                                const std::function<int(int x, int y)>& grey) {
  std::vector<std::uint16_t> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      samples.insert(samples.end(), 3, static_cast<std::uint16_t>(grey(x, y)));
    }
  }
  return picture_writers::Png(width, height, samples, {.depth = 16, .alpha = false});
}

// 16-bit samples are averaged at their own precision: a 16-bit gradient, each four columns of it
// three just under halfway to the next 8-bit code and one nearly at it, comes out as the nearest
// code to its average, where rounding each sample to 8 bits first would give the code below.
TEST(FittingDetail, SixteenBitSamplesKeepTheirPrecision) {
  const auto grey = [](int x, int /*y*/) { return 257 * (40 + x / 8) + (x % 4 == 3 ? 250 : 125); };
  // 1024x64 into 256x16, rows 120 to 135 of the square.
  const FittedPicture fitted = FitPicture(Png16(1024, 64, grey));
  ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
  int missedBy8Bits = 0;
  for (int column = 0; column < kFittedSize; ++column) {
    double light = 0;
    double lightOf8Bits = 0;
    for (int x = 4 * column; x < 4 * column + 4; ++x) {
      light += Linear(grey(x, 0) / 257.0) / 4;
      lightOf8Bits += Linear(std::round(grey(x, 0) / 257.0)) / 4;
    }
    const double exact = EncodedExactly(light);
    // Too near halfway between two codes for either to be the one.
    if (std::abs(exact - std::floor(exact) - 0.5) < 0.05) continue;
    if (Encoded(lightOf8Bits) != std::lround(exact)) ++missedBy8Bits;
    EXPECT_EQ(At(fitted, column, 128).r, std::lround(exact))
        << "column " << column << ": " << At(fitted, column, 128) << " for " << exact;
  }
  EXPECT_GE(missedBy8Bits, 200) << "the gradient must be one that 8 bits would miss";
}

// An empty zlib stream.
const std::vector<std::uint8_t> kNoPixelStream{0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};

// `size` zero bytes, deflated: a few kilobytes.
std::vector<std::uint8_t> ZlibOfZeros(int size) {
  return Deflated(std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0));
}

// A PNG's first chunk, IHDR, claiming any size (8-bit RGB); the rest of the file is one IDAT
// holding `pixelStream` and IEND.
using Bytes = std::vector<std::uint8_t>;
Bytes PngOf(std::uint32_t width, std::uint32_t height, const Bytes& pixelStream) {
  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  for (const std::uint32_t v : {width, height}) {
    header.insert(header.end(),
                  {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                   static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
  }
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  picture_writers::PutPngChunk(file, "IHDR", header);
  picture_writers::PutPngChunk(file, "IDAT", pixelStream);
  picture_writers::PutPngChunk(file, "IEND", {});
  return file;
}

std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
  return PngOf(width, height, kNoPixelStream);
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> file, std::size_t size) {
  // A cut past the end would pad a whole file instead (the writer's PNGs are deflated: small).
  if (size >= file.size())
    ADD_FAILURE() << "a cut at " << size << " of a " << file.size() << "-byte file";
  file.resize(size);
  return file;
}

std::vector<std::uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Grey(int width, int height) {
  return Png(width, height, [](int, int) { return Rgba{128, 128, 128}; });
}

// A grey PNG whose pixel chunk claims `length` bytes, whatever it holds.
std::vector<std::uint8_t> PngWithPixelChunkOf(std::uint32_t length) {
  std::vector<std::uint8_t> png = Grey(9, 9);
  const std::uint8_t type[] = {'I', 'D', 'A', 'T'};
  const auto at = std::search(png.begin(), png.end(), std::begin(type), std::end(type)) - 4;
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  return png;
}

// A JPEG segment: its marker, its length, what it holds.
std::vector<std::uint8_t> Segment(std::uint8_t marker, const std::vector<std::uint8_t>& payload) {
  const auto length = static_cast<std::uint16_t>(payload.size() + 2);
  std::vector<std::uint8_t> segment{0xFF, marker, static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length & 0xFF)};
  segment.insert(segment.end(), payload.begin(), payload.end());
  return segment;
}

// One Huffman table that no component uses (DC, number 3), of 300 codes: 100 of 15 bits and 200
// of 16, a table sound in every way but its size.
std::vector<std::uint8_t> LargeUnusedTable() {
  std::vector<std::uint8_t> table(1 + 16 + 300, 0);
  table[0] = 0x03;
  table[15] = 100;
  table[16] = 200;
  return Segment(0xC4, table);
}

// A red JPEG with a segment put in after its start (before the frame) or before its end (after
// the scan).
enum class Place { AfterTheStart, BeforeTheEnd };
std::vector<std::uint8_t> RedJpegWith(const std::vector<std::uint8_t>& segment, Place place) {
  std::vector<std::uint8_t> jpeg = Jpeg(16, 16, [](int, int) { return kRed; });
  const auto at = place == Place::AfterTheStart ? jpeg.begin() + 2 : jpeg.end() - 2;
  jpeg.insert(at, segment.begin(), segment.end());
  return jpeg;
}

// The same fault as the fuzzer found it: the start of a JPEG, then a table of 167 codes of 1 bit
// and 217 of 2, and the file ends.
const std::vector<std::uint8_t> kHuffmanTableAsFound{0xFF, 0xD8, 0xFF, 0xC4, 0xA2,
                                                     0x01, 0x00, 0xA7, 0xD9};

// The quarters, in a format, as a photo of modest size.
std::vector<std::uint8_t> Photo(const Encoder& encode) {
  return encode(640, 480, [](int x, int y) { return Quarters(x, y, 640, 480); });
}

// The file with `bytes` written over it from `at`.
std::vector<std::uint8_t> Poked(std::vector<std::uint8_t> file, std::size_t at,
                                std::initializer_list<std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  return file;
}

std::size_t Find(const std::vector<std::uint8_t>& file, std::string_view what) {
  return static_cast<std::size_t>(
      std::search(file.begin(), file.end(), what.begin(), what.end(),
                  [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }) -
      file.begin());
}

std::uint8_t ByteOf(std::uint32_t value, int shift) {
  return static_cast<std::uint8_t>(value >> shift & 0xFF);
}

// The JPEG with a few stray bytes before each of its markers from the frame header on (but not
// the frame header's own): a segment's or a scan's end followed by bytes that belong to nothing.
std::vector<std::uint8_t> WithStrayBytes(const std::vector<std::uint8_t>& jpeg) {
  const std::vector<std::uint8_t> stray{0x12, 0x00, 0x80};
  const std::size_t frame = std::min(Find(jpeg, "\xFF\xC0"), Find(jpeg, "\xFF\xC2"));
  std::vector<std::uint8_t> out(jpeg.begin(),
                                jpeg.begin() + static_cast<std::ptrdiff_t>(frame) + 2);
  for (std::size_t i = frame + 2; i < jpeg.size(); ++i) {
    const bool marker = jpeg[i] == 0xFF && i + 1 < jpeg.size() && jpeg[i + 1] != 0x00 &&
                        jpeg[i + 1] != 0xFF && (jpeg[i + 1] < 0xD0 || jpeg[i + 1] > 0xD7);
    if (marker) out.insert(out.end(), stray.begin(), stray.end());
    out.push_back(jpeg[i]);
  }
  return out;
}

// A 16x16 JPEG whose frame header claims another size.
std::vector<std::uint8_t> JpegClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> jpeg = Jpeg(16, 16, [](int, int) { return kRed; });
  const std::size_t frame = Find(jpeg, "\xFF\xC0");
  return Poked(jpeg, frame + 5,
               {ByteOf(height, 8), ByteOf(height, 0), ByteOf(width, 8), ByteOf(width, 0)});
}

// A 16x16 GIF whose screen claims another size.
std::vector<std::uint8_t> GifClaiming(std::uint32_t width, std::uint32_t height) {
  return Poked(Gif(16, 16, [](int, int) { return kRed; }), 6,
               {ByteOf(width, 0), ByteOf(width, 8), ByteOf(height, 0), ByteOf(height, 8)});
}

// A 16x16 lossless WebP whose header claims another size (14 bits each, less one).
std::vector<std::uint8_t> WebpClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> webp = WebpLossless(16, 16, [](int, int) { return kRed; });
  const std::size_t at = Find(webp, "VP8L") + 9;
  const std::uint32_t bits =
      (width - 1) | (height - 1) << 14 | static_cast<std::uint32_t>(webp[at + 3] & 0xF0) << 24;
  return Poked(webp, at, {ByteOf(bits, 0), ByteOf(bits, 8), ByteOf(bits, 16), ByteOf(bits, 24)});
}

#if TEXCUBE_READS_HEIF
// A 16x16 HEIC whose image size properties (ispe, one an item) claim another size.
std::vector<std::uint8_t> HeicClaiming(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> heic = Heic(16, 16, [](int, int) { return kRed; });
  for (std::size_t at = Find(heic, "ispe"); at < heic.size();
       at = at + 4 +
            Find(std::vector(heic.begin() + static_cast<std::ptrdiff_t>(at) + 4, heic.end()),
                 "ispe")) {
    heic = Poked(heic, at + 8,
                 {ByteOf(width, 24), ByteOf(width, 16), ByteOf(width, 8), ByteOf(width, 0),
                  ByteOf(height, 24), ByteOf(height, 16), ByteOf(height, 8), ByteOf(height, 0)});
  }
  return heic;
}
#endif

std::vector<std::uint8_t> CutInHalf(std::vector<std::uint8_t> file) {
  const std::size_t half = file.size() / 2;
  return Cut(std::move(file), half);
}

struct RefusalCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> file;
  PictureError expected;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, AreRefusedWithTheirReason) {
  const RefusalCase& c = GetParam();
  const FittedPicture fitted = FitPicture(c.file());
  EXPECT_EQ(fitted.error, c.expected) << fitted.reason;
  EXPECT_FALSE(fitted.reason.empty());
  EXPECT_TRUE(fitted.rgb.empty());
}

const RefusalCase kRefusals[] = {
    RefusalCase{"empty", [] { return std::vector<std::uint8_t>{}; }, PictureError::Empty},
    RefusalCase{"text", [] { return Text("hello"); }, PictureError::UnknownFormat},
    RefusalCase{"png_wrong_signature",
                [] {
                  auto file = Grey(16, 16);
                  file[1] = 'X';
                  return file;
                },
                PictureError::UnknownFormat},
    RefusalCase{"png_cut_in_header", [] { return Cut(Grey(16, 16), 20); }, PictureError::Damaged},
    RefusalCase{"png_cut_in_pixels", [] { return CutInHalf(Grey(64, 64)); }, PictureError::Damaged},
    RefusalCase{"jpeg_cut_in_header",
                [] { return Cut(Jpeg(64, 64, [](int, int) { return kRed; }), 100); },
                PictureError::Damaged},
    RefusalCase{"png_bomb_100000_a_side", [] { return PngClaiming(100000, 100000); },
                PictureError::TooLarge},
    RefusalCase{"png_over_256_megapixels", [] { return PngClaiming(16384, 16385); },
                PictureError::TooLarge},
    RefusalCase{"png_over_the_side_limit", [] { return PngClaiming(65536, 16); },
                PictureError::TooLarge},
    RefusalCase{"png_no_pixels", [] { return PngClaiming(0, 16); }, PictureError::Damaged},
    RefusalCase{"bmp_over_the_side_limit",
                [] {
                  bmp_builder::Layout layout;
                  layout.width = 70000;
                  layout.height = 2;
                  layout.pixels.resize(16);
                  return bmp_builder::Build(layout);
                },
                PictureError::TooLarge},
    RefusalCase{"bmp_no_pixels",
                [] {
                  bmp_builder::Layout layout;
                  layout.width = 4;
                  layout.height = 0;
                  layout.pixels.resize(16);
                  return bmp_builder::Build(layout);
                },
                PictureError::NoPixels},
    RefusalCase{"bmp_cut_in_header",
                [] { return Cut(Bmp(4, 4, [](int, int) { return kRed; }), 30); },
                PictureError::Bitmap},
    // The decoder has room for 256 codes a Huffman table and would write past it, whether
    // it reads the table with the header or between scans.
    RefusalCase{"jpeg_huffman_table_over_256_codes",
                [] { return RedJpegWith(LargeUnusedTable(), Place::AfterTheStart); },
                PictureError::Damaged},
    RefusalCase{"jpeg_huffman_table_over_256_codes_after_the_scan",
                [] { return RedJpegWith(LargeUnusedTable(), Place::BeforeTheEnd); },
                PictureError::Damaged},
    RefusalCase{"jpeg_huffman_table_over_256_codes_as_found", [] { return kHuffmanTableAsFound; },
                PictureError::Damaged},
    // The decoder would set aside the gigabyte a chunk claims before it finds the bytes
    // missing.
    // Each library's format, damaged the ways a download or a forger damages it.
    RefusalCase{"jpeg_cut_in_the_pixels", [] { return CutInHalf(Photo(Jpeg)); },
                PictureError::Damaged},
    RefusalCase{"jpeg_progressive_cut", [] { return CutInHalf(Photo(ProgressiveJpeg)); },
                PictureError::Damaged},
    RefusalCase{"jpeg_wrong_signature", [] { return Poked(Photo(Jpeg), 2, {0x00}); },
                PictureError::UnknownFormat},
    RefusalCase{"jpeg_bomb_65500_a_side", [] { return JpegClaiming(65500, 65500); },
                PictureError::TooLarge},
    RefusalCase{"jpeg_16384_square_of_a_few_bytes", [] { return JpegClaiming(16384, 16384); },
                PictureError::Damaged},
    RefusalCase{"jpeg_no_pixels", [] { return JpegClaiming(0, 16); }, PictureError::Damaged},
    RefusalCase{"png_wide_cut_in_the_pixels", [] { return CutInHalf(Photo(Png)); },
                PictureError::Damaged},
    RefusalCase{"webp_cut", [] { return CutInHalf(Photo(WebpLossy)); }, PictureError::Damaged},
    RefusalCase{"webp_lossless_cut", [] { return CutInHalf(Photo(WebpLossless)); },
                PictureError::Damaged},
    RefusalCase{"webp_wrong_signature", [] { return Poked(Photo(WebpLossy), 11, {'Q'}); },
                PictureError::UnknownFormat},
    RefusalCase{"gif_cut", [] { return CutInHalf(Photo(Gif)); }, PictureError::Damaged},
    RefusalCase{"gif_wrong_signature", [] { return Poked(Photo(Gif), 4, {'8'}); },
                PictureError::UnknownFormat},
    RefusalCase{"gif_bomb_65535_a_side", [] { return GifClaiming(65535, 65535); },
                PictureError::TooLarge},
    RefusalCase{"gif_over_128_megapixels", [] { return GifClaiming(16384, 8193); },
                PictureError::TooLarge},
    RefusalCase{"webp_lossless_over_64_megapixels", [] { return WebpClaiming(8192, 8193); },
                PictureError::TooLarge},
    RefusalCase{"png_over_128_megapixels", [] { return PngClaiming(16384, 8193); },
                PictureError::TooLarge},
    RefusalCase{"gif_no_pixels", [] { return GifClaiming(0, 16); }, PictureError::NoPixels},
#if TEXCUBE_READS_HEIF
    RefusalCase{"heic_cut", [] { return CutInHalf(Photo(Heic)); }, PictureError::Damaged},
    RefusalCase{"avif_cut", [] { return CutInHalf(Photo(Avif)); }, PictureError::Damaged},
    RefusalCase{"heic_wrong_signature", [] { return Poked(Photo(Heic), 7, {'q'}); },
                PictureError::UnknownFormat},
    RefusalCase{"heic_bomb_100000_a_side", [] { return HeicClaiming(100000, 100000); },
                PictureError::TooLarge},
#endif
    RefusalCase{"bmp_over_64_megapixels",
                [] {
                  bmp_builder::Layout layout;
                  layout.width = 8192;
                  layout.height = 8193;
                  layout.pixels.resize(16);
                  return bmp_builder::Build(layout);
                },
                PictureError::TooLarge},
    RefusalCase{"png_chunk_longer_than_the_file", [] { return PngWithPixelChunkOf(1u << 30); },
                PictureError::Damaged},
};

INSTANTIATE_TEST_SUITE_P(Files, Refusals, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& file) {
                           return file.param.name;
                         });

// A 16x16 picture needs 784 bytes of pixel stream: the rest of one that inflates to 8 MiB (or
// gigabytes) is never inflated.
TEST(FittingDetail, APixelStreamIsReadOnlyAsFarAsItsPicture) {
  const FittedPicture fitted = FitPicture(PngOf(16, 16, ZlibOfZeros(8 << 20)));
  ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
  EXPECT_TRUE(Near(At(fitted, 128, 128), Rgba{0, 0, 0}, 0)) << At(fitted, 128, 128);
}

// A lossless WebP of one colour spends no bits on its pixels: a few bytes claiming the largest
// size it may have are decoded, within the time limit, as that colour.
TEST(FittingDetail, AFewBytesOfOneColourAtTheLargestSizeAreShown) {
  const FittedPicture fitted = FitPicture(WebpClaiming(8192, 8192));
  ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
  EXPECT_TRUE(Near(At(fitted, 128, 128), kRed, 0)) << At(fitted, 128, 128);
}

// A GIF's first frame lies where it says on its screen, the screen's background around it: a
// 16x16 red frame in the top-left corner of a 64x64 screen (background entry 0, white).
TEST(FittingDetail, AGifFrameSmallerThanItsScreenLiesWhereItSays) {
  const FittedPicture fitted = FitPicture(GifClaiming(64, 64));
  ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
  for (const auto& [x, y, expected] : {std::tuple{8, 8, kRed},
                                       {56, 56, kRed},
                                       {70, 30, kWhite},
                                       {30, 70, kWhite},
                                       {200, 200, kWhite}}) {
    EXPECT_TRUE(Near(At(fitted, x, y), expected, 0))
        << "at (" << x << ", " << y << ") " << At(fitted, x, y);
  }
}

#if TEXCUBE_READS_HEIF
// A HEIC claiming more than HEIC's limit is refused: by its size where libheif takes the claim
// (Debian 12's), as damage where libheif finds the picture smaller than it claims (Debian 13's).
TEST(FittingDetail, AHeicClaimingOver64MegapixelsIsRefused) {
  const FittedPicture fitted = FitPicture(HeicClaiming(8192, 8193));
  EXPECT_TRUE(fitted.error == PictureError::TooLarge || fitted.error == PictureError::Damaged)
      << fitted.reason;
  EXPECT_TRUE(fitted.rgb.empty());
}
#endif

// A PNG ends with its end chunk: whatever follows, even a chunk that claims more than is there,
// is not read.
TEST(FittingDetail, BytesAfterThePngEndAreNotRead) {
  std::vector<std::uint8_t> png = Grey(8, 8);
  png.insert(png.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T', 0});
  const FittedPicture fitted = FitPicture(png);
  ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
  EXPECT_TRUE(Near(At(fitted, 128, 128), Rgba{128, 128, 128}, 0)) << At(fitted, 128, 128);
}

// Bytes that belong to nothing before a marker are a warning to the library, which decodes the
// picture whole: it is shown as it would be without them, baseline or progressive.
TEST(FittingDetail, StrayBytesBeforeAJpegMarkerAreDecodedThrough) {
  for (const auto& encode : {Encoder(Jpeg), Encoder(ProgressiveJpeg)}) {
    const std::vector<std::uint8_t> jpeg = Photo(encode);
    const std::vector<std::uint8_t> strayed = WithStrayBytes(jpeg);
    ASSERT_GT(strayed.size(), jpeg.size());
    const FittedPicture clean = FitPicture(jpeg);
    const FittedPicture fitted = FitPicture(strayed);
    ASSERT_EQ(clean.error, PictureError::None) << clean.reason;
    EXPECT_EQ(fitted.error, PictureError::None) << fitted.reason;
    EXPECT_TRUE(fitted.rgb == clean.rgb);
  }
}

// A one-row PNG of palette indices at `depth` bits, its palette red and green only.
std::vector<std::uint8_t> RedGreenPalettePng(int depth, const std::vector<int>& indices) {
  const int width = static_cast<int>(indices.size());
  std::vector<std::uint8_t> raw{0};  // no filter
  int bits = 0;
  for (const int index : indices) {
    if (bits % 8 == 0) raw.push_back(0);
    raw.back() = static_cast<std::uint8_t>(raw.back() | index << (8 - depth - bits % 8));
    bits += depth;
  }
  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  picture_writers::PutPngChunk(file, "IHDR",
                               Bytes{0, 0, 0, static_cast<std::uint8_t>(width), 0, 0, 0, 1,
                                     static_cast<std::uint8_t>(depth), 3, 0, 0, 0});
  picture_writers::PutPngChunk(file, "PLTE", Bytes{255, 0, 0, 0, 255, 0});
  picture_writers::PutPngChunk(file, "IDAT", Deflated(raw));
  picture_writers::PutPngChunk(file, "IEND", {});
  return file;
}

// A one-row GIF of palette indices, its colour table red and green only: LZW codes of 3 bits,
// a clear code before every two pixels so that the code size never grows.
std::vector<std::uint8_t> RedGreenPaletteGif(const std::vector<int>& indices) {
  const auto width = static_cast<std::uint8_t>(indices.size());
  std::vector<std::uint8_t> file{
      'G', 'I', 'F', '8', '9', 'a',   width, 0, 1, 0, 0x80,
      0,   0,   255, 0,   0,   0,     255,   0,  // the colour table: two entries
      ',', 0,   0,   0,   0,   width, 0,     1, 0, 0, 2};
  constexpr int kClear = 4;
  constexpr int kEnd = 5;
  std::vector<int> codes;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0) codes.push_back(kClear);
    codes.push_back(indices[i]);
  }
  codes.push_back(kEnd);
  std::vector<std::uint8_t> packed;
  int bits = 0;
  for (const int code : codes) {
    for (int b = 0; b < 3; ++b, ++bits) {
      if (bits % 8 == 0) packed.push_back(0);
      packed.back() = static_cast<std::uint8_t>(packed.back() | (code >> b & 1) << (bits % 8));
    }
  }
  file.push_back(static_cast<std::uint8_t>(packed.size()));
  file.insert(file.end(), packed.begin(), packed.end());
  file.insert(file.end(), {0, ';'});
  return file;
}

struct PaletteCase {
  const char* name;
  std::function<std::vector<std::uint8_t>(const std::vector<int>&)> write;
  std::vector<int> indices;
};

// Indices past the palette show opaque black, as libpng shows them in a PNG (its palette is
// 256 entries, those past the file's black) and as the GIF decoder's table stands for GIF.
TEST(FittingDetail, IndicesPastThePaletteShowBlack) {
  const std::vector<PaletteCase> cases = {
      {"png_8_bits", [](const auto& i) { return RedGreenPalettePng(8, i); }, {0, 1, 2, 255}},
      {"png_4_bits", [](const auto& i) { return RedGreenPalettePng(4, i); }, {0, 1, 7, 15}},
      {"png_2_bits", [](const auto& i) { return RedGreenPalettePng(2, i); }, {0, 1, 2, 3}},
      {"gif", RedGreenPaletteGif, {0, 1, 2, 3}},
  };
  const Rgba kBlack{0, 0, 0};
  for (const PaletteCase& c : cases) {
    const FittedPicture fitted = FitPicture(c.write(c.indices));
    ASSERT_EQ(fitted.error, PictureError::None) << c.name << ": " << fitted.reason;
    // Four pixels in a row fill the square's width, a quarter each.
    for (int x = 0; x < 4; ++x) {
      const Rgba expected = x == 0 ? kRed : x == 1 ? kGreen : kBlack;
      const Rgba seen = At(fitted, x * 64 + 32, kFittedSize / 2);
      EXPECT_TRUE(Near(seen, expected, 0)) << c.name << " pixel " << x << ": " << seen;
    }
  }
}

// Only what the decoder reads as a Huffman table is counted: the same bytes in a comment are not.
TEST(FittingDetail, TableBytesInsideACommentAreNoTable) {
  const FittedPicture fitted =
      FitPicture(RedJpegWith(Segment(0xFE, LargeUnusedTable()), Place::AfterTheStart));
  ASSERT_EQ(fitted.error, PictureError::None) << fitted.reason;
  EXPECT_TRUE(Near(At(fitted, 128, 128), kRed, 8)) << At(fitted, 128, 128);
}

TEST(PictureFiles, PathsThatAreNotReadableFilesCannotOpen) {
  const std::filesystem::path folder = testing_support::MakeTempFolder("texcube-picture-");
  for (const auto& path : {folder / "missing.png", folder}) {
    const FittedPicture fitted = picture::ReadPicture(path.string());
    EXPECT_EQ(fitted.error, PictureError::CannotOpen) << path;
  }
  const std::filesystem::path png = folder / "grey.png";
  {
    const auto bytes = Grey(8, 8);
    std::ofstream(png, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  EXPECT_EQ(picture::ReadPicture(png.string()).error, PictureError::None);
  std::filesystem::remove_all(folder);
}

}  // namespace
