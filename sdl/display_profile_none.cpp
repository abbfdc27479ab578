// A system the build knows no display profile on; see display_profile.h.
#include <cstdint>
#include <vector>

#include "sdl/display_profile.h"

namespace platform::sdl {

std::vector<std::uint8_t> DisplayProfileOf(SDL_Window* /*window*/) { return {}; }

}  // namespace platform::sdl
