// The animated formats' decoders: each composes its frames on a canvas of the file's own size,
// one frame a call, which the animation then fits as a still picture is fitted. Not for use
// outside picture/.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "picture/animation.h"
#include "picture/colour.h"
#include "picture/decoders.h"

namespace picture::detail {

// A frame as it is to be seen while it stands: the whole canvas, red, green, blue and alpha (not
// premultiplied), row 0 at the top.
struct ComposedFrame {
  const std::uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  int milliseconds = 0;
};

class FrameDecoder {
 public:
  virtual ~FrameDecoder() = default;
  // Composes the next frame; false past the last, or where the file ends or is damaged before
  // any of the next frame's pixels (a frame cut short is shown as far as it decodes, and is the
  // last).
  virtual bool Next(ComposedFrame& frame) = 0;
  // Back to before the first frame; false when the file cannot be read again.
  virtual bool Rewind() = 0;
  virtual int Plays() const = 0;  // 0: forever
  virtual const Colour& ColourOf() const = 0;
};

// A file's animation, if it is one: `frames` is empty for a still picture (which its still
// decoder reads from the start) and after a refusal.
struct Animated {
  PictureError error = PictureError::None;
  std::unique_ptr<FrameDecoder> frames;
};

Animated AnimateGif(Stream& stream, const Limits& limits);
Animated AnimateWebp(Stream& stream, const Limits& limits);

// What fitting a frame takes besides its canvas, whatever its size: the average's sums, the
// fitted squares (the one shown and the one decoded ahead) and the texels uploaded from it.
// Counted in every animation's kAnimationBytes.
inline constexpr std::int64_t kFittingBytes = std::int64_t{4} << 20;

// How long a frame the file gives `milliseconds` stands: as browsers show them, 10 ms or less
// (a GIF's 0 or 1 hundredth) is 100 ms.
constexpr int ShownFor(int milliseconds) { return milliseconds <= 10 ? 100 : milliseconds; }

// An animation from its decoder, its first frame fitted; the stream's source is kept open by the
// caller's `keep`. Its frames are converted to `display`'s colours (a copy is kept).
OpenedPicture StartAnimation(std::shared_ptr<void> keep, std::unique_ptr<Stream> stream,
                             std::unique_ptr<FrameDecoder> frames,
                             std::span<const std::uint8_t> display);

}  // namespace picture::detail
