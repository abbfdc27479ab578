// The benchmarks' working folder and generated texture; see bench_folder.h.
#include "bench/bench_folder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <optional>
#include <system_error>
#include <vector>

#include "tests/support/bmp_builder.h"
#include "tests/support/temp_folder.h"

namespace bench {

// Sets up and removes the temporary directory the benchmarks run in, with a copied or a generated
// picture in it. The constructor fills the folder before making it current. The destructor
// restores the previous directory before deleting the folder.
void WriteGeneratedTexture(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes =
      bmp_builder::Bitmap24(256, 256, [](int column, int rowFromTop) -> std::uint32_t {
        const auto row = static_cast<std::uint32_t>(255 - rowFromTop);  // counted from the bottom
        const auto x = static_cast<std::uint32_t>(column);
        // Column 3, row 5 from the bottom gives red 6, green 5, blue 26.
        return ((x ^ row) & 0xFF) << 16 | row << 8 | ((x * 7 + row) & 0xFF);
      });
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

BenchFolder::BenchFolder(const std::optional<std::filesystem::path>& texture)
    : previous_(std::filesystem::current_path()),
      path_(testing_support::MakeTempFolder("texcube-bench-")) {
  if (texture) {
    // A relative path is resolved here, while the old directory is still current.
    std::filesystem::copy_file(std::filesystem::absolute(*texture), path_ / "texture1.bmp");
  } else {
    WriteGeneratedTexture(path_ / "texture1.bmp");
  }
  std::filesystem::current_path(path_);
}

BenchFolder::~BenchFolder() {
  std::filesystem::current_path(previous_);
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench
