// Starts the real program's main form on the SDL2 platform, on whatever display DISPLAY names
// (the test scripts start a private Xvfb), with Mesa's OpenGL current. Messages are recorded,
// not shown. The working directory holds the texture the test asks for.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "expected_viewer.h"
#include "form/GLmain.h"
#include "platform/application.h"
#include "sdl/sdl_platform.h"
#include "tests/support/recording_platform.h"
#include "tests/support/texture_dir.h"

namespace testing_support {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A 256x256 picture whose red is the column and green the row: every texel says where it
// came from.
inline std::uint32_t PositionColor(int column, int row) {
  return static_cast<std::uint32_t>(column) << 16 | static_cast<std::uint32_t>(row) << 8 | 0x40;
}

// Level 0 of texture `name`, as rows of t, each 256 texels of s.
inline std::vector<unsigned char> TextureLevel0(GLuint name) {
  std::vector<unsigned char> texels(std::size_t{256} * 256 * 3);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

// Where the cube stands for a pass: its angles and its distance.
struct CubePose {
  float angleX, angleY, z;
};

inline ::testing::Message Describe(const CubePose& pose) {
  ::testing::Message message;
  message << "turned by (" << pose.angleX << ", " << pose.angleY << ") at " << pose.z;
  return message;
}

class FormMainOnDisplay : public ::testing::Test {
 protected:
  // The next pass draws the cube at `pose`.
  static void PlaceCube(const CubePose& pose) {
    FormMain->angleX = pose.angleX;
    FormMain->angleY = pose.angleY;
    zOffset = pose.z;
  }

  // The "texture1.bmp" the form starts with; nothing for none.
  virtual std::optional<std::vector<std::uint8_t>> TextureFile() {
    return Bitmap24(256, 256, PositionColor);
  }

  void SetUp() override {
    FormMain = nullptr;
    zOffset = kInitialZOffset;
    if (auto bytes = TextureFile()) folder.WriteTexture(*bytes);
    std::string why;
    sdl = platform::sdl::SdlPlatform::Open("texcube-test", why);
    ASSERT_TRUE(sdl) << why;
    recorder = std::make_unique<RecordingPlatform>(*sdl);
    app = std::make_unique<platform::TApplication>(*recorder, "Texcube");
    app->CreateForm(FormMain);
    ASSERT_NE(FormMain, nullptr);
    ASSERT_NE(FormMain->hRC, platform::kNoContext) << "no OpenGL context on this display";
    FormMain->Show();  // the first resize sets the projection
    // Where the window system draws a frame (Wine does), showing fits the client area into the
    // placement: the form takes that resize as the program's message loop would.
    platform::Event event;
    while (recorder->PeekEvent(event)) FormMain->Dispatch(event);
  }

  void TearDown() override {
    app.reset();
    recorder.reset();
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

  // Offsets from the client centre to just inside the front face's corners at the start.
  // A few pixels in from the face's edge, whatever height the window system's frame leaves the
  // client area.
  static int InsideFace() {
    return static_cast<int>(expected::FaceHalfSize(FormMain->ClientHeight())) - 8;
  }

  TextureDir folder;
  std::unique_ptr<platform::sdl::SdlPlatform> sdl;
  std::unique_ptr<RecordingPlatform> recorder;
  std::unique_ptr<platform::TApplication> app;
};

// The same start with no "texture1.bmp" in the working directory.
class WithoutTexture : public FormMainOnDisplay {
  std::optional<std::vector<std::uint8_t>> TextureFile() override { return std::nullopt; }
};

}  // namespace testing_support
