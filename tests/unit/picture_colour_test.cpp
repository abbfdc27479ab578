// A picture shown in the colours its file describes: each format's profile read and converted to
// sRGB, every flat colour within dE 2 of Little CMS's own conversion of the numbers written,
// computed here in floating point; and profiles no viewer should trust, in every format, shown as
// the same picture untagged. The same on a display with a profile of its own, and a BMP's own
// colour space.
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
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/png_writer.h"
#include "picture/picture.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/picture_writers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<std::uint8_t, 3>;

// Four flat colours, one a quarter of a 64-pixel square, left to right and top to bottom.
constexpr int kSide = 64;
constexpr std::array<Rgb, 4> kColours = {
    {{200, 60, 50}, {70, 170, 80}, {60, 80, 190}, {220, 200, 90}}};

// The quarter pixel (x, y) lies in.
std::size_t QuarterAt(int x, int y) {
  return std::size_t{y < kSide / 2 ? 0U : 2U} + (x < kSide / 2 ? 0U : 1U);
}

Bytes QuartersOf(const std::function<std::array<std::uint8_t, 4>(std::size_t quarter)>& pixel) {
  Bytes out;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const auto p = pixel(QuarterAt(x, y));
      out.insert(out.end(), p.begin(), p.end());
    }
  }
  return out;
}

Bytes Quarters(const std::array<Rgb, 4>& colours = kColours) {
  return QuartersOf([&](std::size_t i) {
    return std::array<std::uint8_t, 4>{colours[i][0], colours[i][1], colours[i][2], 255};
  });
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

Bytes Chunk(const char* type, const Bytes& data) {
  Bytes chunk(8);
  Put32(chunk, 0, static_cast<std::uint32_t>(data.size()));
  std::copy_n(type, 4, chunk.begin() + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  const auto crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  chunk.resize(chunk.size() + 4);
  Put32(chunk, chunk.size() - 4, static_cast<std::uint32_t>(crc));
  return chunk;
}

// A chunk of `type` and `data` put into a PNG after its IHDR.
void PutChunk(Bytes& png, const char* type, const Bytes& data) {
  const Bytes chunk = Chunk(type, data);
  constexpr std::ptrdiff_t kAfterHeader = 8 + 25;  // the signature and IHDR
  png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
}

Bytes Deflated(std::span<const std::uint8_t> bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  Bytes deflated(size);
  compress(deflated.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
  deflated.resize(size);
  return deflated;
}

// `icc` as an iCCP chunk (the profile deflated) after a PNG's IHDR; nothing for none.
Bytes WithProfile(Bytes png, std::span<const std::uint8_t> icc) {
  if (icc.empty()) return png;
  Bytes data = {'i', 'c', 'c', 0, 0};
  const Bytes deflated = Deflated(icc);
  data.insert(data.end(), deflated.begin(), deflated.end());
  PutChunk(png, "iCCP", data);
  return png;
}

// A PNG with an iCCP chunk (the profile deflated) after its IHDR.
Bytes PngWithProfile(std::span<const std::uint8_t> icc) {
  return WithProfile(icon::EncodePng(kSide, kSide, Quarters()), icc);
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

// Little CMS's conversion of one colour of the source's samples (`format`: RGB, grey or CMYK, in
// floating point), to the 8-bit numbers of `target` (none: sRGB).
Rgb Reference(cmsHPROFILE source, cmsUInt32Number format, const double* in,
              cmsHPROFILE target = nullptr) {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM transform = cmsCreateTransform(
      source, format, target != nullptr ? target : srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
      cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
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

Rgb Reference(cmsHPROFILE source, const Rgb& colour, cmsHPROFILE target = nullptr) {
  const double in[3] = {colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0};
  return Reference(source, TYPE_RGB_DBL, in, target);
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

Bytes Saved(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (cmsSaveProfileToMem(profile, nullptr, &size) == 0) ADD_FAILURE() << "a profile not saved";
  Bytes icc(size);
  cmsSaveProfileToMem(profile, icc.data(), &size);
  cmsCloseProfile(profile);
  return icc;
}

// A grey profile of a power curve, of the class given (display, or a press's dot gain: output).
Bytes GreyProfile(double gamma, cmsProfileClassSignature deviceClass = cmsSigDisplayClass) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  cmsSetDeviceClass(profile, deviceClass);
  return Saved(profile);
}

// A press of our own: its table gives each mix of inks (each in [0, 1]) a Lab colour by a formula
// nothing else uses, so that no naive reading of inks comes near it.
int PressLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* /*cargo*/) {
  const double c = in[0] / 65535.0;
  const double m = in[1] / 65535.0;
  const double y = in[2] / 65535.0;
  const double k = in[3] / 65535.0;
  const cmsCIELab lab{(100 - 30 * c - 45 * m - 10 * y) * (1 - 0.85 * k),
                      (-35 * c + 70 * m - 5 * y) * (1 - k), (-45 * c - 5 * m + 80 * y) * (1 - k)};
  cmsFloat2LabEncoded(out, &lab);
  return 1;
}

// `tables` holds which of its AToB tags (0 perceptual, 1 colorimetric) the press's profile has.
Bytes PressProfile(std::initializer_list<cmsTagSignature> tables = {cmsSigAToB0Tag}) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(grid, PressLab, nullptr, 0);
  // Version 4's table holds curves on either side of its grid: here ones that change nothing.
  cmsPipelineInsertStage(lut, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(lut, cmsAT_END, grid);
  cmsPipelineInsertStage(lut, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  for (const cmsTagSignature table : tables) cmsWriteTag(profile, table, lut);
  cmsPipelineFree(lut);
  return Saved(profile);
}

// The same quarters in grey, and in inks (cyan, magenta, yellow, black; 255 full).
constexpr std::array<std::uint8_t, 4> kGreys = {40, 100, 160, 220};
constexpr std::array<std::array<std::uint8_t, 4>, 4> kInks = {
    {{200, 20, 30, 0}, {20, 190, 40, 10}, {30, 40, 210, 20}, {90, 80, 70, 120}}};

// A grey PNG of the grey quarters, written here: colour type 0, or 4 with every pixel opaque.
Bytes GreyPng(bool alpha) {
  Bytes raw;
  for (int y = 0; y < kSide; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < kSide; ++x) {
      raw.push_back(kGreys[QuarterAt(x, y)]);
      if (alpha) raw.push_back(255);
    }
  }
  Bytes header(13);
  Put32(header, 0, kSide);
  Put32(header, 4, kSide);
  header[8] = 8;
  header[9] = alpha ? 4 : 0;
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Bytes& chunk :
       {Chunk("IHDR", header), Chunk("IDAT", Deflated(raw)), Chunk("IEND", {})})
    png.insert(png.end(), chunk.begin(), chunk.end());
  return png;
}

// Each quarter seen within dE 2 of the colour expected of it.
void ExpectQuarters(const picture::FittedPicture& fitted,
                    const std::function<Rgb(std::size_t quarter)>& expected) {
  ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;
  for (std::size_t i = 0; i < 4; ++i) {
    const Rgb want = expected(i);
    const Rgb seen = Seen(fitted, i);
    EXPECT_LE(DeltaE(want, seen), 2.0)
        << "quarter " << i << ": expected " << +want[0] << "," << +want[1] << "," << +want[2]
        << ", seen " << +seen[0] << "," << +seen[1] << "," << +seen[2];
  }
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

struct NamedProfile {
  const char* name;
  Bytes icc;
};

// Profiles a browser ignores (cut short, absurd counts and sizes) and profiles that cannot
// describe RGB pixels for the screen, made from Adobe RGB's.
std::vector<NamedProfile> Untrustworthy() {
  const Bytes adobe = Profile("AdobeRGB1998.icc");
  EXPECT_GT(adobe.size(), 132u);
  const auto changed = [&](const std::function<void(Bytes&)>& change) {
    Bytes icc = adobe;
    change(icc);
    return icc;
  };
  return {
      {"cut short in its tag table", Bytes(adobe.begin(), adobe.begin() + 140)},
      {"cut short in its tags", Bytes(adobe.begin(), adobe.end() - 40)},
      {"an absurd tag count", changed([](Bytes& icc) { Put32(icc, 128, 0x7FFFFFFF); })},
      {"a tag larger than the profile",
       changed([](Bytes& icc) { Put32(icc, 128 + 4 + 8, 0xFFFFFF00); })},
      {"a huge declared size", changed([](Bytes& icc) { Put32(icc, 0, 0xFFFFFFF0); })},
      {"CMYK", changed([](Bytes& icc) { std::copy_n("CMYK", 4, icc.begin() + 16); })},
      {"a colour space of no known name", changed([](Bytes& icc) { Put32(icc, 16, 0xFFFFFFFF); })},
      {"a class of no known name", changed([](Bytes& icc) { Put32(icc, 12, 0xFFFFFFFF); })},
      {"a printer's", changed([](Bytes& icc) { std::copy_n("prtr", 4, icc.begin() + 12); })},
      {"abstract", changed([](Bytes& icc) { std::copy_n("abst", 4, icc.begin() + 12); })},
      {"no profile at all", Bytes(300, 0xA5)},
      {"grey, for RGB samples", GreyProfile(1.0)},
      {"a press's, for RGB samples", PressProfile()},
  };
}

// The picture is shown exactly as the same file untagged.
TEST(PictureColourTest, ProfilesNotToBeTrustedAreIgnoredInEveryFormat) {
  const std::vector<NamedProfile> hostile = Untrustworthy();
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

// The grey quarters as a grey JPEG with `icc`.
Bytes GreyJpeg(std::span<const std::uint8_t> icc) {
  picture_writers::JpegOptions options;
  options.quality = 100;
  options.greyscale = true;
  options.icc = icc;
  const auto grey = [](std::size_t i) {
    return std::array<std::uint8_t, 4>{kGreys[i], kGreys[i], kGreys[i], 255};
  };
  return picture_writers::Jpeg(kSide, kSide, QuartersOf(grey), options);
}

// Grey JPEGs and PNGs read through their grey profiles; profiles to be ignored leave them as
// untagged.
TEST(PictureColourTest, GreyPicturesAreShownThroughTheirGreyProfiles) {
  const struct {
    const char* name;
    std::function<Bytes(std::span<const std::uint8_t> icc)> write;
  } greyFormats[] = {
      {"JPEG", GreyJpeg},
      {"PNG", [](std::span<const std::uint8_t> icc) { return WithProfile(GreyPng(false), icc); }},
      {"PNG with alpha",
       [](std::span<const std::uint8_t> icc) { return WithProfile(GreyPng(true), icc); }},
  };
  const struct {
    const char* name;
    Bytes icc;
  } profiles[] = {
      {"gamma 1.8", GreyProfile(1.8)},
      {"linear", GreyProfile(1.0)},
      {"a press's dot gain", GreyProfile(2.6, cmsSigOutputClass)},
  };
  const Bytes linear = GreyProfile(1.0);
  const struct {
    const char* name;
    Bytes icc;
  } hostile[] = {
      {"cut short", Bytes(linear.begin(), linear.end() - 8)},
      {"a huge declared size",
       [&] {
         Bytes icc = linear;
         Put32(icc, 0, 0xFFFFFFF0);
         return icc;
       }()},
      {"abstract",
       [&] {
         Bytes icc = linear;
         std::copy_n("abst", 4, icc.begin() + 12);
         return icc;
       }()},
      {"CMYK", PressProfile()},
  };
  for (const auto& format : greyFormats) {
    for (const auto& profile : profiles) {
      SCOPED_TRACE(std::string(format.name) + " in " + profile.name);
      cmsHPROFILE source = cmsOpenProfileFromMem(profile.icc.data(),
                                                 static_cast<cmsUInt32Number>(profile.icc.size()));
      ASSERT_NE(source, nullptr);
      ExpectQuarters(picture::FitPicture(format.write(profile.icc)), [&](std::size_t i) {
        const double grey = kGreys[i] / 255.0;
        return Reference(source, TYPE_GRAY_DBL, &grey);
      });
      cmsCloseProfile(source);
    }
    const picture::FittedPicture untagged = picture::FitPicture(format.write({}));
    ASSERT_EQ(untagged.error, picture::PictureError::None) << format.name;
    for (const auto& profile : hostile) {
      SCOPED_TRACE(std::string(format.name) + " with " + profile.name);
      EXPECT_TRUE(picture::FitPicture(format.write(profile.icc)).rgb == untagged.rgb);
    }
  }
}

// CMYK and YCCK JPEGs, inverted as Adobe writes them or not, read through their CMYK profiles;
// without one, or with one to be ignored, the inks as commonly shown: each ink taking its share
// of its colour's light, black of all three.
TEST(PictureColourTest, CmykJpegsAreShownThroughTheirCmykProfiles) {
  const Bytes press = PressProfile();
  const Bytes rgb = Profile("AdobeRGB1998.icc");
  const struct {
    const char* name;
    Bytes icc;
  } profiles[] = {
      {"a press's, perceptual table only", press},
      {"a press's, with a colorimetric table", PressProfile({cmsSigAToB0Tag, cmsSigAToB1Tag})},
  };
  const struct {
    const char* name;
    Bytes icc;
  } ignored[] = {
      {"no profile", {}},
      {"cut short", Bytes(press.begin(), press.end() - 100)},
      {"a huge declared size",
       [&] {
         Bytes icc = press;
         Put32(icc, 0, 0xFFFFFFF0);
         return icc;
       }()},
      {"a device link's",
       [&] {
         Bytes icc = press;
         std::copy_n("link", 4, icc.begin() + 12);
         return icc;
       }()},
      {"an RGB profile", rgb},
      {"a grey profile", GreyProfile(1.8)},
  };
  const auto naive = [](std::size_t i) {
    const auto& ink = kInks[i];
    Rgb shown{};
    for (std::size_t c = 0; c < 3; ++c) {
      shown[c] = static_cast<std::uint8_t>(std::lround((255 - ink[c]) * (255 - ink[3]) / 255.0));
    }
    return shown;
  };
  for (const auto inks : {picture_writers::JpegInks::Plain, picture_writers::JpegInks::Adobe,
                          picture_writers::JpegInks::AdobeYcck}) {
    const auto write = [&](std::span<const std::uint8_t> icc) {
      picture_writers::JpegOptions options;
      options.quality = 100;
      options.subsampled = false;
      options.icc = icc;
      options.inks = inks;
      return picture_writers::Jpeg(kSide, kSide, QuartersOf([](std::size_t i) { return kInks[i]; }),
                                   options);
    };
    const std::string kind = inks == picture_writers::JpegInks::Plain   ? "CMYK"
                             : inks == picture_writers::JpegInks::Adobe ? "Adobe's CMYK"
                                                                        : "Adobe's YCCK";
    for (const auto& profile : profiles) {
      SCOPED_TRACE(kind + " in " + profile.name);
      cmsHPROFILE source = cmsOpenProfileFromMem(profile.icc.data(),
                                                 static_cast<cmsUInt32Number>(profile.icc.size()));
      ASSERT_NE(source, nullptr);
      ExpectQuarters(picture::FitPicture(write(profile.icc)), [&](std::size_t i) {
        double percent[4];  // the engine's floating-point inks
        for (std::size_t c = 0; c < 4; ++c) percent[c] = kInks[i][c] / 2.55;
        return Reference(source, TYPE_CMYK_DBL, percent);
      });
      cmsCloseProfile(source);
    }
    for (const auto& profile : ignored) {
      SCOPED_TRACE(kind + " with " + profile.name);
      ExpectQuarters(picture::FitPicture(write(profile.icc)), naive);
    }
  }
}

// SMPTE ST 2084's light, relative to a screen white of 203 nits, of a code in [0, 1].
double PqLight(double code) {
  const double p = std::pow(code, 4096 / (2523.0 * 128));
  const double nits = 10000 * std::pow(std::max(p - 3424 / 4096.0, 0.0) /
                                           (2413 / 4096.0 * 32 - 2392 / 4096.0 * 32 * p),
                                       16384 / 2610.0);
  return nits / 203;
}

// How light past the screen's white is brought within it: unchanged to 0.8, then bent as
// x / (1 + x) so that `peak` comes to 1.
double Shown(double light, double peak) {
  if (light <= 0.8) return light;
  const auto bent = [](double x) { return (x - 0.8) / 0.2 / (1 + (x - 0.8) / 0.2); };
  return 0.8 + 0.2 * bent(light) / bent(peak);
}

// BT.2100's hybrid log-gamma, relative to the same white, of a code in [0, 1]: the scene's light
// shown on a 1000-nit screen with a system gamma of 1.2 (taken on each channel).
double HlgLight(double code) {
  const double a = 0.17883277;
  const double scene = code <= 0.5
                           ? code * code / 3
                           : (std::exp((code - (0.5 - a * std::log(4 * a))) / a) + 1 - 4 * a) / 12;
  return 1000 * std::pow(scene, 1.2) / 203;
}

// PNG's cICP, overruling an iCCP beside it as browsers have it (and the same numbers in a HEIC's
// or AVIF's nclx box); numbers it cannot mean (a matrix
// for luma and chroma, narrow range, primaries unknown) leave the iCCP to be read.
TEST(PictureColourTest, PngsCicpIsShownBeforeItsProfile) {
  const cmsCIExyYTRIPLE p3{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
  const cmsCIExyYTRIPLE bt2020{{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};
  const cmsFloat64Number srgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  const cmsFloat64Number bt709Curve[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
  std::vector<cmsFloat32Number> pq(4096);
  std::vector<cmsFloat32Number> hlg(4096);
  for (std::size_t i = 0; i < pq.size(); ++i) {
    const double code = static_cast<double>(i) / static_cast<double>(pq.size() - 1);
    pq[i] = static_cast<cmsFloat32Number>(Shown(PqLight(code), 10000 / 203.0));
    hlg[i] = static_cast<cmsFloat32Number>(Shown(HlgLight(code), 1000 / 203.0));
  }
  const auto tabulated = [](std::vector<cmsFloat32Number>& table) {
    return cmsBuildTabulatedToneCurveFloat(nullptr, static_cast<cmsUInt32Number>(table.size()),
                                           table.data());
  };
  const struct {
    const char* name;
    std::array<std::uint8_t, 4> numbers;
    const cmsCIExyYTRIPLE* primaries;
    cmsToneCurve* curve;
    std::array<Rgb, 4> colours;
  } cases[] = {
      {"Display P3",
       {12, 13, 0, 1},
       &p3,
       cmsBuildParametricToneCurve(nullptr, 4, srgbCurve),
       kColours},
      {"BT.2020",
       {9, 1, 0, 1},
       &bt2020,
       cmsBuildParametricToneCurve(nullptr, 4, bt709Curve),
       kColours},
      // About the screen's white, where the light is bent: 148 is 203 nits.
      {"BT.2100 PQ",
       {9, 16, 0, 1},
       &bt2020,
       tabulated(pq),
       {{{148, 148, 148}, {150, 120, 100}, {110, 140, 90}, {170, 160, 80}}}},
      // 191 is 75%, the reference white.
      {"BT.2100 HLG",
       {9, 18, 0, 1},
       &bt2020,
       tabulated(hlg),
       {{{191, 191, 191}, {200, 150, 120}, {130, 170, 110}, {230, 220, 100}}}},
  };
  const Bytes wide = Profile("WideGamutRGB.icc");
  const cmsCIExyY d65{0.3127, 0.3290, 1};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Bytes png = WithProfile(icon::EncodePng(kSide, kSide, Quarters(row.colours)), wide);
    PutChunk(png, "cICP", Bytes(row.numbers.begin(), row.numbers.end()));
    cmsToneCurve* curves[] = {row.curve, row.curve, row.curve};
    cmsHPROFILE source = cmsCreateRGBProfile(&d65, row.primaries, curves);
    ExpectQuarters(picture::FitPicture(png),
                   [&](std::size_t i) { return Reference(source, row.colours[i]); });
#if TEXCUBE_READS_HEIF
    // The same numbers in a HEIC's or AVIF's nclx box.
    for (const auto& [name, codec] : {std::pair{"HEIC", picture_writers::HeifCodec::Hevc},
                                      std::pair{"AVIF", picture_writers::HeifCodec::Av1}}) {
      if (!picture_writers::HeifAvailable(codec)) continue;
      SCOPED_TRACE(std::string(name) + "'s nclx");
      const Bytes heif =
          picture_writers::Heif(kSide, kSide, Quarters(row.colours), codec, 1, 100, {},
                                picture_writers::HeifNclx{row.numbers[0], row.numbers[1]});
      ExpectQuarters(picture::FitPicture(heif),
                     [&](std::size_t i) { return Reference(source, row.colours[i]); });
    }
#endif
    cmsCloseProfile(source);
    cmsFreeToneCurve(row.curve);
  }
  // Where the pixels come behind an editor's private chunk of 5 MiB, more than the decoder keeps
  // of chunks it does not read.
  Bytes behindPrivate = WithProfile(icon::EncodePng(kSide, kSide, Quarters()), wide);
  PutChunk(behindPrivate, "prVt", Bytes(std::size_t{5} << 20, 0x5A));
  PutChunk(behindPrivate, "cICP", {12, 13, 0, 1});
  const picture::FittedPicture p3Fitted = picture::FitPicture(behindPrivate);
  {
    SCOPED_TRACE("Display P3 behind a private chunk");
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    cmsToneCurve* curves[] = {curve, curve, curve};
    cmsHPROFILE source = cmsCreateRGBProfile(&d65, &p3, curves);
    ExpectQuarters(p3Fitted, [&](std::size_t i) { return Reference(source, kColours[i]); });
    cmsCloseProfile(source);
    cmsFreeToneCurve(curve);
  }

  const picture::FittedPicture profiled = picture::FitPicture(PngWithProfile(wide));
  const Bytes cicp = Chunk("cICP", {12, 13, 0, 1});
  // A cICP of these numbers put after the iCCP.
  const auto numbers = [](const Bytes& coded) {
    return [coded](Bytes& png) { PutChunk(png, "cICP", coded); };
  };
  const auto wrongCrc = [&](Bytes& png) {
    Bytes damaged = cicp;
    damaged.back() ^= 1;
    png.insert(png.begin() + 33, damaged.begin(), damaged.end());
  };
  const auto afterThePixels = [&](Bytes& png) {
    png.insert(png.end() - 12, cicp.begin(), cicp.end());
  };
  const struct {
    const char* name;
    std::function<void(Bytes& png)> put;
  } ignored[] = {
      {"a matrix", numbers({12, 13, 1, 1})},
      {"narrow range", numbers({12, 13, 0, 0})},
      {"unknown primaries", numbers({99, 13, 0, 1})},
      {"an unknown curve", numbers({12, 99, 0, 1})},
      {"a wrong CRC", wrongCrc},
      {"its place after the pixels", afterThePixels},
  };
  for (const auto& row : ignored) {
    SCOPED_TRACE(std::string("cICP with ") + row.name);
    Bytes png = PngWithProfile(wide);
    row.put(png);
    const picture::FittedPicture fitted = picture::FitPicture(png);
    ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;
    EXPECT_TRUE(fitted.rgb == profiled.rgb);
  }
}

// --- BMP's own colour space -------------------------------------------------------------------

void PutLittle32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where the V4 and V5 headers' colour fields are, in the file (the info header starts at 14).
constexpr std::size_t kColourSpaceType = 14 + 56;
constexpr std::size_t kEndpoints = 14 + 60;
constexpr std::size_t kGammas = 14 + 96;
constexpr std::size_t kProfileData = 14 + 112;
constexpr std::size_t kProfileSize = 14 + 116;

// The four types, each four characters read as a little-endian number.
constexpr std::uint32_t kCalibratedRgb = 0;
constexpr std::uint32_t Type(const char (&name)[5]) {
  return std::uint32_t{static_cast<std::uint8_t>(name[0])} << 24 |
         std::uint32_t{static_cast<std::uint8_t>(name[1])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(name[2])} << 8 |
         std::uint32_t{static_cast<std::uint8_t>(name[3])};
}

// The quarters as a 24-bit BMP with a header of `headerSize` bytes of colour-space `type`.
Bytes Bmp(std::uint32_t headerSize, std::uint32_t type) {
  const Bytes rgba = Quarters();
  std::vector<std::vector<std::uint32_t>> rows(kSide);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rows[i / 4 / kSide].push_back(std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 |
                                  rgba[i + 2]);
  }
  Bytes file = bmp_builder::Build({.headerSize = headerSize,
                                   .width = kSide,
                                   .height = kSide,
                                   .bitCount = 24,
                                   .pixels = bmp_builder::PackRows(rows, 24)});
  if (headerSize >= bmp_builder::kV4Header) PutLittle32(file, kColourSpaceType, type);
  return file;
}

// A V5 bitmap that says `size` bytes at `offset` (from the info header) are its profile, and
// holds `icc` after its pixels.
Bytes BmpWithProfile(std::uint32_t type, std::span<const std::uint8_t> icc,
                     std::optional<std::uint32_t> offset = std::nullopt,
                     std::optional<std::uint32_t> size = std::nullopt) {
  Bytes file = Bmp(bmp_builder::kV5Header, type);
  PutLittle32(file, kProfileData, offset.value_or(static_cast<std::uint32_t>(file.size() - 14)));
  PutLittle32(file, kProfileSize, size.value_or(static_cast<std::uint32_t>(icc.size())));
  file.insert(file.end(), icc.begin(), icc.end());
  return file;
}

// Primaries and white as chromaticities, and each channel's gamma: written as a calibrated BMP's
// endpoints (their XYZ at full strength, which add up to the white's) and gammas, and built as a
// profile by Little CMS.
struct Calibration {
  cmsCIExyYTRIPLE primaries;
  cmsCIExyY white;
  std::array<double, 3> gammas;
};

// The XYZ of each primary at full strength, scaled so that the three add up to the white with
// Y = 1: each primary's chromaticity times the strength that solves primaries x strengths = white.
std::array<std::array<double, 3>, 3> Endpoints(const Calibration& c) {
  const cmsCIExyY* xy[] = {&c.primaries.Red, &c.primaries.Green, &c.primaries.Blue};
  double m[3][3];  // columns: each primary's XYZ for Y = 1
  for (int i = 0; i < 3; ++i) {
    m[0][i] = xy[i]->x / xy[i]->y;
    m[1][i] = 1;
    m[2][i] = (1 - xy[i]->x - xy[i]->y) / xy[i]->y;
  }
  const double w[3] = {c.white.x / c.white.y, 1, (1 - c.white.x - c.white.y) / c.white.y};
  // Cramer's rule.
  const auto det = [](double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double whole = det(m);
  std::array<std::array<double, 3>, 3> endpoints{};
  for (int i = 0; i < 3; ++i) {
    double column[3][3];
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) column[r][k] = k == i ? w[r] : m[r][k];
    }
    const double strength = det(column) / whole;
    for (int r = 0; r < 3; ++r) endpoints[i][r] = m[r][i] * strength;
  }
  return endpoints;
}

Bytes CalibratedBmp(const Calibration& c) {
  Bytes file = Bmp(bmp_builder::kV4Header, kCalibratedRgb);
  const auto endpoints = Endpoints(c);
  for (std::size_t i = 0; i < 9; ++i) {
    PutLittle32(file, kEndpoints + i * 4,
                static_cast<std::uint32_t>(std::lround(endpoints[i / 3][i % 3] * (1 << 30))));
  }
  for (std::size_t i = 0; i < 3; ++i) {
    PutLittle32(file, kGammas + i * 4,
                static_cast<std::uint32_t>(std::lround(c.gammas[i] * (1 << 16))));
  }
  return file;
}

cmsHPROFILE CalibratedProfile(const Calibration& c) {
  cmsToneCurve* curves[3];
  for (std::size_t i = 0; i < 3; ++i) curves[i] = cmsBuildGamma(nullptr, c.gammas[i]);
  cmsHPROFILE profile = cmsCreateRGBProfile(&c.white, &c.primaries, curves);
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  return profile;
}

// A chosen BMP's embedded profile, and its calibrated RGB: Adobe RGB's primaries, D65, a
// different gamma for each channel (so that a channel given another's curve shows), and
// ProPhoto's primaries with D50, its white not sRGB's.
TEST(PictureColourTest, ABmpsOwnColourSpaceIsShownAsLittleCmsConvertsIt) {
  const Bytes adobe = Profile("AdobeRGB1998.icc");
  const Calibration adobeGammas{
      {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, {0.3127, 0.3290, 1}, {1.8, 2.2, 2.6}};
  const Calibration proPhoto{{{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}},
                             {0.3457, 0.3585, 1},
                             {1.8, 1.8, 1.8}};
  const struct {
    const char* name;
    Bytes file;
    cmsHPROFILE source;
  } cases[] = {
      {"Adobe RGB embedded", BmpWithProfile(Type("MBED"), adobe),
       cmsOpenProfileFromMem(adobe.data(), static_cast<cmsUInt32Number>(adobe.size()))},
      {"calibrated Adobe RGB primaries, gammas 1.8, 2.2, 2.6", CalibratedBmp(adobeGammas),
       CalibratedProfile(adobeGammas)},
      {"calibrated ProPhoto RGB", CalibratedBmp(proPhoto), CalibratedProfile(proPhoto)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.source, nullptr);
    const picture::FittedPicture fitted = picture::FitPicture(c.file);
    ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;
    for (std::size_t i = 0; i < kColours.size(); ++i) {
      const Rgb expected = Reference(c.source, kColours[i]);
      const Rgb seen = Seen(fitted, i);
      EXPECT_LE(DeltaE(expected, seen), 2.0)
          << "colour " << i << ": expected " << +expected[0] << "," << +expected[1] << ","
          << +expected[2] << ", seen " << +seen[0] << "," << +seen[1] << "," << +seen[2];
    }
    cmsCloseProfile(c.source);
  }
}

// What a BMP says of its colours that leaves them sRGB: the picture exactly as the same pixels
// with a plain info header.
TEST(PictureColourTest, ABmpsColourSpaceThatSaysNothingOfUseLeavesItSrgb) {
  const picture::FittedPicture plain = picture::FitPicture(Bmp(bmp_builder::kInfoHeader, 0));
  ASSERT_EQ(plain.error, picture::PictureError::None) << plain.reason;
  const Bytes adobe = Profile("AdobeRGB1998.icc");
  // A linked profile names a file; this one exists here, and must still not be opened.
  const std::string linked = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
  const Bytes name(linked.begin(), linked.end() + 1);
  Calibration flat{{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}, {0.3127, 0.3290, 1}, {}};
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"LCS_sRGB", Bmp(bmp_builder::kV5Header, Type("sRGB"))},
      {"LCS_WINDOWS_COLOR_SPACE", Bmp(bmp_builder::kV5Header, Type("Win "))},
      {"calibrated RGB left all zero, as writers leave it", Bmp(bmp_builder::kV4Header, 0)},
      {"calibrated RGB with gammas of zero", CalibratedBmp(flat)},
      {"an unknown type", Bmp(bmp_builder::kV5Header, Type("ABCD"))},
      {"a linked profile", BmpWithProfile(Type("LINK"), name)},
      {"a V4 header naming an embedded profile, which only a V5 header holds",
       [&] {
         Bytes file = BmpWithProfile(Type("MBED"), adobe);
         PutLittle32(file, 14, bmp_builder::kV4Header);
         return file;
       }()},
      {"an embedded profile past the end of the file",
       BmpWithProfile(Type("MBED"), adobe, std::nullopt,
                      static_cast<std::uint32_t>(adobe.size() + 1))},
      {"an embedded profile of no bytes", BmpWithProfile(Type("MBED"), adobe, std::nullopt, 0)},
      {"an embedded profile said to be 4 GiB",
       BmpWithProfile(Type("MBED"), adobe, std::nullopt, 0xFFFFFFFF)},
      {"an embedded profile at an offset past 4 GiB",
       BmpWithProfile(Type("MBED"), adobe, 0xFFFFFFF0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const picture::FittedPicture fitted = picture::FitPicture(c.file);
    ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;
    EXPECT_TRUE(fitted.rgb == plain.rgb);
  }
  for (const auto& profile : Untrustworthy()) {
    SCOPED_TRACE(std::string("embedded: ") + profile.name);
    const picture::FittedPicture fitted =
        picture::FitPicture(BmpWithProfile(Type("MBED"), profile.icc));
    ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;
    EXPECT_TRUE(fitted.rgb == plain.rgb);
  }
}

// --- the display's own profile ----------------------------------------------------------------

std::vector<Format> FormatsWithBmp() {
  std::vector<Format> formats = Formats();
  formats.push_back({"BMP", [](std::span<const std::uint8_t> icc) {
                       return icc.empty() ? Bmp(bmp_builder::kInfoHeader, 0)
                                          : BmpWithProfile(Type("MBED"), icc);
                     }});
  return formats;
}

// On a display whose profile swaps red and green, an untagged picture's colours come out swapped,
// and a tagged one's as Little CMS converts it from its profile to the display's.
TEST(PictureColourTest, APictureIsConvertedToTheDisplaysProfile) {
  const Bytes display = picture_writers::SwappedRedAndGreenDisplayProfile();
  ASSERT_FALSE(display.empty());
  cmsHPROFILE target =
      cmsOpenProfileFromMem(display.data(), static_cast<cmsUInt32Number>(display.size()));
  const Bytes adobe = Profile("AdobeRGB1998.icc");
  cmsHPROFILE source =
      cmsOpenProfileFromMem(adobe.data(), static_cast<cmsUInt32Number>(adobe.size()));
  ASSERT_NE(target, nullptr);
  ASSERT_NE(source, nullptr);
  for (const Format& format : FormatsWithBmp()) {
    SCOPED_TRACE(format.name);
    const picture::FittedPicture untagged = picture::FitPicture(format.write({}), display);
    ASSERT_EQ(untagged.error, picture::PictureError::None) << untagged.reason;
    const picture::FittedPicture tagged = picture::FitPicture(format.write(adobe), display);
    ASSERT_EQ(tagged.error, picture::PictureError::None) << tagged.reason;
    for (std::size_t i = 0; i < kColours.size(); ++i) {
      const Rgb& c = kColours[i];
      const Rgb swapped{c[1], c[0], c[2]};
      const Rgb seen = Seen(untagged, i);
      EXPECT_LE(DeltaE(swapped, seen), 2.0)
          << "untagged colour " << i << ": seen " << +seen[0] << "," << +seen[1] << "," << +seen[2];
      const Rgb expected = Reference(source, c, target);
      const Rgb seenTagged = Seen(tagged, i);
      EXPECT_LE(DeltaE(expected, seenTagged), 2.0)
          << "Adobe RGB colour " << i << ": expected " << +expected[0] << "," << +expected[1] << ","
          << +expected[2] << ", seen " << +seenTagged[0] << "," << +seenTagged[1] << ","
          << +seenTagged[2];
    }
  }
  cmsCloseProfile(source);
  cmsCloseProfile(target);
}

// A display profile no viewer should trust is no profile: every picture exactly as on sRGB.
TEST(PictureColourTest, ADisplayProfileNotToBeTrustedLeavesTheScreenSrgb) {
  const Bytes adobe = Profile("AdobeRGB1998.icc");
  const std::vector<NamedProfile> hostile = Untrustworthy();
  for (const Format& format : FormatsWithBmp()) {
    for (const Bytes& icc : {Bytes{}, adobe}) {
      const picture::FittedPicture onSrgb = picture::FitPicture(format.write(icc));
      ASSERT_EQ(onSrgb.error, picture::PictureError::None) << format.name;
      for (const auto& profile : hostile) {
        SCOPED_TRACE(std::string(format.name) + (icc.empty() ? " untagged" : " in Adobe RGB") +
                     " on a display with " + profile.name);
        const picture::FittedPicture fitted = picture::FitPicture(format.write(icc), profile.icc);
        ASSERT_EQ(fitted.error, picture::PictureError::None) << fitted.reason;
        EXPECT_TRUE(fitted.rgb == onSrgb.rgb);
      }
    }
  }
}

}  // namespace
