// Writes the controls from the bindings' table for the texts that list them, at build time: the
// manual page's entries and the metainfo's list, each into a file that CMake puts into the .in
// file's placeholder; the Windows readme, its template's placeholder line replaced; and rewrites
// the README's controls table between its markers. The menu entry's MIME types come the same way
// from the formats' table (picture/formats.h).
// Usage: write_controls man|metainfo|mimetypes OUTPUT
//        write_controls windows-readme TEMPLATE OUTPUT
//        write_controls readme README.md
#include <cstdio>
#include <fstream>
#include <ios>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "desktop/controls_text.h"
#include "picture/formats.h"

namespace {

bool Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

std::optional<std::string> Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The menu entry's MimeType= value: the types of every format the Linux build reads.
std::string EntryMimeTypes() {
  std::string types;
  for (const picture::Format& format : picture::kFormatsOn<picture::kLinux>) {
    for (const std::string_view type : format.mimeTypes) types += std::string(type) + ";";
  }
  return types + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc != (mode == "windows-readme" ? 4 : 3)) {
    std::fprintf(stderr,
                 "usage: write_controls man|metainfo|mimetypes OUTPUT, windows-readme TEMPLATE "
                 "OUTPUT, or readme README.md\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  std::optional<std::string> text;
  if (mode == "man") {
    text = controls_text::ManualControls();
  } else if (mode == "metainfo") {
    text = controls_text::MetainfoControls();
  } else if (mode == "mimetypes") {
    text = EntryMimeTypes();
  } else if (mode == "windows-readme") {
    const std::optional<std::string> readme = Read(argv[2]);
    if (!readme) {
      std::fprintf(stderr, "write_controls: cannot read %s\n", argv[2]);
      return 1;
    }
    text = controls_text::WithWindowsReadmeControls(*readme);
    if (!text) {
      std::fprintf(stderr, "write_controls: %s has no line @TEXCUBE_CONTROLS@\n", argv[2]);
      return 1;
    }
  } else if (mode == "readme") {
    const std::optional<std::string> readme = Read(path);
    if (!readme) {
      std::fprintf(stderr, "write_controls: cannot read %s\n", path);
      return 1;
    }
    text = controls_text::WithReadmeSection(*readme);
    if (!text) {
      std::fprintf(stderr,
                   "write_controls: %s has no lines <!-- controls --> and <!-- /controls -->\n",
                   path);
      return 1;
    }
  } else {
    std::fprintf(stderr, "write_controls: unknown text '%s'\n", argv[1]);
    return 2;
  }
  if (!Write(path, *text)) {
    std::fprintf(stderr, "write_controls: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
