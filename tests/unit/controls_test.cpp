// The key bindings against the form's state: one table of presses, the toggles' cycles and the
// single-precision accumulation of the steps.
#include "scene/controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "form/GLmain.h"
#include "tests/support/form_main_fixture.h"

namespace {

using platform::Event;
using platform::EventKind;
using platform::ShiftState;
using testing_support::FormMainOnFake;
namespace vk = keys::vk;

// Presses keys through the form's Dispatch and compares the state they leave, copied into a
// Snapshot, with what is expected. The table test gives each row a fresh platform, application and
// form, so no row sees another's presses. The other two tests keep one form from Start and let
// presses build up on it.
struct Snapshot {
  std::int32_t filterIndex, lightingOn, blendingOn;
  float spinX, spinY, zOffset;
  bool terminated;
  bool operator==(const Snapshot&) const = default;
};

// FormMain and zOffset are globals, and only the terminated flag comes from the argument, so pass
// the application whose form FormMain points to at that moment.
Snapshot StateOf(const platform::TApplication& app) {
  return Snapshot{FormMain->filterIndex, FormMain->lightingOn, FormMain->blendingOn,
                  FormMain->spinX,       FormMain->spinY,      zOffset,
                  app.Terminated()};
}

class ControlsTest : public FormMainOnFake {
 protected:
  Snapshot Press(std::uint16_t key, ShiftState shift = {}) {
    FormMain->Dispatch(Event{EventKind::KeyDown, key, shift});
    return StateOf(app);
  }
  // One key-down on a form just started, with every value at its start.
  Snapshot PressOnFreshForm(std::uint16_t key, ShiftState shift) {
    // Gone last, once the fresh form is: FormMain is the fixture's form again.
    struct KeepFormMain {
      // Locals are destroyed in reverse order, so being declared before freshApp is what makes
      // this restore the pointer last.
      TFormMain* kept = FormMain;
      ~KeepFormMain() { FormMain = kept; }
    } keep;
    testing_support::FakePlatform freshPlatform;
    platform::TApplication freshApp(freshPlatform, "Texcube");
    // zOffset is not a member of the form, so a new form alone does not bring it back. Left over
    // from the PageUp row, it would make PageDown end near -5 instead of -5.02.
    zOffset = kInitialZOffset;
    freshApp.CreateForm(FormMain);
    FormMain->Dispatch(Event{EventKind::KeyDown, key, shift});
    return StateOf(freshApp);
  }
};

TEST_F(ControlsTest, EachBoundKeyChangesItsOwnStateWithOrWithoutModifiers) {
  struct Case {
    const char* name;
    std::uint16_t key;
    ShiftState shift;
    Snapshot after;
  };
  const Snapshot start{0, 0, 0, 0.0f, 0.0f, -5.0f, false};
  // Each row names only the field its key changes. The rest stay as in start, so a key that also
  // touched another field would fail the comparison.
  const auto with = [&](auto change) {
    Snapshot s = start;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"F1", vk::F1, {}, with([](Snapshot& s) { s.lightingOn = 1; })},
      {"Shift+F1", vk::F1, {.shift = true}, with([](Snapshot& s) { s.lightingOn = 1; })},
      {"Alt+F1", vk::F1, {.alt = true}, with([](Snapshot& s) { s.lightingOn = 1; })},
      {"Ctrl+F2", vk::F2, {.ctrl = true}, with([](Snapshot& s) { s.filterIndex = 1; })},
      {"F3", vk::F3, {}, with([](Snapshot& s) { s.blendingOn = 1; })},
      {"PageUp", vk::Prior, {}, with([](Snapshot& s) { s.zOffset = -5.0f + 0.02f; })},
      {"PageDown", vk::Next, {}, with([](Snapshot& s) { s.zOffset = -5.0f - 0.02f; })},
      {"Up", vk::Up, {}, with([](Snapshot& s) { s.spinX = -0.01f; })},
      {"Down", vk::Down, {}, with([](Snapshot& s) { s.spinX = 0.01f; })},
      {"Right", vk::Right, {}, with([](Snapshot& s) { s.spinY = 0.01f; })},
      {"Left", vk::Left, {}, with([](Snapshot& s) { s.spinY = -0.01f; })},
      {"Escape", vk::Escape, {}, with([](Snapshot& s) { s.terminated = true; })},
      {"A (unbound)", 'A', {}, start},
      {"F4 (unbound)", 0x73, {}, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PressOnFreshForm(c.key, c.shift), c.after);
  }
}

TEST_F(ControlsTest, TogglesAndTheFilterCycle) {
  Start();
  // A braced list is evaluated left to right, so these are four successive presses: 0 goes to 1,
  // 2, back to 0, then 1.
  const std::vector<std::int32_t> filters = {Press(vk::F2).filterIndex, Press(vk::F2).filterIndex,
                                             Press(vk::F2).filterIndex, Press(vk::F2).filterIndex};
  EXPECT_EQ(filters, (std::vector<std::int32_t>{1, 2, 0, 1}));
  EXPECT_EQ(Press(vk::F1).lightingOn, 1);
  EXPECT_EQ(Press(vk::F1).lightingOn, 0);
  EXPECT_EQ(Press(vk::F3).blendingOn, 1);
  EXPECT_EQ(Press(vk::F3).blendingOn, 0);
}

TEST_F(ControlsTest, StepsAccumulateInSinglePrecisionWithoutBound) {
  Start();
  for (int i = 0; i < 100; ++i) Press(vk::Down);
  // Each of the 100 additions of 0.01f rounds to float. A sum kept in double, or 100 * 0.01f in
  // one step, would come to 1.0f and fail here.
  EXPECT_EQ(FormMain->spinX, 0.99999934f);
  for (int i = 0; i < 1000; ++i) Press(vk::Prior);
  // 1000 steps of 0.02 from -5 come to about 15; the bound of 14.9 leaves room for rounding.
  EXPECT_GT(zOffset, 14.9f) << "the cube may move behind the eye";
}

}  // namespace
