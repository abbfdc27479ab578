// A private working folder for the measured programs, holding the one "texture1.bmp" that both
// read: a copy of a given picture, or a generated one. It is the current directory while it lives.
#pragma once

#include <filesystem>
#include <optional>

namespace bench {

class BenchFolder {
 public:
  explicit BenchFolder(const std::optional<std::filesystem::path>& texture);
  ~BenchFolder();
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// A 256x256 bottom-up 24-bit picture with a different colour in every texel, so that all three
// filters have real work to do.
void WriteGeneratedTexture(const std::filesystem::path& file);

}  // namespace bench
