// A picture that moves, played on the cube: each frame uploaded to the texture of the filter in use
// when the last one has stood its time, and to another filter's when that filter comes into use
// (an upload is most of what a frame costs the frame loop, the mipmap chain being built on the
// CPU). Its clock is the caller's (milliseconds that never go back) and
// runs only while the caller advances it: paused, the frame stands as long as the pause lasts, and
// the animation goes on from where it stood. Once the file's plays are over the last frame stays.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "picture/animation.h"
#include "picture/picture.h"
#include "scene/scene_state.h"

namespace scene {

class Playback {
 public:
  // Plays `animation`, whose first frame is on the cube already and stands `firstMilliseconds`
  // from the next Advance; whatever played before is dropped. None: nothing plays.
  void Start(std::unique_ptr<picture::Animation> animation, int firstMilliseconds);
  bool Playing() const { return animation_ != nullptr; }
  // How many frames have followed the first since Start: which one stands, counting every play.
  int FramesAfterFirst() const { return framesAfterFirst_; }

  // At `now`: shows the next frame if the one shown has stood its time (one frame a call at
  // most, so that none is skipped however late the call).
  void Advance(SceneState& state, std::uint64_t now);
  // The clock stops until the next Advance, which counts from its own time.
  void Pause() { paused_ = true; }
  // Brings the texture of the filter in use (state.filterIndex) to the frame shown, if a frame
  // came while another filter was in use; for the filter just chosen, before the next draw.
  void CatchUp(SceneState& state);

 private:
  std::unique_ptr<picture::Animation> animation_;
  picture::FittedPicture shown_;     // the frame shown, while a filter's texture lags behind it
  std::array<bool, 3> behind_ = {};  // as textureIds: lags behind shown_
  int standsFor_ = 0;                // how long the frame shown stands, ms
  std::uint64_t stood_ = 0;          // how long it has stood so far, ms
  std::uint64_t lastNow_ = 0;
  bool paused_ = true;  // the next Advance starts the clock
  int framesAfterFirst_ = 0;
};

}  // namespace scene
