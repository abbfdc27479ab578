// The cube's one picture, read from "texture1.bmp" in the current directory and uploaded as three
// texture objects that differ only in filtering: nearest, linear, mipmapped.
#pragma once

#include "bitmap/bitmap.h"
#include "scene/scene_state.h"

namespace scene {

inline constexpr const char* kTextureFileName = "texture1.bmp";
inline constexpr int kTextureSize = 256;  // texels on a side; the image's top-left corner

// Reserves the three texture names, then builds them from the file. The reader's reason, with the
// names reserved but empty, when the file cannot be read; any other failure is an exception.
// Without a current context (a display without OpenGL) only the mipmap chain is left unbuilt.
bitmap::BitmapError LoadCubeTextures(SceneState& state);

}  // namespace scene
