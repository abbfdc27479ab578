// A new, uniquely named folder under the system's temporary directory, made the same way on
// every system the tests run on. The caller removes it.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace testing_support {

inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::random_device random;
  const std::filesystem::path parent = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path path = parent / (prefix + std::to_string(random()));
    if (std::filesystem::create_directory(path)) return path;  // false: it was already there
  }
  throw std::runtime_error("cannot make a temporary folder under " + parent.string());
}

}  // namespace testing_support
