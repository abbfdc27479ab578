// The few statistics the drivers print: medians, the median of paired ratios, and spread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median over the rounds of each round's ratio: the two runs of a round follow each other,
// so a slow change in the machine's other load touches both alike.
inline double PairedRatio(const std::vector<double>& numerators,
                          const std::vector<double>& denominators) {
  std::vector<double> ratios;
  for (std::size_t n = 0; n < numerators.size() && n < denominators.size(); ++n) {
    ratios.push_back(numerators[n] / denominators[n]);
  }
  return Median(ratios);
}

// Largest minus smallest, as a share of the median: how much the runs disagree.
inline double Spread(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return (*high - *low) / Median(values);
}

}  // namespace bench
