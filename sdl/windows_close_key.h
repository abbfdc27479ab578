// Alt+F4 on Windows, decided the way the system decides it. SdlPlatform::Open installs it there;
// other systems' window managers own their close keys.
#pragma once

namespace platform::sdl {

// SDL closes a window on Alt+F4 only if it saw the Alt key go down itself, so Alt pressed before
// the window had the keyboard focus (or while it was being activated) leaves F4 doing nothing.
// This replaces that rule with the system's: a system key-down of F4 whose context code says Alt
// is held asks the program to close, as the default window procedure would.
void UseSystemAltF4();

}  // namespace platform::sdl
