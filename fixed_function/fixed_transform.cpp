// The cube's matrices; see fixed_transform.h.
#include "fixed_function/fixed_transform.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace scene::transform {

namespace {

// Builds the cube's model-view and projection matrices and multiplies them. Storage is
// column-major, so each written line of four in a returned matrix is a column, not a row. Angles
// and the projection's terms are computed in double and narrowed to float only as they are stored.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

float Narrowed(double value) { return static_cast<float>(value); }

}  // namespace

// A vertex turns about y, then about x, then moves, so distance stays along the eye's z axis
// whatever the angles. With angleX 90 and angleY 0, the y axis lands on z.
lighting::Matrix4 CubeModelView(float distance, float angleX, float angleY) {
  const double cx = std::cos(angleX * kRadiansPerDegree);
  const double sx = std::sin(angleX * kRadiansPerDegree);
  const double cy = std::cos(angleY * kRadiansPerDegree);
  const double sy = std::sin(angleY * kRadiansPerDegree);
  const auto f = Narrowed;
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

lighting::Matrix4 Perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
  const double halfAngle = fovyDegrees / 2.0 * kRadiansPerDegree;
  const double sine = std::sin(halfAngle);
  const double depth = zFar - zNear;
  if (sine == 0.0 || depth == 0.0 || aspect == 0.0) {
    return kIdentity;
  }
  // A field of view of 90 gives cotangent 1; aspect 2 then halves x.
  const double cotangent = std::cos(halfAngle) / sine;
  const auto f = Narrowed;
  // clang-format off
  return {
      f(cotangent / aspect), 0.0f,         0.0f,                             0.0f,
      0.0f,                  f(cotangent), 0.0f,                             0.0f,
      0.0f,                  0.0f,         f(-(zFar + zNear) / depth),       -1.0f,
      0.0f,                  0.0f,         f(-2.0 * zNear * zFar / depth),   0.0f,
  };
  // clang-format on
}

// The product applies b to a vertex first, then a, so the projection goes on the left of the
// model-view matrix.
lighting::Matrix4 Multiply(const lighting::Matrix4& a, const lighting::Matrix4& b) {
  lighting::Matrix4 product{};
  for (std::size_t column = 0; column < 4; ++column) {
    for (std::size_t row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (std::size_t k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
      product[column * 4 + row] = sum;
    }
  }
  return product;
}

}  // namespace scene::transform
