// The matrices the cube is drawn with, worked out on the CPU: the model-view matrix as
// glLoadIdentity, glTranslatef(0, 0, distance), glRotatef(angleX about x) and glRotatef(angleY
// about y) make it, and the projection as gluPerspective makes it. No OpenGL here: the browser's
// build, which has no matrix stack, hands the shader their product (see gl_variant.h).
#pragma once

#include "fixed_function/fixed_lighting.h"

namespace scene::transform {

inline constexpr lighting::Matrix4 kIdentity{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                             0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

// Column-major, as glLoadMatrixf takes it; angles in degrees.
lighting::Matrix4 CubeModelView(float distance, float angleX, float angleY);

// What gluPerspective multiplies an identity projection by; the identity itself for the
// arguments it ignores (an aspect of 0, a zero field of view or depth range).
lighting::Matrix4 Perspective(double fovyDegrees, double aspect, double zNear, double zFar);

// a * b.
lighting::Matrix4 Multiply(const lighting::Matrix4& a, const lighting::Matrix4& b);

}  // namespace scene::transform
