// The model-view matrix the cube pass places the cube with, worked out on the CPU as
// glLoadIdentity, glTranslatef(0, 0, distance), glRotatef(angleX about x) and glRotatef(angleY
// about y) make it. No OpenGL here: the browser's build, whose emulated pipeline builds a matrix
// in script call by call, hands it over in one call (see gl_variant.h).
#pragma once

#include "scene/fixed_lighting.h"

namespace scene::transform {

// Column-major, as glLoadMatrixf takes it; angles in degrees.
lighting::Matrix4 CubeModelView(float distance, float angleX, float angleY);

}  // namespace scene::transform
