// The fixed-function state the cube is drawn in, and its one light. Lighting and blending stay
// off here; the keyboard switches them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "bitmap/bitmap.h"
#include "scene/playback.h"
#include "scene/scene_state.h"

namespace scene {

// Loads the textures, then sets the rest of the state. False, with nothing else set and the
// reader's reason in `textureError`, when the textures cannot be loaded.
bool InitializeGlState(SceneState& state, bitmap::BitmapError& textureError);

// The same with a picture the user named in place of "texture1.bmp", in the colours of
// `displayProfile` (the display's ICC profile; empty: sRGB); `whyNot` says why it cannot be shown.
// One that moves plays through `playback`.
bool InitializeGlState(SceneState& state, const std::string& pictureName,
                       std::span<const std::uint8_t> displayProfile, Playback& playback,
                       std::string& whyNot);

// Sets up and enables light 1.
void ConfigureLight(SceneState& state);

// Frees what the scene keeps in the rendering context; called while it is still current, before
// it is deleted.
void ReleaseGlState();

}  // namespace scene
