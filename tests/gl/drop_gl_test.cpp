// A picture dropped on the window, on a real Mesa context: it replaces the one shown in all three
// textures, whole and upright; one that cannot be shown changes nothing and says why; one that
// moves shows its frame playing in whichever filter F2 chooses.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ios>
#include <iterator>
#include <string>
#include <vector>

#include "keys/virtual_keys.h"
#include "scene/frame.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/picture_writers.h"

namespace {

using testing_support::Bitmap24;
using testing_support::FormMainOnDisplay;
using testing_support::Rgb;
using testing_support::TextureLevel0;

std::vector<std::vector<unsigned char>> AllThreeTextures() {
  std::vector<std::vector<unsigned char>> textures;
  textures.reserve(std::size(FormMain->textureIds));
  for (const GLuint name : FormMain->textureIds) textures.push_back(TextureLevel0(name));
  return textures;
}

class Dropping : public FormMainOnDisplay {
 protected:
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(folder.Path() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // The window system's drop, as the message loop hands it to the form.
  static void Drop(const std::string& path, const std::string& name) {
    platform::Event event{platform::EventKind::DropFile};
    event.dropped = platform::DroppedFile{.path = path, .name = name};
    FormMain->Dispatch(event);
  }
};

// Twice as wide as high: red on the left half, blue on the right.
std::uint32_t RedLeftBlueRight(int column, int /*row*/) {
  return column < 64 ? 0xFF0000u : 0x0000FFu;
}

TEST_F(Dropping, APictureReplacesAllThreeTexturesAndShowsWholeAndUpright) {
  WriteFile("wide.bmp", Bitmap24(128, 64, RedLeftBlueRight));
  const auto before = AllThreeTextures();
  Drop((folder.Path() / "wide.bmp").string(), "wide.bmp");
  EXPECT_TRUE(recorder->messages.empty());

  const auto after = AllThreeTextures();
  EXPECT_NE(after[0], before[0]);
  EXPECT_EQ(after[1], after[0]) << "the linear texture holds the same picture";
  EXPECT_EQ(after[2], after[0]) << "the mipmapped texture holds the same picture";

  // Fitted 256 wide and 128 high, centred: white bands above and below, red left, blue right.
  PlaceCube({0, 0, kInitialZOffset});
  FormMain->spinX = 0;
  FormMain->spinY = 0;
  scene::RenderFrame(*FormMain);
  const int cx = FormMain->ClientWidth() / 2;
  const int cy = FormMain->ClientHeight() / 2;
  const int d = InsideFace();
  EXPECT_EQ(BackBufferPixel(cx - d, cy - d), (Rgb{255, 255, 255})) << "top left";
  EXPECT_EQ(BackBufferPixel(cx + d, cy + d), (Rgb{255, 255, 255})) << "bottom right";
  EXPECT_EQ(BackBufferPixel(cx - d, cy), (Rgb{255, 0, 0})) << "middle left";
  EXPECT_EQ(BackBufferPixel(cx + d, cy), (Rgb{0, 0, 255})) << "middle right";
}

TEST_F(Dropping, AFileThatCannotBeShownKeepsThePictureAndSaysWhy) {
  const std::vector<std::uint8_t> notAPicture = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  WriteFile("notes.png", notAPicture);
  const auto before = AllThreeTextures();
  Drop((folder.Path() / "notes.png").string(), "notes.png");
  Drop((folder.Path() / "gone.png").string(), "gone.png");
  Drop(folder.Path().string(), "a folder");

  ASSERT_EQ(recorder->messages.size(), 3u);
  EXPECT_EQ(recorder->messages[0].rfind("ShowMessage:Cannot show \"notes.png\": ", 0), 0u)
      << recorder->messages[0];
  EXPECT_EQ(recorder->messages[1].rfind("ShowMessage:Cannot show \"gone.png\": ", 0), 0u)
      << recorder->messages[1];
  EXPECT_EQ(recorder->messages[2].rfind("ShowMessage:Cannot show \"a folder\": ", 0), 0u)
      << recorder->messages[2];
  EXPECT_EQ(AllThreeTextures(), before);
}

// The colour at the middle of a texture's level 0.
Rgb Middle(GLuint name) {
  const auto texels = TextureLevel0(name);
  const unsigned char* p = &texels[(std::size_t{128} * 256 + 128) * 3];
  return Rgb{p[0], p[1], p[2]};
}

TEST_F(Dropping, AFrameThatMovesIsInTheFilterF2ChoosesAndTheLastStaysInEveryFilter) {
  // Red, green, blue, yellow, 250 ms each, played once.
  const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  std::vector<picture_writers::GifFrame> frames;
  for (const Rgb& c : colours) {
    frames.push_back({0,
                      0,
                      1,
                      1,
                      {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                       static_cast<std::uint8_t>(c.b), 255},
                      25,
                      0,
                      false});
  }
  WriteFile("moving.gif", picture_writers::AnimatedGif(1, 1, frames, -1));
  Drop((folder.Path() / "moving.gif").string(), "moving.gif");
  ASSERT_TRUE(recorder->messages.empty()) << recorder->messages[0];
  ASSERT_TRUE(FormMain->playback.Playing());
  const auto pressF2 = [] {
    FormMain->Dispatch(platform::Event{platform::EventKind::KeyDown, keys::vk::F2});
  };
  scene::Playback& playback = FormMain->playback;
  playback.Advance(*FormMain, 0);  // the clock starts
  playback.Advance(*FormMain, 250);
  ASSERT_EQ(playback.FramesAfterFirst(), 1);
  EXPECT_EQ(Middle(FormMain->textureIds[0]), colours[1]) << "nearest, in use";
  pressF2();
  EXPECT_EQ(Middle(FormMain->textureIds[1]), colours[1]) << "linear, just chosen";
  playback.Advance(*FormMain, 500);
  EXPECT_EQ(Middle(FormMain->textureIds[1]), colours[2]) << "linear, in use";
  pressF2();
  EXPECT_EQ(Middle(FormMain->textureIds[2]), colours[2]) << "mipmapped, just chosen";
  playback.Advance(*FormMain, 750);
  playback.Advance(*FormMain, 1000);  // the play is over: yellow stays
  ASSERT_FALSE(playback.Playing());
  EXPECT_EQ(Middle(FormMain->textureIds[2]), colours[3]) << "mipmapped, in use";
  for (const std::size_t chosen : {0, 1}) {
    pressF2();
    EXPECT_EQ(Middle(FormMain->textureIds[chosen]), colours[3]) << "filter " << chosen;
  }
  // A still picture over a frame that only the filter in use has: F2 shows the still picture.
  Drop((folder.Path() / "moving.gif").string(), "moving.gif");
  playback.Advance(*FormMain, 2000);
  playback.Advance(*FormMain, 2250);
  ASSERT_EQ(playback.FramesAfterFirst(), 1);
  WriteFile("wide.bmp", Bitmap24(128, 64, RedLeftBlueRight));
  Drop((folder.Path() / "wide.bmp").string(), "wide.bmp");
  pressF2();
  EXPECT_EQ(Middle(FormMain->textureIds[2]), (Rgb{0, 0, 255})) << "the still picture";
  EXPECT_TRUE(recorder->messages.empty()) << recorder->messages[0];
}

}  // namespace
