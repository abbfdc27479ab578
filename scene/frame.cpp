// Whole frames; see frame.h.
#include "scene/frame.h"

#include <GL/gl.h>

#include "scene/cube.h"
#include "scene/gl_variant.h"

namespace scene {

void RenderFrame(SceneState& state) {
  // Without the depth clear, depths left by the last frame could hide parts of the turned cube.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawCube(state);
  gl_variant::Flush();
}

void PaintFrame(SceneState& state) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl_variant::Flush();
  // DrawCube steps the angles after drawing: with spinX at 0.01, the next frame starts 0.01
  // degrees further round.
  DrawCube(state);
}

}  // namespace scene
