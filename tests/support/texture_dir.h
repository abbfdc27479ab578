// A temporary working directory for a test, optionally holding a "texture1.bmp"; the previous
// working directory comes back when it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <span>
#include <string>
#include <system_error>

#include "tests/support/bmp_builder.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

// Construction notes the current directory, makes a new folder and moves into it; destruction goes
// back first and then deletes the folder with all it holds. The working directory belongs to the
// whole process, so objects whose lives overlap must end in reverse order.
class TextureDir {
 public:
  TextureDir() : previous_(std::filesystem::current_path()), path_(MakeTempFolder("texcube-")) {
    std::filesystem::current_path(path_);
  }
  ~TextureDir() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor; the folder then
    // simply stays behind.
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

using bmp_builder::Bitmap24;

}  // namespace testing_support
