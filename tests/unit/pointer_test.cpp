// The pointer against the form's state: drags of the left button turn the cube by a fixed amount
// a pixel, the wheel moves it by the keys' own steps, and nothing happens while the window is not
// the active one.
#include "scene/pointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "form/GLmain.h"
#include "scene/controls.h"
#include "tests/support/form_main_fixture.h"

namespace {

using platform::ClientPoint;
using platform::Event;
using platform::EventKind;
using platform::MouseButton;
using testing_support::FormMainOnFake;

// The README's promise: a drag turns the cube half a degree for each pixel the pointer moves.
constexpr float kDegreesPerPixel = 0.5f;
namespace vk = keys::vk;

struct Snapshot {
  float angleX, angleY, spinX, spinY, zOffset;
  bool operator==(const Snapshot&) const = default;
};

class PointerTest : public FormMainOnFake {
 protected:
  void SetUp() override {
    FormMainOnFake::SetUp();
    Start();
  }

  static Snapshot State() {
    return Snapshot{FormMain->angleX, FormMain->angleY, FormMain->spinX, FormMain->spinY, zOffset};
  }
  static void Send(EventKind kind, int x, int y, MouseButton button = MouseButton::Left) {
    Event event{kind};
    event.button = button;
    event.point = ClientPoint{x, y};
    FormMain->Dispatch(event);
  }
  // Press at `from`, move through `path`, release at the last point.
  static void Drag(ClientPoint from, const std::vector<ClientPoint>& path,
                   MouseButton button = MouseButton::Left) {
    Send(EventKind::MouseDown, from.x, from.y, button);
    for (const ClientPoint& to : path) Send(EventKind::MouseMove, to.x, to.y);
    const ClientPoint last = path.empty() ? from : path.back();
    Send(EventKind::MouseUp, last.x, last.y, button);
  }
  static void Wheel(int notches) {
    Event event{EventKind::MouseWheel};
    event.wheelNotches = notches;
    FormMain->Dispatch(event);
  }
};

TEST_F(PointerTest, ADragTurnsTheCubeByAFixedAmountAPixelAndLeavesTheSpinAlone) {
  const float k = kDegreesPerPixel;
  struct Case {
    const char* name;
    std::vector<ClientPoint> path;  // from (300, 200)
    float angleX, angleY;
  };
  const Case cases[] = {
      {"right", {{310, 200}, {340, 200}}, 0.0f, 40 * k},
      {"left", {{260, 200}}, 0.0f, -40 * k},
      {"down", {{300, 230}}, 30 * k, 0.0f},
      {"up", {{300, 190}, {300, 170}}, -30 * k, 0.0f},
      {"diagonal", {{320, 210}}, 10 * k, 20 * k},
      {"there and back", {{350, 250}, {300, 200}}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormMain->angleX = FormMain->angleY = 0.0f;
    Drag({300, 200}, c.path);
    EXPECT_EQ(State(), (Snapshot{c.angleX, c.angleY, 0.0f, 0.0f, kInitialZOffset}));
  }
}

TEST_F(PointerTest, OnlyTheLeftButtonHeldTurnsTheCube) {
  Send(EventKind::MouseMove, 100, 100);  // no button held
  Drag({100, 100}, {{150, 150}}, MouseButton::Right);
  Drag({100, 100}, {{150, 150}}, MouseButton::Middle);
  EXPECT_EQ(State(), (Snapshot{0.0f, 0.0f, 0.0f, 0.0f, kInitialZOffset}));
  Drag({100, 100}, {{100, 120}});
  Send(EventKind::MouseMove, 300, 300);  // after the release
  EXPECT_EQ(State(), (Snapshot{20 * kDegreesPerPixel, 0.0f, 0.0f, 0.0f, kInitialZOffset}));
}

TEST_F(PointerTest, EachWheelNotchIsOnePageUpOrPageDown) {
  struct Case {
    const char* name;
    int notches;
    std::uint16_t key;
    int presses;
  };
  const Case cases[] = {
      {"one up: nearer", 1, vk::Prior, 1},
      {"three up", 3, vk::Prior, 3},
      {"one down: farther", -1, vk::Next, 1},
      {"two down", -2, vk::Next, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zOffset = kInitialZOffset;
    for (int i = 0; i < c.presses; ++i) scene::ApplyKey(*FormMain, c.key);
    const float byKeys = zOffset;
    zOffset = kInitialZOffset;
    Wheel(c.notches);
    EXPECT_EQ(zOffset, byKeys);
    EXPECT_EQ(zOffset > kInitialZOffset, c.notches > 0);
  }
  EXPECT_EQ(FormMain->spinX, 0.0f);
  EXPECT_EQ(FormMain->spinY, 0.0f);
}

TEST_F(PointerTest, NothingChangesWhileTheWindowIsNotActive) {
  fake.active = false;
  Drag({100, 100}, {{200, 150}});
  Wheel(2);
  Wheel(-1);
  EXPECT_EQ(State(), (Snapshot{0.0f, 0.0f, 0.0f, 0.0f, kInitialZOffset}));
}

TEST_F(PointerTest, ADragBegunWhileInactiveDoesNothingOnceActive) {
  fake.active = false;
  Send(EventKind::MouseDown, 100, 100);
  fake.active = true;
  Send(EventKind::MouseMove, 200, 150);
  Send(EventKind::MouseUp, 200, 150);
  EXPECT_EQ(State(), (Snapshot{0.0f, 0.0f, 0.0f, 0.0f, kInitialZOffset}));
}

TEST_F(PointerTest, ADragEndsWhenTheWindowLosesTheFocus) {
  Send(EventKind::MouseDown, 100, 100);
  Send(EventKind::MouseMove, 110, 100);
  fake.active = false;
  Send(EventKind::MouseMove, 150, 100);
  fake.active = true;
  // Still held, but the drag ended: no jump from the point it last saw.
  Send(EventKind::MouseMove, 200, 100);
  EXPECT_EQ(State(), (Snapshot{0.0f, 10 * kDegreesPerPixel, 0.0f, 0.0f, kInitialZOffset}));
}

}  // namespace
