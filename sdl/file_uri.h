// A file:// URI, as a file chooser hands it over, made into a path of this machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::sdl {

// The path a file:// URI names, percent-decoded; nothing for another scheme, another host, a
// relative path or a broken escape.
std::optional<std::string> LocalPathOfUri(std::string_view uri);

// The last part of a path, as the user knows the file by.
std::string FileNameOf(std::string_view path);

}  // namespace platform::sdl
