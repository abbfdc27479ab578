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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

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

// An RGB profile the picture's pixels can be read through, or the display's written through.
bool Usable(cmsHPROFILE profile, cmsUInt32Number direction) {
  if (cmsGetColorSpace(profile) != cmsSigRgbData) return false;
  switch (cmsGetDeviceClass(profile)) {
    case cmsSigInputClass:
    case cmsSigDisplayClass:
    case cmsSigColorSpaceClass:
      return cmsIsIntentSupported(profile, kIntent, direction) != 0;
    default:  // output (printers), abstract, device links, named colours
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

Profile Opened(cmsContext context, std::span<const std::uint8_t> icc, cmsUInt32Number direction) {
  if (!Sound(icc)) return nullptr;
  Profile profile(
      cmsOpenProfileFromMemTHR(context, icc.data(), static_cast<cmsUInt32Number>(icc.size())));
  if (profile && !Usable(profile.get(), direction)) profile.reset();
  return profile;
}

bool Chromaticity(const double xy[2]) { return xy[0] > 0 && xy[0] < 1 && xy[1] > 0 && xy[1] < 1; }

using Curve = std::unique_ptr<cmsToneCurve, Release>;

// The parametric curve (ICC's types 1 and 4) from coded value to light, for a channel whose
// power (where the transfer is one) is `gamma`.
Curve CurveOf(cmsContext context, Transfer transfer, double gamma) {
  switch (transfer) {
    case Transfer::Power: {
      if (!(gamma > 0.05 && gamma < 20)) return nullptr;
      const cmsFloat64Number power[] = {gamma};
      return Curve(cmsBuildParametricToneCurve(context, 1, power));
    }
    case Transfer::Srgb: {
      const cmsFloat64Number srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
      return Curve(cmsBuildParametricToneCurve(context, 4, srgb));
    }
    case Transfer::Bt709: {
      const cmsFloat64Number bt709[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
      return Curve(cmsBuildParametricToneCurve(context, 4, bt709));
    }
    case Transfer::Linear: {
      const cmsFloat64Number one[] = {1.0};
      return Curve(cmsBuildParametricToneCurve(context, 1, one));
    }
  }
  return nullptr;
}

Profile Built(cmsContext context, const CodedColour& coded) {
  for (const double* xy : {coded.red, coded.green, coded.blue, coded.white}) {
    if (!Chromaticity(xy)) return nullptr;
  }
  std::array<Curve, 3> curves;
  for (std::size_t channel = 0; channel < curves.size(); ++channel) {
    curves[channel] = CurveOf(context, coded.transfer, coded.gamma[channel]);
    if (!curves[channel]) return nullptr;
  }
  const cmsCIExyY white{coded.white[0], coded.white[1], 1.0};
  const cmsCIExyYTRIPLE primaries{{coded.red[0], coded.red[1], 1.0},
                                  {coded.green[0], coded.green[1], 1.0},
                                  {coded.blue[0], coded.blue[1], 1.0}};
  cmsToneCurve* channels[] = {curves[0].get(), curves[1].get(), curves[2].get()};
  return Profile(cmsCreateRGBProfileTHR(context, &white, &primaries, channels));
}

}  // namespace

void ToDisplay(const Colour& colour, std::span<const std::uint8_t> display,
               std::span<std::uint8_t> rgb) {
  if (colour.icc.empty() && !colour.coded && display.empty()) return;
  const Context context(cmsCreateContext(nullptr, nullptr));
  if (!context) return;
  cmsSetLogErrorHandlerTHR(context.get(), Quiet);
  Profile source = Opened(context.get(), colour.icc, LCMS_USED_AS_INPUT);
  if (!source && colour.icc.empty() && colour.coded) source = Built(context.get(), *colour.coded);
  Profile target = Opened(context.get(), display, LCMS_USED_AS_OUTPUT);
  // sRGB to sRGB: nothing to convert, and no transform to build.
  if (!source && !target) return;
  if (!source) source.reset(cmsCreate_sRGBProfileTHR(context.get()));
  if (!target) target.reset(cmsCreate_sRGBProfileTHR(context.get()));
  if (!source || !target) return;
  const Transform transform(cmsCreateTransformTHR(context.get(), source.get(), TYPE_RGB_8,
                                                  target.get(), TYPE_RGB_8, kIntent, kFlags));
  if (!transform) return;
  cmsDoTransform(transform.get(), rgb.data(), rgb.data(),
                 static_cast<cmsUInt32Number>(rgb.size() / 3));
}

}  // namespace picture::detail
