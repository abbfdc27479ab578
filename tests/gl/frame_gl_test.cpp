// The frame on a real Mesa context: the projection after the first resize, and where the cube's
// front face lands at the start.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "scene/frame.h"
#include "tests/support/gl_fixture.h"

namespace {

using testing_support::FormMainOnDisplay;

std::array<float, 16> Matrix(GLenum which) {
  std::array<float, 16> m{};
  glGetFloatv(which, m.data());
  return m;
}

// The column-major perspective matrix for a vertical field of view, aspect, near and far planes.
std::array<double, 16> Perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
  const double f = 1.0 / std::tan(fovyDegrees * std::numbers::pi / 360.0);
  std::array<double, 16> m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1.0;
  m[14] = 2.0 * zFar * zNear / (zNear - zFar);
  return m;
}

TEST_F(FormMainOnDisplay, FirstResizeSetsViewportAndProjectionFromTheClientSize) {
  const int width = FormMain->ClientWidth();
  const int height = FormMain->ClientHeight();
  // The stored placement is the outer frame; the client area is what the frame leaves of it.
  const auto frame = sdl->GetFrameBorders(FormMain->Handle());
  EXPECT_EQ(width, 648 - frame.left - frame.right);
  EXPECT_EQ(height, 507 - frame.top - frame.bottom);

  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, width, height}));

  const double aspect = static_cast<float>(width) / static_cast<float>(height);
  const auto expected = Perspective(45.0, aspect, static_cast<double>(0.1f), 100.0);
  const auto projection = Matrix(GL_PROJECTION_MATRIX);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-6) << "element " << i;

  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(FormMainOnDisplay, TheFrontFaceSquarelyFacesTheEyeAtTheStart) {
  scene::RenderFrame(*FormMain);
  // At distance 4 a face of half-size 1 spans 1/(4 tan 22.5deg) of the half height: +-153 px.
  const int cx = FormMain->ClientWidth() / 2;
  const int cy = FormMain->ClientHeight() / 2;
  struct Probe {
    int dx, dy;
    bool inside;
  };
  const Probe probes[] = {{0, 0, true},
                          {-InsideFace(), -InsideFace(), true},
                          {InsideFace(), InsideFace(), true},
                          {0, -165, false},
                          {165, 0, false},
                          {-165, 0, false},
                          {0, 165, false}};
  for (const Probe& p : probes) {
    const auto pixel = BackBufferPixel(cx + p.dx, cy + p.dy);
    const int brightness = pixel.r + pixel.g + pixel.b;
    if (p.inside) {
      EXPECT_GE(brightness, 60) << "inside the face at " << p.dx << "," << p.dy;
    } else {
      EXPECT_EQ(brightness, 0) << "outside the face at " << p.dx << "," << p.dy;
    }
  }
}

}  // namespace
