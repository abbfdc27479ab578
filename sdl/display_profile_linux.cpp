// The display profile on Linux; see display_profile.h. Under X11, the "ICC Profiles in X"
// convention: the profile of the first monitor is the root window's _ICC_PROFILE property
// (CARDINAL, 8 bits a item), of monitor n its _ICC_PROFILE_n, set by the desktop's colour manager.
// Monitors are counted as SDL counts its displays. Wayland publishes no profile to clients:
// there the viewer has none.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdl/display_profile.h"

namespace platform::sdl {

namespace {

struct FreeX {
  void operator()(unsigned char* data) const { XFree(data); }
};

// The property's name for SDL's display `index`.
std::string PropertyName(int index) {
  return index <= 0 ? "_ICC_PROFILE" : "_ICC_PROFILE_" + std::to_string(index);
}

}  // namespace

std::vector<std::uint8_t> DisplayProfileOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return {};
  }
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return {};
  // An atom no one has made names no property: asking must not make it.
  const Atom name =
      XInternAtom(display, PropertyName(SDL_GetWindowDisplayIndex(window)).c_str(), True);
  if (name == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units.
  const int status = XGetWindowProperty(display, attributes.root, name, 0,
                                        static_cast<long>(kMostDisplayProfileBytes / 4), False,
                                        XA_CARDINAL, &type, &format, &items, &left, &data);
  const std::unique_ptr<unsigned char, FreeX> held(data);
  if (status != Success || data == nullptr || type != XA_CARDINAL || format != 8 || left != 0) {
    return {};
  }
  return {data, data + items};
}

}  // namespace platform::sdl
