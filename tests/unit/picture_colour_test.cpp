// A picture shown in the colours its file describes: each format's profile read and converted to
// sRGB, every flat colour within dE 2 of Little CMS's own conversion of the numbers written,
// computed here in floating point; and profiles no viewer should trust, in every format, shown as
// the same picture untagged.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "desktop/png_writer.h"
#include "picture/picture.h"
#include "tests/support/picture_writers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

// Four flat colours, one a quarter of a 64-pixel square, left to right and top to bottom.
constexpr int kSide = 64;
constexpr std::array<Rgb, 4> kColours = {
    {{200, 60, 50}, {70, 170, 80}, {60, 80, 190}, {220, 200, 90}}};

Bytes Quarters() {
  Bytes rgba;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Rgb& c = kColours[(y < kSide / 2 ? 0 : 2) + (x < kSide / 2 ? 0 : 1)];
      rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
    }
  }
  return rgba;
}

// The fitted picture's colour in the middle of quarter `i`.
Rgb Seen(const picture::FittedPicture& fitted, std::size_t i) {
  const int x = (i % 2 == 0 ? 1 : 3) * picture::kFittedSize / 4;
  const int y = (i < 2 ? 1 : 3) * picture::kFittedSize / 4;
  const std::size_t at = (static_cast<std::size_t>(y) * picture::kFittedSize + x) * 3;
  return {fitted.rgb[at], fitted.rgb[at + 1], fitted.rgb[at + 2]};
}

// Debian's colord-data profiles (packages.sh's test job installs them).
Bytes Profile(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path("/usr/share/color/icc/colord") / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "no " << path << ": colord-data is not installed";
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A profile made larger than one JPEG segment and WebP's first piece, past its own tags.
Bytes Padded(Bytes icc, std::size_t size) {
  icc.resize(size, 0);
  for (int i = 0; i < 4; ++i)
    icc[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
  return icc;
}

void Put32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A chunk of `type` and `data` put into a PNG after its IHDR.
void PutChunk(Bytes& png, const char* type, const Bytes& data) {
  Bytes chunk(8);
  Put32(chunk, 0, static_cast<std::uint32_t>(data.size()));
  std::copy_n(type, 4, chunk.begin() + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  const auto crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  chunk.resize(chunk.size() + 4);
  Put32(chunk, chunk.size() - 4, static_cast<std::uint32_t>(crc));
  constexpr std::ptrdiff_t kAfterHeader = 8 + 25;  // the signature and IHDR
  png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
}

// A PNG with an iCCP chunk (the profile deflated) after its IHDR.
Bytes PngWithProfile(std::span<const std::uint8_t> icc) {
  Bytes png = icon::EncodePng(kSide, kSide, Quarters());
  if (icc.empty()) return png;
  uLongf deflatedSize = compressBound(static_cast<uLong>(icc.size()));
  Bytes deflated(deflatedSize);
  compress(deflated.data(), &deflatedSize, icc.data(), static_cast<uLong>(icc.size()));
  Bytes data = {'i', 'c', 'c', 0, 0};
  data.insert(data.end(), deflated.begin(),
              deflated.begin() + static_cast<std::ptrdiff_t>(deflatedSize));
  PutChunk(png, "iCCP", data);
  return png;
}

struct Format {
  const char* name;
  std::function<Bytes(std::span<const std::uint8_t> icc)> write;  // none for an empty profile
};

std::vector<Format> Formats() {
  std::vector<Format> formats = {
      {"JPEG",
       [](std::span<const std::uint8_t> icc) {
         picture_writers::JpegOptions options;
         options.quality = 100;
         options.subsampled = false;
         options.icc = icc;
         return picture_writers::Jpeg(kSide, kSide, Quarters(), options);
       }},
      {"PNG", PngWithProfile},
      {"WebP",
       [](std::span<const std::uint8_t> icc) {
         const Bytes webp = picture_writers::Webp(kSide, kSide, Quarters(), true);
         return icc.empty() ? webp : picture_writers::WebpWithProfile(webp, icc);
       }},
  };
#if TEXCUBE_READS_HEIF
  for (const auto& heif : {std::pair{"HEIC", picture_writers::HeifCodec::Hevc},
                           std::pair{"AVIF", picture_writers::HeifCodec::Av1}}) {
    const picture_writers::HeifCodec codec = heif.second;
    if (!picture_writers::HeifAvailable(codec)) continue;
    formats.push_back({heif.first, [codec](std::span<const std::uint8_t> icc) {
                         return picture_writers::Heif(kSide, kSide, Quarters(), codec, 1, 100, icc);
                       }});
  }
#endif
  return formats;
}

// Little CMS's conversion of one colour, in floating point, to sRGB's 8-bit numbers.
Rgb Reference(cmsHPROFILE source, const Rgb& colour) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform =
      cmsCreateTransform(source, TYPE_RGB_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
  const double in[3] = {colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0};
  double out[3] = {};
  cmsDoTransform(transform, in, out, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(srgb);
  Rgb result{};
  for (int c = 0; c < 3; ++c) {
    result[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>(std::lround(std::clamp(out[c], 0.0, 1.0) * 255));
  }
  return result;
}

// CIE 1976 colour difference of two sRGB colours.
double DeltaE(const Rgb& a, const Rgb& b) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
  cmsCIELab labs[2];
  cmsDoTransform(transform, a.data(), &labs[0], 1);
  cmsDoTransform(transform, b.data(), &labs[1], 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return cmsDeltaE(&labs[0], &labs[1]);
}

TEST(PictureColourTest, EachFormatsProfileIsShownAsLittleCmsConvertsIt) {
  const struct {
    const char* name;
    Bytes icc;
  } profiles[] = {
      {"red and green swapped", Profile("SwappedRedAndGreen.icc")},
      {"Adobe RGB (1998)", Profile("AdobeRGB1998.icc")},
      {"ProPhoto RGB", Profile("ProPhotoRGB.icc")},
      {"Wide Gamut RGB", Profile("WideGamutRGB.icc")},
      // Several JPEG segments, and more than WebP's first piece.
      {"Wide Gamut RGB padded to 150 KiB", Padded(Profile("WideGamutRGB.icc"), 150 << 10)},
  };
  for (const Format& format : Formats()) {
    for (const auto& profile : profiles) {
      SCOPED_TRACE(std::string(format.name) + " in " + profile.name);
      const picture::FittedPicture fitted = picture::FitPicture(format.write(profile.icc));
      ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;
      cmsHPROFILE source = cmsOpenProfileFromMem(profile.icc.data(),
                                                 static_cast<cmsUInt32Number>(profile.icc.size()));
      ASSERT_NE(source, nullptr);
      double worst = 0;
      for (std::size_t i = 0; i < kColours.size(); ++i) {
        const Rgb expected = Reference(source, kColours[i]);
        const Rgb seen = Seen(fitted, i);
        const double dE = DeltaE(expected, seen);
        worst = std::max(worst, dE);
        EXPECT_LE(dE, 2.0) << "colour " << i << ": expected " << +expected[0] << "," << +expected[1]
                           << "," << +expected[2] << ", seen " << +seen[0] << "," << +seen[1] << ","
                           << +seen[2];
      }
      cmsCloseProfile(source);
      ::testing::Test::RecordProperty(std::string(format.name) + " " + profile.name,
                                      std::to_string(worst));
    }
  }
}

// PNG's gAMA and cHRM, as browsers honour them: Adobe RGB's primaries at a gamma of 1.8, and the
// same chunks overruled by an sRGB chunk.
TEST(PictureColourTest, PngsGammaAndPrimariesAreShownUnlessTheSrgbChunkSaysOtherwise) {
  Bytes gama(4);
  Put32(gama, 0, 55556);  // 1 / 1.8, in 100000ths
  Bytes chrm(32);
  const std::uint32_t points[] = {31270, 32900, 64000, 33000, 21000, 71000, 15000, 6000};
  for (std::size_t i = 0; i < 8; ++i) Put32(chrm, i * 4, points[i]);
  Bytes png = icon::EncodePng(kSide, kSide, Quarters());
  PutChunk(png, "cHRM", chrm);
  PutChunk(png, "gAMA", gama);
  const picture::FittedPicture fitted = picture::FitPicture(png);
  ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;

  const cmsCIExyY white{0.3127, 0.3290, 1};
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
  cmsToneCurve* curves[] = {curve, curve, curve};
  cmsHPROFILE source = cmsCreateRGBProfile(&white, &primaries, curves);
  for (std::size_t i = 0; i < kColours.size(); ++i) {
    EXPECT_LE(DeltaE(Reference(source, kColours[i]), Seen(fitted, i)), 2.0) << "colour " << i;
  }
  cmsCloseProfile(source);
  cmsFreeToneCurve(curve);

  PutChunk(png, "sRGB", {0});
  const picture::FittedPicture srgb = picture::FitPicture(png);
  ASSERT_EQ(srgb.error, picture::PictureError::None) << srgb.reason;
  EXPECT_TRUE(srgb.rgb == picture::FitPicture(PngWithProfile({})).rgb);
}

// Profiles a browser ignores (cut short, absurd counts and sizes) and profiles that cannot
// describe RGB pixels for the screen: the picture is shown exactly as the same file untagged.
TEST(PictureColourTest, ProfilesNotToBeTrustedAreIgnoredInEveryFormat) {
  const Bytes adobe = Profile("AdobeRGB1998.icc");
  ASSERT_GT(adobe.size(), 132u);
  const auto changed = [&](const std::function<void(Bytes&)>& change) {
    Bytes icc = adobe;
    change(icc);
    return icc;
  };
  const struct {
    const char* name;
    Bytes icc;
  } hostile[] = {
      {"cut short in its tag table", Bytes(adobe.begin(), adobe.begin() + 140)},
      {"cut short in its tags", Bytes(adobe.begin(), adobe.end() - 40)},
      {"an absurd tag count", changed([](Bytes& icc) { Put32(icc, 128, 0x7FFFFFFF); })},
      {"a tag larger than the profile",
       changed([](Bytes& icc) { Put32(icc, 128 + 4 + 8, 0xFFFFFF00); })},
      {"a huge declared size", changed([](Bytes& icc) { Put32(icc, 0, 0xFFFFFFF0); })},
      {"CMYK", changed([](Bytes& icc) { std::copy_n("CMYK", 4, icc.begin() + 16); })},
      {"a printer's", changed([](Bytes& icc) { std::copy_n("prtr", 4, icc.begin() + 12); })},
      {"abstract", changed([](Bytes& icc) { std::copy_n("abst", 4, icc.begin() + 12); })},
      {"no profile at all", Bytes(300, 0xA5)},
  };
  for (const Format& format : Formats()) {
    const picture::FittedPicture untagged = picture::FitPicture(format.write({}));
    ASSERT_EQ(untagged.error, picture::PictureError::None) << format.name;
    for (const auto& profile : hostile) {
      SCOPED_TRACE(std::string(format.name) + " with " + profile.name);
      const picture::FittedPicture fitted = picture::FitPicture(format.write(profile.icc));
      ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;
      EXPECT_TRUE(fitted.rgb == untagged.rgb);
    }
  }
}

}  // namespace
