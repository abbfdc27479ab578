// libFuzzer target for a picture the user chooses (FitPicture, every format it reads): any bytes
// must be fitted or refused without a crash, and the result must say which, whole: a full square
// and no reason, or a reason and no pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const picture::FittedPicture fitted = picture::FitPicture(std::span(data, size));
  constexpr std::size_t kSquareBytes = std::size_t{picture::kFittedSize} * picture::kFittedSize * 3;
  if (fitted.error == picture::PictureError::None) {
    if (fitted.rgb.size() != kSquareBytes || !fitted.reason.empty()) __builtin_trap();
  } else if (!fitted.rgb.empty() || fitted.reason.empty()) {
    __builtin_trap();
  }
  return 0;
}
