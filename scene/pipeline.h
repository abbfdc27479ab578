// The fixed-function state the cube is drawn in, and its one light. Lighting and blending stay
// off here; the keyboard switches them.
#pragma once

#include <array>

#include "bitmap/bitmap.h"
#include "scene/scene_state.h"

namespace scene {

inline constexpr std::array<float, 4> kLightAmbient{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr std::array<float, 4> kLightDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
// Given while the model-view matrix is the identity, so the light stays behind the eye.
inline constexpr std::array<float, 4> kLightPosition{0.0f, 0.0f, 2.0f, 1.0f};

// Loads the textures, then sets the rest of the state. False, with nothing else set and the
// reader's reason in `textureError`, when the textures cannot be loaded.
bool InitializeGlState(SceneState& state, bitmap::BitmapError& textureError);

// Sets up and enables light 1.
void ConfigureLight(SceneState& state);

}  // namespace scene
