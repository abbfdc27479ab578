// Virtual-key codes: the one list of key numbers that every backend translates into and the
// handlers are written against. Letters and digits are their upper-case character ('A', '0').
// The platform's numbers (Win32's), kept apart from it so that the scene reads them without it.
#pragma once

#include <cstdint>

namespace keys::vk {

inline constexpr std::uint16_t Back = 0x08;
inline constexpr std::uint16_t Tab = 0x09;
inline constexpr std::uint16_t Return = 0x0D;
inline constexpr std::uint16_t Pause = 0x13;
inline constexpr std::uint16_t Escape = 0x1B;
inline constexpr std::uint16_t Space = 0x20;
inline constexpr std::uint16_t Prior = 0x21;  // Page Up
inline constexpr std::uint16_t Next = 0x22;   // Page Down
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Left = 0x25;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Right = 0x27;
inline constexpr std::uint16_t Down = 0x28;
inline constexpr std::uint16_t Insert = 0x2D;
inline constexpr std::uint16_t Delete = 0x2E;
inline constexpr std::uint16_t F1 = 0x70;
inline constexpr std::uint16_t F2 = 0x71;
inline constexpr std::uint16_t F3 = 0x72;
inline constexpr std::uint16_t F4 = 0x73;
inline constexpr std::uint16_t F5 = 0x74;
inline constexpr std::uint16_t F6 = 0x75;
inline constexpr std::uint16_t F7 = 0x76;
inline constexpr std::uint16_t F8 = 0x77;
inline constexpr std::uint16_t F9 = 0x78;
inline constexpr std::uint16_t F10 = 0x79;
inline constexpr std::uint16_t F11 = 0x7A;
inline constexpr std::uint16_t F12 = 0x7B;

}  // namespace keys::vk
