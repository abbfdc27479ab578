// A file of the source tree, whole, for the tests that hold a text to the table it follows (the
// README's controls, the menu entry's MIME types, the page's manifest...). SOURCE_DIR, set by
// CTest, names the tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ios>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string SourceFile(const std::string& name) {
  const char* root = std::getenv("SOURCE_DIR");
  EXPECT_NE(root, nullptr) << "SOURCE_DIR names the source tree";
  std::ifstream in(std::string(root == nullptr ? "." : root) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testing_support
