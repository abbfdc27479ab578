// The wording rules: the application title and the exception display's full stop.
#include "platform/message_text.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

TEST(ApplicationTitle, IsTheFileNameCutAtItsFirstDotWithTheRestLowered) {
  const TextCase cases[] = {
      {"texcube", "texcube"},
      {"./build/release/texcube", "texcube"},
      {"/opt/TexCube.bin.old", "Texcube"},
      {"GLMAIN", "Glmain"},
      {"dir.with.dots/Viewer", "Viewer"},
      {".hidden", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ApplicationTitle(c.input), c.expected) << "for " << c.input;
  }
}

// Windows names a program by a path with backslashes and a drive; elsewhere those are ordinary
// characters of a file name.
TEST(ApplicationTitle, SplitsThePathAsTheSystemDoes) {
#ifdef _WIN32
  const TextCase cases[] = {
      {"Z:\\work\\build\\texcube.exe", "texcube"},
      {"C:\\Program Files\\TexCube\\TEXCUBE.EXE", "Texcube"},
      {"C:texcube.exe", "texcube"},
      {"C:/mixed\\slashes/texcube.exe", "texcube"},
  };
#else
  const TextCase cases[] = {
      {"/opt/back\\slash", "back\\slash"},
      {"/opt/drive:texcube", "drive:texcube"},
  };
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ApplicationTitle(c.input), c.expected) << "for " << c.input;
  }
}

TEST(ExceptionDisplayText, AddsAFullStopUnlessTheMessageEndsInOneOrBelowIt) {
  const TextCase cases[] = {
      {"Out of memory", "Out of memory."},
      {"Already stopped.", "Already stopped."},
      {"", ""},
      {"trailing space ", "trailing space "},
      {"Bang!", "Bang!"},
      {"a, b,", "a, b,"},
      {"dash-", "dash-"},
      {"(aside)", "(aside)"},
      {"slash/", "slash/."},  // '/' comes after '.'
      {"digits 42", "digits 42."},
      {"quoted\"", "quoted\""},
      {"caf\xC3\xA9", "caf\xC3\xA9."},  // bytes of a UTF-8 letter count as above the full stop
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ExceptionDisplayText(c.input), c.expected) << "for " << c.input;
  }
}

}  // namespace
