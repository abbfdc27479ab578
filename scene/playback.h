// A picture that moves, played on the cube: each frame uploaded to the three filter textures when
// the last one has stood its time. Its clock is the caller's (milliseconds that never go back) and
// runs only while the caller advances it: paused, the frame stands as long as the pause lasts, and
// the animation goes on from where it stood. Once the file's plays are over the last frame stays.
#pragma once

#include <cstdint>
#include <memory>

#include "picture/animation.h"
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

 private:
  std::unique_ptr<picture::Animation> animation_;
  int standsFor_ = 0;        // how long the frame shown stands, ms
  std::uint64_t stood_ = 0;  // how long it has stood so far, ms
  std::uint64_t lastNow_ = 0;
  bool paused_ = true;  // the next Advance starts the clock
  int framesAfterFirst_ = 0;
};

}  // namespace scene
