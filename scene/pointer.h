// The pointer's controls: a drag with the left button turns the cube, the wheel moves it nearer
// and farther as Page Up and Page Down do. The spin rates stay the keys' alone.
#pragma once

#include "scene/scene_state.h"

namespace scene {

// How far the cube turns for each pixel the pointer moves while dragging.
inline constexpr float kDegreesPerPixel = 0.5f;

// One drag of the left button: where the pointer was last seen while the button is held.
class CubeDrag {
 public:
  void Begin(int x, int y);
  // Turns the cube by the motion since the last point, so that its near face follows the
  // pointer: rightwards about y, downwards about x. Nothing while no drag has begun.
  void MoveTo(SceneState& state, int x, int y);
  void End() { dragging_ = false; }
  bool Dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  int lastX_ = 0;
  int lastY_ = 0;
};

// Each notch turned away from the user acts as one Page Up (nearer), each towards as one Page Down.
void ApplyWheel(SceneState& state, int notches);

}  // namespace scene
