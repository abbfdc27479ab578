// Which way up a photo is meant to be seen: the orientation a camera records in a JPEG's Exif
// block, which the JPEG library leaves alone. Reads only that one field; decodes nothing.
#pragma once

#include <cstdint>
#include <span>

namespace picture {

// Exif's values: 1 as stored; 2 mirrored left to right; 3 turned half round; 4 mirrored top to
// bottom; 5 mirrored along the main diagonal; 6 to be turned a quarter clockwise; 7 mirrored
// along the other diagonal; 8 to be turned a quarter counter-clockwise.
using Orientation = int;
inline constexpr Orientation kAsStored = 1;

// The orientation an APP1 segment's contents record ("Exif", two zeros, then a TIFF structure),
// kAsStored when they record none (or are no Exif block).
Orientation ExifOrientation(std::span<const std::uint8_t> app1);

// Where the stored pixel (x, y) of a width x height picture is seen once it is the right way up.
void SeenAt(Orientation orientation, int width, int height, int x, int y, int& seenX, int& seenY);

// True when the picture is seen with width and height swapped.
inline bool SwapsSides(Orientation orientation) { return orientation >= 5; }

}  // namespace picture
