// The cube's model-view matrix; see fixed_transform.h.
#include "scene/fixed_transform.h"

#include <cmath>
#include <numbers>

namespace scene::transform {

lighting::Matrix4 CubeModelView(float distance, float angleX, float angleY) {
  constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
  const double cx = std::cos(angleX * kRadiansPerDegree);
  const double sx = std::sin(angleX * kRadiansPerDegree);
  const double cy = std::cos(angleY * kRadiansPerDegree);
  const double sy = std::sin(angleY * kRadiansPerDegree);
  const auto f = [](double value) { return static_cast<float>(value); };
  // Translation times the rotation about x times the rotation about y, column after column.
  // clang-format off
  return {
      f(cy),  f(sx * sy),  f(-cx * sy), 0.0f,
      0.0f,   f(cx),       f(sx),       0.0f,
      f(sy),  f(-sx * cy), f(cx * cy),  0.0f,
      0.0f,   0.0f,        distance,    1.0f,
  };
  // clang-format on
}

}  // namespace scene::transform
