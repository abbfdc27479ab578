// The display profile on Windows; see display_profile.h. The profile the system's colour
// management assigns to the window's display (GetICMProfileW on its device context names the
// file), read whole.
#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "sdl/display_profile.h"

namespace platform::sdl {

namespace {

std::filesystem::path ProfileFile(HWND window) {
  HDC dc = GetDC(window);
  if (dc == nullptr) return {};
  wchar_t name[MAX_PATH + 1] = {};
  DWORD length = MAX_PATH;
  const BOOL named = GetICMProfileW(dc, &length, name);
  ReleaseDC(window, dc);
  if (named == FALSE) return {};
  return std::filesystem::path(name);
}

}  // namespace

std::vector<std::uint8_t> DisplayProfileOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WINDOWS) {
    return {};
  }
  const std::filesystem::path file = ProfileFile(info.info.win.window);
  if (file.empty()) return {};
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error || size == 0 || size > kMostDisplayProfileBytes) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return {};
  return bytes;
}

}  // namespace platform::sdl
