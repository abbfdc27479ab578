// The cube's geometry and its pass; see cube.h.
#include "scene/cube.h"

#include <GL/gl.h>

#include <cmath>

#include "GLmain.h"
#include "scene/gl_variant.h"

namespace scene {

// clang-format off
const std::array<CubeFace, 6> kCubeFaces{{
    // front
    {{0, 0, 1},  {{{0, 0, -1, -1,  1}, {1, 0,  1, -1,  1}, {1, 1,  1,  1,  1}, {0, 1, -1,  1,  1}}}},
    // back
    {{0, 0, -1}, {{{1, 0, -1, -1, -1}, {1, 1, -1,  1, -1}, {0, 1,  1,  1, -1}, {0, 0,  1, -1, -1}}}},
    // top
    {{0, 1, 0},  {{{0, 1, -1,  1, -1}, {0, 0, -1,  1,  1}, {1, 0,  1,  1,  1}, {1, 1,  1,  1, -1}}}},
    // bottom
    {{0, -1, 0}, {{{1, 1, -1, -1, -1}, {0, 1,  1, -1, -1}, {0, 0,  1, -1,  1}, {1, 0, -1, -1,  1}}}},
    // right
    {{1, 0, 0},  {{{1, 0,  1, -1, -1}, {1, 1,  1,  1, -1}, {0, 1,  1,  1,  1}, {0, 0,  1, -1,  1}}}},
    // left
    {{-1, 0, 0}, {{{0, 0, -1, -1, -1}, {1, 0, -1, -1,  1}, {1, 1, -1,  1,  1}, {0, 1, -1,  1, -1}}}},
}};
// clang-format on

float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A tiny negative angle plus 360 rounds to exactly 360 in single precision.
  if (wrapped >= 360.0f) wrapped = 0.0f;
  return wrapped;
}

void DrawCube(TFormMain& form) {
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, zOffset);
  glRotatef(form.angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(form.angleY, 0.0f, 1.0f, 0.0f);
  glBindTexture(GL_TEXTURE_2D, form.textureIds[static_cast<std::size_t>(form.filterIndex)]);

  glBegin(GL_QUADS);
  for (const CubeFace& face : kCubeFaces) {
    if constexpr (!gl_variant::kNormalPerVertex) {
      glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
    }
    for (const CubeVertex& vertex : face.vertices) {
      if constexpr (gl_variant::kNormalPerVertex) {
        glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
      }
      glTexCoord2f(vertex.s, vertex.t);
      glVertex3f(vertex.x, vertex.y, vertex.z);
    }
  }
  glEnd();

  form.angleX = WrapDegrees(form.angleX + form.spinX);
  form.angleY = WrapDegrees(form.angleY + form.spinY);
}

}  // namespace scene
