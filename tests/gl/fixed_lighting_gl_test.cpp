// The CPU's lighting (fixed_function/fixed_lighting.h, which the browser's build colours its
// vertices with) against Mesa's fixed-function pipeline: the real cube pass drawn lit in feedback
// mode, where GL hands back every vertex with the colour its lighting gave it, and each vertex's
// colour worked out on the CPU from the same model-view matrix and the light as GL holds it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "fixed_function/fixed_lighting.h"
#include "scene/controls.h"
#include "scene/cube.h"
#include "scene/cube_data.h"
#include "tests/support/gl_fixture.h"

namespace {

using scene::lighting::Matrix4;
using scene::lighting::Vec4;
using testing_support::CubePose;
using testing_support::FormMainOnDisplay;

// Single-precision arithmetic in a different order: a wrong term costs 0.01 or more.
constexpr float kTolerance = 1e-5f;

struct FedBackVertex {
  float s, t;
  Vec4 color;
};

// The polygons of a feedback buffer of GL_4D_COLOR_TEXTURE records, in drawing order.
std::vector<std::vector<FedBackVertex>> Polygons(const std::vector<GLfloat>& buffer, GLint size) {
  std::vector<std::vector<FedBackVertex>> polygons;
  constexpr std::size_t kRecord = 12;  // x y z w, r g b a, s t r q
  std::size_t at = 0;
  while (at < static_cast<std::size_t>(size)) {
    const auto token = static_cast<GLint>(buffer[at++]);
    EXPECT_EQ(token, GL_POLYGON_TOKEN) << "at " << at - 1;
    if (token != GL_POLYGON_TOKEN) break;
    const auto count = static_cast<std::size_t>(buffer[at++]);
    std::vector<FedBackVertex>& polygon = polygons.emplace_back();
    for (std::size_t n = 0; n < count; ++n, at += kRecord) {
      const GLfloat* record = &buffer[at];
      polygon.push_back({record[8], record[9], {record[4], record[5], record[6], record[7]}});
    }
  }
  return polygons;
}

class FixedLighting : public FormMainOnDisplay {};

TEST_F(FixedLighting, GivesEachVertexOfTheCubePassTheColourMesasPipelineGives) {
  scene::ApplyKey(*FormMain, keys::vk::F1);  // lighting on
  // Wide enough that nothing is clipped, which would make vertices of its own in feedback; the
  // projection plays no part in lighting.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-20, 20, -20, 20, -20, 20);
  glMatrixMode(GL_MODELVIEW);

  scene::lighting::Light light;
  glGetLightfv(GL_LIGHT1, GL_AMBIENT, light.ambient.data());
  glGetLightfv(GL_LIGHT1, GL_DIFFUSE, light.diffuse.data());
  glGetLightfv(GL_LIGHT1, GL_POSITION, light.eyePosition.data());

  // At rest; turned so that the light falls unevenly across faces; nearer than the light's
  // distance; and around the eye, the light inside the cube.
  const CubePose poses[] = {
      {0, 0, -5}, {30, 45, -5}, {90, 0, -5}, {200, 310, -2.5f}, {15, 160, 1.5f}, {300, 75, 2},
  };
  for (const CubePose& pose : poses) {
    SCOPED_TRACE(Describe(pose));
    PlaceCube(pose);

    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    scene::DrawCube(*FormMain);
    const GLint size = glRenderMode(GL_RENDER);
    ASSERT_GT(size, 0) << "no feedback (or the buffer overflowed)";
    Matrix4 modelView{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());  // as the pass left it
    const scene::lighting::VertexLighting lighting(modelView, light);

    // Each face's quad comes back as one polygon or as triangles, face after face; a vertex is
    // known within its face by its texture coordinate.
    const auto polygons = Polygons(buffer, size);
    ASSERT_EQ(polygons.size() % scene::kCubeFaces.size(), 0u);
    const std::size_t perFace = polygons.size() / scene::kCubeFaces.size();
    std::size_t checked = 0;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
      const scene::CubeFace& face = scene::kCubeFaces[p / perFace];
      for (const FedBackVertex& got : polygons[p]) {
        const scene::CubeVertex* corner = nullptr;
        for (const scene::CubeVertex& vertex : face.vertices) {
          if (vertex.s == got.s && vertex.t == got.t) corner = &vertex;
        }
        ASSERT_NE(corner, nullptr) << "a vertex at (" << got.s << ", " << got.t << ")";
        const Vec4 expected = lighting.Color({corner->x, corner->y, corner->z}, face.normal);
        for (std::size_t i = 0; i < 4; ++i) {
          EXPECT_NEAR(expected[i], got.color[i], kTolerance)
              << "channel " << i << " of the vertex at (" << corner->x << ", " << corner->y << ", "
              << corner->z << ") of face " << p / perFace;
        }
        ++checked;
      }
    }
    EXPECT_GE(checked, 24u);
  }
}

}  // namespace
