// The wording rules of the application's messages: the title that captions them and the full
// stop that the exception display adds. Pure string functions, shared by every backend.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The last component of a path: how the user knows a file ("/home/ana/cat.png" -> "cat.png").
// On Windows the directory ends at the last '\\', '/' or drive colon.
std::string FileName(std::string_view path);

// The executable's file name without its directory, cut at its first full stop, with every
// character after the first in lower case ("/opt/TexCube.bin" -> "Texcube"). On Windows the
// directory ends at the last '\\', '/' or drive colon ("C:\\Viewer\\TEXCUBE.EXE" -> "Texcube").
std::string ApplicationTitle(std::string_view executablePath);

// An exception's message as the error display shows it: a full stop is appended unless the
// message is empty or already ends in a full stop or in a character coded below it (a space,
// '!', ',', '-', ')' and the like).
std::string ExceptionDisplayText(std::string_view message);

}  // namespace platform
