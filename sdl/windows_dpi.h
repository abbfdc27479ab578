// The display scale on Windows, as the executable's manifest declares it (per-monitor v2 DPI
// awareness). SdlPlatform::Open tells SDL the same before it starts its video.
#pragma once

namespace platform::sdl {

// SDL is asked for the manifest's awareness, so that it never declares another one (it would
// only try where the manifest is missing), and for windows sized in DPI-scaled points: a window
// placed 640 by 480 has a client area of 960 by 720 pixels at 150 %, drawn in full in pixels
// (the client size is counted in drawable pixels). The user's environment still overrides both.
void UseManifestDpiAwareness();

}  // namespace platform::sdl
