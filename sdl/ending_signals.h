// Ending on SIGTERM, SIGINT and SIGHUP in every state, as a program that does not handle them ends
// (its parent sees the signal), with nothing it started left running. The handler only notes the
// signal on a pipe; a watchdog thread asks the message loop to close the window, and gives it
// kCleanClose to do so before it ends the program itself; while the program blocks where the loop
// cannot turn (a modal box), at once. POSIX only: on Windows this GUI program has no console, so
// no Ctrl+C or Ctrl+Break reaches it, and these calls do nothing (ending_signals_windows.cpp).
#pragma once

#include <chrono>
#include <functional>

namespace platform::sdl {

// How long the message loop has to close the window before the watchdog ends the program.
inline constexpr std::chrono::milliseconds kCleanClose{500};

// Installs the handlers, except for a signal the program was started with ignored (nohup's
// SIGHUP stays ignored), and starts the watchdog, which calls `askToClose` on its own thread once
// a signal has come. Once per program, after SDL's start (which must install no handlers).
void EndOnSignals(std::function<void()> askToClose);

// Readable once an ending signal has come, and from then on: for a wait that polls descriptors of
// its own, which then stops waiting so that the loop can close the window. Never read it. -1
// where there is none (before EndOnSignals, on Windows).
int EndingSignalDescriptor();

// Runs `start` (a posix_spawn of a dialog program, say) unless the program is being ended, and
// holds the end off while it runs, so that the process it starts is there to be ended with the
// program; false, without running it, once the end has begun. fork() is held the same way.
bool StartUnlessEnding(const std::function<bool()>& start);

// For the end of main, once the window and SDL are gone: if an ending signal came, ends what the
// program started and then the program, as that signal; otherwise returns.
void EndIfSignalled();

// While one lives, an ending signal ends the program at once instead of waiting for the loop:
// around a call that blocks and cannot return on a signal (a modal box, a dialog program's run).
class EndAtOnceWhileBlocked {
 public:
  EndAtOnceWhileBlocked();
  ~EndAtOnceWhileBlocked();
  EndAtOnceWhileBlocked(const EndAtOnceWhileBlocked&) = delete;
  EndAtOnceWhileBlocked& operator=(const EndAtOnceWhileBlocked&) = delete;
};

}  // namespace platform::sdl
