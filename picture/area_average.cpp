// Area averaging into the fitted size; see area_average.h. Sums are kept premultiplied by alpha,
// so that laying the average over white is laying each pixel over white, averaged.
#include "picture/area_average.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture::detail {

void AreaAverage::Covers(int source, int fitted, std::vector<Cover>& covers,
                         std::vector<float>& shares) {
  // In units of 1 / (source x fitted): source pixel i spans [i * fitted, (i + 1) * fitted), fitted
  // pixel j spans [j * source, (j + 1) * source).
  covers.reserve(static_cast<std::size_t>(source));
  const std::int64_t s = source;
  const std::int64_t f = fitted;
  for (std::int64_t i = 0; i < s; ++i) {
    const std::int64_t begin = i * f;
    const std::int64_t end = begin + f;
    const std::int64_t first = begin / s;
    const std::int64_t last = (end - 1) / s;
    covers.push_back(Cover{static_cast<int>(first), static_cast<int>(last - first + 1),
                           static_cast<int>(shares.size())});
    for (std::int64_t j = first; j <= last; ++j) {
      const std::int64_t overlap = std::min(end, (j + 1) * s) - std::max(begin, j * s);
      shares.push_back(static_cast<float>(static_cast<double>(overlap) / static_cast<double>(f)));
    }
  }
}

AreaAverage::AreaAverage(int sourceWidth, int sourceHeight, int fittedWidth, int fittedHeight)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      fittedWidth_(fittedWidth),
      fittedHeight_(fittedHeight) {
  Covers(sourceWidth, fittedWidth, columns_, columnShares_);
  Covers(sourceHeight, fittedHeight, rows_, rowShares_);
  row_.resize(static_cast<std::size_t>(fittedWidth) * 4);
  sums_.resize(static_cast<std::size_t>(fittedWidth) * fittedHeight * 4);
}

namespace {

// One row into the fitted columns; templated on the layout so that the inner loop has no test.
template <int kChannels>
void SumRow(const std::uint8_t* row, int first, int step, int width, const auto& columns,
            const std::vector<float>& shares, float* out) {
  for (int x = first; x < width; x += step) {
    const std::uint8_t* p = row + static_cast<std::size_t>(x) * kChannels;
    float r = p[0];
    float g = p[1];
    float b = p[2];
    float a = 1.0F;
    if constexpr (kChannels == 4) {
      a = static_cast<float>(p[3]) * (1.0F / 255.0F);
      r *= a;
      g *= a;
      b *= a;
    }
    const auto& cover = columns[static_cast<std::size_t>(x)];
    const float* share = &shares[static_cast<std::size_t>(cover.weights)];
    float* sum = out + static_cast<std::size_t>(cover.first) * 4;
    for (int n = 0; n < cover.count; ++n, sum += 4) {
      const float w = share[n];
      sum[0] += w * r;
      sum[1] += w * g;
      sum[2] += w * b;
      sum[3] += w * a;
    }
  }
}

}  // namespace

void AreaAverage::SumIntoRow(const std::uint8_t* row, int channels, int first, int step) {
  std::fill(row_.begin(), row_.end(), 0.0F);
  if (channels == 4) {
    SumRow<4>(row, first, step, sourceWidth_, columns_, columnShares_, row_.data());
  } else {
    SumRow<3>(row, first, step, sourceWidth_, columns_, columnShares_, row_.data());
  }
}

void AreaAverage::AddRow(int y, const std::uint8_t* row, int channels, int first, int step) {
  if (y < 0 || y >= sourceHeight_) return;
  SumIntoRow(row, channels, first, step);
  AddSummedRow(y);
}

void AreaAverage::AddSameRows(int first, int last, const std::uint8_t* row, int channels) {
  first = std::max(first, 0);
  last = std::min(last, sourceHeight_);
  if (first >= last) return;
  SumIntoRow(row, channels, 0, 1);
  for (int y = first; y < last; ++y) AddSummedRow(y);
}

void AreaAverage::AddSummedRow(int y) {
  const Cover& cover = rows_[static_cast<std::size_t>(y)];
  for (int n = 0; n < cover.count; ++n) {
    const double w =
        rowShares_[static_cast<std::size_t>(cover.weights) + static_cast<std::size_t>(n)];
    double* sum = &sums_[static_cast<std::size_t>(cover.first + n) * fittedWidth_ * 4];
    for (const float value : row_) *sum++ += w * value;
  }
}

std::vector<std::uint8_t> AreaAverage::OverWhite() const {
  // Every fitted pixel covers (source / fitted) source pixels each way.
  const double area = static_cast<double>(sourceWidth_) / fittedWidth_ *
                      (static_cast<double>(sourceHeight_) / fittedHeight_);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(fittedWidth_) * fittedHeight_ * 3);
  for (std::size_t pixel = 0; pixel < rgb.size() / 3; ++pixel) {
    const double* sum = &sums_[pixel * 4];
    const double white = 255.0 * std::max(0.0, area - sum[3]);
    for (int c = 0; c < 3; ++c) {
      const double value = std::round((sum[c] + white) / area);
      rgb[pixel * 3 + c] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    }
  }
  return rgb;
}

}  // namespace picture::detail
