// The keys' handlers, and the dispatch of a key through the bindings' table.
#include "scene/controls.h"

#include <GL/gl.h>

#include <cstdint>

#include "scene/gl_variant.h"

namespace scene {

namespace {

std::int32_t Toggled(std::int32_t toggle) { return toggle == 0 ? 1 : 0; }

}  // namespace

namespace actions {

void ToggleLighting(SceneState& state) {
  state.lightingOn = Toggled(state.lightingOn);
  gl_variant::SetLighting(state.lightingOn == 1);
}

void NextFilter(SceneState& state) {
  state.filterIndex += 1;
  if (state.filterIndex > 2) state.filterIndex = 0;
}

// Blending and depth testing go opposite ways, so a translucent cube shows its far faces.
void ToggleBlending(SceneState& state) {
  state.blendingOn = Toggled(state.blendingOn);
  if (state.blendingOn == 1) {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
}

void MoveNearer(SceneState& /*state*/) { zOffset += kDistanceStep; }
void MoveFarther(SceneState& /*state*/) { zOffset -= kDistanceStep; }
void SpinLessAboutX(SceneState& state) { state.spinX -= kSpinStep; }
void SpinMoreAboutX(SceneState& state) { state.spinX += kSpinStep; }
void SpinLessAboutY(SceneState& state) { state.spinY -= kSpinStep; }
void SpinMoreAboutY(SceneState& state) { state.spinY += kSpinStep; }

}  // namespace actions

KeyEffect ApplyKey(SceneState& state, std::uint16_t key) {
  const Handler* handler = KeyHandler(key);
  if (handler == nullptr) return KeyEffect::None;
  if (handler->act != nullptr) handler->act(state);
  return handler->effect;
}

}  // namespace scene
