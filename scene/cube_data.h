// The cube's geometry, how the eye sees it at the start, and its light, as plain constant data: no
// OpenGL, no code. The scene draws from it, and the benchmarks' bare loop reads the same table
// without any of the viewer's code.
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

// The eye looks down -z at the cube's centre from this far at the start, through a perspective
// of this vertical field of view, between these planes.
inline constexpr float kStartDistance = 5.0f;
inline constexpr double kFieldOfViewDegrees = 45.0;
inline constexpr float kNearPlane = 0.1f;  // passed widened to double, as 0.10000000149011612
inline constexpr double kFarPlane = 100.0;

inline constexpr std::array<float, 4> kLightAmbient{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr std::array<float, 4> kLightDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
// Given while the model-view matrix is the identity, so the light stays behind the eye.
inline constexpr std::array<float, 4> kLightPosition{0.0f, 0.0f, 2.0f, 1.0f};

}  // namespace scene
