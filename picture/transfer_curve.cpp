// Transfer curves' tables and the encode back to sRGB; see transfer_curve.h.
#include "picture/transfer_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace picture::detail {

namespace {

// sRGB's curve, encoded in [0, 1] to linear light in [0, 1].
double SrgbToLinear(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// The linear light at which each code from 1 to 255 starts to be the nearest: halfway between
// it and the code below, in the encoded scale.
std::array<double, 255> SrgbThresholds() {
  std::array<double, 255> thresholds{};
  for (std::size_t k = 0; k < thresholds.size(); ++k) {
    thresholds[k] = SrgbToLinear((static_cast<double>(k) + 0.5) / 255.0);
  }
  return thresholds;
}

}  // namespace

TransferCurve::TransferCurve(double (*toLinear)(double encoded)) : toLinear_(toLinear) {
  for (std::size_t code = 0; code < linear8_.size(); ++code) {
    linear8_[code] = static_cast<float>(toLinear(static_cast<double>(code) / 255.0));
  }
}

const TransferCurve& TransferCurve::Srgb() {
  static const TransferCurve curve(SrgbToLinear);
  return curve;
}

const float* TransferCurve::Linear16() const {
  // Most pictures have 8-bit samples: the larger table is made only for one that has 16.
  static std::mutex making;
  const std::scoped_lock lock(making);
  if (linear16_.empty()) {
    linear16_.resize(65536);
    for (std::size_t code = 0; code < linear16_.size(); ++code) {
      linear16_[code] = static_cast<float>(toLinear_(static_cast<double>(code) / 65535.0));
    }
  }
  return linear16_.data();
}

std::uint8_t EncodeSrgb(double linear) {
  static const std::array<double, 255> thresholds = SrgbThresholds();
  return static_cast<std::uint8_t>(std::upper_bound(thresholds.begin(), thresholds.end(), linear) -
                                   thresholds.begin());
}

}  // namespace picture::detail
