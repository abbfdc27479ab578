// Viewport and perspective projection; see projection.h.
#include "scene/projection.h"

#include <GL/gl.h>

#include "scene/gl_variant.h"

namespace scene {

ViewProjection ProjectionForClient(int clientWidth, int clientHeight) {
  const auto width = static_cast<float>(clientWidth);
  auto height = static_cast<float>(clientHeight);
  // Without this the division below would yield infinity or NaN; a client of 800 by 0 gives an 800
  // by 1 viewport and an aspect of 800.
  if (height == 0.0f) height = 1.0f;
  return ViewProjection{
      .viewportWidth = static_cast<int>(width),
      .viewportHeight = static_cast<int>(height),
      .aspect = width / height,
  };
}

// Needs the window's context current, since the viewport is set in whichever context is.
void ApplyProjection(const ViewProjection& view) {
  glViewport(0, 0, view.viewportWidth, view.viewportHeight);
  gl_variant::SetPerspective(kFieldOfViewDegrees, view.aspect, kNearPlane, kFarPlane);
}

}  // namespace scene
