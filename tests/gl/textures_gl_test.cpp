// Textures and pipeline state on a real Mesa context: what the three texture objects hold, the
// state after set-up, the state after a failed load, and the picture on the front face.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scene/frame.h"
#include "scene/textures.h"
#include "tests/support/gl_fixture.h"

namespace {

using testing_support::Bitmap24;
using testing_support::FormMainOnDisplay;
using testing_support::PositionColor;
using testing_support::Rgb;
using testing_support::TextureLevel0;
using testing_support::WithoutTexture;

// Indexes a tightly packed 256-wide RGB level with t as the row and s as the position in it, so (s
// = 4, t = 7) starts at byte (7 * 256 + 4) * 3 = 5388. Both must lie in 0..255, since nothing
// checks them.
Rgb Texel(const std::vector<unsigned char>& texels, int s, int t) {
  const unsigned char* p = &texels[(static_cast<std::size_t>(t) * 256 + s) * 3];
  return Rgb{p[0], p[1], p[2]};
}

// Leaves `name` bound to GL_TEXTURE_2D, so later queries or drawing in the same test see that
// texture.
GLint TexParameter(GLuint name, GLenum parameter) {
  GLint value = 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
  return value;
}

// An undefined level reports width 0 rather than an error, which lets the caller tell a mipmapped
// texture from a plain one. It also leaves `name` bound.
GLint LevelWidth(GLuint name, GLint level) {
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
  return width;
}

// For state of at most four floats: glGetFloatv writes as many values as the parameter has, so a
// matrix would overrun the array.
std::array<float, 4> Floats4(GLenum what) {
  std::array<float, 4> v{};
  glGetFloatv(what, v.data());
  return v;
}

std::array<float, 4> Light1(GLenum what) {
  std::array<float, 4> v{};
  glGetLightfv(GL_LIGHT1, what, v.data());
  return v;
}

// For single-valued state only, because there is room for one GLint.
GLint Integer(GLenum what) {
  GLint v = 0;
  glGetIntegerv(what, &v);
  return v;
}

TEST_F(FormMainOnDisplay, TheThreeTexturesHoldTheImageTransposedWithTheirFilters) {
  EXPECT_TRUE(recorder->messages.empty());
  struct Variant {
    GLint minFilter, magFilter;
    bool mipmapped;
  };
  // Indexed like textureIds, so the order here is part of what is checked.
  const Variant variants[3] = {{GL_NEAREST, GL_NEAREST, false},
                               {GL_LINEAR, GL_LINEAR, false},
                               {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true}};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const GLuint name = FormMain->textureIds[n];
    const auto texels = TextureLevel0(name);
    // Texel (s = j, t = i) is the image pixel at column i, row j.
    for (const auto& [i, j] : {std::pair{0, 0}, {255, 0}, {0, 255}, {17, 200}, {255, 255}}) {
      // Column 17, row 200 is read at s = 200, t = 17 and must be {17, 200, 0x40}. The
      // off-diagonal points catch a missing transposition; (0, 0) and (255, 255) look the same
      // either way.
      EXPECT_EQ(Texel(texels, j, i), (Rgb{i, j, 0x40})) << "image column " << i << " row " << j;
    }
    EXPECT_EQ(TexParameter(name, GL_TEXTURE_MIN_FILTER), variants[n].minFilter);
    EXPECT_EQ(TexParameter(name, GL_TEXTURE_MAG_FILTER), variants[n].magFilter);
    // Halving 256 eight times gives 1, so level 8 exists only if the chain was built to its end.
    EXPECT_EQ(LevelWidth(name, 8), variants[n].mipmapped ? 1 : 0) << "the 1x1 mipmap level";
  }
}

TEST_F(FormMainOnDisplay, SetUpLeavesTheStateTheCubeIsDrawnIn) {
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  // With the lighting switch off, the enabled GL_LIGHT1 does not affect the colours yet.
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
  EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(Integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
  // The blend function is set even though blending is off, so enabling GL_BLEND alone is enough to
  // use it.
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE);
  // Exact comparison works because 0, 0.5 and 1 are all representable as floats.
  EXPECT_EQ(Floats4(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0, 0, 0, 0.5f}));
  EXPECT_EQ(Floats4(GL_CURRENT_COLOR), (std::array<float, 4>{1, 1, 1, 0.5f}));
  float depthClear = 0;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClear);
  EXPECT_EQ(depthClear, 1.0f);
  EXPECT_EQ(Light1(GL_AMBIENT), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Light1(GL_DIFFUSE), (std::array<float, 4>{1, 1, 1, 1}));
  // GL transforms the position by the modelview matrix current when it is set, so a change to that
  // matrix beforehand would show up here.
  EXPECT_EQ(Light1(GL_POSITION), (std::array<float, 4>{0, 0, 2, 1})) << "in eye space";
}

TEST_F(FormMainOnDisplay, TheFrontFaceShowsThePictureAQuarterTurnCounterClockwise) {
  scene::RenderFrame(*FormMain);
  const int cx = FormMain->ClientWidth() / 2;
  const int cy = FormMain->ClientHeight() / 2;
  const int d = InsideFace();
  // Red is the image column, green the image row; 0x40 blue everywhere.
  const Rgb bottomLeft = BackBufferPixel(cx - d, cy + d);   // image top-left
  const Rgb topLeft = BackBufferPixel(cx - d, cy - d);      // image top-right
  const Rgb bottomRight = BackBufferPixel(cx + d, cy + d);  // image bottom-left
  // The samples lie inside the face, not on its very corners, so red and green only come near 0 or
  // 255. Blue is constant over the image and can be compared exactly.
  EXPECT_LT(bottomLeft.r, 16);
  EXPECT_LT(bottomLeft.g, 16);
  EXPECT_GT(topLeft.r, 240);
  EXPECT_LT(topLeft.g, 16);
  EXPECT_LT(bottomRight.r, 16);
  EXPECT_GT(bottomRight.g, 240);
  EXPECT_EQ(bottomLeft.b, 0x40);
}

TEST_F(WithoutTexture, AFailedLoadLeavesTheDefaultsAndSaysSoOnce) {
  // Comparing the whole list makes a second message fail as well as a missing one.
  EXPECT_EQ(recorder->messages,
            (std::vector<std::string>{"ShowMessage:GL initialization failed."}));
  EXPECT_NE(FormMain->textureIds[0], 0u) << "the names are reserved before the file is read";
  EXPECT_NE(FormMain->textureIds[1], FormMain->textureIds[2]);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  // From here to the blend factors, the expected values are OpenGL's initial state, so any set-up
  // done despite the failed load would show.
  EXPECT_EQ(Floats4(GL_COLOR_CLEAR_VALUE), (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(Floats4(GL_CURRENT_COLOR), (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(Integer(GL_BLEND_DST), GL_ZERO);
  // The cube is still drawn, untextured and white.
  scene::RenderFrame(*FormMain);
  // With texturing and lighting off, the pixel takes the current colour, white, while the
  // background clears to black.
  EXPECT_EQ(BackBufferPixel(FormMain->ClientWidth() / 2, FormMain->ClientHeight() / 2),
            (Rgb{255, 255, 255}));
}

class WithSmallTexture : public FormMainOnDisplay {
  std::optional<std::vector<std::uint8_t>> TextureFile() override {
    // The callback's colours are 0xRRGGBB, so this is solid red, distinct from the white filler in
    // every position.
    return Bitmap24(8, 5, [](int, int) { return 0xFF0000u; });
  }
};

TEST_F(WithSmallTexture, PositionsOutsideASmallerImageBecomeWhite) {
  const auto texels = TextureLevel0(FormMain->textureIds[0]);
  // The image has columns 0..7 and rows 0..4, making this its last pixel; the next two checks step
  // one past it in each direction.
  EXPECT_EQ(Texel(texels, 4, 7), (Rgb{255, 0, 0})) << "image column 7, row 4";
  EXPECT_EQ(Texel(texels, 5, 7), (Rgb{255, 255, 255})) << "image row 5 is past the bottom";
  EXPECT_EQ(Texel(texels, 0, 8), (Rgb{255, 255, 255})) << "image column 8 is past the right";
  EXPECT_EQ(Texel(texels, 255, 255), (Rgb{255, 255, 255}));
}

// Everything beyond the 256 x 256 corner is pure blue, so scaling the image down or reading
// outside the corner would disturb the expected colours.
class WithLargeTexture : public FormMainOnDisplay {
  std::optional<std::vector<std::uint8_t>> TextureFile() override {
    return Bitmap24(300, 260, [](int column, int row) {
      return column >= 256 || row >= 256 ? 0x0000FFu : PositionColor(column, row);
    });
  }
};

TEST_F(WithLargeTexture, OnlyTheTopLeftCornerOfALargerImageIsUsed) {
  const auto texels = TextureLevel0(FormMain->textureIds[1]);
  // Using the bottom 256 of the 260 rows instead would start at row 4 and give green 4 here.
  EXPECT_EQ(Texel(texels, 0, 0), (Rgb{0, 0, 0x40}));
  EXPECT_EQ(Texel(texels, 255, 255), (Rgb{255, 255, 0x40}));
  EXPECT_EQ(Texel(texels, 3, 250), (Rgb{250, 3, 0x40}));
}

}  // namespace
