// The texture's one square: its side, the fitting rule the program and the picture benchmark share
// (the page's own is held to the same table, tests/expected/fitting.json), and the whole texture a
// fitted picture hands the upload.
#include "texture/texture_square.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

#include "bitmap/bitmap.h"
#include "expected_fitting.h"
#include "picture/picture.h"

namespace {

TEST(TextureSquare, TheBitmapWindowAndTheFittedPictureAreTheSquareTheTableStates) {
  EXPECT_EQ(texture::kSide, expected::kFittingSide);
  EXPECT_EQ(bitmap::TBitmap::kDefaultWindow, expected::kFittingSide);
  EXPECT_EQ(picture::kFittedSize, expected::kFittingSide);
  EXPECT_EQ(texture::kBytes, std::size_t{3} * expected::kFittingSide * expected::kFittingSide);
}

TEST(TextureSquare, FitsEachPictureAsTheTableSays) {
  for (const expected::FittingCase& c : expected::kFittingCases) {
    const texture::Size fitted = texture::FittedSize(c.picture.width, c.picture.height);
    EXPECT_EQ(fitted.width, c.fitted.width) << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(fitted.height, c.fitted.height) << c.picture.width << "x" << c.picture.height;
  }
}

TEST(TextureSquare, AFittedPictureIsAWholeTextureOnlyWhenItHoldsOne) {
  picture::FittedPicture fitted;
  fitted.rgb.assign(texture::kBytes, 0x80);
  EXPECT_EQ(picture::WholeTexture(fitted).data(), fitted.rgb.data());

  fitted.rgb.resize(texture::kBytes - 3);
  EXPECT_THROW(picture::WholeTexture(fitted), std::logic_error);
  const picture::FittedPicture refused = picture::FitPicture({});
  ASSERT_NE(refused.error, picture::PictureError::None);
  EXPECT_THROW(picture::WholeTexture(refused), std::logic_error);
}

}  // namespace
