// The cube's one picture, read from "texture1.bmp" in the current directory and uploaded as three
// texture objects that differ only in filtering: nearest, linear, mipmapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "bitmap/bitmap.h"
#include "picture/picture.h"
#include "scene/playback.h"
#include "scene/scene_state.h"
#include "texture/texture_square.h"

namespace scene {

inline constexpr const char* kTextureFileName = "texture1.bmp";

// Reserves the three texture names, then builds them from the file. The reader's reason, with the
// names reserved but empty, when the file cannot be read; any other failure is an exception.
// Without a current context (a display without OpenGL) only the mipmap chain is left unbuilt.
bitmap::BitmapError LoadCubeTextures(SceneState& state);

// The same with a picture the user named instead of "texture1.bmp": read and fitted whole (see
// picture/), in the colours of `displayProfile` (the display's ICC profile; empty: sRGB), upright
// on the front face at the start; one that moves, its first frame, and `playback` plays the rest.
// The reason in words, with the names reserved but empty, when it cannot be shown; empty when the
// textures were built.
std::string LoadCubeTextures(SceneState& state, const std::string& pictureName,
                             std::span<const std::uint8_t> displayProfile, Playback& playback);

// A picture the user chose in place of the one shown, still or moving, as LoadCubeTextures
// shows it; the reason in words, with the picture shown and its playing left as they were, when
// it cannot be shown.
std::string ShowPicture(SceneState& state, const std::string& path,
                        std::span<const std::uint8_t> displayProfile, Playback& playback);

// Builds the three textures, already named, from a fitted picture's whole texture
// (picture::WholeTexture): its top row at the top of the front face. For a picture that replaces
// the one shown as well.
void UploadFittedPicture(SceneState& state, texture::Texels fitted);
// The same into one of the three textures alone (0..2, as textureIds): for a frame of a picture
// that moves, which only the filter in use needs at once.
void UploadFittedPictureTo(SceneState& state, std::size_t filter, texture::Texels fitted);

}  // namespace scene
