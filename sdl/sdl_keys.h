// Maps SDL's key symbols onto the virtual-key codes the handlers are written against.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

namespace platform::sdl {

// The virtual-key code of `key`, or nothing for a key the table does not know.
std::optional<std::uint16_t> VirtualKeyFor(SDL_Keycode key);

}  // namespace platform::sdl
