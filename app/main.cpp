// Entry point: starts the window system, creates the main form and runs the message loop.
#include <cstdio>
#include <exception>
#include <string>

#include "GLmain.h"
#include "platform/application.h"
#include "platform/message_text.h"
#include "platform/sdl/sdl_platform.h"

int main(int argc, char** argv) {
  std::string why;
  auto platform = platform::sdl::SdlPlatform::Open("texcube", why);
  if (!platform) {
    // Without a window system there is nowhere to show a window or a message.
    std::fprintf(stderr, "texcube: %s\n", why.c_str());
    return 1;
  }
  const std::string executable = argc > 0 && argv[0] != nullptr ? argv[0] : "texcube";
  platform::TApplication Application(*platform, platform::ApplicationTitle(executable));
  try {
    Application.Initialize();
    Application.CreateForm(FormMain);
    Application.Run();
  } catch (const std::exception& error) {
    Application.ShowException(error);
  }
  return 0;
}
