// A picture the user chose, made into the cube's texture: read with the bitmap reader (BMP) or a
// well-kept decoder (PNG, JPEG, GIF, TGA), then scaled whole into a 256x256 image, proportions
// kept, centred on white. No window system, no OpenGL: the desktop, a drop or the page's chooser
// all come through FitPicture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace picture {

inline constexpr int kFittedSize = 256;  // texels on a side
// Larger pictures are refused before anything is decoded, so a small file that claims a huge size
// cannot take the machine's memory.
inline constexpr int kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = std::int64_t{64} * 1024 * 1024;  // 8192 x 8192
// The whole file is held while it is decoded.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{256} * 1024 * 1024;

enum class PictureError {
  None,
  CannotOpen,     // missing, a directory, not readable, or a read failed
  Empty,          // a file of no bytes
  NoPixels,       // a picture zero pixels wide or high
  FileTooLarge,   // more than kMaxFileBytes
  UnknownFormat,  // none of the formats the viewer reads
  Damaged,        // a known format, but cut short or corrupt
  TooLarge,       // more than kMaxSide a side or kMaxPixels in all
  OutOfMemory,
  Bitmap,  // the bitmap reader refused it; `reason` is its own
};

struct FittedPicture {
  PictureError error = PictureError::None;
  std::string reason;  // in words, for the user; empty without an error
  // kFittedSize x kFittedSize pixels of red, green, blue, row 0 at the top as the picture stands;
  // empty after an error.
  std::vector<std::uint8_t> rgb;
};

// Decodes a whole file held in memory and fits it: scaled with area averaging to the largest size
// that keeps its proportions within kFittedSize square, centred, white around it; transparency is
// laid over white.
FittedPicture FitPicture(std::span<const std::uint8_t> file);

// The same from a file: only regular files are read, and none larger than kMaxFileBytes.
FittedPicture ReadPicture(const std::string& path);

}  // namespace picture
