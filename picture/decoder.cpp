// The one place the decoder's and the resizer's implementations are compiled, with only the
// formats the viewer reads: BMP stays with the project's own reader (bitmap/).
#include "picture/decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "picture/decoder_checks.h"
#include "picture/picture.h"

namespace picture::detail {
namespace {

// The most one of the decoder's allocations may take while it decodes a picture; no bound
// outside a decode. A PNG's pixel stream is inflated into a buffer that doubles for as long as the
// stream goes on, whatever the header says: a few megabytes of file could take gigabytes.
thread_local std::size_t allocationLimit = SIZE_MAX;
thread_local bool allocationRefused = false;

void* LimitedMalloc(std::size_t size) {
  if (size > allocationLimit) {
    allocationRefused = true;
    return nullptr;
  }
  return std::malloc(size);
}

void* LimitedRealloc(void* block, std::size_t size) {
  if (size > allocationLimit) {
    allocationRefused = true;
    return nullptr;
  }
  return std::realloc(block, size);
}

}  // namespace
}  // namespace picture::detail

#define STBI_MALLOC(size) picture::detail::LimitedMalloc(size)
#define STBI_REALLOC(block, size) picture::detail::LimitedRealloc(block, size)
#define STBI_FREE(block) std::free(block)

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

std::size_t DecodingAllocationLimit(int width, int height) {
  // Eight bytes a pixel (16-bit RGBA), and a filter byte a row in each of an interlaced PNG's
  // seven passes, is the most any of the formats holds; the decoder's largest buffer is that, or
  // its output at four bytes a pixel. Twice that, and a megabyte for the smallest pictures, leaves
  // room for the trailing bytes some writers leave.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t mostBytes = pixels * 8 + static_cast<std::size_t>(height) * 8;
  return 2 * mostBytes + (std::size_t{1} << 20);
}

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
  int channels = 0;
  allocationLimit = DecodingAllocationLimit(width, height);
  allocationRefused = false;
  DecodedPixels pixels(
      stbi_load_from_memory(file.data(), Length(file), &width, &height, &channels, STBI_rgb_alpha));
  allocationLimit = SIZE_MAX;
  // A refusal of the limit is a stream longer than its picture: damage, not a lack of memory.
  const char* reason = pixels ? nullptr : stbi_failure_reason();
  outOfMemory = !allocationRefused && reason != nullptr && std::strcmp(reason, "outofmem") == 0;
  return pixels;
}

bool ResizeBox(const std::uint8_t* in, int inWidth, int inHeight, bool hasAlpha, std::uint8_t* out,
               int outWidth, int outHeight) {
  return stbir_resize_uint8_generic(in, inWidth, inHeight, 0, out, outWidth, outHeight, 0, 4,
                                    hasAlpha ? 3 : STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
                                    STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr) != 0;
}

}  // namespace picture::detail
