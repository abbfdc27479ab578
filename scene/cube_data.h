// The cube's geometry and its light as plain constant data: no OpenGL, no code. The scene draws
// from it, and the benchmarks' bare loop reads the same table without any of the viewer's code.
#pragma once

#include <array>

namespace scene {

struct CubeVertex {
  float s, t;     // texture coordinate
  float x, y, z;  // position
};

struct CubeFace {
  std::array<float, 3> normal;
  std::array<CubeVertex, 4> vertices;  // counter-clockwise seen from outside
};

// Two units on a side, centred on the origin: front, back, top, bottom, right, left.
// clang-format off
inline constexpr std::array<CubeFace, 6> kCubeFaces{{
    // front
    {{0, 0, 1},  {{{0, 0, -1, -1,  1}, {1, 0,  1, -1,  1}, {1, 1,  1,  1,  1}, {0, 1, -1,  1,  1}}}},
    // back
    {{0, 0, -1}, {{{1, 0, -1, -1, -1}, {1, 1, -1,  1, -1}, {0, 1,  1,  1, -1}, {0, 0,  1, -1, -1}}}},
    // top
    {{0, 1, 0},  {{{0, 1, -1,  1, -1}, {0, 0, -1,  1,  1}, {1, 0,  1,  1,  1}, {1, 1,  1,  1, -1}}}},
    // bottom
    {{0, -1, 0}, {{{1, 1, -1, -1, -1}, {0, 1,  1, -1, -1}, {0, 0,  1, -1,  1}, {1, 0, -1, -1,  1}}}},
    // right
    {{1, 0, 0},  {{{1, 0,  1, -1, -1}, {1, 1,  1,  1, -1}, {0, 1,  1,  1,  1}, {0, 0,  1, -1,  1}}}},
    // left
    {{-1, 0, 0}, {{{0, 0, -1, -1, -1}, {1, 0, -1, -1,  1}, {1, 1, -1,  1,  1}, {0, 1, -1,  1, -1}}}},
}};
// clang-format on

inline constexpr std::array<float, 4> kLightAmbient{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr std::array<float, 4> kLightDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
// Given while the model-view matrix is the identity, so the light stays behind the eye.
inline constexpr std::array<float, 4> kLightPosition{0.0f, 0.0f, 2.0f, 1.0f};

}  // namespace scene
