// The cube: a fixed table of six textured faces, drawn as one batch of quads, and the step of
// its rotation after each pass.
#pragma once

#include "scene/cube_data.h"
#include "scene/scene_state.h"

namespace scene {

// `degrees` reduced into [0, 360), so that a small spin step never rounds away at large angles.
float WrapDegrees(float degrees);

// One cube pass at the module's distance and the state's angles with its chosen texture, then one
// step of each angle by its spin rate.
void DrawCube(SceneState& state);

}  // namespace scene
