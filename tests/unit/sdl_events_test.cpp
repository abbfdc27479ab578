// The SDL backend's event translation, through its queue under SDL's dummy video driver: each SDL
// event pushed is taken as the platform event the handlers get (which window, keys and their
// modifiers, buttons, the wheel's direction, drops and their names), and pointer positions are
// scaled to drawable pixels.
#include "sdl/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "keys/virtual_keys.h"
#include "platform/platform.h"
#include "sdl/sdl_platform.h"
#include "tests/support/sdl_dummy.h"

namespace {

using platform::ClientPoint;
using platform::Event;
using platform::EventKind;
using platform::MouseButton;

// Each fixture test fills in an SDL_Event by hand and gives it to Taken, which pushes it on SDL's
// queue, polls the platform and returns the translation to compare. SetUp opens the platform,
// shows one window and empties the queue, so what Taken polls next is the pushed event. Events are
// aimed by SDL's window id: `id` is the fixture's window, and `id + 1` stands for another. The
// scaling test at the end calls its function directly and needs no window.
constexpr const char* kCaption = "translation";

class SdlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    sdl = platform::sdl::SdlPlatform::Open("texcube", why);
    // A fatal failure here makes gtest skip the test's body, so the tests use `sdl` and `id`
    // without checking them.
    ASSERT_NE(sdl, nullptr) << why;
    window = sdl->CreateHiddenWindow(
        {.left = 0, .top = 0, .width = 320, .height = 200, .caption = kCaption});
    ASSERT_NE(window, platform::kNoWindow);
    sdl->ShowWindow(window);
    // SDL's events carry its own window id, not the platform's handle, so the id is looked up by
    // caption. SDL gives no window the id 0.
    id = testing_support::WindowIdTitled(kCaption);
    ASSERT_NE(id, 0u);
    Event ignored;
    // Creating and showing a window can queue events of its own, and one left here would be
    // returned by the first Taken.
    while (sdl->PeekEvent(ignored)) {
    }
  }

  // What the platform makes of `sdl` once it is queued. SDL marks the end of each batch it pumps,
  // and a poll that meets the mark reports an empty queue once: the event is the next one after.
  Event Taken(SDL_Event event) {
    // SDL copies the event into its queue, so the local may go afterwards. The result is 1 when
    // queued, 0 when filtered out and negative on an error.
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    Event taken;
    if (!sdl->PeekEvent(taken)) {
      // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
      EXPECT_TRUE(sdl->PeekEvent(taken)) << "the pushed event is gone";
    }
    return taken;
  }

  SDL_Event Key(SDL_Keycode key, std::uint16_t mod, std::uint32_t windowId) const {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = windowId;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
  }

  SDL_Event Wheel(int y, std::uint32_t direction, std::uint32_t windowId) const {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
  }

  // SDL hands a dropped file's path as its own allocation, which the taker frees.
  SDL_Event Drop(const char* path, std::uint32_t windowId) const {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.windowID = windowId;
    // SDL's own allocator, to pair with SDL_free; the extra byte is for the terminating zero that
    // strcpy writes.
    event.drop.file = static_cast<char*>(SDL_malloc(std::strlen(path) + 1));
    std::strcpy(event.drop.file, path);
    return event;
  }

  // Declared before `sdl`, so it is constructed before the platform is opened and destroyed after
  // the platform is gone.
  testing_support::DummyVideoDriver dummy;
  std::unique_ptr<platform::sdl::SdlPlatform> sdl;
  platform::HWND window = platform::kNoWindow;
  std::uint32_t id = 0;
};

TEST_F(SdlEvents, KeysComeAsVirtualKeysWithTheirModifiersAndOnlyForTheWindow) {
  // One modifier from the left and one from the right: either side's key must set the same flag.
  const Event f1 = Taken(Key(SDLK_F1, KMOD_LSHIFT | KMOD_RALT, id));
  EXPECT_EQ(f1.kind, EventKind::KeyDown);
  EXPECT_EQ(f1.key, keys::vk::F1);
  EXPECT_EQ(f1.shift, (platform::ShiftState{.shift = true, .ctrl = false, .alt = true}));

  const Event pageDown = Taken(Key(SDLK_PAGEDOWN, KMOD_LCTRL, id));
  EXPECT_EQ(pageDown.key, keys::vk::Next);
  EXPECT_EQ(pageDown.shift, (platform::ShiftState{.shift = false, .ctrl = true, .alt = false}));

  EXPECT_EQ(Taken(Key(SDLK_F1, 0, id + 1)).kind, EventKind::Other) << "another window's key";
  EXPECT_EQ(Taken(Key(SDLK_CAPSLOCK, 0, id)).kind, EventKind::Other) << "a key nothing binds";
}

TEST_F(SdlEvents, TheWheelCountsNotchesAwayFromTheUserWhicheverWayItIsSetUp) {
  struct Case {
    const char* name;
    int y;
    std::uint32_t direction;
    EventKind kind;
    int notches;
  };
  // A flipped direction reverses the sign, so y = 3 comes out as -3 notches. With y = 0 there is
  // no vertical turn, and the event becomes Other with no notches.
  const Case cases[] = {
      {"two notches away", 2, SDL_MOUSEWHEEL_NORMAL, EventKind::MouseWheel, 2},
      {"one towards", -1, SDL_MOUSEWHEEL_NORMAL, EventKind::MouseWheel, -1},
      {"natural scrolling reports away as towards", 3, SDL_MOUSEWHEEL_FLIPPED,
       EventKind::MouseWheel, -3},
      {"only sideways", 0, SDL_MOUSEWHEEL_NORMAL, EventKind::Other, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Event event = Taken(Wheel(c.y, c.direction, id));
    EXPECT_EQ(event.kind, c.kind);
    EXPECT_EQ(event.wheelNotches, c.notches);
  }
  EXPECT_EQ(Taken(Wheel(1, SDL_MOUSEWHEEL_NORMAL, id + 1)).kind, EventKind::Other);
}

// Unlike an unbound key, an extra button is still a MouseDown; only its button field says Other.
TEST_F(SdlEvents, ButtonsAreTheirOwnAndTheRestAreOther) {
  const struct {
    std::uint8_t sdl;
    MouseButton button;
  } cases[] = {{SDL_BUTTON_LEFT, MouseButton::Left},
               {SDL_BUTTON_MIDDLE, MouseButton::Middle},
               {SDL_BUTTON_RIGHT, MouseButton::Right},
               {SDL_BUTTON_X1, MouseButton::Other}};
  for (const auto& c : cases) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = id;
    press.button.button = c.sdl;
    press.button.x = 30;
    press.button.y = 40;
    const Event event = Taken(press);
    EXPECT_EQ(event.kind, EventKind::MouseDown);
    EXPECT_EQ(event.button, c.button);
    EXPECT_EQ(event.point, (ClientPoint{30, 40})) << "the dummy window is as large in pixels";
  }
}

TEST_F(SdlEvents, ADropNamesTheFileByTheLastPartOfItsPath) {
  const Event dropped = Taken(Drop("/home/someone/Pictures/holiday photo.jpg", id));
  EXPECT_EQ(dropped.kind, EventKind::DropFile);
  EXPECT_EQ(dropped.dropped.path, "/home/someone/Pictures/holiday photo.jpg");
  EXPECT_EQ(dropped.dropped.name, "holiday photo.jpg");
  // Some window systems say no window for a drop: there is only the one.
  EXPECT_EQ(Taken(Drop("/tmp/a.png", 0)).kind, EventKind::DropFile);
  EXPECT_EQ(Taken(Drop("/tmp/a.png", id + 1)).kind, EventKind::Other) << "another window's drop";
}

TEST_F(SdlEvents, WindowEventsAreResizePaintAndClose) {
  const struct {
    std::uint8_t what;
    EventKind kind;
  } cases[] = {{SDL_WINDOWEVENT_SIZE_CHANGED, EventKind::Resize},
               {SDL_WINDOWEVENT_EXPOSED, EventKind::Paint},
               {SDL_WINDOWEVENT_CLOSE, EventKind::Close},
               {SDL_WINDOWEVENT_FOCUS_GAINED, EventKind::Other}};
  for (const auto& c : cases) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    event.window.event = c.what;
    EXPECT_EQ(Taken(event).kind, c.kind);
  }
  // A quit event names no window, yet it must arrive as the same Close as the window's own.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(Taken(quit).kind, EventKind::Close);
}

TEST(InDrawablePixels, ScalesLogicalUnitsToTheDrawablesPixels) {
  using platform::sdl::InDrawablePixels;
  EXPECT_EQ(InDrawablePixels({10, 20}, {640, 480}, {1280, 960}), (ClientPoint{20, 40}));
  // 3 * 960 / 640 is 4.5 and 5 * 720 / 480 is 7.5; both are cut to 4 and 7, where rounding would
  // give 5 and 8.
  EXPECT_EQ(InDrawablePixels({3, 5}, {640, 480}, {960, 720}), (ClientPoint{4, 7})) << "x1.5, down";
  EXPECT_EQ(InDrawablePixels({10, 20}, {640, 480}, {640, 480}), (ClientPoint{10, 20}));
  // With a logical size of zero there is nothing to divide by, so the point comes back unchanged.
  EXPECT_EQ(InDrawablePixels({10, 20}, {0, 0}, {0, 0}), (ClientPoint{10, 20})) << "no size yet";
}

}  // namespace
