// The display scale for the SDL2 backend on Windows; see windows_dpi.h.
#include "sdl/windows_dpi.h"

#include <SDL.h>

namespace platform::sdl {

void UseManifestDpiAwareness() {
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
}

}  // namespace platform::sdl
