// The cube's one picture, read from "texture1.bmp" in the current directory and uploaded as three
// texture objects that differ only in filtering: nearest, linear, mipmapped.
#pragma once

class TFormMain;

namespace scene {

inline constexpr const char* kTextureFileName = "texture1.bmp";
inline constexpr int kTextureSize = 256;  // texels on a side; the image's top-left corner

// Reserves the form's three texture names, then builds them from the file. False, with the
// names reserved but empty, when the file cannot be read; any other failure is an exception.
bool LoadCubeTextures(TFormMain& form);

}  // namespace scene
