// The keyboard controls: what each bound key does to the form's state and the OpenGL enables.
#pragma once

#include <cstdint>

class TFormMain;

namespace scene {

// Virtual-key codes of the bound keys.
namespace vk {
inline constexpr std::uint16_t Escape = 0x1B;
inline constexpr std::uint16_t Prior = 0x21;  // Page Up
inline constexpr std::uint16_t Next = 0x22;   // Page Down
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t F1 = 0x70;
inline constexpr std::uint16_t F2 = 0x71;
inline constexpr std::uint16_t F3 = 0x72;
}  // namespace vk

inline constexpr float kDistanceStep = 0.02f;  // eye-space units per press of Page Up/Down
inline constexpr float kSpinStep = 0.01f;      // degrees per frame per press of an arrow

// Applies the binding of `key`, if it has one; any other key does nothing.
void ApplyKey(TFormMain& form, std::uint16_t key);

}  // namespace scene
