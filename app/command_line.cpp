// The desktop viewer's command line; see command_line.h.
#include "app/command_line.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "picture/formats.h"
#include "scene/bindings.h"

namespace app {

// Turns the words after the program's name into one CommandLine, and builds the text that --help
// prints. Words are read left to right, and help, version or a mistake returns at once with a
// fresh result, dropping whatever was gathered before. Only the clash of --choose with a picture
// waits for the end of the loop, since the two may come in either order. Usage joins fixed text
// with the format names and the bindings' table.
CommandLine ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine line;
  bool options = true;
  for (const std::string_view word : arguments) {
    if (options && word == "--") {
      // Only the first "--" ends the options; a second one is taken as a picture's name.
      options = false;
    } else if (options && word == "--help") {
      return CommandLine{.action = CommandLine::Action::Help};
    } else if (options && word == "--version") {
      return CommandLine{.action = CommandLine::Action::Version};
    } else if (options && word == "--choose") {
      line.choose = true;
    } else if (options && word.size() > 1 && word[0] == '-') {
      // A lone "-" has size 1, so it passes this test and counts as a picture's name.
      return CommandLine{.action = CommandLine::Action::Wrong,
                         .wrong = "unknown option '" + std::string(word) + "'"};
    } else if (!line.picture.empty()) {
      return CommandLine{.action = CommandLine::Action::Wrong,
                         .wrong = "one picture at most, but '" + std::string(word) + "' follows '" +
                                  line.picture + "'"};
    } else if (word.empty()) {
      // Refused because an empty picture already means "none named", both to the test above and to
      // the caller.
      return CommandLine{.action = CommandLine::Action::Wrong, .wrong = "an empty picture name"};
    } else {
      line.picture = word;
    }
  }
  // Each says what to show first: the picture named, or the one the chooser will give.
  if (line.choose && !line.picture.empty()) {
    return CommandLine{
        .action = CommandLine::Action::Wrong,
        .wrong = "--choose opens the file chooser in place of a picture named, but '" +
                 line.picture + "' is named too"};
  }
  return line;
}

namespace {

// The desktop's rows of the bindings' table, a line each; an input too long for its column has
// its words on a line of their own.
std::string Controls() {
  constexpr std::size_t kColumn = 17;
  std::string text;
  for (const scene::Binding& row : scene::Bindings()) {
    if (row.where == scene::Where::Page) continue;
    std::string line = "  " + std::string(row.said) + "  ";
    // The four spaces count too: an input of 13 bytes just fits 17, one of 14 gets its own line.
    if (line.size() > kColumn) {
      text += "  " + std::string(row.said) + "\n";
      line.clear();
    }
    // Pads only, as a longer line was cleared above; a cleared one becomes 17 blanks.
    line.resize(kColumn, ' ');
    text += line + std::string(row.does) + "\n";
  }
  return text;
}

}  // namespace

std::string Usage() {
  // The formats this build reads, the line broken after the third.
  std::string formats = picture::NamesOf(picture::FormatsOfThisBuild());
  // Each search starts just past the separator before it, and a failed one leaves the text
  // unbroken. "A, B, C, D" has them at 1, 4 and 7, and becomes "A, B, C," with D on the next line.
  if (std::size_t at = 0; (at = formats.find(", ")) != std::string::npos &&
                          (at = formats.find(", ", at + 2)) != std::string::npos &&
                          (at = formats.find(", ", at + 2)) != std::string::npos) {
    formats.replace(at, 2, ",\n");
  }
  return "Usage: texcube [PICTURE | --choose]\n"
         "Spin a textured cube with the keys or the pointer, or drop a picture on it.\n"
         "\n"
         "With no PICTURE, texture1.bmp is read from the current folder: its top-left 256x256\n"
         "pixels, a quarter turn on the cube's front face. A PICTURE named (" +
         formats +
         ") is shown whole and upright on the front face instead, scaled to\n"
         "fit; an animated GIF or WebP plays there, as often as its file says.\n"
         "\n"
         "  --choose   open a file chooser at start, to pick the picture to show\n"
         "  --help     show this help and exit\n"
         "  --version  show the name and version and exit\n"
         "\n"
         "Controls:\n" +
         Controls();
}

}  // namespace app
