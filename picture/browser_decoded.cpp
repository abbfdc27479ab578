// The decoder's calls in the page's build, which compiles no decoder: the browser decodes every
// picture but a BMP and hands the program the fitted square as a BMP (platform/web/page.js). A
// file that reaches these calls is one the browser could not decode, so none is read here, and
// picture.cpp refuses it by its first bytes, as damaged or as no picture the viewer reads.
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/decoder.h"

namespace picture::detail {

bool ReadDimensions(std::span<const std::uint8_t> /*file*/, int& /*width*/, int& /*height*/) {
  return false;
}

void FreeDecoded::operator()(std::uint8_t* /*pixels*/) const {}

std::size_t DecodingAllocationLimit(int /*width*/, int /*height*/) { return 0; }

DecodedPixels DecodeRgba(std::span<const std::uint8_t> /*file*/, int& /*width*/, int& /*height*/,
                         bool& outOfMemory) {
  outOfMemory = false;
  return nullptr;
}

}  // namespace picture::detail
