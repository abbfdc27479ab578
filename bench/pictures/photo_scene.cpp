// The synthetic photograph; see photo_scene.h.
#include "bench/pictures/photo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace bench {

namespace {

// Unsigned arithmetic wraps, so equal inputs give equal bits on every run. Multiplication carries
// only towards the high bits; the shifts bring those back down, which matters because Row takes
// its noise from the lowest ones.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x9E3779B1U ^ y * 0x85EBCA77U ^ seed * 0xC2B2AE3DU;
  h ^= h >> 15;
  h *= 0x2C1B3C6DU;
  h ^= h >> 12;
  h *= 0x297A2D39U;
  return h ^ (h >> 15);
}

// In [-1, 1].
float Signed(std::uint32_t hash) { return static_cast<float>(hash >> 8) / 8388607.5F - 1.0F; }

// Value noise of lattice cells `cell` pixels wide, for one row: the lattice is blended
// vertically once a row, then each pixel only blends its two neighbours across.
class NoiseRow {
 public:
  // With y = 250 and cells of 100, the row lies between lattice rows 2 and 3, halfway down. The
  // two extra columns give At a right-hand neighbour at the last pixel: a width of 450 makes 6
  // columns, and x = 449 reads columns 4 and 5. `cell` must be at least 1.
  NoiseRow(int width, int y, int cell, std::uint32_t seed) : cell_(cell) {
    const int lattice = y / cell;
    const float down = static_cast<float>(y % cell) / static_cast<float>(cell);
    const int columns = width / cell + 2;
    values_.resize(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const auto x = static_cast<std::uint32_t>(c);
      const float top = Signed(Hash(x, static_cast<std::uint32_t>(lattice), seed));
      const float bottom = Signed(Hash(x, static_cast<std::uint32_t>(lattice + 1), seed));
      values_[static_cast<std::size_t>(c)] = top + (bottom - top) * Smooth(down);
    }
  }

  float At(int x) const {
    const auto c = static_cast<std::size_t>(x / cell_);
    const float across = Smooth(static_cast<float>(x % cell_) / static_cast<float>(cell_));
    return values_[c] + (values_[c + 1] - values_[c]) * across;
  }

 private:
  // Maps 0 to 0 and 1 to 1 with zero slope at both ends, so neighbouring cells join without a
  // visible crease; 0.25 becomes about 0.156.
  static float Smooth(float t) { return t * t * (3.0F - 2.0F * t); }
  int cell_;
  std::vector<float> values_;
};

// Clamping comes before the cast because converting a float outside the byte's range is undefined.
std::uint8_t Byte(float value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0.0F, 255.0F));
}

}  // namespace

PhotoScene::PhotoScene(int width, int height) : width_(width), height_(height) {
  horizon_.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    const float u = static_cast<float>(x) / static_cast<float>(width);
    // The two waves add at most 0.09 either way, which keeps the horizon between 0.46 and 0.64 of
    // the height.
    const float hills = 0.06F * std::sin(u * 7.0F) + 0.03F * std::sin(u * 23.0F + 1.0F);
    horizon_[static_cast<std::size_t>(x)] = (0.55F + hills) * static_cast<float>(height);
  }
}

// Each row is computed from y and the size alone, so rows can be asked for in any order. `rgb`
// must hold at least width * 3 bytes.
void PhotoScene::Row(int y, std::span<std::uint8_t> rgb) const {
  const auto h = static_cast<float>(height_);
  const auto w = static_cast<float>(width_);
  // Scales follow the picture's size, as they do in photographs of the same view; the sensor's
  // noise and the finest texture stay a few pixels wide.
  const NoiseRow clouds(width_, y, std::max(1, height_ / 10), 1);
  // The lower bound of 1 keeps the cell size from reaching zero, and dividing by it, in a picture
  // under 60 rows high.
  const NoiseRow soil(width_, y, std::max(1, height_ / 60), 2);
  const NoiseRow grain(width_, y, 3, 3);
  const float v = static_cast<float>(y) / h;
  const float sunX = 0.72F * w;
  const float sunY = 0.18F * h;
  const float sunRadius = 0.05F * h;
  const float dy = static_cast<float>(y) - sunY;
  // The house: a wall with a grid of windows, its edges sharp.
  const int wallLeft = width_ * 18 / 100;
  const int wallRight = width_ * 42 / 100;
  const int wallTop = height_ * 45 / 100;
  const int wallBottom = height_ * 78 / 100;
  const int windowPitch = std::max(4, height_ / 24);
  const bool wallRow = y >= wallTop && y < wallBottom;
  // At a height of 3000 the pitch is 125, so remainders 42 to 124 are window and 0 to 41 are
  // brick.
  const bool windowRow = wallRow && (y - wallTop) % windowPitch > windowPitch / 3;

  for (int x = 0; x < width_; ++x) {
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    float r = 0;
    float g = 0;
    float b = 0;
    // The wall is tested first, so it covers sky and ground alike.
    if (wallRow && x >= wallLeft && x < wallRight) {
      const bool window = windowRow && (x - wallLeft) % windowPitch > windowPitch / 3;
      const float brick = 18.0F * soil.At(x) + 10.0F * grain.At(x);
      r = window ? 40.0F : 170.0F + brick;
      g = window ? 55.0F : 95.0F + brick;
      b = window ? 80.0F : 70.0F + brick * 0.5F;
    } else if (static_cast<float>(y) < horizon_[static_cast<std::size_t>(x)]) {
      const float dx = static_cast<float>(x) - sunX;
      const float sun = dx * dx + dy * dy;
      // Negative noise is cut to zero, which leaves stretches of clear sky between the clouds.
      const float cloud = std::max(0.0F, clouds.At(x) + 0.35F * soil.At(x));
      r = 60.0F + 150.0F * v + 120.0F * cloud;
      g = 110.0F + 110.0F * v + 110.0F * cloud;
      b = 200.0F + 40.0F * v + 60.0F * cloud;
      // Comparing squared distances avoids a square root for each pixel; the disc replaces any
      // cloud colour already set.
      if (sun < sunRadius * sunRadius) r = g = b = 250.0F;
    } else {
      const float depth = v - 0.5F;
      const float texture = 30.0F * soil.At(x) + 22.0F * grain.At(x) + 12.0F * clouds.At(x);
      r = 90.0F - 40.0F * depth + texture;
      g = 130.0F - 60.0F * depth + texture * 1.2F;
      b = 50.0F - 20.0F * depth + texture * 0.5F;
    }
    // The sensor's noise: brightness and colour apart, as a camera's is.
    const std::uint32_t noise = Hash(ux, uy, 4);
    // Separate bits of one hash serve each part: bits 0 to 3 give brightness from -7.5 to 7.5,
    // shared by all channels, while bits 4 to 6 shift red and 7 to 9 shift blue by up to 3.5
    // either way.
    const float light = 10.0F * grain.At(x) + static_cast<float>(noise & 15U) - 7.5F;
    auto* pixel = rgb.data() + static_cast<std::size_t>(x) * 3;
    pixel[0] = Byte(r + light + static_cast<float>(noise >> 4 & 7U) - 3.5F);
    pixel[1] = Byte(g + light);
    pixel[2] = Byte(b + light + static_cast<float>(noise >> 7 & 7U) - 3.5F);
  }
}

}  // namespace bench
