// The program's icon: the cube seen from above a corner, its three visible faces wearing the
// bundled picture, on a transparent ground. make_icon draws the menu's icons with it and the
// window's icon (window_icon.h), so that both show one picture.
#pragma once

#include <cstdint>
#include <vector>

#include "bitmap/bitmap.h"

namespace icon {

// The icon at `size` x `size` pixels: 4 bytes a pixel (RGBA, alpha not premultiplied), rows
// top-down. `maskable`: for a launcher that cuts its icons to a shape of its own, on an opaque
// ground to the edges, the cube within the middle circle every such shape keeps (80% across).
std::vector<std::uint8_t> DrawIcon(const bitmap::TBitmap& picture, int size, bool maskable = false);

}  // namespace icon
