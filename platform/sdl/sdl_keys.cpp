// One table from SDL key symbols to virtual-key codes. Letters and digits follow the keyboard
// layout, as SDL's symbols do; every other key is named by what is printed on it.
#include "platform/sdl/sdl_keys.h"

#include <array>

namespace platform::sdl {

namespace {

struct KeyRow {
  SDL_Keycode sdl;
  std::uint16_t virtualKey;
};

constexpr std::array kKeyTable{
    KeyRow{SDLK_BACKSPACE, 0x08}, KeyRow{SDLK_TAB, 0x09},
    KeyRow{SDLK_RETURN, 0x0D},    KeyRow{SDLK_KP_ENTER, 0x0D},
    KeyRow{SDLK_PAUSE, 0x13},     KeyRow{SDLK_ESCAPE, 0x1B},  // closes the viewer
    KeyRow{SDLK_SPACE, 0x20},     KeyRow{SDLK_PAGEUP, 0x21},  // cube nearer
    KeyRow{SDLK_PAGEDOWN, 0x22},                              // cube farther
    KeyRow{SDLK_END, 0x23},       KeyRow{SDLK_HOME, 0x24},
    KeyRow{SDLK_LEFT, 0x25},   // spin about y, one way
    KeyRow{SDLK_UP, 0x26},     // spin about x, one way
    KeyRow{SDLK_RIGHT, 0x27},  // spin about y, the other way
    KeyRow{SDLK_DOWN, 0x28},   // spin about x, the other way
    KeyRow{SDLK_INSERT, 0x2D},    KeyRow{SDLK_DELETE, 0x2E},
    KeyRow{SDLK_F1, 0x70},  // lighting on/off
    KeyRow{SDLK_F2, 0x71},  // next texture filter
    KeyRow{SDLK_F3, 0x72},  // blending on/off
    KeyRow{SDLK_F4, 0x73},  // with Alt: close
    KeyRow{SDLK_F5, 0x74},        KeyRow{SDLK_F6, 0x75},
    KeyRow{SDLK_F7, 0x76},        KeyRow{SDLK_F8, 0x77},
    KeyRow{SDLK_F9, 0x78},        KeyRow{SDLK_F10, 0x79},
    KeyRow{SDLK_F11, 0x7A},       KeyRow{SDLK_F12, 0x7B},
};

}  // namespace

std::optional<std::uint16_t> VirtualKeyFor(SDL_Keycode key) {
  // Digits and letters keep their character as code: '0'..'9' and 'A'..'Z'.
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint16_t>(key);
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint16_t>(key - SDLK_a + 'A');
  for (const KeyRow& row : kKeyTable) {
    if (row.sdl == key) return row.virtualKey;
  }
  return std::nullopt;
}

}  // namespace platform::sdl
