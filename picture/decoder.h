// The picture decoder and resizer the viewer is built with, behind a few calls, so that only
// decoder.cpp sees their headers. Not for use outside picture/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace picture::detail {

// The size a PNG, JPEG, GIF or TGA file declares, read from its header alone; false when no
// format reads it, or for a file the decoder would get wrong (decoder_checks.h).
bool ReadDimensions(std::span<const std::uint8_t> file, int& width, int& height);

struct FreeDecoded {
  void operator()(std::uint8_t* pixels) const;
};
using DecodedPixels = std::unique_ptr<std::uint8_t, FreeDecoded>;

// The whole picture (a GIF's first frame) as 4 bytes a pixel, red, green, blue, alpha, rows
// top-down; null when it cannot be decoded. `outOfMemory` tells that case apart. Only for a file
// ReadDimensions has read: `width` and `height` come in as it gave them (they bound the decoder's
// allocations) and go out as decoded.
// The most one allocation of the decoder may take while it decodes a picture of that size: a
// stream that needs more is damage, refused rather than followed into gigabytes.
std::size_t DecodingAllocationLimit(int width, int height);

DecodedPixels DecodeRgba(std::span<const std::uint8_t> file, int& width, int& height,
                         bool& outOfMemory);

// Scales 4-byte pixels with a box filter (area averaging when shrinking). With `hasAlpha` the
// fourth byte weighs the colours and comes out unpremultiplied; without, it is ignored.
bool ResizeBox(const std::uint8_t* in, int inWidth, int inHeight, bool hasAlpha, std::uint8_t* out,
               int outWidth, int outHeight);

}  // namespace picture::detail
