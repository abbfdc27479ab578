// Windows BMP reader: decodes the top-left window of a .bmp file into colours the viewer
// can upload, without an image library and without holding more of the file than that window.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "texture/texture_square.h"

namespace bitmap {

class ByteSource;  // where the decoder reads bytes from: a file or memory (byte_source.h)

// A colour as 0x00BBGGRR: red in bits 0-7, green in 8-15, blue in 16-23.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return COLORREF{red} | (COLORREF{green} << 8) | (COLORREF{blue} << 16);
}

// What a position outside the image, or outside the decoded window, reads as.
inline constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;

// What a pixel inside the window reads as when the file never gives it a colour: rows cut
// short by the end of the file, pixels an RLE stream skips or leaves out, and palette
// indices past the end of the palette. Black, like a freshly created bitmap.
inline constexpr COLORREF kUnsetColor = MakeColor(0, 0, 0);

// Why a file was refused.
enum class BitmapError {
  None,
  CannotOpen,         // missing, a directory, not readable, or a read failed
  NotBitmap,          // does not begin with "BM"
  TruncatedHeader,    // file header, info header or the bit masks after it cut short
  TruncatedPalette,   // the file ends inside the palette
  UnsupportedHeader,  // info header size is none of 12, 40, 52, 56, 108, 124 or an OS/2 2.x size
  UnsupportedFormat,  // unknown compression or bit count, a compression that does not fit
                      // the bit count, or a top-down RLE image
  UnsupportedOs2Compression,  // OS/2 Huffman 1-D or RLE24: refused on purpose, too rare to keep
  BadMasks,        // colour masks zero, overlapping, not contiguous or wider than the pixel
  BadDimensions,   // width <= 0, or sizes too large to address
  BadPixelOffset,  // pixel data said to start inside the headers or past the end of file
  OutOfMemory,     // the requested window could not be allocated
};

const char* Describe(BitmapError error);

// What a V4 or V5 header says its numbers mean (its colour-space type and what goes with it), as
// written: the reader itself never converts a colour.
struct ColourSpace {
  enum class Kind {
    Unstated,    // no V4 or V5 header: sRGB, by convention
    Srgb,        // LCS_sRGB, or LCS_WINDOWS_COLOR_SPACE (the system's own, which is sRGB)
    Calibrated,  // LCS_CALIBRATED_RGB: `endpoints` and `gammas`
    Embedded,    // PROFILE_EMBEDDED: an ICC profile in the file, `profileSize` bytes at `profileAt`
    Linked,      // PROFILE_LINKED: the name of a profile file on the machine that wrote it
    Unknown,     // any other type
  };
  Kind kind = Kind::Unstated;
  // CIE XYZ of the red, green and blue endpoints (full strength of each), and each channel's
  // exponent from coded value to light.
  std::array<std::array<double, 3>, 3> endpoints{};
  std::array<double, 3> gammas{};
  std::uint64_t profileAt = 0;  // from the start of the file
  std::uint32_t profileSize = 0;
};

// The top-left corner of an image, decoded. Accepts 12, 40, 52, 56, 108 and 124 byte info
// headers and OS/2 2.x headers of 16 to 64 bytes; 1/2/4/8 bits with palettes, 16/32 bits plain
// or with bit masks (alpha masks too), 24 bits; RLE8 and RLE4; bottom-up and top-down rows.
//
// A zero-length file loads as an empty 0x0 image, and so does a valid header with height 0
// (Width() then reports the header's width). After a failed load the bitmap is empty.
class TBitmap {
 public:
  static constexpr int kDefaultWindow = texture::kSide;  // the texture's square

  // Reads the headers and palette of `path` and decodes only the top-left
  // windowWidth x windowHeight pixels (none if either is 0 or less). Plain rows outside the
  // window are never read; an RLE stream is read through, keeping only the window's pixels.
  // Memory use is bounded by the window and the palette, whatever size the header claims.
  BitmapError LoadFromFile(const std::string& path, int windowWidth = kDefaultWindow,
                           int windowHeight = kDefaultWindow);

  // The same decoding from a whole file already in memory.
  BitmapError LoadFromMemory(std::span<const std::uint8_t> file, int windowWidth = kDefaultWindow,
                             int windowHeight = kDefaultWindow);

  // The same decoding from a source already open, read from its first byte; a source that fails
  // a read loads nothing (CannotOpen). The source may be read again for another load.
  BitmapError LoadFromSource(ByteSource& source, int windowWidth = kDefaultWindow,
                             int windowHeight = kDefaultWindow);

  // The image's own size from its header, not the window's.
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Colour at (column from the left, row from the top); kInvalidColor outside the image or
  // outside the window that was decoded.
  COLORREF Pixel(int column, int row) const;

  // The decoded window, row by row from the top, Pixel's colours without the bounds check.
  std::span<const COLORREF> WindowPixels() const { return pixels_; }
  int WindowWidth() const { return windowWidth_; }
  int WindowHeight() const { return windowHeight_; }

  // What the header says about the colours; Unstated for an empty image or a failed load.
  const ColourSpace& Colours() const { return colours_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int windowWidth_ = 0;  // min(requested window, image)
  int windowHeight_ = 0;
  std::vector<COLORREF> pixels_;  // windowWidth_ x windowHeight_, row 0 at the top
  ColourSpace colours_;
};

}  // namespace bitmap
