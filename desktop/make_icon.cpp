// Draws the program's icon (icon_drawing.h) and writes it as a PNG for the icon theme, at several
// sizes as one Windows icon (.ico) of PNG images, or as a C++ source that defines the window's
// icon (window_icon.h) for the viewer to carry: the menu, the executable and the window show the
// same drawing. "maskable" draws it for a launcher that cuts its icons to a shape of its own (the
// page's manifest).
// Usage: make_icon <texture1.bmp> <size in pixels> <output.png | output.cpp> [maskable]
//        make_icon <texture1.bmp> <size in pixels>... <output.ico>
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
#include "desktop/ico_writer.h"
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
  const int last = maskable ? argc - 2 : argc - 1;  // the output's place
  const std::string_view output = argc >= 4 ? argv[last] : "";
  const bool ico = output.ends_with(".ico");
  if (argc < 4 || (last > 3 && !ico) || (maskable && ico)) {
    std::fprintf(stderr,
                 "usage: make_icon <texture1.bmp> <size> <output.png | output.cpp> [maskable]\n"
                 "       make_icon <texture1.bmp> <size>... <output.ico>\n");
    return 2;
  }
  bitmap::TBitmap picture;
  if (const auto error = picture.LoadFromFile(argv[1]); error != bitmap::BitmapError::None) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[1], bitmap::Describe(error));
    return 1;
  }
  // An ICO's directory holds sides up to 256.
  const int largest = ico ? 256 : 1024;
  std::vector<int> sizes;
  sizes.reserve(static_cast<std::size_t>(last - 2));
  for (int i = 2; i < last; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > largest) {
      std::fprintf(stderr, "make_icon: size must be 1 to %d, not %s\n", largest, argv[i]);
      return 2;
    }
    sizes.push_back(size);
  }
  std::string bytes;
  if (ico) {
    std::vector<icon::IcoImage> images;
    images.reserve(sizes.size());
    for (const int size : sizes) {
      images.push_back({size, icon::EncodePng(size, size, icon::DrawIcon(picture, size))});
    }
    const auto packed = icon::EncodeIco(images);
    bytes.assign(packed.begin(), packed.end());
  } else {
    const int size = sizes.front();
    const std::vector<std::uint8_t> rgba = icon::DrawIcon(picture, size, maskable);
    if (output.ends_with(".cpp")) {
      bytes = SourceFile(size, rgba);
    } else {
      const auto png = icon::EncodePng(size, size, rgba);
      bytes.assign(png.begin(), png.end());
    }
  }
  std::ofstream out(argv[last], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[last]);
    return 1;
  }
  return 0;
}
