// The colour conversion through Little CMS (lcms2): see colour.h.
//
// Relative colorimetric with black-point compensation: colours the display can show come out as
// measured, the picture's white as the display's white (the white square around the picture
// stays the same white), and a profile whose black is not the display's has its shadows scaled to
// the display's black rather than crushed or lifted. The matrix profiles of cameras and editors
// (sRGB, Adobe RGB, ProPhoto, Wide Gamut) carry no perceptual table, so the intents differ only
// for table profiles, where a perceptual table is each vendor's own taste.
#include "picture/colour.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace picture::detail {

namespace {

constexpr cmsUInt32Number kIntent = INTENT_RELATIVE_COLORIMETRIC;
constexpr cmsUInt32Number kFlags = cmsFLAGS_BLACKPOINTCOMPENSATION;

// A damaged profile is expected input, not a fault to report.
void Quiet(cmsContext /*context*/, cmsUInt32Number /*code*/, const char* /*text*/) {}

struct DeleteContext {
  void operator()(cmsContext context) const { cmsDeleteContext(context); }
};
struct Release {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
struct CloseProfile {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct DeleteTransform {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Context = std::unique_ptr<std::remove_pointer_t<cmsContext>, DeleteContext>;
using Profile = std::unique_ptr<void, CloseProfile>;
using Transform = std::unique_ptr<void, DeleteTransform>;

// The samples a picture's profile is to describe.
enum class Samples { Rgb, Grey, Inks };

// The header's signatures are held as the numbers they are: a profile may carry any four bytes
// there, which are no value of the engine's enumerations.
bool Describes(std::uint32_t space, Samples samples) {
  switch (samples) {
    case Samples::Rgb:
      return space == cmsSigRgbData;
    case Samples::Grey:  // a grey picture's is a grey profile, or an RGB one read as R = G = B
      return space == cmsSigGrayData || space == cmsSigRgbData;
    case Samples::Inks:
      return space == cmsSigCmykData;
  }
  return false;
}

// A profile the picture's samples can be read through, or the display's written through (RGB).
// The engine reads a table profile's first (perceptual) table for an intent it has none of.
bool Usable(cmsHPROFILE profile, Samples samples, cmsUInt32Number direction) {
  const std::uint32_t space = cmsGetColorSpace(profile);
  if (!Describes(space, samples)) return false;
  const bool supported = cmsIsIntentSupported(profile, kIntent, direction) != 0 ||
                         cmsIsCLUT(profile, INTENT_PERCEPTUAL, direction) != 0;
  switch (static_cast<std::uint32_t>(cmsGetDeviceClass(profile))) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigColorSpaceClass:
      return supported;
    case cmsSigOutputClass:  // a press's inks, or its dot gain on grey; an RGB printer's is no
                             // picture's colours
      return space != cmsSigRgbData && supported;
    default:  // abstract, device links, named colours
      return false;
  }
}

std::uint64_t Big32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint64_t{bytes[at]} << 24 | std::uint64_t{bytes[at + 1]} << 16 |
         std::uint64_t{bytes[at + 2]} << 8 | std::uint64_t{bytes[at + 3]};
}

// The checks a browser makes before it trusts a profile, which the engine would otherwise read as
// far as it goes: no more bytes declared than are held, and a tag table, and every tag, within
// those declared.
bool Sound(std::span<const std::uint8_t> icc) {
  constexpr std::size_t kHeader = 128;
  constexpr std::uint64_t kEntry = 12;  // signature, offset, size
  if (icc.size() < kHeader + 4 || icc.size() > kMaxProfileBytes) return false;
  const std::uint64_t declared = Big32(icc, 0);
  const std::uint64_t tags = Big32(icc, kHeader);
  if (declared > icc.size() || kHeader + 4 + tags * kEntry > declared) return false;
  for (std::uint64_t tag = 0; tag < tags; ++tag) {
    const auto entry = static_cast<std::size_t>(kHeader + 4 + tag * kEntry);
    if (Big32(icc, entry + 4) + Big32(icc, entry + 8) > declared) return false;
  }
  return true;
}

Profile Opened(cmsContext context, std::span<const std::uint8_t> icc, Samples samples,
               cmsUInt32Number direction) {
  if (!Sound(icc)) return nullptr;
  Profile profile(
      cmsOpenProfileFromMemTHR(context, icc.data(), static_cast<cmsUInt32Number>(icc.size())));
  if (profile && !Usable(profile.get(), samples, direction)) profile.reset();
  return profile;
}

bool Chromaticity(const double xy[2]) { return xy[0] > 0 && xy[0] < 1 && xy[1] > 0 && xy[1] < 1; }

// Light from a high-dynamic-range curve, relative to the screen's white (1 at BT.2408's reference
// white of 203 nits, where such pictures put paper and shirts), brought within it: kept as it is
// up to a knee, then bent by Reinhard's x / (1 + x) so that the curve's own peak comes to white.
double ToneMapped(double light, double peak) {
  constexpr double kKnee = 0.8;
  if (light <= kKnee) return light;
  const auto bent = [](double x) {
    const double t = (x - kKnee) / (1 - kKnee);
    return t / (1 + t);
  };
  return kKnee + (1 - kKnee) * bent(light) / bent(peak);
}

constexpr double kReferenceWhiteNits = 203;

// SMPTE ST 2084's light in nits of a code in [0, 1].
double PqNits(double code) {
  constexpr double m1 = 2610.0 / 16384;
  constexpr double m2 = 2523.0 / 4096 * 128;
  constexpr double c1 = 3424.0 / 4096;
  constexpr double c2 = 2413.0 / 4096 * 32;
  constexpr double c3 = 2392.0 / 4096 * 32;
  const double p = std::pow(code, 1 / m2);
  return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// BT.2100's hybrid log-gamma: the scene's light of a code in [0, 1], shown on its nominal
// 1000-nit screen (the system gamma of 1.2 taken on each channel, as it is exactly on greys).
double HlgNits(double code) {
  constexpr double a = 0.17883277;
  constexpr double b = 1 - 4 * a;
  const double c = 0.5 - a * std::log(4 * a);
  const double scene = code <= 0.5 ? code * code / 3 : (std::exp((code - c) / a) + b) / 12;
  return 1000 * std::pow(scene, 1.2);
}

// A high-dynamic-range curve as a table, each code's light tone-mapped.
std::unique_ptr<cmsToneCurve, Release> Tabulated(cmsContext context, double (*nits)(double),
                                                 double peakNits) {
  constexpr std::size_t kEntries = 4096;
  std::vector<cmsUInt16Number> table(kEntries);
  for (std::size_t i = 0; i < kEntries; ++i) {
    const double light = nits(static_cast<double>(i) / (kEntries - 1)) / kReferenceWhiteNits;
    const double shown = ToneMapped(light, peakNits / kReferenceWhiteNits);
    table[i] = static_cast<cmsUInt16Number>(std::lround(std::clamp(shown, 0.0, 1.0) * 65535));
  }
  return std::unique_ptr<cmsToneCurve, Release>(
      cmsBuildTabulatedToneCurve16(context, static_cast<cmsUInt32Number>(kEntries), table.data()));
}

// The curve from coded value to light for a channel whose power (where the transfer is one) is
// `gamma`: parametric (ICC's types 1 and 4), or a table for the high-dynamic-range ones.
std::unique_ptr<cmsToneCurve, Release> Curve(cmsContext context, Transfer transfer, double gamma) {
  switch (transfer) {
    case Transfer::Power: {
      if (!(gamma > 0.05 && gamma < 20)) return nullptr;
      const cmsFloat64Number power[] = {gamma};
      return std::unique_ptr<cmsToneCurve, Release>(cmsBuildParametricToneCurve(context, 1, power));
    }
    case Transfer::Srgb: {
      const cmsFloat64Number srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
      return std::unique_ptr<cmsToneCurve, Release>(cmsBuildParametricToneCurve(context, 4, srgb));
    }
    case Transfer::Bt709: {
      const cmsFloat64Number bt709[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
      return std::unique_ptr<cmsToneCurve, Release>(cmsBuildParametricToneCurve(context, 4, bt709));
    }
    case Transfer::Linear: {
      const cmsFloat64Number one[] = {1.0};
      return std::unique_ptr<cmsToneCurve, Release>(cmsBuildParametricToneCurve(context, 1, one));
    }
    case Transfer::Pq:
      return Tabulated(context, PqNits, 10000);
    case Transfer::Hlg:
      return Tabulated(context, HlgNits, 1000);
  }
  return nullptr;
}

Profile Built(cmsContext context, const CodedColour& coded) {
  for (const double* xy : {coded.red, coded.green, coded.blue, coded.white}) {
    if (!Chromaticity(xy)) return nullptr;
  }
  std::array<std::unique_ptr<cmsToneCurve, Release>, 3> curves;
  for (std::size_t channel = 0; channel < curves.size(); ++channel) {
    curves[channel] = Curve(context, coded.transfer, coded.gamma[channel]);
    if (!curves[channel]) return nullptr;
  }
  const cmsCIExyY white{coded.white[0], coded.white[1], 1.0};
  const cmsCIExyYTRIPLE primaries{{coded.red[0], coded.red[1], 1.0},
                                  {coded.green[0], coded.green[1], 1.0},
                                  {coded.blue[0], coded.blue[1], 1.0}};
  cmsToneCurve* channels[] = {curves[0].get(), curves[1].get(), curves[2].get()};
  return Profile(cmsCreateRGBProfileTHR(context, &white, &primaries, channels));
}

Context NewContext() {
  Context context(cmsCreateContext(nullptr, nullptr));
  if (context) cmsSetLogErrorHandlerTHR(context.get(), Quiet);
  return context;
}

// A grey picture's fitted pixels (each one's three samples the same) read as the grey they are.
void GreyToDisplay(cmsContext context, cmsHPROFILE source, cmsHPROFILE target,
                   std::span<std::uint8_t> rgb) {
  const Transform transform(
      cmsCreateTransformTHR(context, source, TYPE_GRAY_8, target, TYPE_RGB_8, kIntent, kFlags));
  if (!transform) return;
  std::vector<std::uint8_t> grey(rgb.size() / 3);
  for (std::size_t pixel = 0; pixel < grey.size(); ++pixel) grey[pixel] = rgb[pixel * 3 + 1];
  cmsDoTransform(transform.get(), grey.data(), rgb.data(),
                 static_cast<cmsUInt32Number>(grey.size()));
}

}  // namespace

std::optional<CodedColour> CodedByNumbers(int primaries, int transfer) {
  constexpr double kD65[2] = {0.3127, 0.3290};
  constexpr struct {
    int code;
    double red[2], green[2], blue[2], white[2];
  } kPrimaries[] = {
      {1, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {kD65[0], kD65[1]}},         // BT.709, sRGB
      {4, {0.67, 0.33}, {0.21, 0.71}, {0.14, 0.08}, {0.310, 0.316}},             // BT.470 M
      {5, {0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}, {kD65[0], kD65[1]}},         // BT.470 B, G
      {6, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, {kD65[0], kD65[1]}},   // BT.601 525
      {7, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, {kD65[0], kD65[1]}},   // SMPTE 240M
      {9, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, {kD65[0], kD65[1]}},   // BT.2020
      {11, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.314, 0.351}},      // DCI-P3
      {12, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {kD65[0], kD65[1]}},  // Display P3
  };
  constexpr struct {
    int code;
    Transfer transfer;
    double gamma;
  } kTransfers[] = {
      {1, Transfer::Bt709, 1},  {4, Transfer::Power, 2.2}, {5, Transfer::Power, 2.8},
      {6, Transfer::Bt709, 1},  {8, Transfer::Linear, 1},  {13, Transfer::Srgb, 1},
      {14, Transfer::Bt709, 1}, {15, Transfer::Bt709, 1},  {16, Transfer::Pq, 1},
      {18, Transfer::Hlg, 1},
  };
  const auto* p = std::find_if(std::begin(kPrimaries), std::end(kPrimaries),
                               [&](const auto& row) { return row.code == primaries; });
  const auto* t = std::find_if(std::begin(kTransfers), std::end(kTransfers),
                               [&](const auto& row) { return row.code == transfer; });
  if (p == std::end(kPrimaries) || t == std::end(kTransfers)) return std::nullopt;
  return CodedColour{{p->red[0], p->red[1]},
                     {p->green[0], p->green[1]},
                     {p->blue[0], p->blue[1]},
                     {p->white[0], p->white[1]},
                     t->transfer,
                     {t->gamma, t->gamma, t->gamma}};
}

void ToDisplay(const Colour& colour, std::span<const std::uint8_t> display,
               std::span<std::uint8_t> rgb) {
  if (colour.icc.empty() && !colour.coded && display.empty()) return;
  const Context context = NewContext();
  if (!context) return;
  Profile source = Opened(context.get(), colour.icc, colour.grey ? Samples::Grey : Samples::Rgb,
                          LCMS_USED_AS_INPUT);
  if (!source && colour.icc.empty() && colour.coded) source = Built(context.get(), *colour.coded);
  Profile target = Opened(context.get(), display, Samples::Rgb, LCMS_USED_AS_OUTPUT);
  // sRGB to sRGB: nothing to convert, and no transform to build.
  if (!source && !target) return;
  if (!source) source.reset(cmsCreate_sRGBProfileTHR(context.get()));
  if (!target) target.reset(cmsCreate_sRGBProfileTHR(context.get()));
  if (!source || !target) return;
  if (cmsGetColorSpace(source.get()) == cmsSigGrayData) {
    GreyToDisplay(context.get(), source.get(), target.get(), rgb);
    return;
  }
  const Transform transform(cmsCreateTransformTHR(context.get(), source.get(), TYPE_RGB_8,
                                                  target.get(), TYPE_RGB_8, kIntent, kFlags));
  if (!transform) return;
  cmsDoTransform(transform.get(), rgb.data(), rgb.data(),
                 static_cast<cmsUInt32Number>(rgb.size() / 3));
}

// The engine's context outlives the transform made in it.
struct InkProfile::Engine {
  Context context;
  Transform transform;
};

InkProfile::InkProfile(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}
InkProfile::~InkProfile() = default;

std::unique_ptr<InkProfile> InkProfile::Open(std::span<const std::uint8_t> icc, bool inverted) {
  auto engine = std::make_unique<Engine>();
  engine->context = NewContext();
  cmsContext context = engine->context.get();
  if (!context) return nullptr;
  const Profile source = Opened(context, icc, Samples::Inks, LCMS_USED_AS_INPUT);
  if (!source) return nullptr;
  const Profile target = Built(context, InksSpace());
  if (!target) return nullptr;
  // Adobe's inverted inks are the engine's reversed flavour of CMYK.
  const cmsUInt32Number inks = inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
  engine->transform.reset(cmsCreateTransformTHR(context, source.get(), inks, target.get(),
                                                TYPE_RGB_16, kIntent, kFlags));
  if (!engine->transform) return nullptr;
  return std::unique_ptr<InkProfile>(new InkProfile(std::move(engine)));
}

void InkProfile::ToRgb(const std::uint8_t* inks, std::uint16_t* rgb, std::size_t pixels) const {
  cmsDoTransform(engine_->transform.get(), inks, rgb, static_cast<cmsUInt32Number>(pixels));
}

CodedColour InksSpace() { return *CodedByNumbers(9, 13); }

}  // namespace picture::detail
