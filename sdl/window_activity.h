// Whether the window is active (shown, focused, not minimised) as of the last window event taken
// from SDL's queue. SDL's own window flags change when it reads the window system, before the
// events queued ahead of the change are handled: a press read in the same pump as the focus
// behind it would otherwise be handled as a press on an active window.
#pragma once

#include <cstdint>

union SDL_Event;

namespace platform::sdl {

class WindowActivity {
 public:
  // Follows one event as it is taken from the queue; only `windowId`'s own window events count.
  void Follow(const SDL_Event& event, std::uint32_t windowId);
  // A window created or destroyed starts again hidden and without the focus.
  void Reset() { *this = WindowActivity{}; }
  bool Active() const { return shown_ && focused_ && !minimised_; }

 private:
  bool shown_ = false;
  bool focused_ = false;
  bool minimised_ = false;
};

}  // namespace platform::sdl
