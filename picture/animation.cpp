// An animation's frames, fitted one at a time as the viewer asks for them; see animation.h.
#include "picture/animation.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>
#if !defined(__EMSCRIPTEN__)
#include <future>
#endif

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

#if !defined(__EMSCRIPTEN__)
// Decodes one frame ahead on a thread of its own, so that the frame loop only takes a frame that
// is ready when it falls due: decoding and fitting a frame take several times what its upload
// does. At most one frame waits beside the one shown; nothing more is decoded until it is taken.
// The decoder is used by one thread at a time: the one decoding the next frame, or (before that
// is started and after it is taken) the caller.
class AheadAnimation final : public Animation {
 public:
  explicit AheadAnimation(std::unique_ptr<PlayingAnimation> animation)
      : animation_(std::move(animation)), plays_(animation_->Plays()) {
    DecodeNext();
  }
  // The thread's frame is waited for before the decoder goes.
  ~AheadAnimation() override {
    if (next_.valid()) next_.wait();
  }
  AheadAnimation(const AheadAnimation&) = delete;
  AheadAnimation& operator=(const AheadAnimation&) = delete;

  int Plays() const override { return plays_; }

  bool Next(AnimationFrame& frame) override {
    if (!next_.valid()) return false;  // over
    Decoded decoded = next_.get();     // the decoder's exception, if it threw, comes out here
    frame = std::move(decoded.frame);
    if (decoded.more) DecodeNext();
    return decoded.more;
  }

 private:
  struct Decoded {
    AnimationFrame frame;
    bool more = false;
  };

  void DecodeNext() {
    next_ = std::async(std::launch::async, [animation = animation_.get()] {
      Decoded decoded;
      decoded.more = animation->Next(decoded.frame);
      return decoded;
    });
  }

  std::unique_ptr<PlayingAnimation> animation_;
  int plays_;  // fixed when the file is opened, read without waiting for the thread
  std::future<Decoded> next_;
};
#endif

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
#if defined(__EMSCRIPTEN__)
  // The page has no threads, and its animations come from the browser's decoder, not these: a
  // frame here is decoded when it falls due.
  return {std::move(first.picture), first.milliseconds, std::move(animation)};
#else
  return {std::move(first.picture), first.milliseconds,
          std::make_unique<AheadAnimation>(std::move(animation))};
#endif
}

}  // namespace picture::detail
