// The SDL backend under SDL's dummy video driver, which needs no display: windows exist, nothing
// is drawn, and the queue holds only the events a test pushes (and those the window's own calls
// queue).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace testing_support {

// SDL_VIDEODRIVER=dummy while it lives: the backend takes a driver the user named, headless or not.
// POSIX sets and removes it with setenv and unsetenv; Windows' C runtime with _putenv_s, where an
// empty value removes it.
class DummyVideoDriver {
 public:
#ifdef _WIN32
  DummyVideoDriver() { _putenv_s("SDL_VIDEODRIVER", "dummy"); }
  ~DummyVideoDriver() { _putenv_s("SDL_VIDEODRIVER", ""); }
#else
  DummyVideoDriver() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  ~DummyVideoDriver() { unsetenv("SDL_VIDEODRIVER"); }
#endif
  DummyVideoDriver(const DummyVideoDriver&) = delete;
  DummyVideoDriver& operator=(const DummyVideoDriver&) = delete;
};

// SDL numbers its windows; the backend keeps its window to itself, so find it by its title.
inline std::uint32_t WindowIdTitled(const std::string& title) {
  for (std::uint32_t id = 1; id < 64; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window != nullptr && title == SDL_GetWindowTitle(window)) return id;
  }
  return 0;
}

}  // namespace testing_support
