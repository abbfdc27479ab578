// The viewport and perspective projection that follow the window's client size.
#pragma once

#include "scene/cube_data.h"  // the field of view and the near and far planes

namespace scene {

struct ViewProjection {
  int viewportWidth = 0;
  int viewportHeight = 0;
  float aspect = 0.0f;  // width / height
};

// A client height of 0 counts as 1; a width of 0 stays 0 and gives an aspect of 0.
ViewProjection ProjectionForClient(int clientWidth, int clientHeight);

// Sets the viewport and the projection, and leaves an identity model-view matrix current.
void ApplyProjection(const ViewProjection& view);

}  // namespace scene
