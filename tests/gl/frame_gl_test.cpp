// The frame on a real Mesa context: the projection after the first resize, the model-view matrix
// the cube is drawn with, and where the cube's front face lands at the start.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "expected_viewer.h"
#include "scene/frame.h"
#include "tests/support/gl_fixture.h"

namespace {

using testing_support::FormMainOnDisplay;

// Checks the matrices, viewport and pixels that real GL calls leave behind. Matrix reads a matrix
// back from the context, while the helpers below compute the expected one in double precision and
// in the same column-major layout, so both compare element by element. The viewport and projection
// are only read here, so that test relies on the fixture having already handled a resize. The
// other tests render a frame themselves.
std::array<float, 16> Matrix(GLenum which) {
  std::array<float, 16> m{};
  glGetFloatv(which, m.data());
  return m;
}

// The column-major perspective matrix for a vertical field of view, aspect, near and far planes.
std::array<double, 16> Perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
  // Dividing by 360 halves the angle and converts it to radians in one step: 45 degrees becomes
  // 22.5, and f is about 2.414.
  const double f = 1.0 / std::tan(fovyDegrees * std::numbers::pi / 360.0);
  std::array<double, 16> m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  // Copies the negated eye-space z into w, so a point at z -5 is divided by 5 and shrinks with
  // distance.
  m[11] = -1.0;
  m[14] = 2.0 * zFar * zNear / (zNear - zFar);
  return m;
}

using Matrix4 = std::array<double, 16>;  // column-major, as OpenGL keeps it

// Element (row, column) sits at column * 4 + row. Applied to a column vector, the product performs
// b first and a second, which sets the nesting order in the test below.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 m{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      for (int k = 0; k < 4; ++k) m[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    }
  }
  return m;
}

// Column-major storage puts the offsets in the last four elements, although they look like a
// bottom row here.
Matrix4 Translation(double x, double y, double z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Each group of four is a column. At 90 degrees the second one becomes (0, 0, 1), so the y axis
// turns onto z.
Matrix4 RotationX(double degrees) {
  const double c = std::cos(degrees * std::numbers::pi / 180);
  const double s = std::sin(degrees * std::numbers::pi / 180);
  return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}

// The sines have opposite places to those in RotationX: at 90 degrees the z axis turns onto x, and
// x onto negative z.
Matrix4 RotationY(double degrees) {
  const double c = std::cos(degrees * std::numbers::pi / 180);
  const double s = std::sin(degrees * std::numbers::pi / 180);
  return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}

TEST_F(FormMainOnDisplay, TheCubeTurnsAboutYThenAboutXThenMovesAwayWithTheAnglesBeforeTheStep) {
  struct Case {
    float z, angleX, angleY;
  };
  for (const Case& c :
       {Case{-5, 30, 0}, Case{-5, 0, 50}, Case{-7, 30, 50}, Case{-3.5f, 120, 250}}) {
    zOffset = c.z;
    FormMain->angleX = c.angleX;
    FormMain->angleY = c.angleY;
    // A non-zero step exposes a pass that advances the angles before drawing. Steps of 0.25 and
    // 0.5 are exact in binary, so the sums below can be compared for equality: 30 becomes 30.25.
    FormMain->spinX = 0.25f;
    FormMain->spinY = 0.5f;
    scene::RenderFrame(*FormMain);
    // Turning about y is innermost and so acts first; swapping the two rotations would change the
    // cases where both angles are non-zero.
    const Matrix4 expected =
        Multiply(Translation(0, 0, c.z), Multiply(RotationX(c.angleX), RotationY(c.angleY)));
    const auto modelView = Matrix(GL_MODELVIEW_MATRIX);
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(modelView[i], expected[i], 1e-5)
          << "element " << i << " at z " << c.z << ", angles " << c.angleX << ", " << c.angleY;
    }
    EXPECT_EQ(FormMain->angleX, c.angleX + 0.25f) << "one step after the pass";
    EXPECT_EQ(FormMain->angleY, c.angleY + 0.5f);
  }
}

TEST_F(FormMainOnDisplay, FirstResizeSetsViewportAndProjectionFromTheClientSize) {
  const int width = FormMain->ClientWidth();
  const int height = FormMain->ClientHeight();
  // The stored placement is the outer frame; the client area is what the frame leaves of it.
  const auto frame = sdl->GetFrameBorders(FormMain->Handle());
  EXPECT_EQ(width, expected::kPlacement.width - frame.left - frame.right);
  EXPECT_EQ(height, expected::kPlacement.height - frame.top - frame.bottom);

  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, width, height}));

  const double aspect = static_cast<float>(width) / static_cast<float>(height);
  // The near plane goes to GLU as a float widened to double.
  const auto perspective = Perspective(
      expected::kFieldOfViewDegrees, aspect,
      static_cast<double>(static_cast<float>(expected::kNearPlane)), expected::kFarPlane);
  const auto projection = Matrix(GL_PROJECTION_MATRIX);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], perspective[i], 1e-6) << "element " << i;

  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(FormMainOnDisplay, TheFrontFaceSquarelyFacesTheEyeAtTheStart) {
  scene::RenderFrame(*FormMain);
  // The face spans expected::FaceHalfSize either side of the centre: +-153 px at the stored size.
  const int cx = FormMain->ClientWidth() / 2;
  const int cy = FormMain->ClientHeight() / 2;
  struct Probe {
    int dx, dy;
    bool inside;
  };
  // The outer probes lie 165 pixels from the centre, 12 beyond the expected edge, which leaves
  // room for rounding. A window frame that takes some height only makes the face smaller, so they
  // stay outside.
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
      // Exactly zero, because nothing is drawn there and the clear colour is black.
      EXPECT_EQ(brightness, 0) << "outside the face at " << p.dx << "," << p.dy;
    }
  }
}

}  // namespace
