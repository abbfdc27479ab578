// Whole frames; see frame.h.
#include "scene/frame.h"

#include <GL/gl.h>

#include "scene/cube.h"

namespace scene {

void RenderFrame(SceneState& state) {
  // Depth goes too: with depth testing on, the last frame's values would hide parts of the turned
  // cube.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawCube(state);
  glFlush();
}

void PaintFrame(SceneState& state) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();
  DrawCube(state);
}

}  // namespace scene
