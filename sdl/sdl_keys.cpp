// One table from SDL key symbols to virtual-key codes. Letters and digits follow the keyboard
// layout, as SDL's symbols do; every other key is named by what is printed on it. What a key
// does is the bindings' table's (scene/bindings.cpp).
#include "sdl/sdl_keys.h"

#include <array>
#include <cstdint>
#include <optional>

#include "keys/virtual_keys.h"

namespace platform::sdl {

namespace vk = keys::vk;

namespace {

struct KeyRow {
  SDL_Keycode sdl;
  std::uint16_t virtualKey;
};

constexpr std::array kKeyTable{
    KeyRow{SDLK_BACKSPACE, vk::Back}, KeyRow{SDLK_TAB, vk::Tab},
    KeyRow{SDLK_RETURN, vk::Return},  KeyRow{SDLK_KP_ENTER, vk::Return},
    KeyRow{SDLK_PAUSE, vk::Pause},    KeyRow{SDLK_ESCAPE, vk::Escape},
    KeyRow{SDLK_SPACE, vk::Space},    KeyRow{SDLK_PAGEUP, vk::Prior},
    KeyRow{SDLK_PAGEDOWN, vk::Next},  KeyRow{SDLK_END, vk::End},
    KeyRow{SDLK_HOME, vk::Home},      KeyRow{SDLK_LEFT, vk::Left},
    KeyRow{SDLK_UP, vk::Up},          KeyRow{SDLK_RIGHT, vk::Right},
    KeyRow{SDLK_DOWN, vk::Down},      KeyRow{SDLK_INSERT, vk::Insert},
    KeyRow{SDLK_DELETE, vk::Delete},  KeyRow{SDLK_F1, vk::F1},
    KeyRow{SDLK_F2, vk::F2},          KeyRow{SDLK_F3, vk::F3},
    KeyRow{SDLK_F4, vk::F4},  // with Alt, the window system's close
    KeyRow{SDLK_F5, vk::F5},          KeyRow{SDLK_F6, vk::F6},
    KeyRow{SDLK_F7, vk::F7},          KeyRow{SDLK_F8, vk::F8},
    KeyRow{SDLK_F9, vk::F9},          KeyRow{SDLK_F10, vk::F10},
    KeyRow{SDLK_F11, vk::F11},        KeyRow{SDLK_F12, vk::F12},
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
