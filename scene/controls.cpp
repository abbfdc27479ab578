// The key bindings, one row per key, tested in this order.
#include "scene/controls.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>

#include "scene/gl_variant.h"

namespace scene {

namespace {

std::int32_t Toggled(std::int32_t toggle) { return toggle == 0 ? 1 : 0; }

void ToggleLighting(SceneState& state) {
  state.lightingOn = Toggled(state.lightingOn);
  gl_variant::SetLighting(state.lightingOn == 1);
}

void NextFilter(SceneState& state) {
  state.filterIndex += 1;
  if (state.filterIndex > 2) state.filterIndex = 0;
}

// Blending and depth testing go opposite ways, so a translucent cube shows its far faces.
void ToggleBlending(SceneState& state) {
  state.blendingOn = Toggled(state.blendingOn);
  if (state.blendingOn == 1) {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
}

struct KeyBinding {
  std::uint16_t key;
  void (*action)(SceneState&);  // null when only the caller acts
  KeyEffect effect = KeyEffect::None;
};

const std::array<KeyBinding, 10> kKeyBindings{{
    {vk::Escape, nullptr, KeyEffect::Close},  // the form closes its window
    {vk::F1, ToggleLighting},
    {vk::F2, NextFilter},
    {vk::Prior, [](SceneState&) { zOffset += kDistanceStep; }},  // nearer
    {vk::Next, [](SceneState&) { zOffset -= kDistanceStep; }},   // farther
    {vk::Up, [](SceneState& state) { state.spinX -= kSpinStep; }},
    {vk::Down, [](SceneState& state) { state.spinX += kSpinStep; }},
    {vk::Right, [](SceneState& state) { state.spinY += kSpinStep; }},
    {vk::Left, [](SceneState& state) { state.spinY -= kSpinStep; }},
    {vk::F3, ToggleBlending},
}};

}  // namespace

KeyEffect ApplyKey(SceneState& state, std::uint16_t key) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (binding.key == key) {
      if (binding.action != nullptr) binding.action(state);
      return binding.effect;
    }
  }
  return KeyEffect::None;
}

}  // namespace scene
