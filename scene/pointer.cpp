// The pointer's controls; see pointer.h.
#include "scene/pointer.h"

#include "scene/bindings.h"

namespace scene {

void CubeDrag::Begin(int x, int y) {
  dragging_ = true;
  lastX_ = x;
  lastY_ = y;
}

void CubeDrag::MoveTo(SceneState& state, int x, int y) {
  if (!dragging_) return;
  // The cube turns about y after x (see DrawCube): a positive turn about y brings the near face
  // to the right, one about x brings it down, the way window rows count.
  state.angleY += static_cast<float>(x - lastX_) * kDegreesPerPixel;
  state.angleX += static_cast<float>(y - lastY_) * kDegreesPerPixel;
  lastX_ = x;
  lastY_ = y;
}

void ApplyWheel(SceneState& state, int notches) {
  // The wheel's rows name the keys' own handlers, once a notch, so that the wheel's steps are
  // Page Up's and Page Down's to the last bit.
  const Handler& away = GestureHandler(Input::WheelAway);
  const Handler& towards = GestureHandler(Input::WheelTowards);
  for (; notches > 0; --notches) away.act(state);
  for (; notches < 0; ++notches) towards.act(state);
}

}  // namespace scene
