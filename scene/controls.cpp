// The key bindings, one row per key, tested in this order.
#include "scene/controls.h"

#include <GL/gl.h>

#include <array>

#include "GLmain.h"

namespace scene {

namespace {

std::int32_t Toggled(std::int32_t toggle) { return toggle == 0 ? 1 : 0; }

void ToggleLighting(TFormMain& form) {
  form.lightingOn = Toggled(form.lightingOn);
  if (form.lightingOn == 1) {
    glEnable(GL_LIGHTING);
  } else {
    glDisable(GL_LIGHTING);
  }
}

void NextFilter(TFormMain& form) {
  form.filterIndex += 1;
  if (form.filterIndex > 2) form.filterIndex = 0;
}

// Blending and depth testing go opposite ways, so a translucent cube shows its far faces.
void ToggleBlending(TFormMain& form) {
  form.blendingOn = Toggled(form.blendingOn);
  if (form.blendingOn == 1) {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
}

struct KeyBinding {
  std::uint16_t key;
  void (*action)(TFormMain&);
};

const std::array<KeyBinding, 10> kKeyBindings{{
    {vk::Escape, [](TFormMain& form) { form.Close(); }},
    {vk::F1, ToggleLighting},
    {vk::F2, NextFilter},
    {vk::Prior, [](TFormMain&) { zOffset += kDistanceStep; }},  // nearer
    {vk::Next, [](TFormMain&) { zOffset -= kDistanceStep; }},   // farther
    {vk::Up, [](TFormMain& form) { form.spinX -= kSpinStep; }},
    {vk::Down, [](TFormMain& form) { form.spinX += kSpinStep; }},
    {vk::Right, [](TFormMain& form) { form.spinY += kSpinStep; }},
    {vk::Left, [](TFormMain& form) { form.spinY -= kSpinStep; }},
    {vk::F3, ToggleBlending},
}};

}  // namespace

void ApplyKey(TFormMain& form, std::uint16_t key) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (binding.key == key) binding.action(form);
  }
}

}  // namespace scene
