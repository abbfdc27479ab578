// Starts the real program's main form on the SDL2 platform, on whatever display DISPLAY names
// (the test scripts start a private Xvfb), with Mesa's OpenGL current.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <string>

#include "GLmain.h"
#include "platform/application.h"
#include "platform/sdl/sdl_platform.h"

namespace testing_support {

struct Rgb {
  int r, g, b;
};

class FormMainOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    FormMain = nullptr;
    zOffset = kInitialZOffset;
    std::string why;
    sdl = platform::sdl::SdlPlatform::Open("texcube-test", why);
    ASSERT_TRUE(sdl) << why;
    app = std::make_unique<platform::TApplication>(*sdl, "Texcube");
    app->CreateForm(FormMain);
    ASSERT_NE(FormMain, nullptr);
    ASSERT_NE(FormMain->hRC, platform::kNoContext) << "no OpenGL context on this display";
    FormMain->Show();  // the first resize sets the projection
  }

  void TearDown() override {
    app.reset();
    sdl.reset();
    FormMain = nullptr;
  }

  // The back buffer's colour at (x, y) counted from the top-left of the client area.
  static Rgb BackBufferPixel(int x, int y) {
    std::array<unsigned char, 3> rgb{};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, FormMain->ClientHeight() - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return Rgb{rgb[0], rgb[1], rgb[2]};
  }

  std::unique_ptr<platform::sdl::SdlPlatform> sdl;
  std::unique_ptr<platform::TApplication> app;
};

}  // namespace testing_support
