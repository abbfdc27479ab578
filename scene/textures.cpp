// Texture loading; see textures.h.
#include "scene/textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "picture/picture.h"
#include "scene/gl_variant.h"

namespace scene {

namespace {

struct FilterVariant {
  GLint minFilter;
  GLint magFilter;
  bool mipmapped;
};

// In the order of textureIds.
constexpr FilterVariant kFilterVariants[3] = {
    {GL_NEAREST, GL_NEAREST, false},
    {GL_LINEAR, GL_LINEAR, false},
    {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true},
};

// Buffer row i (texture t) holds image column i and texel j of it (texture s) holds image row
// j: the texture is the image transposed. Positions outside the image read as white.
std::vector<std::uint8_t> TransposedTexels(const bitmap::TBitmap& image) {
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(kTextureSize) * kTextureSize * 3);
  for (int i = 0; i < kTextureSize; ++i) {
    for (int j = 0; j < kTextureSize; ++j) {
      const bitmap::COLORREF color = image.Pixel(i, j);
      std::uint8_t* texel = &texels[(static_cast<std::size_t>(i) * kTextureSize + j) * 3];
      texel[0] = static_cast<std::uint8_t>(color & 0xFF);
      texel[1] = static_cast<std::uint8_t>((color >> 8) & 0xFF);
      texel[2] = static_cast<std::uint8_t>((color >> 16) & 0xFF);
    }
  }
  return texels;
}

// The front face shows s left to right and t bottom to top: buffer row t holds picture row
// 255 - t, so the picture stands upright there.
std::vector<std::uint8_t> UprightTexels(const picture::FittedPicture& fitted) {
  const std::size_t rowBytes = static_cast<std::size_t>(kTextureSize) * 3;
  std::vector<std::uint8_t> texels(rowBytes * kTextureSize);
  for (std::size_t t = 0; t < static_cast<std::size_t>(kTextureSize); ++t) {
    const auto row =
        fitted.rgb.begin() + static_cast<std::ptrdiff_t>((kTextureSize - 1 - t) * rowBytes);
    std::copy(row, row + static_cast<std::ptrdiff_t>(rowBytes),
              texels.begin() + static_cast<std::ptrdiff_t>(t * rowBytes));
  }
  return texels;
}

// GLU reads the context's version string first and crashes on the null it gets when no context
// is current; plain GL calls without a context simply do nothing.
bool ContextCurrent() { return glGetString(GL_VERSION) != nullptr; }

// Uploads the three filter variants of one texel buffer into the names already reserved; only the
// mipmap chain needs the context.
void UploadTexels(SceneState& state, const std::vector<std::uint8_t>& texels, bool contextCurrent) {
  for (std::size_t n = 0; n < 3; ++n) {
    const FilterVariant& variant = kFilterVariants[n];
    glBindTexture(GL_TEXTURE_2D, state.textureIds[n]);
    if (!variant.mipmapped) {
      gl_variant::UploadLevel(kTextureSize, texels.data());
    } else if (contextCurrent) {
      gl_variant::UploadMipmapped(kTextureSize, texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, variant.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, variant.magFilter);
  }
}

// Keeps the state's view of the image for exactly as long as the loader holds it.
class LoadingImage {
 public:
  explicit LoadingImage(SceneState& state)
      : state_(state), image_(std::make_unique<bitmap::TBitmap>()) {
    state_.textureImage = image_.get();
  }
  ~LoadingImage() { state_.textureImage = nullptr; }
  LoadingImage(const LoadingImage&) = delete;
  LoadingImage& operator=(const LoadingImage&) = delete;
  bitmap::TBitmap& operator*() const { return *image_; }

 private:
  SceneState& state_;
  std::unique_ptr<bitmap::TBitmap> image_;
};

}  // namespace

bitmap::BitmapError LoadCubeTextures(SceneState& state) {
  glGenTextures(3, state.textureIds.data());
  const bool contextCurrent = ContextCurrent();
  const LoadingImage image(state);
  const bitmap::BitmapError error = (*image).LoadFromFile(kTextureFileName);
  if (error != bitmap::BitmapError::None) return error;
  UploadTexels(state, TransposedTexels(*image), contextCurrent);
  return bitmap::BitmapError::None;
}

std::string LoadCubeTextures(SceneState& state, const std::string& pictureName) {
  glGenTextures(3, state.textureIds.data());
  const bool contextCurrent = ContextCurrent();
  const picture::FittedPicture fitted = picture::ReadPicture(pictureName);
  if (fitted.error != picture::PictureError::None) return fitted.reason;
  UploadTexels(state, UprightTexels(fitted), contextCurrent);
  return {};
}

void UploadFittedPicture(SceneState& state, const picture::FittedPicture& fitted) {
  UploadTexels(state, UprightTexels(fitted), ContextCurrent());
}

}  // namespace scene
