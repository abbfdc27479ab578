// A file chooser where no desktop portal answers: zenity's file selection, the dialog program
// the viewer's messages already fall back to (sdl_message_box.cpp). Pairs with
// system_file_dialog_linux.cpp, which asks the portal first.
#pragma once

#include <span>
#include <string>

#include "platform/platform.h"

namespace platform::sdl {

// Runs `zenity --file-selection` with one filter for all of `kinds` and one for each, and waits
// for its answer; Unavailable, saying why, when zenity cannot be run or fails.
FileChoice ChooseFileWithZenity(const std::string& title, std::span<const FileKind> kinds);

}  // namespace platform::sdl
