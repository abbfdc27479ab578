// Whole frames; see frame.h.
#include "scene/frame.h"

#include <GL/gl.h>

#include "scene/cube.h"

namespace scene {

void RenderFrame(TFormMain& form) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawCube(form);
  glFlush();
}

void PaintFrame(TFormMain& form) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();
  DrawCube(form);
}

}  // namespace scene
