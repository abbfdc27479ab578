// The lighting equation on the CPU; see fixed_lighting.h.
#include "fixed_function/fixed_lighting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace scene::lighting {

namespace {

// Works out a vertex's colour in eye space. The VertexLighting constructor does the work shared by
// all vertices: it builds the normal matrix, divides the light's position by its w and multiplies
// material by light colours. Color then moves a position by the whole model-view matrix and a
// normal by the normal matrix, and scales the diffuse term by how far the normal faces the light.
// Color changes no state, so another matrix or light takes another object.
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float Clamped(float value) { return std::clamp(value, 0.0f, 1.0f); }

// The inverse transpose of the upper-left 3x3 of `m`, as rows: its cofactors over its
// determinant. The model-view matrices here are turns and moves, never singular.
std::array<Vec3, 3> NormalMatrix(const Matrix4& m) {
  const auto a = [&m](std::size_t row, std::size_t column) { return m[column * 4 + row]; };
  const std::array<Vec3, 3> cofactors{{
      {a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
       a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0)},
      {a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
       a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)},
      {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
       a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)},
  }};
  // Expanding along the first row reuses its cofactors. A uniform scale of 2 has diagonal
  // cofactors 4 and determinant 8, giving 0.5; a pure turn gives itself back.
  const float determinant =
      a(0, 0) * cofactors[0][0] + a(0, 1) * cofactors[0][1] + a(0, 2) * cofactors[0][2];
  std::array<Vec3, 3> rows{};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      rows[row][column] = cofactors[row][column] / determinant;
    }
  }
  return rows;
}

}  // namespace

Vec4 Transform(const Matrix4& matrix, const Vec4& v) {
  Vec4 result{};
  for (std::size_t row = 0; row < 4; ++row) {
    result[row] = matrix[row] * v[0] + matrix[4 + row] * v[1] + matrix[8 + row] * v[2] +
                  matrix[12 + row] * v[3];
  }
  return result;
}

// The light's w must not be 0, yet a default Light has w 0, so eyePosition has to be set first.
VertexLighting::VertexLighting(const Matrix4& modelView, const Light& light)
    : modelView_(modelView),
      normalMatrix_(NormalMatrix(modelView)),
      lightPosition_{light.eyePosition[0] / light.eyePosition[3],
                     light.eyePosition[1] / light.eyePosition[3],
                     light.eyePosition[2] / light.eyePosition[3]} {
  for (std::size_t i = 0; i < 3; ++i) {
    ambient_[i] =
        kMaterialAmbient[i] * kLightModelAmbient[i] + kMaterialAmbient[i] * light.ambient[i];
    diffuse_[i] = kMaterialDiffuse[i] * light.diffuse[i];
  }
}

Vec4 VertexLighting::Color(const Vec3& position, const Vec3& normal) const {
  const Vec4 eye = Transform(modelView_, {position[0], position[1], position[2], 1.0f});
  Vec3 toLight{};
  for (std::size_t i = 0; i < 3; ++i) toLight[i] = lightPosition_[i] - eye[i] / eye[3];
  const float distance = std::sqrt(Dot(toLight, toLight));
  // The normal keeps its length: under a pure turn, one of length 2 doubles the facing factor.
  const Vec3 eyeNormal{Dot(normalMatrix_[0], normal), Dot(normalMatrix_[1], normal),
                       Dot(normalMatrix_[2], normal)};
  // A vertex at the light itself has no direction to it; it gets the ambient terms alone.
  const float facing = distance > 0.0f ? std::max(0.0f, Dot(eyeNormal, toLight) / distance) : 0.0f;
  // Clamping follows the sum: ambient 0.24 plus a full diffuse 0.8 makes 1.04, stored as 1.
  return {Clamped(ambient_[0] + facing * diffuse_[0]), Clamped(ambient_[1] + facing * diffuse_[1]),
          Clamped(ambient_[2] + facing * diffuse_[2]), Clamped(kMaterialDiffuse[3])};
}

}  // namespace scene::lighting
