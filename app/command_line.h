// The desktop viewer's command line, by the usual conventions: texcube [PICTURE], --choose,
// --help, --version, and "--" before a picture whose name starts with a dash.
#pragma once

#include <span>
#include <string>

namespace app {

struct CommandLine {
  enum class Action { Run, Help, Version, Wrong };
  Action action = Action::Run;
  std::string picture;  // Run: the picture named, or empty for texture1.bmp
  bool choose = false;  // Run: open the file chooser once the window shows (never with a picture)
  std::string wrong;    // Wrong: what is wrong, one line without the program's name
};

// `arguments` without the program's own name, in UTF-8.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

// What --help prints.
std::string Usage();

}  // namespace app
