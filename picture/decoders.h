// The one interface every picture decoder keeps: it reads a file as a stream, checks the size the
// file declares, decodes at the smallest size its library offers that still covers the fitted
// size and averages what comes out into the fitted picture. Not for use outside picture/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bitmap/byte_source.h"
#include "picture/colour.h"
#include "picture/formats.h"
#include "picture/orientation.h"
#include "picture/picture.h"

namespace picture::detail {

// A picture averaged down (or up) to its fitted size, laid over white, not yet turned upright.
struct Shrunk {
  PictureError error = PictureError::None;
  int width = 0;  // the fitted size, as stored
  int height = 0;
  Orientation orientation = kAsStored;
  std::vector<std::uint8_t> rgb;  // width x height, 3 bytes a pixel, row 0 at the top
  Colour colour;                  // how the file says its numbers are meant; none: sRGB
};

inline Shrunk Refusal(PictureError error) { return Shrunk{error, 0, 0, kAsStored, {}, {}}; }

// None for a size within kMaxSide and the format's `maxPixels` (a row's limit, formats.h),
// otherwise NoPixels or TooLarge.
PictureError CheckSize(std::int64_t width, std::int64_t height, std::int64_t maxPixels);

// The largest width x height of the picture's proportions within the square, never 0.
void FittedSize(int width, int height, int& fittedWidth, int& fittedHeight);

// A file read from the front in pieces, never held whole: the decoders' one way to their bytes.
class Stream {
 public:
  explicit Stream(bitmap::ByteSource& source) : source_(source) {}

  // Up to out.size() bytes from the position on; fewer only at the end or after a read error.
  std::size_t Read(std::span<std::uint8_t> out) {
    const std::size_t read = source_.ReadAt(position_, out);
    position_ += read;
    return read;
  }
  std::uint64_t Position() const { return position_; }
  void Seek(std::uint64_t position) { position_ = position; }
  std::uint64_t Size() const { return source_.Size(); }
  bool Failed() const { return source_.Failed(); }

  // What a decoder's failure means once the stream is known: a read error is no damage.
  PictureError Damage() const {
    return Failed() ? PictureError::CannotOpen : PictureError::Damaged;
  }

 private:
  bitmap::ByteSource& source_;
  std::uint64_t position_ = 0;
};

// The most a decoder reads at a time.
inline constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// A format the desktop reads through its library: its row of the formats' table, which names it
// by its first bytes and gives its limits, and its decoder, which reads from the start of the
// stream.
// Formats that move have an animated decoder (animation_decoders.h) too, tried first.
struct Animated;
struct LibraryFormat {
  const Format* row;
  Shrunk (*decode)(Stream& stream, const Limits& limits);
  Animated (*animate)(Stream& stream, const Limits& limits) = nullptr;
};

// Every format but BMP that this build reads, in the table's order; none in the page, which
// decodes with the browser.
std::span<const LibraryFormat> LibraryFormats();

// A decoder's result fitted as the user sees it: converted to the display's colours, turned
// upright and placed on the white square; the refusal in words after an error.
FittedPicture Fitted(Shrunk& shrunk, std::span<const std::uint8_t> display);
FittedPicture Refused(PictureError error);

Shrunk DecodeJpeg(Stream& stream, const Limits& limits);
Shrunk DecodePng(Stream& stream, const Limits& limits);
Shrunk DecodeWebp(Stream& stream, const Limits& limits);
Shrunk DecodeGif(Stream& stream, const Limits& limits);
Shrunk DecodeHeif(Stream& stream, const Limits& limits);

}  // namespace picture::detail
