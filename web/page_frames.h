// A picture that moves on the page: the browser decodes its frames (page.js, with WebCodecs'
// ImageDecoder), one ahead of the one shown, each fitted as a still picture is and left as a BMP
// of the texture's square at kFramePath; the program's Playback plays them as it plays the
// desktop's, on its own clock.
#pragma once

#include "picture/animation.h"

namespace platform::web {

inline constexpr char kFramePath[] = "/chosen/frame";

class PageFrames final : public picture::Animation {
 public:
  // The frames of the page's file number `turn` (its count of files chosen).
  explicit PageFrames(int turn) : turn_(turn) {}
  // Tells the page to stop decoding, if this is still the file it decodes.
  ~PageFrames() override;
  PageFrames(const PageFrames&) = delete;
  PageFrames& operator=(const PageFrames&) = delete;

  // The page counts the plays, and says when they are over.
  int Plays() const override { return 0; }
  // The frame the page has ready, and the page asked for the one after it.
  bool Next(picture::AnimationFrame& frame) override;
  // The page has the next frame ready, or has said the plays are over.
  bool Ready() const override;

 private:
  int turn_;
};

}  // namespace platform::web
