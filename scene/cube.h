// The cube: a fixed table of six textured faces, drawn as one batch of quads, and the step of
// its rotation after each pass.
#pragma once

#include <array>

#include "scene/scene_state.h"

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
extern const std::array<CubeFace, 6> kCubeFaces;

// `degrees` reduced into [0, 360), so that a small spin step never rounds away at large angles.
float WrapDegrees(float degrees);

// One cube pass at the module's distance and the state's angles with its chosen texture, then one
// step of each angle by its spin rate.
void DrawCube(SceneState& state);

}  // namespace scene
