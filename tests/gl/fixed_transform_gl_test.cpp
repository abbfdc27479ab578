// The cube's matrices worked out on the CPU (fixed_function/fixed_transform.h, which the browser's
// build draws the cube with) against the ones Mesa's pipeline and GLU make from the desktop pass's
// own calls.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "fixed_function/fixed_lighting.h"
#include "fixed_function/fixed_transform.h"
#include "scene/cube.h"
#include "scene/projection.h"
#include "tests/support/gl_fixture.h"

namespace {

using scene::lighting::Matrix4;
using testing_support::CubePose;
using testing_support::FormMainOnDisplay;

// Single precision computed in another order; a swapped sign or axis costs 0.1 or more.
constexpr float kTolerance = 2e-6f;

class FixedTransform : public FormMainOnDisplay {};

TEST_F(FixedTransform, PlacesTheCubeAsTheDesktopPassesCallsDo) {
  // At rest; each axis alone, so that a rotation's sense or order shows; both, at several
  // distances, past the eye included.
  const CubePose poses[] = {
      {0, 0, -5}, {30, 0, -5}, {0, 45, -5}, {30, 45, -5}, {200, 310, -2.5f}, {359.5f, 90, 2},
  };
  for (const CubePose& pose : poses) {
    SCOPED_TRACE(Describe(pose));
    PlaceCube(pose);
    scene::DrawCube(*FormMain);
    Matrix4 fromGl{};
    glGetFloatv(GL_MODELVIEW_MATRIX, fromGl.data());
    const Matrix4 worked = scene::transform::CubeModelView(pose.z, pose.angleX, pose.angleY);
    for (std::size_t i = 0; i < fromGl.size(); ++i) {
      EXPECT_NEAR(worked[i], fromGl[i], kTolerance) << "element " << i;
    }
  }
}

void ExpectNear(const Matrix4& worked, const Matrix4& fromGl, float tolerance) {
  for (std::size_t i = 0; i < fromGl.size(); ++i) {
    EXPECT_NEAR(worked[i], fromGl[i], tolerance) << "element " << i;
  }
}

Matrix4 Current(GLenum matrix) {
  Matrix4 fromGl{};
  glGetFloatv(matrix, fromGl.data());
  return fromGl;
}

TEST_F(FixedTransform, ProjectsAsGluPerspectiveAndMultipliesAsTheMatrixStackDoes) {
  // The window's shape, a tall one, a height of 0 (counted as 1) and a width of 0, for which GLU
  // leaves the identity.
  const int clients[][2] = {{640, 480}, {300, 900}, {500, 0}, {0, 480}};
  const CubePose pose{30, 45, -5};
  for (const auto& client : clients) {
    SCOPED_TRACE(std::to_string(client[0]) + "x" + std::to_string(client[1]));
    const scene::ViewProjection view = scene::ProjectionForClient(client[0], client[1]);
    scene::ApplyProjection(view);
    const Matrix4 projection = scene::transform::Perspective(
        scene::kFieldOfViewDegrees, view.aspect, scene::kNearPlane, scene::kFarPlane);
    ExpectNear(projection, Current(GL_PROJECTION_MATRIX), kTolerance);
    ExpectNear(scene::transform::kIdentity, Current(GL_MODELVIEW_MATRIX), 0.0f);

    // The product the page's shader takes, as Mesa multiplies the stack's matrices.
    const Matrix4 modelView = scene::transform::CubeModelView(pose.z, pose.angleX, pose.angleY);
    glMatrixMode(GL_PROJECTION);
    glMultMatrixf(modelView.data());
    glMatrixMode(GL_MODELVIEW);
    // Elements up to about 12: single precision's error grows with them.
    ExpectNear(scene::transform::Multiply(projection, modelView), Current(GL_PROJECTION_MATRIX),
               1e-5f);
  }
}

}  // namespace
