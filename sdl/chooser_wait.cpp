// A chooser's one sleep; see chooser_wait.h.
#include "sdl/chooser_wait.h"

#include <poll.h>

#include <array>
#include <cerrno>

#include "sdl/ending_signals.h"

namespace platform::sdl {

Readiness WaitForDescriptor(int fd, short events) {
  // Everything the wait sleeps on: the chooser's descriptor, and the descriptor that an ending
  // signal makes readable (poll passes over an entry of -1, where there is none).
  std::array<pollfd, 2> watched{{{.fd = fd, .events = events, .revents = 0},
                                 {.fd = EndingSignalDescriptor(), .events = POLLIN, .revents = 0}}};
  for (;;) {
    if (poll(watched.data(), watched.size(), -1) >= 0) {
      return (watched[1].revents & POLLIN) != 0 ? Readiness::Ending : Readiness::Ready;
    }
    if (errno != EINTR) return Readiness::Failed;
  }
}

}  // namespace platform::sdl
