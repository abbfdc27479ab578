// The cube's model-view matrix worked out on the CPU (scene/fixed_transform.h, which the
// browser's build places the cube with) against the one Mesa's pipeline makes from the desktop
// pass's own calls.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>

#include "scene/cube.h"
#include "scene/fixed_lighting.h"
#include "scene/fixed_transform.h"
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

}  // namespace
