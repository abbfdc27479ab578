// The one place where a file chooser's wait sleeps: the portal's conversation over the session
// bus and the dialog program's pipe both wait here, so that whatever else should wake the wait
// joins it once, for both.
#pragma once

namespace platform::sdl {

// Ending: a signal has come that ends the program; the chooser stops waiting and gives up.
enum class Readiness { Ready, Failed, Ending };

// Sleeps until `fd` is ready for `events` (poll(2)'s), or has hung up or failed, or an ending
// signal has come.
Readiness WaitForDescriptor(int fd, short events);

}  // namespace platform::sdl
