// The one place the decoder's and the resizer's implementations are compiled, with only the
// formats the viewer reads: BMP stays with the project's own reader (bitmap/).
#include "picture/decoder.h"

#include <cstring>

#include "picture/decoder_checks.h"
#include "picture/picture.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_NO_STDIO  // the bytes are read by the caller
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Above the viewer's own limit, so that the header of an oversized picture is still read and the
// picture refused by name (the decoder's refusal would read as damage); it caps what the decoder
// accepts should a caller ever skip that check.
#define STBI_MAX_DIMENSIONS (1 << 20)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace picture::detail {

static_assert(STBI_MAX_DIMENSIONS >= kMaxSide, "the viewer's limit decides");

namespace {

int Length(std::span<const std::uint8_t> file) {
  // The caller keeps files to kMaxFileBytes, well within an int.
  return static_cast<int>(file.size());
}

}  // namespace

bool ReadDimensions(std::span<const std::uint8_t> file, int& width, int& height) {
  // Reading a JPEG's header already builds the tables that come before the frame.
  if (!DecoderMayRead(file)) return false;
  int channels = 0;
  return stbi_info_from_memory(file.data(), Length(file), &width, &height, &channels) != 0;
}

void FreeDecoded::operator()(std::uint8_t* pixels) const { stbi_image_free(pixels); }

DecodedPixels DecodeRgba(std::span<const std::uint8_t> file, int& width, int& height,
                         bool& outOfMemory) {
  outOfMemory = false;
  if (!DecoderMayRead(file)) return nullptr;
  int channels = 0;
  DecodedPixels pixels(
      stbi_load_from_memory(file.data(), Length(file), &width, &height, &channels, STBI_rgb_alpha));
  const char* reason = pixels ? nullptr : stbi_failure_reason();
  outOfMemory = reason != nullptr && std::strcmp(reason, "outofmem") == 0;
  return pixels;
}

bool ResizeBox(const std::uint8_t* in, int inWidth, int inHeight, bool hasAlpha, std::uint8_t* out,
               int outWidth, int outHeight) {
  return stbir_resize_uint8_generic(in, inWidth, inHeight, 0, out, outWidth, outHeight, 0, 4,
                                    hasAlpha ? 3 : STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                    STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

}  // namespace picture::detail
