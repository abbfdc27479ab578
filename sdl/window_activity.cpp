// The active state as the queue tells it; see window_activity.h.
#include "sdl/window_activity.h"

#include <SDL.h>

namespace platform::sdl {

void WindowActivity::Follow(const SDL_Event& event, std::uint32_t windowId) {
  // An id of 0 is SDL's mark for no window, so it matches nothing, not even an event that carries
  // 0 itself.
  if (event.type != SDL_WINDOWEVENT || event.window.windowID != windowId || windowId == 0) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
      shown_ = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      shown_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    // A minimised window can come back maximised, so either event ends that state; shown_ and
    // focused_ wait for events of their own.
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    default:
      break;
  }
}

}  // namespace platform::sdl
