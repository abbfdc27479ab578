// Which SDL video driver the viewer asks for, decided before SDL starts: X11 where a DISPLAY is
// there (so the stored placement holds, XWayland included), Wayland where only a Wayland display
// is, and whatever the user names in SDL_VIDEODRIVER. A Wayland display is checked first, because
// SDL crashes on a compositor without an input seat.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform::sdl {

struct DriverEnvironment {
  std::optional<std::string> requested;  // SDL_VIDEODRIVER, a comma-separated list
  bool hasX11Display = false;            // DISPLAY is set
  bool hasWaylandDisplay = false;        // WAYLAND_DISPLAY is set
};

struct DriverChoice {
  std::string drivers;  // for SDL's video driver hint; empty leaves the choice to SDL
  std::string error;    // why no driver can be used; empty when one can
};

// Says why the Wayland display cannot be used, or nothing when it can. Called at most once.
using WaylandCheck = std::function<std::optional<std::string>()>;

DriverChoice ChooseVideoDriver(const DriverEnvironment& environment,
                               const WaylandCheck& waylandUnusable);

// The choice for this process's environment and displays (Linux); SDL's own choice elsewhere.
DriverChoice ChooseVideoDriverForThisSystem();

}  // namespace platform::sdl
