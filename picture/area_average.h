// The fitted picture from rows of any size: each source pixel counts for the share of every fitted
// pixel it covers (area averaging), rows arriving in any order and in part, so that a decoder
// hands over each row as it decodes it and nothing holds the whole picture. Samples are averaged in
// linear light, taken there through the picture's transfer curve: averaging the encoded codes
// would darken every fine detail. Not for use outside picture/.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/transfer_curve.h"

namespace picture::detail {

class AreaAverage {
 public:
  // Throws std::bad_alloc when there is no memory for its sums (a few megabytes at most).
  AreaAverage(int sourceWidth, int sourceHeight, int fittedWidth, int fittedHeight,
              const TransferCurve& curve = TransferCurve::Srgb());

  // Row y's pixels, `channels` samples each: 3 (red, green, blue) or 4 (and alpha, not
  // premultiplied). Only every `step`th pixel from `first` on is taken: an interlaced pass's.
  void AddRow(int y, const std::uint8_t* row, int channels, int first = 0, int step = 1);
  // The same with 16-bit samples, kept at their precision.
  void AddRow(int y, const std::uint16_t* row, int channels, int first = 0, int step = 1);

  // The same whole row at each of rows [first, last): summed once, so that a plain border costs
  // only its height.
  void AddSameRows(int first, int last, const std::uint8_t* row, int channels);

  // The fitted picture, transparency laid over white in light (each pixel's light weighed by its
  // alpha, white's by the rest), encoded as sRGB: 3 bytes a pixel, row 0 at the top.
  std::vector<std::uint8_t> OverWhite() const;

 private:
  // The fitted columns (or rows) one source column (or row) covers, and the share of it in each.
  struct Cover {
    int first;
    int count;
    int weights;  // where its shares start in shares_
  };
  static void Covers(int source, int fitted, std::vector<Cover>& covers,
                     std::vector<float>& shares);
  // Shrinking, the source columns one fitted column takes: whole ones in [begin, end), and the
  // share of the column cut at each end (`left` is begin - 1, `right` is end; a share of 0 where
  // the edge falls between pixels). Whole pixels are summed without weights.
  struct Span {
    int begin, end;
    float leftShare, rightShare;
  };
  static std::vector<Span> Spans(int source, int fitted);
  template <typename Sample>
  void SumIntoRow(const Sample* row, int channels, int first, int step);
  void AddSummedRow(int y);

  int sourceWidth_, sourceHeight_, fittedWidth_, fittedHeight_;
  const TransferCurve& curve_;
  std::vector<Cover> columns_, rows_;
  std::vector<float> columnShares_, rowShares_;
  std::vector<Span> spans_;  // empty when enlarging
  std::vector<float> row_;   // one source row summed into the fitted columns, 4 a column
  // The fitted picture: red, green and blue in linear light weighed by alpha, and alpha.
  std::vector<double> sums_;
};

}  // namespace picture::detail
