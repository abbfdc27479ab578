// The browser's wheel and touches against the platform's pointer events: notches in whole steps
// whatever unit the browser counts in, one finger as a drag, two as the wheel.
#include "web/web_pointer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::ClientPoint;
using platform::Event;
using platform::EventKind;
using platform::web::NotchCounter;
using platform::web::TouchGesture;
using platform::web::WheelNotches;

TEST(WebWheel, WholeNotchesInEachUnitUpIsPositive) {
  struct Case {
    const char* name;
    std::vector<double> deltas;
    unsigned long mode;
    std::vector<int> notches;
  };
  const Case cases[] = {
      {"a notch up in pixels", {-100}, 0, {1}},
      {"a notch down in pixels", {100}, 0, {-1}},
      {"two notches at once", {-200}, 0, {2}},
      {"a touchpad's small steps add up", {-40, -40, -40, -40, -40}, 0, {0, 0, 1, 0, 1}},
      {"in lines", {3, -6}, 1, {-1, 2}},
      {"in pages", {-1}, 2, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotchCounter counter;
    std::vector<int> got;
    got.reserve(c.deltas.size());
    for (double delta : c.deltas) got.push_back(WheelNotches(counter, delta, c.mode));
    EXPECT_EQ(got, c.notches);
  }
}

std::vector<EventKind> Kinds(const std::vector<Event>& events) {
  std::vector<EventKind> kinds;
  kinds.reserve(events.size());
  for (const Event& event : events) kinds.push_back(event.kind);
  return kinds;
}

TEST(WebTouch, OneFingerDragsAtItsPoints) {
  TouchGesture touch;
  auto events = touch.Update({{10, 20}});
  ASSERT_EQ(Kinds(events), std::vector{EventKind::MouseDown});
  EXPECT_EQ(events[0].button, platform::MouseButton::Left);
  EXPECT_EQ(events[0].point, (ClientPoint{10, 20}));
  events = touch.Update({{30, 25}});
  ASSERT_EQ(Kinds(events), std::vector{EventKind::MouseMove});
  EXPECT_EQ(events[0].point, (ClientPoint{30, 25}));
  EXPECT_TRUE(touch.Update({{30, 25}}).empty()) << "no motion, no event";
  EXPECT_EQ(Kinds(touch.Update({})), std::vector{EventKind::MouseUp});
}

TEST(WebTouch, TwoFingersPinchAsTheWheelAndEndTheDrag) {
  TouchGesture touch;
  touch.Update({{100, 100}});
  // A second finger ends the drag; spreading them apart is nearer (the wheel turned up).
  EXPECT_EQ(Kinds(touch.Update({{100, 100}, {140, 100}})), std::vector{EventKind::MouseUp});
  const double perNotch = platform::web::kPinchPixelsPerNotch;
  auto events = touch.Update({{100, 100}, {static_cast<int>(140 + 5 * perNotch), 100}});
  ASSERT_EQ(Kinds(events), std::vector{EventKind::MouseWheel});
  EXPECT_EQ(events[0].wheelNotches, 5);
  events = touch.Update({{100, 100}, {static_cast<int>(140 + 2 * perNotch), 100}});
  ASSERT_EQ(Kinds(events), std::vector{EventKind::MouseWheel});
  EXPECT_EQ(events[0].wheelNotches, -3);
  // Back to one finger: a fresh drag from where it is, no jump from the old point.
  EXPECT_EQ(Kinds(touch.Update({{300, 300}})), std::vector{EventKind::MouseDown});
}

}  // namespace
