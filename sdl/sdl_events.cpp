// SDL's events as the platform's; see sdl_events.h.
#include "sdl/sdl_events.h"

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/message_text.h"
#include "sdl/sdl_keys.h"

namespace platform::sdl {

namespace {

// Each KMOD mask covers the left and right key together, so either one counts; lock keys such as
// Caps Lock are left out.
ShiftState ShiftStateOf(std::uint16_t mod) {
  return ShiftState{
      .shift = (mod & KMOD_SHIFT) != 0,
      .ctrl = (mod & KMOD_CTRL) != 0,
      .alt = (mod & KMOD_ALT) != 0,
  };
}

MouseButton ButtonOf(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    default:
      return MouseButton::Other;
  }
}

// Asks for both sizes with each event, so the scale follows a resize or a change of display.
// `window` must not be null; Translate checks that before calling.
Event PointerEvent(EventKind kind, SDL_Window* window, int x, int y) {
  ClientSize logical;
  ClientSize drawable;
  SDL_GetWindowSize(window, &logical.width, &logical.height);
  SDL_GetWindowSizeInPixels(window, &drawable.width, &drawable.height);
  Event event{kind};
  event.point = InDrawablePixels(ClientPoint{x, y}, logical, drawable);
  return event;
}

Event DropEvent(const SDL_DropEvent& drop, std::uint32_t windowId) {
  Event event{};
  if (drop.file == nullptr) return event;
  // Copied before the free, which comes ahead of the window check so that a drop refused below
  // does not leak its path. A second call with the same event would free it twice.
  const std::string path = drop.file;
  SDL_free(drop.file);
  // Some window systems name no window for a drop; there is only one to drop on.
  if (drop.windowID != windowId && drop.windowID != 0) return event;
  event.kind = EventKind::DropFile;
  event.dropped = DroppedFile{.path = path, .name = FileName(path)};
  return event;
}

}  // namespace

// Multiplies before dividing, since the integer ratio alone would drop its fraction: x 101 in a
// window 800 wide with 1200 pixels gives 101 * 1200 / 800 = 151. An empty logical size returns the
// point as it came, which avoids a division by zero.
ClientPoint InDrawablePixels(ClientPoint logicalPoint, ClientSize logical, ClientSize drawable) {
  if (logical.width <= 0 || logical.height <= 0) return logicalPoint;
  return ClientPoint{logicalPoint.x * drawable.width / logical.width,
                     logicalPoint.y * drawable.height / logical.height};
}

Event Translate(const SDL_Event& sdl, SDL_Window* window) {
  // SDL numbers its windows from 1, so 0 matches no real window. It does match an event that names
  // none, hence the separate null checks before PointerEvent.
  const std::uint32_t windowId = window != nullptr ? SDL_GetWindowID(window) : 0;
  switch (sdl.type) {
    case SDL_QUIT:
      return Event{EventKind::Close};
    case SDL_WINDOWEVENT:
      if (sdl.window.windowID != windowId) return Event{};
      switch (sdl.window.event) {
        // SDL sends this for every change of size, the program's own calls included.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return Event{EventKind::Resize};
        case SDL_WINDOWEVENT_EXPOSED:
          return Event{EventKind::Paint};
        case SDL_WINDOWEVENT_CLOSE:
          return Event{EventKind::Close};
        default:
          return Event{};
      }
    case SDL_KEYDOWN: {
      if (sdl.key.windowID != windowId) return Event{};
      // Repeats of a held key are not filtered, so each one becomes another KeyDown.
      const auto key = VirtualKeyFor(sdl.key.keysym.sym);
      if (!key) return Event{};
      return Event{EventKind::KeyDown, *key, ShiftStateOf(sdl.key.keysym.mod)};
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (sdl.button.windowID != windowId || window == nullptr) return Event{};
      Event event =
          PointerEvent(sdl.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp,
                       window, sdl.button.x, sdl.button.y);
      event.button = ButtonOf(sdl.button.button);
      event.clicks = sdl.button.clicks;
      return event;
    }
    case SDL_MOUSEMOTION:
      if (sdl.motion.windowID != windowId || window == nullptr) return Event{};
      return PointerEvent(EventKind::MouseMove, window, sdl.motion.x, sdl.motion.y);
    case SDL_MOUSEWHEEL: {
      // Only the vertical wheel; a flipped one (natural scrolling) reports the other way round.
      if (sdl.wheel.windowID != windowId || sdl.wheel.y == 0) return Event{};
      Event event{EventKind::MouseWheel};
      event.wheelNotches =
          sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
      return event;
    }
    case SDL_DROPFILE:
      // No window check here: DropEvent has to free the path whichever window the drop names.
      return DropEvent(sdl.drop, windowId);
    default:
      return Event{};
  }
}

}  // namespace platform::sdl
