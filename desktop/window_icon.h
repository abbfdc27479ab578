// The window's icon: the program's icon (icon_drawing.h) drawn at build time into the build tree
// (make_icon writes window_icon.cpp there), so the window shows what the menu shows. The
// Windows build carries none: there the window takes the executable's own icon resource.
#pragma once

#include <cstdint>
#include <span>

namespace icon {

// Square, `size` pixels a side, RGBA (alpha not premultiplied), rows top-down; size 0 and no
// pixels where the program carries none.
struct WindowIcon {
  int size = 0;
  std::span<const std::uint8_t> rgba;
};

WindowIcon TheWindowIcon();

}  // namespace icon
