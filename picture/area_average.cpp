// The box filter the page's build scales a BMP with (see decoder.h): each pixel out is the
// average of the area of the picture it covers, colours weighed by their alpha. Two passes, the
// rows first, through one buffer of floats the fitted width by the picture's height.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "picture/decoder.h"

namespace picture::detail {

namespace {

constexpr int kChannels = 4;

// Which pixels in one output pixel's share of `inSize` fall, each with the part of it that does.
struct Cover {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Cover> Covers(int inSize, int outSize) {
  std::vector<Cover> covers(static_cast<std::size_t>(outSize));
  const double step = static_cast<double>(inSize) / outSize;
  for (int out = 0; out < outSize; ++out) {
    const double start = out * step;
    const double end = std::min<double>(inSize, start + step);
    Cover& cover = covers[static_cast<std::size_t>(out)];
    cover.first = static_cast<int>(std::floor(start));
    for (int in = cover.first; in < inSize && in < end; ++in) {
      const double overlap = std::min<double>(end, in + 1) - std::max<double>(start, in);
      cover.weights.push_back(static_cast<float>(overlap / step));
    }
  }
  return covers;
}

}  // namespace

bool ResizeBox(const std::uint8_t* in, int inWidth, int inHeight, bool hasAlpha, std::uint8_t* out,
               int outWidth, int outHeight) {
  try {
    const std::vector<Cover> across = Covers(inWidth, outWidth);
    const std::vector<Cover> down = Covers(inHeight, outHeight);
    // The rows scaled across, colours multiplied by their alpha.
    std::vector<float> rows(static_cast<std::size_t>(outWidth) * inHeight * kChannels);
    for (int y = 0; y < inHeight; ++y) {
      const std::uint8_t* row = in + static_cast<std::size_t>(y) * inWidth * kChannels;
      float* scaled = &rows[static_cast<std::size_t>(y) * outWidth * kChannels];
      for (int x = 0; x < outWidth; ++x) {
        const Cover& cover = across[static_cast<std::size_t>(x)];
        float sum[kChannels] = {};
        for (std::size_t n = 0; n < cover.weights.size(); ++n) {
          const std::uint8_t* pixel = row + (cover.first + static_cast<std::size_t>(n)) * kChannels;
          const float alpha = hasAlpha ? pixel[3] / 255.0f : 1.0f;
          for (int c = 0; c < 3; ++c) sum[c] += cover.weights[n] * pixel[c] * alpha;
          sum[3] += cover.weights[n] * alpha;
        }
        std::copy(std::begin(sum), std::end(sum), scaled + static_cast<std::size_t>(x) * kChannels);
      }
    }
    for (int y = 0; y < outHeight; ++y) {
      const Cover& cover = down[static_cast<std::size_t>(y)];
      for (int x = 0; x < outWidth; ++x) {
        float sum[kChannels] = {};
        for (std::size_t n = 0; n < cover.weights.size(); ++n) {
          const float* pixel =
              &rows[((cover.first + n) * static_cast<std::size_t>(outWidth) + x) * kChannels];
          for (int c = 0; c < kChannels; ++c) sum[c] += cover.weights[n] * pixel[c];
        }
        std::uint8_t* pixel = out + (static_cast<std::size_t>(y) * outWidth + x) * kChannels;
        // Unmultiplied again; a pixel of no alpha keeps no colour.
        const float alpha = sum[3];
        for (int c = 0; c < 3; ++c) {
          const float value = alpha > 0.0f ? sum[c] / alpha : 0.0f;
          pixel[c] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
        pixel[3] = static_cast<std::uint8_t>(
            hasAlpha ? std::clamp(std::lround(alpha * 255.0f), 0L, 255L) : 0L);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace picture::detail
