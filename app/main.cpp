// Entry point: reads the command line, starts the window system, creates the main form and runs
// the message loop.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "desktop/window_icon.h"
#include "form/GLmain.h"
#include "platform/application.h"
#include "platform/message_text.h"
#include "platform/program_arguments.h"
#include "sdl/ending_signals.h"
#include "sdl/sdl_platform.h"

namespace {

// What --version prints, as command-line tools do: the name and version, the copyright, and where
// the licence is to be found.
constexpr const char* kVersion =
    "texcube " TEXCUBE_VERSION
    "\n"
    "Copyright (c) 2026-2027 the texcube developers\n"
    "License MIT: its terms are in the LICENSE file that comes with texcube (in a package, its\n"
    "copyright file). There is NO WARRANTY, to the extent permitted by law.\n";

// Writes `text` on standard output and closes it; 0, or 1 with the reason on standard error when
// it could not be written all (a full disk, a closed pipe).
int WriteAndClose(const char* text) {
  errno = 0;
  const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
  const int error = errno;
  if (std::fclose(stdout) == 0 && written) return 0;
  const int reason = error != 0 ? error : errno;
  std::fprintf(stderr, "texcube: cannot write to standard output: %s\n",
               reason != 0 ? std::strerror(reason) : "an unknown error");
  return 1;
}

// The window, its form and SDL, from start to end.
int RunViewer(const std::vector<std::string>& arguments, const app::CommandLine& line) {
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

}  // namespace

int main(int argc, char** argv) {
  // Before the window system: help, the version and a wrong command line need no display.
  const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
  const app::CommandLine line =
      app::ParseCommandLine(std::span(arguments).subspan(arguments.empty() ? 0 : 1));
  switch (line.action) {
    case app::CommandLine::Action::Help:
      return WriteAndClose(app::Usage().c_str());
    case app::CommandLine::Action::Version:
      return WriteAndClose(kVersion);
    case app::CommandLine::Action::Wrong:
      std::fprintf(stderr, "texcube: %s (texcube --help tells how to use it)\n",
                   line.wrong.c_str());
      return 2;
    case app::CommandLine::Action::Run:
      break;
  }
  const int status = RunViewer(arguments, line);
  // Closed by a signal: ended by it too, now that the window and SDL are gone.
  platform::sdl::EndIfSignalled();
  return status;
}
