// An animation's frames, fitted one at a time as the viewer asks for them; see animation.h.
#include "picture/animation.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "picture/animation_decoders.h"
#include "picture/area_average.h"
#include "picture/decoders.h"

namespace picture::detail {

namespace {

// A composed frame fitted as a still picture of its size and colours would be.
FittedPicture FitFrame(const ComposedFrame& frame, const Colour& colour,
                       std::span<const std::uint8_t> display) {
  Shrunk shrunk;
  FittedSize(frame.width, frame.height, shrunk.width, shrunk.height);
  AreaAverage average(frame.width, frame.height, shrunk.width, shrunk.height);
  const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
  for (int y = 0; y < frame.height; ++y) {
    average.AddRow(y, frame.rgba + static_cast<std::size_t>(y) * rowBytes, 4);
  }
  shrunk.rgb = average.OverWhite();
  shrunk.colour = colour;
  return Fitted(shrunk, display);
}

class PlayingAnimation final : public Animation {
 public:
  PlayingAnimation(std::shared_ptr<void> keep, std::unique_ptr<Stream> stream,
                   std::unique_ptr<FrameDecoder> frames, std::span<const std::uint8_t> display)
      : keep_(std::move(keep)),
        stream_(std::move(stream)),
        frames_(std::move(frames)),
        display_(display.begin(), display.end()) {}

  int Plays() const override { return frames_->Plays(); }

  bool Next(AnimationFrame& frame) override {
    if (over_) return false;
    ComposedFrame composed;
    bool next = frames_->Next(composed);
    if (!next) {
      // The end of a play: the next from the start, unless that was the last or it had one frame.
      ++played_;
      const bool lastPlay = frames_->Plays() != 0 && played_ >= frames_->Plays();
      over_ = lastPlay || framesThisPlay_ <= 1 || !frames_->Rewind();
      framesThisPlay_ = 0;
      next = !over_ && frames_->Next(composed);
      if (!next) {
        over_ = true;
        return false;
      }
    }
    ++framesThisPlay_;
    try {
      frame.picture = FitFrame(composed, frames_->ColourOf(), display_);
    } catch (const std::bad_alloc&) {
      frame.picture = Refused(PictureError::OutOfMemory);
    }
    frame.milliseconds = composed.milliseconds;
    if (frame.picture.error != PictureError::None) over_ = true;
    return !over_;
  }

  // The first frame, which counts for the first play.
  bool First(AnimationFrame& frame) { return Next(frame); }

 private:
  std::shared_ptr<void> keep_;  // the source the stream reads
  std::unique_ptr<Stream> stream_;
  std::unique_ptr<FrameDecoder> frames_;
  std::vector<std::uint8_t> display_;  // the display's profile, for every frame
  int played_ = 0;
  int framesThisPlay_ = 0;
  bool over_ = false;
};

}  // namespace

OpenedPicture StartAnimation(std::shared_ptr<void> keep, std::unique_ptr<Stream> stream,
                             std::unique_ptr<FrameDecoder> frames,
                             std::span<const std::uint8_t> display) {
  auto animation = std::make_unique<PlayingAnimation>(std::move(keep), std::move(stream),
                                                      std::move(frames), display);
  AnimationFrame first;
  if (!animation->First(first)) {
    const PictureError error =
        first.picture.error != PictureError::None ? first.picture.error : PictureError::Damaged;
    return {Refused(error)};
  }
  return {std::move(first.picture), first.milliseconds, std::move(animation)};
}

}  // namespace picture::detail
