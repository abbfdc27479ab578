// The CPU's lighting equation at the points the face table's lit weights come from (the scene's
// light, at (0, 0, 2) in eye space), worked out by hand: a face turned towards the light, one
// turned away, a face brought round to the eye by a turn (the normal taken through the turn), a
// vertex at the light itself, and a light bright enough to clamp. The GL tests hold the same code
// to Mesa's pipeline at many more poses.
#include "fixed_function/fixed_lighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "scene/cube_data.h"

namespace {

using scene::lighting::Light;
using scene::lighting::Matrix4;
using scene::lighting::Vec3;
using scene::lighting::VertexLighting;

// Column-major: the cube moved to (0, 0, z).
constexpr Matrix4 Moved(float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1}; }
// The cube turned 90 degrees about y, then moved to (0, 0, z).
constexpr Matrix4 TurnedAndMoved(float z) {
  return {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, z, 1};
}

constexpr Light kSceneLight{scene::kLightAmbient, scene::kLightDiffuse, scene::kLightPosition};

// Global ambient 0.2 and light ambient 0.5 on material ambient 0.2; diffuse 1 on material 0.8.
constexpr double kAmbientOnly = 0.2 * 0.2 + 0.5 * 0.2;
// A vertex at (+-1, +-1, -4) seen from the light at (0, 0, 2), on a face towards it.
const double kTowardsLight = kAmbientOnly + 0.8 * 6 / std::sqrt(38.0);

struct Case {
  std::string name;
  Matrix4 modelView;
  Light light;
  Vec3 position, normal;
  double expected;  // red, green and blue alike
};

TEST(FixedLighting, GivesTheLightingEquationsColour) {
  Light bright = kSceneLight;
  bright.ambient = {5, 5, 5, 1};
  // clang-format off
  const Case cases[] = {
      {"the front face's corner, at rest",
       Moved(-5), kSceneLight, {1, 1, 1}, {0, 0, 1}, kTowardsLight},
      {"the back face's corner, turned away",
       Moved(-5), kSceneLight, {1, 1, -1}, {0, 0, -1}, kAmbientOnly},
      {"the left face's corner, turned to the eye",
       TurnedAndMoved(-5), kSceneLight, {-1, 1, 1}, {-1, 0, 0}, kTowardsLight},
      {"the front face, turned away by the same turn",
       TurnedAndMoved(-5), kSceneLight, {1, 1, 1}, {0, 0, 1}, kAmbientOnly},
      {"a vertex at the light",
       Moved(2), kSceneLight, {0, 0, 0}, {0, 0, 1}, kAmbientOnly},
      {"a light brighter than white",
       Moved(-5), bright, {1, 1, 1}, {0, 0, 1}, 1.0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto color = VertexLighting(c.modelView, c.light).Color(c.position, c.normal);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(color[i], c.expected, 1e-6);
    EXPECT_EQ(color[3], 1.0f) << "alpha is the material's diffuse alpha";
  }
}

}  // namespace
