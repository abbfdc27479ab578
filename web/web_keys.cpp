// One table from the browser's key names to virtual-key codes. Letters and digits follow the
// keyboard layout, as the browser's names do; every other key is named by what is printed on it.
// What a key does is the bindings' table's (scene/bindings.cpp); a key kept from the browser is
// one the page takes for itself instead of the browser's own use of it.
#include "web/web_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "keys/virtual_keys.h"

namespace platform::web {

namespace vk = keys::vk;

namespace {

struct KeyRow {
  std::string_view name;
  std::uint16_t virtualKey;
  bool keptFromBrowser;
};

constexpr std::array kKeyTable{
    KeyRow{"Backspace", vk::Back, false},
    KeyRow{"Tab", vk::Tab, false},  // moves the focus off the canvas, as a browser user expects
    KeyRow{"Enter", vk::Return, false},
    KeyRow{"Pause", vk::Pause, false},
    KeyRow{"Escape", vk::Escape, true},
    KeyRow{" ", vk::Space, true},  // would scroll the page
    KeyRow{"PageUp", vk::Prior, true},
    KeyRow{"PageDown", vk::Next, true},
    KeyRow{"End", vk::End, true},
    KeyRow{"Home", vk::Home, true},
    KeyRow{"ArrowLeft", vk::Left, true},
    KeyRow{"ArrowUp", vk::Up, true},
    KeyRow{"ArrowRight", vk::Right, true},
    KeyRow{"ArrowDown", vk::Down, true},
    KeyRow{"Insert", vk::Insert, false},
    KeyRow{"Delete", vk::Delete, false},
    KeyRow{"F1", vk::F1, true},  // the browser's help page otherwise
    KeyRow{"F2", vk::F2, true},
    KeyRow{"F3", vk::F3, true},  // the browser's find bar otherwise
    KeyRow{"F4", vk::F4, false},
    KeyRow{"F5", vk::F5, false},  // the browser's reload stays
    KeyRow{"F6", vk::F6, false},
    KeyRow{"F7", vk::F7, false},
    KeyRow{"F8", vk::F8, false},
    KeyRow{"F9", vk::F9, false},
    KeyRow{"F10", vk::F10, false},
    KeyRow{"F11", vk::F11, false},  // the browser's full screen stays
    KeyRow{"F12", vk::F12, false},  // the browser's developer tools stay
};

}  // namespace

std::optional<WebKey> WebKeyFor(std::string_view keyName) {
  // Digits and letters keep their character as code: '0'..'9' and 'A'..'Z'.
  if (keyName.size() == 1) {
    const char c = keyName[0];
    if (c >= '0' && c <= '9') return WebKey{static_cast<std::uint16_t>(c), false};
    if (c >= 'a' && c <= 'z') return WebKey{static_cast<std::uint16_t>(c - 'a' + 'A'), false};
    if (c >= 'A' && c <= 'Z') return WebKey{static_cast<std::uint16_t>(c), false};
  }
  for (const KeyRow& row : kKeyTable) {
    if (row.name == keyName) return WebKey{row.virtualKey, row.keptFromBrowser};
  }
  return std::nullopt;
}

}  // namespace platform::web
