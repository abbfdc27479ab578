// file:// URIs as paths; see file_uri.h.
#include "sdl/file_uri.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sdl {

namespace {

// Takes both letter cases; -1 marks a non-digit, which LocalPathOfUri must test for before
// combining two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only `text` is lowered, so `prefix` must be given in lower case: one with a capital never
// matches.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> LocalPathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (!StartsWithIgnoringCase(uri, kScheme)) return std::nullopt;
  std::string_view rest = uri.substr(kScheme.size());
  // An empty host or "localhost" is this machine; any other host is not.
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  rest = rest.substr(slash);
  // A query or fragment names no file.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string path;
  path.reserve(rest.size());
  // Decoding comes after the checks above, so an escaped "%3F" passes them and becomes a plain '?'
  // in the path.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must exist: in "/a%4", i is 2 and the size 4, so it is refused.
    if (i + 2 >= rest.size()) return std::nullopt;
    const int high = HexDigit(rest[i + 1]);
    const int low = HexDigit(rest[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;  // no NUL in a path
    path += static_cast<char>(high * 16 + low);
    // With the loop's own step this passes the whole escape, so "%2541" gives "%41", not "A".
    i += 2;
  }
  return path;
}

// A path without a slash comes back whole; one ending in a slash gives an empty name.
std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace platform::sdl
