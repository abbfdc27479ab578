// The state the scene draws from and the keys change: a plain struct that the main form derives
// from (so every field keeps its name on the form), and the cube's module-level distance. The
// scene reads and writes only this; it knows nothing of forms or windows.
#pragma once

#include <array>
#include <cstdint>

#include "scene/cube_data.h"

namespace bitmap {
class TBitmap;
}

namespace scene {

struct SceneState {
  bitmap::TBitmap* textureImage = nullptr;    // only while the textures are being built
  std::array<std::uint32_t, 3> textureIds{};  // nearest, linear, mipmapped
  std::int32_t filterIndex = 0;               // 0..2, which of textureIds is drawn
  std::int32_t lightingOn = 0;                // 0 or 1
  std::int32_t blendingOn = 0;                // 0 or 1
  float angleX = 0.0f;                        // degrees
  float angleY = 0.0f;                        // degrees
  float spinX = 0.0f;                         // degrees per drawn frame
  float spinY = 0.0f;                         // degrees per drawn frame
};

}  // namespace scene

// The cube's translation along z in eye space. Module-level, not part of any form.
extern float zOffset;
inline constexpr float kInitialZOffset = -scene::kStartDistance;
