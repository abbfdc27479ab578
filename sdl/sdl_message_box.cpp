// One modal message through whatever can show it; see sdl_message_box.h.
#include "sdl/sdl_message_box.h"

#include <SDL.h>

#include <cstdint>
#include <string>

#include "sdl/ending_signals.h"

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#endif

namespace platform::sdl {

namespace {

#ifndef _WIN32
// One message as a zenity dialog of our own, with one OK button; true once it has been answered.
// SDL 2.26 (Debian 12) hands an unowned box that its X11 driver cannot draw (no X core fonts) to
// zenity; SDL 2.32 (Debian 13) asks zenity only while its Wayland driver is the one in use, so on
// X11 the viewer asks it itself.
bool ShowZenityBox(std::uint32_t flags, const std::string& text, const std::string& caption) {
  const std::string title = "--title=" + caption;
  const std::string body = "--text=" + text;
  const char* kind = (flags & SDL_MESSAGEBOX_ERROR) != 0     ? "--error"
                     : (flags & SDL_MESSAGEBOX_WARNING) != 0 ? "--warning"
                                                             : "--info";
  std::array<const char*, 7> argv{
      "zenity", kind, title.c_str(), body.c_str(), "--no-markup", "--ok-label=OK", nullptr};
  pid_t pid = 0;
  const bool started = StartUnlessEnding([&] {
    return posix_spawnp(&pid, "zenity", nullptr, nullptr, const_cast<char* const*>(argv.data()),
                        environ) == 0;
  });
  if (!started) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // 0: OK; 1: the dialog closed another way (its close box, Escape). Anything else: no dialog.
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}
#endif

}  // namespace

bool ShowMessageBox(std::uint32_t flags, const std::string& text, const std::string& caption,
                    SDL_Window* owner, std::string& why) {
  // Each way of showing it blocks until it is answered, and a signal does not bring it back.
  const EndAtOnceWhileBlocked blocked;
  const SDL_MessageBoxButtonData ok{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  // An owner that is not on screen would only hide the box; unowned, it stands on its own.
  if (owner != nullptr && (SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN) == 0) owner = nullptr;
  SDL_MessageBoxData box{flags, owner, caption.c_str(), text.c_str(), 1, &ok, nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) == 0) return true;
  // An owned box can only be drawn by the owner's window system; unowned, SDL also tries a dialog
  // program (zenity), which needs none of the X core fonts that its own X11 box draws with.
  if (box.window != nullptr) {
    box.window = nullptr;
    if (SDL_ShowMessageBox(&box, &pressed) == 0) return true;
  }
  why = SDL_GetError();
#ifndef _WIN32
  if (ShowZenityBox(flags, text, caption)) return true;
#endif
  return false;
}

}  // namespace platform::sdl
