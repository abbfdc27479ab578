// Starts the main form on the fake platform, with the module-level state back at its start.
#pragma once

#include <gtest/gtest.h>

#include "form/GLmain.h"
#include "platform/application.h"
#include "tests/support/fake_platform.h"
#include "tests/support/texture_dir.h"

namespace testing_support {

class FormMainOnFake : public ::testing::Test {
 protected:
  void SetUp() override {
    FormMain = nullptr;
    zOffset = kInitialZOffset;
    folder.WriteTexture(Bitmap24(4, 4, [](int, int) { return 0x808080u; }));
  }
  void TearDown() override { FormMain = nullptr; }

  // Creates the main form; its create event runs against whatever failures `fake` was set up with.
  TFormMain& Start() {
    app.CreateForm(FormMain);
    return *FormMain;
  }

  TextureDir folder;  // the working directory, with a small grey texture in it
  FakePlatform fake;
  static constexpr const char* kTitle = "Texcube";  // the application's, so its messages'
  platform::TApplication app{fake, kTitle};
};

}  // namespace testing_support
