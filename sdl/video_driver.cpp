// The video driver rule; see video_driver.h.
#include "sdl/video_driver.h"

#include <sstream>
#include <string>
#include <vector>

namespace platform::sdl {

namespace {

constexpr const char* kWayland = "wayland";

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  std::istringstream stream(list);
  for (std::string item; std::getline(stream, item, ',');) {
    // Empty items are skipped, so "x11,,wayland," gives two names and an input of commas alone
    // gives none.
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

std::string JoinList(const std::vector<std::string>& items) {
  std::string list;
  for (const auto& item : items) list += (list.empty() ? "" : ",") + item;
  return list;
}

DriverChoice Unusable(const std::string& why) {
  return DriverChoice{.drivers = "", .error = "cannot use the Wayland display: " + why};
}

}  // namespace

DriverChoice ChooseVideoDriver(const DriverEnvironment& environment,
                               const WaylandCheck& waylandUnusable) {
  if (environment.requested && !environment.requested->empty()) {
    std::vector<std::string> drivers = SplitList(*environment.requested);
    std::erase(drivers, kWayland);
    // Equal counts mean nothing was erased: "x11,kmsdrm" splits into two names and stays at two,
    // so the user's text passes on untouched and the display is not checked. "wayland,x11" drops
    // from two to one and goes on to the check.
    if (drivers.size() == SplitList(*environment.requested).size()) {
      return DriverChoice{.drivers = *environment.requested, .error = ""};
    }
    // Wayland is on the user's list: keep it there only if SDL can survive the display.
    if (const auto why = waylandUnusable()) {
      // With Wayland the only driver named, the reason is reported rather than a driver tried that
      // the user did not ask for; "wayland,x11" goes on as "x11".
      if (drivers.empty()) return Unusable(*why);
      return DriverChoice{.drivers = JoinList(drivers), .error = ""};
    }
    return DriverChoice{.drivers = *environment.requested, .error = ""};
  }
  // An X11 display settles the choice before the check is run, even where WAYLAND_DISPLAY is set
  // too.
  if (environment.hasX11Display) return DriverChoice{.drivers = "x11", .error = ""};
  // Without WAYLAND_DISPLAY, Wayland clients still look for the compositor's default socket.
  if (const auto why = waylandUnusable()) {
    if (environment.hasWaylandDisplay) return Unusable(*why);
    return DriverChoice{
        .drivers = "",
        .error = "no window system is reachable (is DISPLAY or WAYLAND_DISPLAY set?)"};
  }
  return DriverChoice{.drivers = kWayland, .error = ""};
}

}  // namespace platform::sdl
