// Pipeline state and the light; see pipeline.h.
#include "scene/pipeline.h"

#include <GL/gl.h>

#include <cstdint>
#include <span>
#include <string>

#include "scene/cube_data.h"
#include "scene/gl_variant.h"
#include "scene/textures.h"

namespace scene {

namespace {

// Everything after the textures, whichever picture they came from.
void SetPipelineState(SceneState& state) {
  gl_variant::EnableTexturing();
  gl_variant::SetSmoothShading();
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  gl_variant::SetClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  gl_variant::AskForNicestPerspective();
  ConfigureLight(state);
  // With lighting off, the modulating texture environment gives every fragment this alpha,
  // which is what blending weighs by.
  gl_variant::SetColor(1.0f, 1.0f, 1.0f, 0.5f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

}  // namespace

bool InitializeGlState(SceneState& state, bitmap::BitmapError& textureError) {
  textureError = LoadCubeTextures(state);
  if (textureError != bitmap::BitmapError::None) return false;
  SetPipelineState(state);
  return true;
}

bool InitializeGlState(SceneState& state, const std::string& pictureName,
                       std::span<const std::uint8_t> displayProfile, Playback& playback,
                       std::string& whyNot) {
  whyNot = LoadCubeTextures(state, pictureName, displayProfile, playback);
  if (!whyNot.empty()) return false;
  SetPipelineState(state);
  return true;
}

void ConfigureLight(SceneState& /*state*/) {
  gl_variant::SetLight1(GL_AMBIENT, kLightAmbient.data());
  gl_variant::SetLight1(GL_DIFFUSE, kLightDiffuse.data());
  gl_variant::SetLight1(GL_POSITION, kLightPosition.data());
  gl_variant::EnableLight1();
}

void ReleaseGlState() { gl_variant::ReleaseContextResources(); }

}  // namespace scene
