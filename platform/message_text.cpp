// Wording rules of the application's messages; see message_text.h.
#include "platform/message_text.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

namespace {

// Where a path's last component starts: after a drive's colon or either slash on Windows.
#ifdef _WIN32
constexpr std::string_view kPathSeparators = "/\\:";
#else
constexpr std::string_view kPathSeparators = "/";
#endif

}  // namespace

std::string FileName(std::string_view path) {
  const auto slash = path.find_last_of(kPathSeparators);
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ApplicationTitle(std::string_view executablePath) {
  const std::string name = FileName(executablePath);
  std::string title = name.substr(0, name.find('.'));
  for (std::size_t i = 1; i < title.size(); ++i) {
    title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
  }
  return title;
}

std::string ExceptionDisplayText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

}  // namespace platform
