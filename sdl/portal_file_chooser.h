// The desktop portal's file chooser (org.freedesktop.portal.FileChooser) over the session bus,
// through libdbus-1. Pairs with system_file_dialog_linux.cpp, which falls back to what the desktop
// has when no portal answers; file_uri.h turns the portal's answer into a path.
#pragma once

#include <span>
#include <string>

#include "platform/platform.h"

namespace platform::sdl {

struct PortalAnswer {
  // False when no portal answered (no session bus, no portal service or no FileChooser on it, an
  // error in place of a reply): the caller tries something else, and `whyNot` says what failed.
  bool answered = false;
  FileChoice choice;  // answered: the user's answer
  std::string whyNot;
};

// Asks the portal for one file of `kinds` and waits for the user's answer. `parentWindow` is the
// portal's name for the window it is modal to ("x11:<XID in hex>"), or empty for none.
PortalAnswer ChooseFileWithPortal(const std::string& parentWindow, const std::string& title,
                                  std::span<const FileKind> kinds);

}  // namespace platform::sdl
