// A double click with the left button toggles full screen while the window is active, and turns
// the cube no more than a single click does, though the window changes size under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/GLmain.h"
#include "tests/support/form_main_fixture.h"

namespace {

using platform::ClientPoint;
using platform::Event;
using platform::EventKind;
using platform::MouseButton;
using testing_support::FormMainOnFake;

class FullScreenTest : public FormMainOnFake {
 protected:
  void SetUp() override {
    FormMainOnFake::SetUp();
    Start();
    fake.calls.clear();
  }

  static void Send(EventKind kind, ClientPoint at, MouseButton button = MouseButton::Left,
                   int clicks = 1) {
    Event event{kind};
    event.button = button;
    event.point = at;
    event.clicks = clicks;
    FormMain->Dispatch(event);
  }
  // Two presses and releases at one point, as the window system counts them.
  static void DoubleClick(ClientPoint at, MouseButton button = MouseButton::Left) {
    for (int clicks : {1, 2}) {
      Send(EventKind::MouseDown, at, button, clicks);
      Send(EventKind::MouseUp, at, button, clicks);
    }
  }

  std::vector<std::string> FullScreenCalls() const {
    std::vector<std::string> found;
    for (const std::string& call : fake.calls) {
      if (call.starts_with("SetFullScreen")) found.push_back(call);
    }
    return found;
  }
};

TEST_F(FullScreenTest, EachLeftDoubleClickTogglesFullScreen) {
  DoubleClick({100, 100});
  EXPECT_EQ(FullScreenCalls(), (std::vector<std::string>{"SetFullScreen:on"}));
  DoubleClick({100, 100});
  EXPECT_EQ(FullScreenCalls(), (std::vector<std::string>{"SetFullScreen:on", "SetFullScreen:off"}));
  EXPECT_FALSE(fake.fullScreen);
}

TEST_F(FullScreenTest, NothingElseTogglesIt) {
  Send(EventKind::MouseDown, {100, 100});  // a single click
  Send(EventKind::MouseUp, {100, 100});
  DoubleClick({100, 100}, MouseButton::Right);
  DoubleClick({100, 100}, MouseButton::Middle);
  fake.active = false;
  DoubleClick({100, 100});
  EXPECT_EQ(FullScreenCalls(), std::vector<std::string>{});
}

// The second press begins a drag as any press does; full screen then puts the client area's
// origin elsewhere, so the same spot of the screen is another client point before the release.
TEST_F(FullScreenTest, TheSecondPressTurnsNothingWhenTheWindowGrowsUnderThePointer) {
  Send(EventKind::MouseDown, {100, 100});
  Send(EventKind::MouseUp, {100, 100});
  Send(EventKind::MouseDown, {100, 100}, MouseButton::Left, 2);
  Send(EventKind::MouseMove, {340, 260});
  Send(EventKind::MouseUp, {340, 260}, MouseButton::Left, 2);
  EXPECT_TRUE(fake.fullScreen);
  EXPECT_EQ(FormMain->angleX, 0.0f);
  EXPECT_EQ(FormMain->angleY, 0.0f);
  // The next press drags as ever.
  Send(EventKind::MouseDown, {340, 260});
  Send(EventKind::MouseMove, {350, 260});
  EXPECT_EQ(FormMain->angleY, 5.0f);  // 10 pixels, half a degree each
}

}  // namespace
