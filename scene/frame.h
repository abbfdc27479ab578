// Whole frames: the one the frame loop presents, and the extra pass a paint request draws.
#pragma once

#include "scene/scene_state.h"

namespace scene {

// Clear, one cube pass, flush; the caller presents the back buffer.
void RenderFrame(SceneState& state);

// What a paint request draws: clear, flush, then one cube pass left in the back buffer unpresented
// (its one lasting effect is the extra step of the angles).
void PaintFrame(SceneState& state);

}  // namespace scene
