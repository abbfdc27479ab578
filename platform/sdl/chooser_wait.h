// The one place where a file chooser's wait sleeps: the portal's conversation over the session
// bus and the dialog program's pipe both wait here, so that whatever else should wake the wait
// joins it once, for both.
#pragma once

namespace platform::sdl {

enum class Readiness { Ready, Failed };

// Sleeps until `fd` is ready for `events` (poll(2)'s), or has hung up or failed.
Readiness WaitForDescriptor(int fd, short events);

}  // namespace platform::sdl
