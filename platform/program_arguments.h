// The program's command line as UTF-8, on every system; the entry point reads it from here rather
// than from main's arguments.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Every argument, the program's own name first, in UTF-8. Elsewhere main's arguments are that
// already; on Windows they are in the ANSI code page, which cannot hold every file name, so they
// are read again from the system's own (UTF-16) command line and converted.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
