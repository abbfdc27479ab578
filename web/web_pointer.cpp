// The browser's pointer input as the platform's events; see web_pointer.h.
#include "web/web_pointer.h"

#include <cmath>
#include <vector>

namespace platform::web {

namespace {

constexpr unsigned long kDomDeltaLine = 1;
constexpr unsigned long kDomDeltaPage = 2;

Event PointerEvent(EventKind kind, ClientPoint point) {
  Event event{kind};
  event.point = point;
  return event;
}

double Spread(const std::vector<ClientPoint>& fingers) {
  return std::hypot(fingers[1].x - fingers[0].x, fingers[1].y - fingers[0].y);
}

}  // namespace

// Truncating toward zero keeps the remainder's sign: at 100 per notch, 250 returns 2 and carries
// 0.5, then -100 returns 0 and carries -0.5.
int NotchCounter::Take(double amount, double perNotch) {
  carry_ += amount / perNotch;
  const double whole = std::trunc(carry_);
  carry_ -= whole;
  return static_cast<int>(whole);
}

int WheelNotches(NotchCounter& counter, double deltaY, unsigned long deltaMode) {
  // Any mode other than page or line counts as pixels.
  const double perNotch = deltaMode == kDomDeltaPage   ? 1.0
                          : deltaMode == kDomDeltaLine ? kWheelLinesPerNotch
                                                       : kWheelPixelsPerNotch;
  return counter.Take(-deltaY, perNotch);
}

std::vector<Event> TouchGesture::Update(const std::vector<ClientPoint>& fingers) {
  std::vector<Event> events;
  if (fingers.size() != fingers_.size()) {
    // The release uses the last stored point, since a lifted finger may have no place in the new
    // list; a second finger landing ends the drag here too.
    if (fingers_.size() == 1) events.push_back(PointerEvent(EventKind::MouseUp, fingers_[0]));
    if (fingers.size() == 1) events.push_back(PointerEvent(EventKind::MouseDown, fingers[0]));
    if (fingers.size() == 2) {
      // The starting distance is only a baseline, so placing two fingers yields no notch by
      // itself.
      spread_ = Spread(fingers);
      pinch_.Reset();
    }
  } else if (fingers.size() == 1 && !(fingers[0] == fingers_[0])) {
    events.push_back(PointerEvent(EventKind::MouseMove, fingers[0]));
  } else if (fingers.size() == 2) {
    const double spread = Spread(fingers);
    const int notches = pinch_.Take(spread - spread_, kPinchPixelsPerNotch);
    // Moves on even when no notch came out: the fraction is already in pinch_, and keeping the old
    // spread would count it twice.
    spread_ = spread;
    if (notches != 0) {
      Event wheel{EventKind::MouseWheel};
      wheel.wheelNotches = notches;
      events.push_back(wheel);
    }
  }
  fingers_ = fingers;
  return events;
}

}  // namespace platform::web
