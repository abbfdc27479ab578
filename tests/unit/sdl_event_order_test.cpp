// The SDL backend under SDL's dummy video driver, fed window and pointer events pushed onto its
// queue in one batch, as one pump of the window system leaves them: each press is handled with the
// active state that stood when it was queued, whatever SDL's window flags say by then.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "sdl/sdl_platform.h"
#include "tests/support/sdl_dummy.h"

namespace {

using platform::MouseButton;
using platform::TObject;

// A form that notes, for each press, whether it was handled as a press on the active window: the
// main form begins a drag on exactly those.
class PressRecorder : public platform::TForm {
 public:
  explicit PressRecorder(platform::TApplication& owner) : TForm(owner) {
    ReadDescription(platform::FormDescription<PressRecorder>{
        .placement = {.left = 10, .top = 10, .width = 200, .height = 150, .caption = kCaption},
        .OnCreate = nullptr,
        .OnDestroy = nullptr,
        .OnKeyDown = nullptr,
        .OnPaint = nullptr,
        .OnResize = nullptr,
        .OnMouseDown = &PressRecorder::MouseDown,
    });
  }
  void MouseDown(TObject* /*sender*/, MouseButton /*button*/, int /*x*/, int /*y*/) {
    pressesActive.push_back(Active());
  }

  static constexpr const char* kCaption = "event order";
  std::vector<bool> pressesActive;
};

SDL_Event WindowEvent(std::uint32_t windowId, std::uint8_t what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = windowId;
  event.window.event = what;
  return event;
}

SDL_Event Press(std::uint32_t windowId) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = windowId;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.x = 50;
  event.button.y = 40;
  return event;
}

constexpr std::uint8_t kFocusIn = SDL_WINDOWEVENT_FOCUS_GAINED;
constexpr std::uint8_t kFocusOut = SDL_WINDOWEVENT_FOCUS_LOST;
constexpr std::uint8_t kMinimised = SDL_WINDOWEVENT_MINIMIZED;
constexpr std::uint8_t kRestored = SDL_WINDOWEVENT_RESTORED;
constexpr std::uint8_t kPress = 0;  // in a batch below: a left press, not a window event

struct OrderCase {
  const char* name;
  std::vector<std::uint8_t> batch;
  std::vector<bool> pressesActive;  // expected, press by press
};

class SdlEventOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    sdl = platform::sdl::SdlPlatform::Open("texcube", why);
    ASSERT_NE(sdl, nullptr) << why;
    app = std::make_unique<platform::TApplication>(*sdl, "Texcube");
    app->CreateForm(form);
    ASSERT_TRUE(app->Start());
    windowId = testing_support::WindowIdTitled(PressRecorder::kCaption);
    ASSERT_NE(windowId, 0u) << "the form's window is not among SDL's";
    app->OnIdle = [this](TObject*, bool& done) {
      idle = true;
      done = false;  // come straight back: the loop must not sleep in a test
    };
    Drain();  // what showing the window queued
    // Some releases of SDL give a window the focus as it shows, even under the dummy driver: each
    // case starts from a window without it.
    Feed({kFocusOut});
  }
  void TearDown() override {
    if (app) app->Finish();
    app.reset();
    sdl.reset();
  }

  // Handles everything queued, one event a turn, until the queue runs dry.
  void Drain() {
    idle = false;
    while (!idle) app->HandleMessage();
  }

  void Feed(const std::vector<std::uint8_t>& batch) {
    for (const std::uint8_t item : batch) {
      SDL_Event event = item == kPress ? Press(windowId) : WindowEvent(windowId, item);
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    Drain();
  }

  testing_support::DummyVideoDriver dummy;
  std::unique_ptr<platform::sdl::SdlPlatform> sdl;
  std::unique_ptr<platform::TApplication> app;
  PressRecorder* form = nullptr;
  std::uint32_t windowId = 0;
  bool idle = false;
};

TEST_F(SdlEventOrder, EachPressIsJudgedByTheWindowStateItWasQueuedIn) {
  const OrderCase cases[] = {
      {"a press queued before the focus came", {kPress, kFocusIn}, {false}},
      {"a press after the focus", {kFocusIn, kPress}, {true}},
      {"presses either side of the focus", {kPress, kFocusIn, kPress}, {false, true}},
      {"the focus gone before the press", {kFocusIn, kFocusOut, kPress}, {false}},
      {"minimised with the focus", {kFocusIn, kMinimised, kPress}, {false}},
      {"restored again", {kFocusIn, kMinimised, kRestored, kPress}, {true}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    form->pressesActive.clear();
    Feed(c.batch);
    EXPECT_EQ(form->pressesActive, c.pressesActive);
    Feed({kFocusOut, kRestored});  // back to a restored window without the focus
  }
}

#ifndef _WIN32  // Linux's choosers; on Windows the system's dialog itself would open
// A chooser that cannot open (no session bus, no zenity on the PATH) still counts as up while the
// call runs: what queued up meanwhile is judged as on an inactive window, and what comes after
// the call as the window's own events tell it.
TEST_F(SdlEventOrder, WhatQueuedWhileTheChooserWasUpIsJudgedInactive) {
  Feed({kFocusIn});
  ASSERT_TRUE(form->Active());
  SDL_Event queued = Press(windowId);
  ASSERT_EQ(SDL_PushEvent(&queued), 1) << SDL_GetError();

  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/texcube-test-bus", 1);
  setenv("PATH", "/nonexistent", 1);
  const platform::FileChoice choice = sdl->ChooseFile(form->Handle(), "Open a picture", {});
  setenv("PATH", path.c_str(), 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(choice.outcome, platform::ChoiceOutcome::Unavailable);
  EXPECT_NE(choice.why.find("zenity"), std::string::npos) << choice.why;
  EXPECT_FALSE(form->Active()) << "the chooser's end is not yet taken from the queue";

  form->pressesActive.clear();
  Drain();
  Feed({kPress});
  EXPECT_EQ(form->pressesActive, (std::vector<bool>{false, true}));
}
#endif

}  // namespace
