// A picture that moves, on the main form with the fake platform's clock: each frame at its time,
// the clock stopped while the window is inactive, the last frame held once the plays are over,
// and a new picture in its place at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "form/GLmain.h"
#include "tests/support/form_main_fixture.h"
#include "tests/support/picture_writers.h"

namespace {

using platform::Event;
using platform::EventKind;
using testing_support::FormMainOnFake;

class Playing : public FormMainOnFake {
 protected:
  // Four frames of 250 ms, played `loops` + 1 times.
  std::string WriteAnimation(const std::string& name, int loops) {
    std::vector<picture_writers::GifFrame> frames;
    for (const int red : {255, 0, 0, 255}) {
      frames.push_back({0, 0, 1, 1, {static_cast<std::uint8_t>(red), 0, 0, 255}, 25, 0, false});
    }
    return Write(name, picture_writers::AnimatedGif(1, 1, frames, loops));
  }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path = (folder.Path() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // One turn of the frame loop at `now`, active or not.
  void IdleAt(std::uint64_t now, bool active = true) {
    fake.milliseconds = now;
    fake.active = active;
    bool done = true;
    FormMain->ApplicationIdle(&app, done);
  }
  void Drop(const std::string& path) {
    Event drop{EventKind::DropFile};
    drop.dropped = {.path = path, .name = "dropped"};
    FormMain->Dispatch(drop);
  }
  int Shown() const { return FormMain->playback.FramesAfterFirst(); }
};

TEST_F(Playing, EachFrameStandsItsTimeWhileActiveAndTheLastStaysAfterThePlays) {
  app.CreateForm(FormMain, WriteAnimation("moving.gif", 1));
  ASSERT_TRUE(fake.messages.empty()) << fake.messages[0];
  ASSERT_TRUE(FormMain->playback.Playing());
  IdleAt(1000);  // the clock starts with the first frame drawn
  IdleAt(1249);
  EXPECT_EQ(Shown(), 0);
  IdleAt(1250);
  EXPECT_EQ(Shown(), 1);
  IdleAt(1500);
  EXPECT_EQ(Shown(), 2);
  IdleAt(1600);
  // Inactive: the clock stops, and nothing is decoded.
  IdleAt(1700, false);
  IdleAt(9000, false);
  EXPECT_EQ(Shown(), 2);
  // Active again: on from where it stood, 100 ms into its 250.
  IdleAt(20000);
  IdleAt(20149);
  EXPECT_EQ(Shown(), 2);
  IdleAt(20150);
  EXPECT_EQ(Shown(), 3);
  // Two plays of four: then the last frame stays.
  std::uint64_t now = 20150;
  for (int turn = 0; turn < 20; ++turn) IdleAt(now += 250);
  EXPECT_EQ(Shown(), 7);
  EXPECT_FALSE(FormMain->playback.Playing());
}

TEST_F(Playing, ADropReplacesThePlayingAnimationAtOnceAndARefusedOneLeavesItPlaying) {
  app.CreateForm(FormMain, WriteAnimation("moving.gif", 0));
  IdleAt(0);
  IdleAt(250);
  IdleAt(500);
  ASSERT_EQ(Shown(), 2);
  Drop(Write("notes.gif", {'G', 'I', 'F'}));
  EXPECT_EQ(fake.messages.size(), 1u);
  EXPECT_TRUE(FormMain->playback.Playing());
  IdleAt(750);
  EXPECT_EQ(Shown(), 3) << "still playing on its own time";
  Drop(WriteAnimation("other.gif", 0));
  EXPECT_EQ(Shown(), 0);
  IdleAt(760);  // the new one's clock starts at its first drawn frame
  IdleAt(1009);
  EXPECT_EQ(Shown(), 0);
  IdleAt(1010);
  EXPECT_EQ(Shown(), 1);
  const std::vector<std::uint8_t> still =
      picture_writers::Gif(1, 1, std::vector<std::uint8_t>{0, 0, 255, 255});
  Drop(Write("still.gif", still));
  EXPECT_FALSE(FormMain->playback.Playing());
}

}  // namespace
