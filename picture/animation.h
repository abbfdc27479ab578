// A picture that moves: an animated GIF or WebP, its frames decoded one at a time as they fall
// due, each composed at the canvas's size and then fitted as a still picture is (picture.h).
// Nothing holds more than the canvas and the frame being decoded; the file is read as it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "picture/picture.h"

namespace picture {

// The most memory an animation may take while it plays, its canvases and, for a WebP (which its
// library reads whole), the file's bytes; a larger animated GIF shows its first frame as a still
// picture, a larger animated WebP is refused.
inline constexpr std::int64_t kAnimationBytes = std::int64_t{32} << 20;

// One frame, fitted, and how long it stands.
struct AnimationFrame {
  FittedPicture picture;
  int milliseconds = 0;
};

class Animation {
 public:
  virtual ~Animation() = default;
  // How many times its frames play in all; 0: forever.
  virtual int Plays() const = 0;
  // The frame after the last one given, the first again after the last of a play; false once
  // the last play is over, or when the file can no longer be read: the last frame then stays.
  virtual bool Next(AnimationFrame& frame) = 0;
  // Whether Next can give its frame now; false while the frame is still on its way (decoded
  // elsewhere, as the page's are): the frame shown stands on until it comes.
  virtual bool Ready() const { return true; }
};

struct OpenedPicture {
  // The still picture, or the animation's first frame; the refusal otherwise.
  FittedPicture first;
  int firstMilliseconds = 0;             // how long the first frame stands
  std::unique_ptr<Animation> animation;  // the frames after the first; none for a still picture
};

// A file, still or moving: a still picture (texture1.bmp's BMP among them) as ReadPicture reads
// it; an animation keeps the file open and reads on from it. Every frame is converted to
// `display`'s colours as ReadPicture converts a still picture.
OpenedPicture OpenPicture(const std::string& path, std::span<const std::uint8_t> display = {});

// The same from bytes in memory, which must outlive the animation.
OpenedPicture OpenPicture(std::span<const std::uint8_t> file,
                          std::span<const std::uint8_t> display = {});

}  // namespace picture
