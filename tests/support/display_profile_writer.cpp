// The display profile the tests give the viewer; see picture_writers.h.
#include <lcms2.h>

#include <cstdint>
#include <vector>

#include "tests/support/picture_writers.h"

namespace picture_writers {

// Builds, in memory, an ICC display profile with the sRGB white point and tone curve but with the
// red and green primaries exchanged; the result is empty if the profile can't be created or saved.
Bytes SwappedRedAndGreenDisplayProfile() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE swapped{{0.30, 0.60, 1.0}, {0.64, 0.33, 1.0}, {0.15, 0.06, 1.0}};
  const cmsFloat64Number srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  cmsToneCurve* curves[] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &swapped, curves);
  // Freed once, though `curves` names it three times: the profile keeps its own copy.
  cmsFreeToneCurve(curve);
  Bytes icc;
  cmsUInt32Number size = 0;
  if (profile != nullptr) {
    cmsSetDeviceClass(profile, cmsSigDisplayClass);
    // With a null buffer this only reports the size needed; the second call fills the buffer.
    if (cmsSaveProfileToMem(profile, nullptr, &size) != 0) {
      icc.resize(size);
      if (cmsSaveProfileToMem(profile, icc.data(), &size) == 0) icc.clear();
    }
    cmsCloseProfile(profile);
  }
  return icc;
}

}  // namespace picture_writers
