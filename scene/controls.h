// The keyboard controls: what each binding's handler does to the scene's state and the OpenGL
// enables. Which key runs which handler is the table's (bindings.h).
#pragma once

#include <cstdint>

#include "keys/virtual_keys.h"
#include "scene/bindings.h"
#include "scene/scene_state.h"

namespace scene {

inline constexpr float kDistanceStep = 0.02f;  // eye-space units per press of Page Up/Down
inline constexpr float kSpinStep = 0.01f;      // degrees per frame per press of an arrow

// The handlers the table's rows name.
namespace actions {
void ToggleLighting(SceneState& state);
void NextFilter(SceneState& state);
void ToggleBlending(SceneState& state);
void MoveNearer(SceneState& state);
void MoveFarther(SceneState& state);
void SpinLessAboutX(SceneState& state);
void SpinMoreAboutX(SceneState& state);
void SpinLessAboutY(SceneState& state);
void SpinMoreAboutY(SceneState& state);
}  // namespace actions

// Applies the binding of `key`, if it has one; any other key does nothing.
KeyEffect ApplyKey(SceneState& state, std::uint16_t key);

}  // namespace scene
