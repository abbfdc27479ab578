// Pipeline state and the light; see pipeline.h.
#include "scene/pipeline.h"

#include <GL/gl.h>

#include "scene/gl_variant.h"
#include "scene/textures.h"

namespace scene {

bool InitializeGlState(TFormMain& form) {
  if (!LoadCubeTextures(form)) return false;
  glEnable(GL_TEXTURE_2D);
  if constexpr (gl_variant::kShadeModel) glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if constexpr (gl_variant::kPerspectiveHint) glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  ConfigureLight(form);
  // With lighting off, the modulating texture environment gives every fragment this alpha,
  // which is what blending weighs by.
  glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  return true;
}

void ConfigureLight(TFormMain& /*form*/) {
  glLightfv(GL_LIGHT1, GL_AMBIENT, kLightAmbient.data());
  glLightfv(GL_LIGHT1, GL_DIFFUSE, kLightDiffuse.data());
  glLightfv(GL_LIGHT1, GL_POSITION, kLightPosition.data());
  glEnable(GL_LIGHT1);
}

}  // namespace scene
