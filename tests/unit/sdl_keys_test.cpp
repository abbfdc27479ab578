// The SDL backend's key table: every key the viewer binds, letters and digits, and a key the
// table does not know.
#include "sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "keys/virtual_keys.h"

namespace {

namespace vk = keys::vk;
using platform::sdl::VirtualKeyFor;

// Calls the lookup directly, with no window or event queue: known keycodes must give their virtual
// key, and the others an empty optional.
TEST(VirtualKeyFor, MapsEveryBoundKeyLettersAndDigits) {
  struct Case {
    const char* name;
    SDL_Keycode sdl;
    std::uint16_t expected;
  };
  // Letters change code and digits do not: SDLK_a is 97 and must become 'A', 65, while SDLK_0 is
  // already '0'.
  const Case cases[] = {
      {"Escape", SDLK_ESCAPE, vk::Escape},
      {"F1", SDLK_F1, vk::F1},
      {"F2", SDLK_F2, vk::F2},
      {"F3", SDLK_F3, vk::F3},
      {"F4 (Alt+F4)", SDLK_F4, vk::F4},
      {"Page Up", SDLK_PAGEUP, vk::Prior},
      {"Page Down", SDLK_PAGEDOWN, vk::Next},
      {"Up", SDLK_UP, vk::Up},
      {"Down", SDLK_DOWN, vk::Down},
      {"Left", SDLK_LEFT, vk::Left},
      {"Right", SDLK_RIGHT, vk::Right},
      {"keypad Enter", SDLK_KP_ENTER, vk::Return},
      {"a", SDLK_a, 'A'},
      {"z", SDLK_z, 'Z'},
      {"m", SDLK_m, 'M'},
      {"0", SDLK_0, '0'},
      {"9", SDLK_9, '9'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VirtualKeyFor(c.sdl), std::optional<std::uint16_t>(c.expected));
  }
}

TEST(VirtualKeyFor, LeavesUnknownKeysUnmapped) {
  // The keypad's 5 has no mapping although the digit row's and the keypad's Enter do. SDLK_UNKNOWN
  // is 0 and must give no value, not a key of 0.
  for (const SDL_Keycode key : {SDLK_UNKNOWN, SDLK_CAPSLOCK, SDLK_KP_5, SDLK_AUDIOPLAY}) {
    EXPECT_EQ(VirtualKeyFor(key), std::nullopt) << key;
  }
}

}  // namespace
