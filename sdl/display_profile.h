// The ICC profile of the display a window is on, as its desktop publishes it: on X11 the
// _ICC_PROFILE root-window properties, on Windows the display's profile file. Each system has a
// file of its own; where there is no way to ask (Wayland, other systems), none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace platform::sdl {

// The profile's bytes as published, unchecked; empty where there is none or it cannot be read.
std::vector<std::uint8_t> DisplayProfileOf(SDL_Window* window);

// More than any display profile holds: a property or file larger than this is not read.
inline constexpr std::size_t kMostDisplayProfileBytes = std::size_t{16} << 20;

}  // namespace platform::sdl
