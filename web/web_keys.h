// Maps the browser's key names (KeyboardEvent.key) onto the virtual-key codes the handlers are
// written against. Plain strings only: no browser header, so the table is testable anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::web {

struct WebKey {
  std::uint16_t virtualKey = 0;
  // The page answers this key itself and keeps the browser's own use of it (help, find,
  // scrolling) from happening.
  bool keptFromBrowser = false;
};

// The virtual key for a key name such as "F1", "ArrowUp" or "a"; nothing for a key the table
// does not know.
std::optional<WebKey> WebKeyFor(std::string_view keyName);

}  // namespace platform::web
