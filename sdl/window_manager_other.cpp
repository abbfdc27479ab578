// Systems whose window system always takes SDL's full screen; see window_manager.h.
#include "sdl/window_manager.h"

namespace platform::sdl {

bool WindowManagerGrantsFullScreen(SDL_Window* /*window*/) { return true; }

}  // namespace platform::sdl
