// The command line in UTF-8; see program_arguments.h. The only platform code that asks Windows for
// its command line.
#include "platform/program_arguments.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace platform {

#ifdef _WIN32
namespace {

std::string Utf8(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(length - 1));  // the count included the terminator
  return text;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Should the system not split its own command line, main's arguments are the best there is.
    const std::span<char* const> narrow(argv, static_cast<std::size_t>(argc));
    return {narrow.begin(), narrow.end()};
  }
  std::vector<std::string> arguments;
  for (const wchar_t* argument : std::span(wide, static_cast<std::size_t>(count))) {
    arguments.push_back(Utf8(argument));
  }
  ::LocalFree(wide);
  return arguments;
}
#else
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  const std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  return {arguments.begin(), arguments.end()};
}
#endif

}  // namespace platform
