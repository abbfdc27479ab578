// Area averaging into the fitted size in linear light; see area_average.h. Sums are kept weighed by
// alpha, so that laying the average over white is laying each pixel over white, averaged, and
// colour under full transparency counts for nothing.
#include "picture/area_average.h"

#include <algorithm>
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

std::vector<AreaAverage::Span> AreaAverage::Spans(int source, int fitted) {
  // In the units of Covers: fitted column j spans [j * source, (j + 1) * source).
  std::vector<Span> spans;
  spans.reserve(static_cast<std::size_t>(fitted));
  const std::int64_t s = source;
  const std::int64_t f = fitted;
  for (std::int64_t j = 0; j < f; ++j) {
    const std::int64_t begin = j * s;
    const std::int64_t end = begin + s;
    const std::int64_t firstWhole = (begin + f - 1) / f;  // the first pixel starting at or after
    const std::int64_t endWhole = end / f;                // one past the last ending at or before
    const auto share = [&](std::int64_t overlap) {
      return static_cast<float>(static_cast<double>(overlap) / static_cast<double>(f));
    };
    spans.push_back(Span{static_cast<int>(firstWhole), static_cast<int>(endWhole),
                         share(firstWhole * f - begin), share(end - endWhole * f)});
  }
  return spans;
}

AreaAverage::AreaAverage(int sourceWidth, int sourceHeight, int fittedWidth, int fittedHeight,
                         const TransferCurve& curve)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      fittedWidth_(fittedWidth),
      fittedHeight_(fittedHeight),
      curve_(curve) {
  Covers(sourceWidth, fittedWidth, columns_, columnShares_);
  if (sourceWidth >= fittedWidth) spans_ = Spans(sourceWidth, fittedWidth);
  Covers(sourceHeight, fittedHeight, rows_, rowShares_);
  row_.resize(static_cast<std::size_t>(fittedWidth) * 4);
  sums_.resize(static_cast<std::size_t>(fittedWidth) * fittedHeight * 4);
}

namespace {

// A sample type's alpha at full opacity.
template <typename Sample>
constexpr float kOpaque = sizeof(Sample) == 1 ? 255.0F : 65535.0F;

// One row into the fitted columns, each sample in linear light by the curve's table; templated on
// the layout so that the inner loop has no test.
template <typename Sample, int kChannels>
void SumRow(const Sample* row, int first, int step, int width, const auto& columns,
            const std::vector<float>& shares, const float* linear, float* out) {
  for (int x = first; x < width; x += step) {
    const Sample* p = row + static_cast<std::size_t>(x) * kChannels;
    float r = linear[p[0]];
    float g = linear[p[1]];
    float b = linear[p[2]];
    float a = 1.0F;
    if constexpr (kChannels == 4) {
      a = static_cast<float>(p[3]) * (1.0F / kOpaque<Sample>);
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

// One row into the fitted columns when shrinking, every pixel taken: each column's whole pixels
// summed without weights, the two it cuts weighed by their shares.
template <typename Sample, int kChannels>
void SumSpans(const Sample* row, int width, const auto& spans, const float* linear, float* out) {
  const auto pixel = [&](int x, float share, float* sum) {
    if (share == 0.0F || x < 0 || x >= width) return;
    const Sample* p = row + static_cast<std::size_t>(x) * kChannels;
    const float a =
        kChannels == 4 ? static_cast<float>(p[kChannels - 1]) * (1.0F / kOpaque<Sample>) : 1.0F;
    for (int c = 0; c < 3; ++c) sum[c] += share * a * linear[p[c]];
    sum[3] += share * a;
  };
  for (const auto& span : spans) {
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 0.0F;
    const Sample* p = row + static_cast<std::size_t>(span.begin) * kChannels;
    for (int x = span.begin; x < span.end; ++x, p += kChannels) {
      if constexpr (kChannels == 4) {
        const auto alpha = static_cast<float>(p[3]);
        r += alpha * linear[p[0]];
        g += alpha * linear[p[1]];
        b += alpha * linear[p[2]];
        a += alpha;
      } else {
        r += linear[p[0]];
        g += linear[p[1]];
        b += linear[p[2]];
      }
    }
    if constexpr (kChannels == 4) {
      constexpr float kScale = 1.0F / kOpaque<Sample>;
      out[0] = r * kScale;
      out[1] = g * kScale;
      out[2] = b * kScale;
      out[3] = a * kScale;
    } else {
      out[0] = r;
      out[1] = g;
      out[2] = b;
      out[3] = static_cast<float>(span.end - span.begin);
    }
    pixel(span.begin - 1, span.leftShare, out);
    pixel(span.end, span.rightShare, out);
    out += 4;
  }
}

const float* LinearTable(const TransferCurve& curve, const std::uint8_t* /*row*/) {
  return curve.Linear8();
}
const float* LinearTable(const TransferCurve& curve, const std::uint16_t* /*row*/) {
  return curve.Linear16();
}

}  // namespace

template <typename Sample>
void AreaAverage::SumIntoRow(const Sample* row, int channels, int first, int step) {
  const float* linear = LinearTable(curve_, row);
  if (step == 1 && first == 0 && !spans_.empty()) {
    if (channels == 4) {
      SumSpans<Sample, 4>(row, sourceWidth_, spans_, linear, row_.data());
    } else {
      SumSpans<Sample, 3>(row, sourceWidth_, spans_, linear, row_.data());
    }
    return;
  }
  std::fill(row_.begin(), row_.end(), 0.0F);
  if (channels == 4) {
    SumRow<Sample, 4>(row, first, step, sourceWidth_, columns_, columnShares_, linear, row_.data());
  } else {
    SumRow<Sample, 3>(row, first, step, sourceWidth_, columns_, columnShares_, linear, row_.data());
  }
}

void AreaAverage::AddRow(int y, const std::uint8_t* row, int channels, int first, int step) {
  if (y < 0 || y >= sourceHeight_) return;
  SumIntoRow(row, channels, first, step);
  AddSummedRow(y);
}

void AreaAverage::AddRow(int y, const std::uint16_t* row, int channels, int first, int step) {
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
    // White is 1 in linear light, over whatever share of the area is transparent.
    const double white = std::max(0.0, area - sum[3]);
    for (int c = 0; c < 3; ++c) rgb[pixel * 3 + c] = EncodeSrgb((sum[c] + white) / area);
  }
  return rgb;
}

}  // namespace picture::detail
