// The chooser on Linux; see system_file_dialog.h. The desktop portal first: it serves GNOME, KDE,
// sandboxes and plain window managers alike (through xdg-desktop-portal-gtk) and shows the file
// chooser people know from their other programs. Where none answers, zenity's.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <span>
#include <string>

#include "sdl/portal_file_chooser.h"
#include "sdl/system_file_dialog.h"
#include "sdl/zenity_file_chooser.h"

namespace platform::sdl {

namespace {

// The portal's name for the window the chooser is modal to. On X11 its XID. A Wayland surface
// would need a handle exported through xdg-foreign, which SDL 2 does not make: there the
// chooser stands on its own, as it does with no owner.
std::string PortalParent(SDL_Window* owner) {
  if (owner == nullptr) return {};
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(owner, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
  char parent[32];
  std::snprintf(parent, sizeof parent, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
  return parent;
}

}  // namespace

FileChoice ChooseFileWithSystemDialog(SDL_Window* owner, const std::string& title,
                                      std::span<const FileKind> kinds) {
  const PortalAnswer portal = ChooseFileWithPortal(PortalParent(owner), title, kinds);
  if (portal.answered) return portal.choice;
  FileChoice zenity = ChooseFileWithZenity(title, kinds);
  if (zenity.outcome == ChoiceOutcome::Unavailable) {
    zenity.why = "no file chooser could be shown: " + portal.whyNot + ", and " + zenity.why;
  }
  return zenity;
}

}  // namespace platform::sdl
