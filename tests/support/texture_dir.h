// A temporary working directory for a test, optionally holding a "texture1.bmp"; the previous
// working directory comes back when it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

class TextureDir {
 public:
  TextureDir() : previous_(std::filesystem::current_path()), path_(MakeTempFolder("texcube-")) {
    std::filesystem::current_path(path_);
  }
  ~TextureDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TextureDir(const TextureDir&) = delete;
  TextureDir& operator=(const TextureDir&) = delete;

  void WriteTexture(std::span<const std::uint8_t> bytes) const {
    std::ofstream out(path_ / "texture1.bmp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// A bottom-up 24-bit bitmap whose pixel at (column, row from the top) is colour(column, row),
// given as 0xRRGGBB.
inline std::vector<std::uint8_t> Bitmap24(int width, int height,
                                          const std::function<std::uint32_t(int, int)>& color) {
  std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) rows[row].push_back(color(column, row));
  }
  return bmp_builder::Build(bmp_builder::Layout{
      .width = width, .height = height, .bitCount = 24, .pixels = bmp_builder::PackRows(rows, 24)});
}

}  // namespace testing_support
