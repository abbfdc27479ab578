// Windows: a GUI-subsystem program has no console, so no Ctrl+C or Ctrl+Break comes, and the
// system ends it through its window (WM_CLOSE, which SDL turns into a close) or by terminating
// the process; there is nothing to handle. See ending_signals.h.
#include <functional>

#include "sdl/ending_signals.h"

namespace platform::sdl {

void EndOnSignals(std::function<void()> /*askToClose*/) {}

int EndingSignalDescriptor() { return -1; }

bool StartUnlessEnding(const std::function<bool()>& start) { return start(); }

void EndIfSignalled() {}

EndAtOnceWhileBlocked::EndAtOnceWhileBlocked() = default;

EndAtOnceWhileBlocked::~EndAtOnceWhileBlocked() = default;

}  // namespace platform::sdl
