// Draws the program's icon (icon_drawing.h) at one size and writes it as a PNG for the icon
// theme, or as a C++ source that defines the window's icon (window_icon.h) for the viewer to
// carry: the menu and the window show the same drawing. "maskable" draws it for a launcher that
// cuts its icons to a shape of its own (the page's manifest).
// Usage: make_icon <texture1.bmp> <size in pixels> <output.png | output.cpp> [maskable]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/bitmap.h"
#include "desktop/icon_drawing.h"
#include "desktop/png_writer.h"

namespace {

// The pixels as window_icon.h declares them, sixteen bytes a line.
std::string SourceFile(int size, std::span<const std::uint8_t> rgba) {
  std::string text =
      "// Written by make_icon from the bundled picture: the window's icon, drawn as the menu's "
      "are.\n#include \"desktop/window_icon.h\"\n\nnamespace icon {\n\nnamespace {\n"
      "const std::uint8_t kRgba[] = {";
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    text += i % 16 == 0 ? "\n   " : "";
    text += " " + std::to_string(rgba[i]) + ",";
  }
  text += "\n};\n}  // namespace\n\nWindowIcon TheWindowIcon() { return {" + std::to_string(size) +
          ", kRgba}; }\n\n}  // namespace icon\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool maskable = argc == 5 && std::string_view(argv[4]) == "maskable";
  if (argc != 4 && !maskable) {
    std::fprintf(stderr,
                 "usage: make_icon <texture1.bmp> <size> <output.png | output.cpp> [maskable]\n");
    return 2;
  }
  bitmap::TBitmap picture;
  if (const auto error = picture.LoadFromFile(argv[1]); error != bitmap::BitmapError::None) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[1], bitmap::Describe(error));
    return 1;
  }
  const int size = std::atoi(argv[2]);
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "make_icon: size must be 1 to 1024, not %s\n", argv[2]);
    return 2;
  }
  const std::vector<std::uint8_t> rgba = icon::DrawIcon(picture, size, maskable);
  const std::string_view output = argv[3];
  std::ofstream out(argv[3], std::ios::binary);
  if (output.ends_with(".cpp")) {
    out << SourceFile(size, rgba);
  } else {
    const auto png = icon::EncodePng(size, size, rgba);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  if (!out.flush()) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
