// The frame loop allocates nothing: once warmed up, a thousand frames drawn through the real
// message loop (HandleMessage, the idle handler, RenderFrame, SwapBuffers on the SDL2 platform)
// call no operator new anywhere in the process and no malloc from our own code. The C
// libraries below us (SDL, Xlib, Mesa) allocate on their own; those calls are printed by
// library for the record but not held against the frame loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <ostream>
#include <thread>
#include <vector>

#include "scene/controls.h"
#include "tests/perf/allocation_counter.h"
#include "tests/support/gl_fixture.h"

namespace {

using testing_support::FormMainOnDisplay;

constexpr int kWarmupFrames = 100;
constexpr int kCountedFrames = 1000;

struct Setting {
  const char* name;
  std::vector<std::uint16_t> keys;  // pressed before the first frame
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.name; }

class FrameAllocations : public FormMainOnDisplay, public ::testing::WithParamInterface<Setting> {
 protected:
  // Handles events until the window system reports the form active, as it does soon after the
  // window shows on a display without a window manager.
  bool WaitUntilActive() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!FormMain->Active()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      platform::Event event;
      if (sdl->PeekEvent(event)) {
        FormMain->Dispatch(event);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return true;
  }

  // Turns the message loop until `frames` more frames have been drawn, or it has been turned
  // far more often than that would take; returns the frames drawn.
  int DrawFrames(int frames) {
    const int target = drawn_ + frames;
    for (int turns = 0; drawn_ < target && turns < 4 * frames; ++turns) {
      if (!FormMain->Active()) break;  // HandleMessage would sleep until the next event
      app->HandleMessage();
    }
    return frames - (target - drawn_);
  }

  void CountDrawnFrames() {
    drawFrame_ = app->OnIdle;
    app->OnIdle = [this](platform::TObject* sender, bool& done) {
      drawFrame_(sender, done);
      if (!done) ++drawn_;
    };
  }

 private:
  platform::TIdleEvent drawFrame_;
  int drawn_ = 0;
};

TEST_P(FrameAllocations, AThousandFramesAllocateNothing) {
  for (std::uint16_t key : GetParam().keys) FormMain->FormKeyDown(FormMain, key, {});
  CountDrawnFrames();
  ASSERT_TRUE(WaitUntilActive()) << "the window never became active";
  ASSERT_EQ(DrawFrames(kWarmupFrames), kWarmupFrames);

  allocation_counter::Start();
  const int drawn = DrawFrames(kCountedFrames);
  const allocation_counter::Counts counts = allocation_counter::Stop();

  ASSERT_EQ(drawn, kCountedFrames) << "the form stopped drawing";
  EXPECT_EQ(counts.operatorNew, 0) << "operator new during " << kCountedFrames << " frames";
  EXPECT_EQ(counts.mallocFromProgram, 0) << "malloc called from our code";
  std::printf("malloc-family calls in %d frames: %lld, by the library that called:\n",
              kCountedFrames, static_cast<long long>(counts.mallocTotal));
  for (const auto& [file, calls] : allocation_counter::MallocCallers()) {
    std::printf("  %-28s %lld\n", file.c_str(), static_cast<long long>(calls));
  }
}

// The counter itself sees what it must: a test that counts nothing would pass the one above
// whether or not the frame loop allocates.
void* volatile kept = nullptr;  // so that the compiler keeps the allocations below

TEST(AllocationCounter, SeesOperatorNewAndOurOwnMallocs) {
  allocation_counter::Start();
  kept = ::operator new(64);
  ::operator delete(kept);
  kept = std::malloc(64);
  std::free(kept);
  const allocation_counter::Counts counts = allocation_counter::Stop();
  EXPECT_EQ(counts.operatorNew, 1);
  EXPECT_EQ(counts.mallocFromProgram, 1);
  EXPECT_GE(counts.mallocTotal, 1);
  kept = ::operator new(64);  // not counted once stopped
  ::operator delete(kept);
  EXPECT_EQ(allocation_counter::Stop().operatorNew, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, FrameAllocations,
    ::testing::Values(Setting{"Still", {}},
                      Setting{"SpinningLitBlendedMipmapped",
                              {keys::vk::F1, keys::vk::F3, keys::vk::F2, keys::vk::F2,
                               keys::vk::Right, keys::vk::Down}}),
    [](const ::testing::TestParamInfo<Setting>& param) { return param.param.name; });

}  // namespace
