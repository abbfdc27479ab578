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
// A file claiming more than its format's limit is refused before anything is decoded. Where memory
// does not grow with the picture, the limit is what a decode may cost in time, two or three
// seconds at most: a JPEG decoded at 1/8 of its size costs the least a pixel, so every photo a
// phone takes (200 megapixels, 16320x12240) is within its limit; a PNG, a GIF or a lossy WebP
// costs several times more. Pictures their readers hold whole (a BMP in the bitmap reader; a
// HEIC or AVIF, which libheif hands over whole, about 10 bytes a pixel at the peak; a WebP with
// transparency or without loss, which libwebp keeps whole while it decodes) are held to less,
// the 48 megapixels of a phone's largest HEIC and more.
inline constexpr int kMaxSide = 65535;
inline constexpr std::int64_t kMaxPixels = std::int64_t{256} * 1024 * 1024;  // JPEG: 16384 x 16384
inline constexpr std::int64_t kMaxStreamedPixels = std::int64_t{128} * 1024 * 1024;
inline constexpr std::int64_t kMaxWholePixels = std::int64_t{64} * 1024 * 1024;  // 8192 x 8192
// A progressive JPEG is refined scan by scan: its library holds every coefficient until the last,
// two bytes a sample (about 32 megapixels of a photo's 4:2:0), whatever size it is decoded at.
inline constexpr std::int64_t kMaxProgressiveBytes = std::int64_t{96} << 20;

enum class PictureError {
  None,
  CannotOpen,     // missing, a directory, not readable, or a read failed
  Empty,          // a file of no bytes
  NoPixels,       // a picture zero pixels wide or high
  UnknownFormat,  // none of the formats the viewer reads
  Damaged,        // a known format, but cut short or corrupt
  TooLarge,       // more than kMaxSide a side or its format's limit in pixels
  OutOfMemory,
  // a progressive JPEG whose coefficients would take more than kMaxProgressiveBytes
  TooLargeToBuffer,
  Bitmap,  // the bitmap reader refused it; `reason` is its own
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
// laid over white.
FittedPicture FitPicture(std::span<const std::uint8_t> file);

// The same from a file, read in pieces as it is decoded: only regular files are read.
FittedPicture ReadPicture(const std::string& path);

// A fitted picture's pixels as the whole texture they are; std::logic_error for one that holds
// none (after an error).
texture::Texels WholeTexture(const FittedPicture& fitted);

}  // namespace picture
