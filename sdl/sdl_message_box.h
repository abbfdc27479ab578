// One modal message with one OK button, through whatever can show it here: SDL's own box (owned by
// the window while that is on screen), the same unowned (which SDL may hand to a dialog program),
// then a zenity dialog of our own. Pairs with sdl_platform.cpp, which echoes each message first.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace platform::sdl {

// `flags` are SDL's message box flags (error, warning, information). True once the message has
// been shown and answered; false when nothing could show it, with SDL's reason in `why`.
bool ShowMessageBox(std::uint32_t flags, const std::string& text, const std::string& caption,
                    SDL_Window* owner, std::string& why);

}  // namespace platform::sdl
