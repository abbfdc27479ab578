// A synthetic scene that compresses as a photograph does: sky and ground in smooth gradients,
// clouds and soil at several scales, a house and a sun with hard edges, and a sensor's noise in
// every pixel. Made a row at a time, so that a 200-megapixel picture is never held whole.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace bench {

class PhotoScene {
 public:
  PhotoScene(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Row `y` (0 at the top) as red, green, blue bytes: 3 x Width() of them.
  void Row(int y, std::span<std::uint8_t> rgb) const;

 private:
  int width_;
  int height_;
  std::vector<float> horizon_;  // the ground's top edge in each column, as a row number
};

}  // namespace bench
