// The keys on a real Mesa context: the enables they switch and the texture a pass then binds.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/controls.h"
#include "scene/cube.h"
#include "scene/frame.h"
#include "tests/support/gl_fixture.h"

namespace {

using platform::Event;
using platform::EventKind;
using testing_support::FormMainOnDisplay;
using testing_support::Rgb;
using testing_support::WithoutTexture;
namespace vk = keys::vk;

void Press(std::uint16_t key) { FormMain->Dispatch(Event{EventKind::KeyDown, key}); }

GLint BoundTexture() {
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return name;
}

TEST_F(FormMainOnDisplay, F1AndF3SwitchTheirCapabilitiesAtOnce) {
  Press(vk::F1);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  Press(vk::F3);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  Press(vk::F1);
  Press(vk::F3);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(FormMainOnDisplay, EachPassBindsTheTextureOfTheChosenFilter) {
  for (int press = 0; press < 4; ++press) {
    scene::DrawCube(*FormMain);
    EXPECT_EQ(BoundTexture(), static_cast<GLint>(FormMain->textureIds[press % 3]))
        << "after " << press << " presses of F2";
    Press(vk::F2);
  }
}

TEST_F(FormMainOnDisplay, LightingAndBlendingChangeWhatTheFrontFaceShows) {
  const int cx = FormMain->ClientWidth() / 2;
  const int cy = FormMain->ClientHeight() / 2;
  const auto centre = [&] {
    scene::RenderFrame(*FormMain);
    return BackBufferPixel(cx, cy);
  };
  const Rgb plain = centre();
  Press(vk::F1);
  const Rgb lit = centre();
  Press(vk::F1);
  EXPECT_EQ(centre(), plain) << "F1 again restores the unlit face";
  // Lit by light 1 from behind the eye with the default material: a little darker.
  EXPECT_LT(lit.r + lit.g + lit.b, plain.r + plain.g + plain.b);
  EXPECT_GT(lit.r + lit.g + lit.b, (plain.r + plain.g + plain.b) * 8 / 10);

  Press(vk::F3);
  const Rgb blended = centre();
  // Front and back face each add half their texel: the back face shows through.
  EXPECT_NE(blended, plain);
  EXPECT_NEAR(blended.b, 0x40, 2) << "two halves of the same blue";
}

TEST_F(WithoutTexture, F3TwiceLeavesDepthTestingOnEvenThoughSetUpNeverEnabledIt) {
  ASSERT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  Press(vk::F3);
  Press(vk::F3);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
