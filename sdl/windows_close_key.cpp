// The system's Alt+F4 rule for the SDL2 backend on Windows; see windows_close_key.h.
#include "sdl/windows_close_key.h"

#include <SDL.h>

namespace platform::sdl {

namespace {

constexpr unsigned kSystemKeyDown = 0x0104;   // WM_SYSKEYDOWN
constexpr Uint64 kF4 = 0x73;                  // VK_F4
constexpr Sint64 kAltHeld = Sint64{1} << 29;  // the key message's context code

// Sees every message SDL takes from the queue, before SDL handles it.
void SDLCALL CloseOnAltF4(void*, void*, unsigned int message, Uint64 wParam, Sint64 lParam) {
  if (message != kSystemKeyDown || wParam != kF4 || (lParam & kAltHeld) == 0) return;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace

void UseSystemAltF4() {
  SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
  SDL_SetWindowsMessageHook(CloseOnAltF4, nullptr);
}

}  // namespace platform::sdl
