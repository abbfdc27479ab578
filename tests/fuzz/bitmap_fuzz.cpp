// libFuzzer target for the BMP reader: any bytes must decode or be refused without a crash,
// and a small window must agree with the same corner of the full 256x256 window.
#include <cstddef>
#include <cstdint>
#include <span>

#include "bitmap/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  bitmap::TBitmap full;
  const bitmap::BitmapError error = full.LoadFromMemory(file, 256, 256);
  if (error != bitmap::BitmapError::None && (full.Width() != 0 || full.Height() != 0)) {
    __builtin_trap();
  }

  // One past each edge too, which must read as outside.
  std::uint32_t mix = 0;
  for (int row = -1; row <= 256; ++row) {
    for (int column = -1; column <= 256; ++column) mix ^= full.Pixel(column, row);
  }
  if (full.Pixel(256, 0) != bitmap::kInvalidColor || full.Pixel(0, 256) != bitmap::kInvalidColor) {
    __builtin_trap();
  }
  // Keep the reads from being optimised away.
  volatile std::uint32_t sink = mix;
  (void)sink;

  // Clipping to a smaller window must not change the pixels inside it.
  const int windowWidth = size > 0 ? data[size - 1] % 7 : 1;
  const int windowHeight = size > 1 ? data[size - 2] % 7 : 1;
  bitmap::TBitmap corner;
  if (corner.LoadFromMemory(file, windowWidth, windowHeight) != error) __builtin_trap();
  for (int row = 0; row < windowHeight; ++row) {
    for (int column = 0; column < windowWidth; ++column) {
      const bool inside = column < full.Width() && row < full.Height();
      const bitmap::COLORREF expected = inside ? full.Pixel(column, row) : bitmap::kInvalidColor;
      if (corner.Pixel(column, row) != expected) __builtin_trap();
    }
  }
  return 0;
}
