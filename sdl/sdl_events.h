// SDL's events as the platform's, for the program's one window: which window an event is for,
// keys through the key table, pointer positions in drawable pixels, the wheel's direction, drops.
// Pairs with sdl_platform.cpp, which takes the events from SDL's queue.
#pragma once

#include "platform/platform.h"

union SDL_Event;
struct SDL_Window;

namespace platform::sdl {

// A point given in the window's logical units, in the pixels of its drawable, which a
// high-density display has more of.
ClientPoint InDrawablePixels(ClientPoint logicalPoint, ClientSize logical, ClientSize drawable);

// `sdl` as the application sees it: Other for what it only needs to wake up for and for another
// window's events. A dropped file's path is SDL's copy, freed here.
Event Translate(const SDL_Event& sdl, SDL_Window* window);

}  // namespace platform::sdl
