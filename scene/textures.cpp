// Texture loading; see textures.h.
#include "scene/textures.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "bitmap/bitmap.h"
#include "picture/animation.h"
#include "picture/picture.h"
#include "scene/gl_variant.h"
#include "texture/texture_square.h"

namespace scene {

namespace {

constexpr int kSide = texture::kSide;
using TexelBuffer = std::unique_ptr<std::array<std::uint8_t, texture::kBytes>>;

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
// j: the texture is the image transposed. Positions outside the image read as white. On the heap:
// a texture is more than the page's stack holds.
TexelBuffer TransposedTexels(const bitmap::TBitmap& image) {
  TexelBuffer texels = std::make_unique<std::array<std::uint8_t, texture::kBytes>>();
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const bitmap::COLORREF color = image.Pixel(i, j);
      std::uint8_t* texel = &(*texels)[(static_cast<std::size_t>(i) * kSide + j) * 3];
      texel[0] = static_cast<std::uint8_t>(color & 0xFF);
      texel[1] = static_cast<std::uint8_t>((color >> 8) & 0xFF);
      texel[2] = static_cast<std::uint8_t>((color >> 16) & 0xFF);
    }
  }
  return texels;
}

// The front face shows s left to right and t bottom to top: buffer row t holds picture row
// kSide - 1 - t, so the picture stands upright there.
TexelBuffer UprightTexels(texture::Texels fitted) {
  constexpr std::size_t kRowBytes = std::size_t{kSide} * 3;
  TexelBuffer texels = std::make_unique<std::array<std::uint8_t, texture::kBytes>>();
  for (std::size_t t = 0; t < std::size_t{kSide}; ++t) {
    const auto row = fitted.subspan((kSide - 1 - t) * kRowBytes, kRowBytes);
    std::copy(row.begin(), row.end(), texels->begin() + static_cast<std::ptrdiff_t>(t * kRowBytes));
  }
  return texels;
}

// GLU reads the context's version string first and crashes on the null it gets when no context
// is current; plain GL calls without a context simply do nothing.
bool ContextCurrent() { return glGetString(GL_VERSION) != nullptr; }

// Uploads one filter variant of a texel buffer into its name, already reserved; only the mipmap
// chain needs the context.
void UploadVariant(SceneState& state, std::size_t n, texture::Texels texels, bool contextCurrent) {
  const FilterVariant& variant = kFilterVariants[n];
  glBindTexture(GL_TEXTURE_2D, state.textureIds[n]);
  if (!variant.mipmapped) {
    gl_variant::UploadLevel(kSide, texels.data());
  } else if (contextCurrent) {
    gl_variant::UploadMipmapped(kSide, texels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, variant.minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, variant.magFilter);
}

void UploadTexels(SceneState& state, texture::Texels texels, bool contextCurrent) {
  for (std::size_t n = 0; n < 3; ++n) UploadVariant(state, n, texels, contextCurrent);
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
  UploadTexels(state, *TransposedTexels(*image), contextCurrent);
  return bitmap::BitmapError::None;
}

std::string LoadCubeTextures(SceneState& state, const std::string& pictureName,
                             std::span<const std::uint8_t> displayProfile, Playback& playback) {
  glGenTextures(3, state.textureIds.data());
  return ShowPicture(state, pictureName, displayProfile, playback);
}

std::string ShowPicture(SceneState& state, const std::string& path,
                        std::span<const std::uint8_t> displayProfile, Playback& playback) {
  picture::OpenedPicture opened = picture::OpenPicture(path, displayProfile);
  if (opened.first.error != picture::PictureError::None) return opened.first.reason;
  UploadFittedPicture(state, picture::WholeTexture(opened.first));
  playback.Start(std::move(opened.animation), opened.firstMilliseconds);
  return {};
}

void UploadFittedPicture(SceneState& state, texture::Texels fitted) {
  UploadTexels(state, *UprightTexels(fitted), ContextCurrent());
}

void UploadFittedPictureTo(SceneState& state, std::size_t filter, texture::Texels fitted) {
  UploadVariant(state, filter, *UprightTexels(fitted), ContextCurrent());
}

}  // namespace scene
