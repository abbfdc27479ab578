// The desktop's own file chooser, as the SDL backend opens it: on Linux the desktop portal's
// (org.freedesktop.portal.FileChooser over the session bus) or what the desktop has where no
// portal answers; on Windows the system's IFileOpenDialog. Each system has a file of its own.
#pragma once

#include <span>
#include <string>

#include "platform/platform.h"

struct SDL_Window;

namespace platform::sdl {

// Shows the chooser for `owner` (null: unowned), titled `title`, offering `kinds`, and blocks
// until the user answers it.
FileChoice ChooseFileWithSystemDialog(SDL_Window* owner, const std::string& title,
                                      std::span<const FileKind> kinds);

}  // namespace platform::sdl
