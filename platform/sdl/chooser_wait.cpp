// A chooser's one sleep; see chooser_wait.h.
#include "platform/sdl/chooser_wait.h"

#include <poll.h>

#include <array>
#include <cerrno>

namespace platform::sdl {

Readiness WaitForDescriptor(int fd, short events) {
  // Everything the wait sleeps on: the chooser's descriptor first. Another descriptor that should
  // end the wait becomes one more entry, checked where the poll returns.
  std::array<pollfd, 1> watched{{{.fd = fd, .events = events, .revents = 0}}};
  for (;;) {
    if (poll(watched.data(), watched.size(), -1) >= 0) return Readiness::Ready;
    if (errno != EINTR) return Readiness::Failed;
  }
}

}  // namespace platform::sdl
