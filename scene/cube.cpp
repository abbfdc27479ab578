// The cube's geometry and its pass; see cube.h.
#include "scene/cube.h"

#include <GL/gl.h>

#include <cmath>
#include <cstddef>

#include "scene/gl_variant.h"

namespace scene {

float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input, so -90 is still -90 here and becomes 270.
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A tiny negative angle plus 360 rounds to exactly 360 in single precision.
  if (wrapped >= 360.0f) wrapped = 0.0f;
  return wrapped;
}

void DrawCube(SceneState& state) {
  gl_variant::PlaceCube(zOffset, state.angleX, state.angleY);
  glBindTexture(GL_TEXTURE_2D, state.textureIds[static_cast<std::size_t>(state.filterIndex)]);

  gl_variant::DrawCubeFaces(state.lightingOn == 1);

  state.angleX = WrapDegrees(state.angleX + state.spinX);
  state.angleY = WrapDegrees(state.angleY + state.spinY);
}

}  // namespace scene
