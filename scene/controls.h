// The keyboard controls: what each bound key does to the form's state and the OpenGL enables.
#pragma once

#include <cstdint>

#include "platform/virtual_keys.h"

class TFormMain;

namespace scene {

// The bound keys' codes: the platform's one list.
namespace vk = platform::vk;

inline constexpr float kDistanceStep = 0.02f;  // eye-space units per press of Page Up/Down
inline constexpr float kSpinStep = 0.01f;      // degrees per frame per press of an arrow

// Applies the binding of `key`, if it has one; any other key does nothing.
void ApplyKey(TFormMain& form, std::uint16_t key);

}  // namespace scene
