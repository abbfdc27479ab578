// The animation's clock and its frames' uploads; see playback.h.
#include "scene/playback.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "picture/animation.h"
#include "picture/picture.h"
#include "scene/textures.h"

namespace scene {

void Playback::Start(std::unique_ptr<picture::Animation> animation, int firstMilliseconds) {
  animation_ = std::move(animation);
  shown_ = {};
  behind_ = {};  // the first frame is in all three
  standsFor_ = firstMilliseconds;
  stood_ = 0;
  paused_ = true;
  framesAfterFirst_ = 0;
}

void Playback::Advance(SceneState& state, std::uint64_t now) {
  if (!animation_) return;
  if (paused_) {
    paused_ = false;
    lastNow_ = now;
    return;
  }
  stood_ += now - std::min(now, lastNow_);
  lastNow_ = now;
  if (stood_ < static_cast<std::uint64_t>(standsFor_) || !animation_->Ready()) return;
  picture::AnimationFrame frame;
  if (!animation_->Next(frame)) {
    animation_.reset();  // over: the last frame stays
    return;
  }
  shown_ = std::move(frame.picture);
  behind_.fill(true);
  CatchUp(state);
  ++framesAfterFirst_;
  // Time over the frame's due counts for the next, but never so much that it is skipped.
  stood_ = std::min(stood_ - static_cast<std::uint64_t>(standsFor_),
                    static_cast<std::uint64_t>(frame.milliseconds) / 2);
  standsFor_ = frame.milliseconds;
}

void Playback::CatchUp(SceneState& state) {
  const auto filter = static_cast<std::size_t>(state.filterIndex);
  if (!behind_.at(filter)) return;
  UploadFittedPictureTo(state, filter, picture::WholeTexture(shown_));
  behind_.at(filter) = false;
}

}  // namespace scene
