// The EWMH window manager check on X11; see window_manager.h. A running manager names its own
// check window on the root (_NET_SUPPORTING_WM_CHECK), and that window names itself: a name left
// behind by a manager that has gone points nowhere, or elsewhere.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <span>

#include "sdl/window_manager.h"

namespace platform::sdl {

namespace {

// A window left behind is a BadWindow, which Xlib's default handler ends the process for.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// The 32-bit values of `window`'s `property` of `type`; empty where it has none (or has gone).
template <typename Use>
void WithProperty(Display* display, Window window, const char* property, Atom type,
                  const Use& use) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const bool read =
      XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False,
                         type, &actualType, &format, &count, &left, &data) == Success;
  if (read && data != nullptr && actualType == type && format == 32) {
    // Xlib hands 32-bit values as longs.
    use(std::span<const unsigned long>(reinterpret_cast<const unsigned long*>(data), count));
  }
  if (data != nullptr) XFree(data);
}

Window CheckWindowOf(Display* display, Window window) {
  Window named = None;
  WithProperty(display, window, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW,
               [&](std::span<const unsigned long> values) {
                 if (!values.empty()) named = values[0];
               });
  return named;
}

}  // namespace

bool WindowManagerGrantsFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return true;
  const Window root = attributes.root;

  XSync(display, False);
  auto* const previous = XSetErrorHandler(IgnoreError);
  const Window check = CheckWindowOf(display, root);
  const bool running = check != None && CheckWindowOf(display, check) == check;
  bool fullScreen = false;
  if (running) {
    const auto wanted = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    WithProperty(display, root, "_NET_SUPPORTED", XA_ATOM,
                 [&](std::span<const unsigned long> atoms) {
                   for (const unsigned long atom : atoms) fullScreen = fullScreen || atom == wanted;
                 });
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  return running && fullScreen;
}

}  // namespace platform::sdl
