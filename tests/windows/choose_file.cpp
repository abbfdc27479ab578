// Opens the system's file chooser for a window of its own, titled as the command line says and
// offering PNG and BMP pictures, and prints what it came to, one item a line in UTF-8:
// "Chosen", the path and the name; "Cancelled"; or "Unavailable" and why. The end-to-end test
// drives the chooser from the X side and reads the answer.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "sdl/system_file_dialog.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: choose_file TITLE\n", stderr);
    return 2;
  }
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "choose_file: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* owner = SDL_CreateWindow("choose_file's owner", 100, 100, 320, 240, SDL_WINDOW_SHOWN);
  if (owner == nullptr) {
    std::fprintf(stderr, "choose_file: %s\n", SDL_GetError());
    return 1;
  }
  const std::array<platform::FileKind, 2> kinds{{
      {.name = "PNG pictures", .patterns = {"*.png"}, .mimeTypes = {"image/png"}},
      {.name = "BMP pictures", .patterns = {"*.bmp"}, .mimeTypes = {"image/bmp"}},
  }};
  const platform::FileChoice choice =
      platform::sdl::ChooseFileWithSystemDialog(owner, argv[1], kinds);
  switch (choice.outcome) {
    case platform::ChoiceOutcome::Chosen:
      std::printf("Chosen\n%s\n%s\n", choice.file.path.c_str(), choice.file.name.c_str());
      break;
    case platform::ChoiceOutcome::Cancelled:
      std::puts("Cancelled");
      break;
    case platform::ChoiceOutcome::Unavailable:
      std::printf("Unavailable\n%s\n", choice.why.c_str());
      break;
  }
  SDL_DestroyWindow(owner);
  SDL_Quit();
  return 0;
}
