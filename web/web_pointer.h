// The browser's pointer input as the platform's events: wheel deltas and two fingers' spread
// counted in whole notches, one finger's touches as a drag of the left button. Plain numbers
// only: no browser header, so it is testable anywhere. Pairs with web_platform.cpp.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace platform::web {

// A wheel notch as browsers report one: 100 pixels (DOM_DELTA_PIXEL), 3 lines (DOM_DELTA_LINE)
// or a page (DOM_DELTA_PAGE).
inline constexpr double kWheelPixelsPerNotch = 100.0;
inline constexpr double kWheelLinesPerNotch = 3.0;
// Two fingers moving this many client pixels apart (or together) are one notch nearer (farther).
inline constexpr double kPinchPixelsPerNotch = 4.0;

// Amounts that come in pieces (a touchpad's small wheel deltas, a pinch), carried over until they
// make whole notches.
class NotchCounter {
 public:
  int Take(double amount, double perNotch);
  void Reset() { carry_ = 0.0; }

 private:
  double carry_ = 0.0;
};

// Whole notches in a wheel event: positive turned away from the user. The browser's deltaY is
// positive the other way (scrolling down); deltaMode is the DOM_DELTA_* unit.
int WheelNotches(NotchCounter& counter, double deltaY, unsigned long deltaMode);

// One finger turns (a drag of the left button), two pinch (the wheel). Fed the fingers on the
// canvas after each touch event, in client pixels; returns the events they come to. A change in
// the number of fingers ends what was going on and starts afresh, so nothing jumps.
class TouchGesture {
 public:
  std::vector<Event> Update(const std::vector<ClientPoint>& fingers);

 private:
  std::vector<ClientPoint> fingers_;
  double spread_ = 0.0;
  NotchCounter pinch_;
};

}  // namespace platform::web
