// Entry point: reads the command line, starts the window system, creates the main form and runs
// the message loop.
#include <cstdio>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "GLmain.h"
#include "app/command_line.h"
#include "desktop/window_icon.h"
#include "platform/application.h"
#include "platform/message_text.h"
#include "platform/program_arguments.h"
#include "platform/sdl/sdl_platform.h"

int main(int argc, char** argv) {
  // Before the window system: help, the version and a wrong command line need no display.
  const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  const app::CommandLine line =
      app::ParseCommandLine(std::span(arguments).subspan(arguments.empty() ? 0 : 1));
  switch (line.action) {
    case app::CommandLine::Action::Help:
      std::fputs(app::Usage().c_str(), stdout);
      return 0;
    case app::CommandLine::Action::Version:
      std::fputs("texcube " TEXCUBE_VERSION "\n", stdout);
      return 0;
    case app::CommandLine::Action::Wrong:
      std::fprintf(stderr, "texcube: %s (texcube --help tells how to use it)\n",
                   line.wrong.c_str());
      return 2;
    case app::CommandLine::Action::Run:
      break;
  }

  std::string why;
  const icon::WindowIcon icon = icon::TheWindowIcon();
  auto platform = platform::sdl::SdlPlatform::Open(
      "texcube", why, {.appId = TEXCUBE_APP_ID, .iconSize = icon.size, .iconRgba = icon.rgba});
  if (!platform) {
    // Without a window system there is nowhere to show a window or a message.
    std::fprintf(stderr, "texcube: %s\n", why.c_str());
    return 1;
  }
  const std::string executable = arguments.empty() ? "texcube" : arguments.front();
  platform::TApplication Application(*platform, platform::ApplicationTitle(executable));
  try {
    Application.Initialize();
    Application.CreateForm(FormMain, line.picture, line.choose);
    Application.Run();
  } catch (const std::exception& error) {
    Application.ShowException(error);
  }
  return 0;
}
