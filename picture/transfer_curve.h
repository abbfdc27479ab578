// A picture's samples to linear light, by table, and linear light back to the texture's 8-bit
// sRGB. Every picture's curve is sRGB's for now (untagged pictures are sRGB); a picture's own
// curve is another pair of tables of the same shape, handed to the averaging in this one's place.
// Not for use outside picture/.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace picture::detail {

class TransferCurve {
 public:
  // sRGB's curve, its tables made on first use.
  static const TransferCurve& Srgb();

  // Linear light in [0, 1] of each 8-bit code (256 entries) and, made only when first asked
  // for, of each 16-bit code (65536 entries).
  const float* Linear8() const { return linear8_.data(); }
  const float* Linear16() const;

 private:
  explicit TransferCurve(double (*toLinear)(double encoded));

  double (*toLinear_)(double encoded);
  std::array<float, 256> linear8_{};
  mutable std::vector<float> linear16_;
};

// Linear light as the nearest 8-bit sRGB code, clamped to [0, 255].
std::uint8_t EncodeSrgb(double linear);

}  // namespace picture::detail
