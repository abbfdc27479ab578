// The fixed-function pipeline's lighting of a vertex, worked out on the CPU as OpenGL 1.1 defines
// it for the scene's case: one positional light (its ambient and diffuse colours, no specular, no
// attenuation, no spotlight), the default material (ambient 0.2, diffuse 0.8 at alpha 1, no
// specular or emission), the default light model (global ambient 0.2, one-sided) and no
// normalising of normals. No OpenGL here: the browser's build, which has no fixed-function
// pipeline, colours the cube's vertices with it (see gl_variant.h).
#pragma once

#include <array>

namespace scene::lighting {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
// Column-major, as glGetFloatv(GL_MODELVIEW_MATRIX) gives it.
using Matrix4 = std::array<float, 16>;

// The default material and light model.
inline constexpr Vec4 kMaterialAmbient{0.2f, 0.2f, 0.2f, 1.0f};
inline constexpr Vec4 kMaterialDiffuse{0.8f, 0.8f, 0.8f, 1.0f};
inline constexpr Vec4 kLightModelAmbient{0.2f, 0.2f, 0.2f, 1.0f};

struct Light {
  Vec4 ambient{0.0f, 0.0f, 0.0f, 1.0f};
  Vec4 diffuse{0.0f, 0.0f, 0.0f, 1.0f};
  Vec4 eyePosition{0.0f, 0.0f, 1.0f, 0.0f};  // in eye space, w != 0 (a positional light)
};

// matrix * v.
Vec4 Transform(const Matrix4& matrix, const Vec4& v);

// Lights vertices under one model-view matrix.
class VertexLighting {
 public:
  VertexLighting(const Matrix4& modelView, const Light& light);

  // The lit colour of a vertex given in object space, each component clamped to [0, 1]; its
  // alpha is the material's diffuse alpha.
  [[nodiscard]] Vec4 Color(const Vec3& position, const Vec3& normal) const;

 private:
  Matrix4 modelView_;
  std::array<Vec3, 3> normalMatrix_;  // rows of the inverse transpose of the upper-left 3x3
  Vec3 lightPosition_;                // the light's eye-space position, divided by its w
  Vec3 ambient_{};                    // the terms that do not depend on the vertex
  Vec3 diffuse_{};                    // material diffuse times light diffuse
};

}  // namespace scene::lighting
