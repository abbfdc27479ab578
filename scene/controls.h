// The keyboard controls: what each bound key does to the scene's state and the OpenGL enables.
#pragma once

#include <cstdint>

#include "keys/virtual_keys.h"
#include "scene/scene_state.h"

namespace scene {

// The bound keys' codes: the platform's one list.
namespace vk = platform::vk;

inline constexpr float kDistanceStep = 0.02f;  // eye-space units per press of Page Up/Down
inline constexpr float kSpinStep = 0.01f;      // degrees per frame per press of an arrow

// What the caller has to do after a key: the scene cannot close the window itself.
enum class KeyEffect { None, Close };

// Applies the binding of `key`, if it has one; any other key does nothing.
KeyEffect ApplyKey(SceneState& state, std::uint16_t key);

}  // namespace scene
