// The viewer's own start-up and frame loop, as app/main.cpp runs them, with the configuration
// given by key presses and the loop stopped by a wrapper around the idle handler once the
// frame clock has what it needs.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bench/frame_clock.h"
#include "bench/loop_options.h"
#include "form/GLmain.h"
#include "platform/application.h"
#include "platform/message_text.h"
#include "scene/controls.h"
#include "sdl/sdl_platform.h"

namespace {

std::vector<std::uint16_t> KeyPresses(const bench::LoopOptions& options) {
  std::vector<std::uint16_t> keys;
  if (options.lighting) keys.push_back(keys::vk::F1);
  if (options.blending) keys.push_back(keys::vk::F3);
  keys.insert(keys.end(), options.filter, keys::vk::F2);
  keys.insert(keys.end(), options.spinPresses, keys::vk::Right);
  keys.insert(keys.end(), options.spinPresses, keys::vk::Down);
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = bench::ParseLoopOptions(argc, argv, error);
  if (!options || options->info) {
    std::fprintf(stderr, "texcube_runner: %s\n",
                 options ? "--info is the bare loop's" : error.c_str());
    return 2;
  }
  std::string why;
  auto platform = platform::sdl::SdlPlatform::Open("texcube", why);
  if (!platform) {
    std::fprintf(stderr, "texcube_runner: %s\n", why.c_str());
    return 1;
  }
  platform::TApplication Application(*platform, platform::ApplicationTitle(argv[0]));
  try {
    Application.Initialize();
    Application.CreateForm(FormMain, options->picture);
    for (std::uint16_t key : KeyPresses(*options)) FormMain->FormKeyDown(FormMain, key, {});

    bench::FrameClock clock(*options);
    const platform::TIdleEvent drawFrame = Application.OnIdle;
    Application.OnIdle = [&](platform::TObject* sender, bool& done) {
      drawFrame(sender, done);
      // The form leaves `done` true when it is not active and so drew nothing.
      if (!done && clock.Presented()) Application.Terminate();
    };
    Application.Run();
  } catch (const std::exception& failure) {
    Application.ShowException(failure);
    return 1;
  }
  return 0;
}
