// A picture the user chose, made into the cube's texture: read with the bitmap reader (BMP) or, on
// the desktops, each format's reference library (JPEG, PNG, WebP, GIF, HEIC, AVIF), decoded at the
// smallest size that still covers the texture and averaged down into a 256x256 image, proportions
// kept, centred on white. No window system, no OpenGL: the desktop, a drop or the page's chooser
// all come through FitPicture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "texture/texture_square.h"

namespace picture {

inline constexpr int kFittedSize = texture::kSide;  // the texture's square
// The most pixels on a side, in any format; each format's limits are its row's (formats.h).
inline constexpr int kMaxSide = 65535;

enum class PictureError {
  None,
  CannotOpen,     // missing, a directory, not readable, or a read failed
  Empty,          // a file of no bytes
  NoPixels,       // a picture zero pixels wide or high
  UnknownFormat,  // none of the formats the viewer reads
  Damaged,        // a known format, but cut short or corrupt
  TooLarge,       // more than kMaxSide a side or its format's limit in pixels (formats.h)
  OutOfMemory,
  // a progressive JPEG whose coefficients would take more than its row's bufferBytes
  TooLargeToBuffer,
  Bitmap,          // the bitmap reader refused it; `reason` is its own
  LibraryMissing,  // a HEIC or AVIF, and libheif is not installed (it is opened when one comes)
  // an animation whose canvas (and file, for a WebP) would take more than kAnimationBytes
  TooLargeToAnimate,
};

struct FittedPicture {
  PictureError error = PictureError::None;
  std::string reason;  // in words, for the user; empty without an error
  // kFittedSize x kFittedSize pixels of red, green, blue, row 0 at the top as the picture stands;
  // empty after an error.
  std::vector<std::uint8_t> rgb;
};

// Decodes a file held in memory and fits it: scaled with area averaging to the largest size
// that keeps its proportions within kFittedSize square, centred, white around it; transparency is
// laid over white. The fitted picture is converted from the colours the file describes to
// `display`'s, the display's ICC profile (empty, or one that cannot be trusted: sRGB).
FittedPicture FitPicture(std::span<const std::uint8_t> file,
                         std::span<const std::uint8_t> display = {});

// The same from a file, read in pieces as it is decoded: only regular files are read.
FittedPicture ReadPicture(const std::string& path, std::span<const std::uint8_t> display = {});

// A fitted picture's pixels as the whole texture they are; std::logic_error for one that holds
// none (after an error).
texture::Texels WholeTexture(const FittedPicture& fitted);

}  // namespace picture
