// The video driver choice on Linux, where X11 and Wayland both may answer: reads the environment
// and asks the Wayland compositor, with one registry round-trip, whether it offers an input seat.
// The only code that speaks to libwayland-client; SDL does the rest.
#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "sdl/video_driver.h"

namespace platform::sdl {

namespace {

struct Globals {
  bool seat = false;
  bool compositor = false;
};

void OnGlobal(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
              std::uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  const std::string_view offered = interface;
  if (offered == "wl_seat") globals->seat = true;
  if (offered == "wl_compositor") globals->compositor = true;
}

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener{.global = OnGlobal, .global_remove = OnGlobalRemove};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::optional<std::string> WaylandUnusable() {
  const char* named = std::getenv("WAYLAND_DISPLAY");
  const std::string socket = named != nullptr && *named != '\0' ? named : "wayland-0";
  // Without a runtime folder only an absolute socket path can be reached; spare libwayland's
  // complaint on standard error.
  if (!IsSet("XDG_RUNTIME_DIR") && !socket.starts_with('/')) {
    return "no Wayland compositor: XDG_RUNTIME_DIR is not set";
  }
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return "no Wayland compositor answers at '" + socket + "'";
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return "the Wayland compositor at '" + socket + "' did not answer";
  if (!globals.compositor) return "the Wayland compositor at '" + socket + "' offers no surfaces";
  if (!globals.seat) {
    return "the Wayland compositor at '" + socket +
           "' has no input seat (no keyboard or pointer), which SDL cannot do without";
  }
  return std::nullopt;
}

}  // namespace

DriverChoice ChooseVideoDriverForThisSystem() {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  const DriverEnvironment environment{
      .requested = requested != nullptr ? std::optional<std::string>(requested) : std::nullopt,
      .hasX11Display = IsSet("DISPLAY"),
      .hasWaylandDisplay = IsSet("WAYLAND_DISPLAY"),
  };
  return ChooseVideoDriver(environment, WaylandUnusable);
}

}  // namespace platform::sdl
