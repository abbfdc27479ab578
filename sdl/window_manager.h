// Whether the window system grants the full screen SDL asks for. On X11 SDL asks the window
// manager (_NET_WM_STATE_FULLSCREEN), and on a server with no manager, or one that does not
// follow the EWMH, nobody answers: the platform then fills the screen with the window itself.
#pragma once

struct SDL_Window;

namespace platform::sdl {

// False only on X11 with no running window manager that lists _NET_WM_STATE_FULLSCREEN among
// the states it supports; Wayland compositors and Windows always grant it.
bool WindowManagerGrantsFullScreen(SDL_Window* window);

}  // namespace platform::sdl
