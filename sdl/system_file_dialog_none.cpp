// The chooser where the build has none for its system; see system_file_dialog.h.
#include <span>
#include <string>

#include "sdl/system_file_dialog.h"

namespace platform::sdl {

FileChoice ChooseFileWithSystemDialog(SDL_Window* /*owner*/, const std::string& /*title*/,
                                      std::span<const FileKind> /*kinds*/) {
  return FileChoice{.outcome = ChoiceOutcome::Unavailable,
                    .file = {},
                    .why =
                        "this build of the viewer has no file chooser; drop a picture on the "
                        "window instead"};
}

}  // namespace platform::sdl
