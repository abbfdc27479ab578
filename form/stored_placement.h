// The main form's stored place and size on the screen: the outer frame's corner and size. Plain
// numbers, no platform types, so that the benchmarks' bare loop opens its window from the same.
#pragma once

namespace stored {

struct Placement {
  int left, top, width, height;
};

inline constexpr Placement kMainForm{.left = 110, .top = 46, .width = 648, .height = 507};

}  // namespace stored
