// libFuzzer target for a picture that may move (OpenPicture, then the animation's next frames):
// any bytes must be fitted, played or refused without a crash, each frame whole and every
// refusal with its reason. A few frames an input: each costs a fit of the whole canvas.
#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/animation.h"
#include "picture/picture.h"

namespace {

constexpr int kFramesPlayed = 8;
constexpr std::size_t kSquareBytes = std::size_t{picture::kFittedSize} * picture::kFittedSize * 3;

void CheckWhole(const picture::FittedPicture& fitted) {
  if (fitted.error == picture::PictureError::None) {
    if (fitted.rgb.size() != kSquareBytes || !fitted.reason.empty()) __builtin_trap();
  } else if (!fitted.rgb.empty() || fitted.reason.empty()) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const picture::OpenedPicture opened = picture::OpenPicture(std::span(data, size));
  CheckWhole(opened.first);
  if (!opened.animation) return 0;
  if (opened.first.error != picture::PictureError::None || opened.firstMilliseconds <= 0) {
    __builtin_trap();
  }
  for (int frame = 0; frame < kFramesPlayed; ++frame) {
    picture::AnimationFrame next;
    if (!opened.animation->Next(next)) break;
    if (next.picture.error != picture::PictureError::None || next.milliseconds <= 0) {
      __builtin_trap();
    }
    CheckWhole(next.picture);
  }
  return 0;
}
