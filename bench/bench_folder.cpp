// The benchmarks' working folder and generated texture; see bench_folder.h.
#include "bench/bench_folder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int n = 0; n < bytes; ++n) out.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}

}  // namespace

void WriteGeneratedTexture(const std::filesystem::path& file) {
  constexpr std::uint32_t kSide = 256;
  constexpr std::uint32_t kPixelBytes = kSide * kSide * 3;
  std::vector<std::uint8_t> bytes{'B', 'M'};
  Put(bytes, 54 + kPixelBytes, 4);
  Put(bytes, 0, 4);
  Put(bytes, 54, 4);  // pixel data offset
  Put(bytes, 40, 4);  // BITMAPINFOHEADER
  Put(bytes, kSide, 4);
  Put(bytes, kSide, 4);
  Put(bytes, 1, 2);
  Put(bytes, 24, 2);
  Put(bytes, 0, 4);  // uncompressed
  Put(bytes, kPixelBytes, 4);
  Put(bytes, 2835, 4);
  Put(bytes, 2835, 4);
  Put(bytes, 0, 4);
  Put(bytes, 0, 4);
  for (std::uint32_t row = 0; row < kSide; ++row) {
    for (std::uint32_t column = 0; column < kSide; ++column) {
      Put(bytes, (column * 7 + row) & 0xFF, 1);  // blue
      Put(bytes, row, 1);                        // green
      Put(bytes, column ^ row, 1);               // red
    }
  }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

BenchFolder::BenchFolder(const std::optional<std::filesystem::path>& texture)
    : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "texcube-bench-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
  if (texture) {
    std::filesystem::copy_file(std::filesystem::absolute(*texture), path_ / "texture1.bmp");
  } else {
    WriteGeneratedTexture(path_ / "texture1.bmp");
  }
  std::filesystem::current_path(path_);
}

BenchFolder::~BenchFolder() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench
