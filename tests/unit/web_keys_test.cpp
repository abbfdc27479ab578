// The browser's key names against the virtual-key codes: the bound keys arrive as the same codes
// the desktop sends and are kept from the browser; its own keys (reload, tools) stay its own.
#include "web/web_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "keys/virtual_keys.h"

namespace {

namespace vk = keys::vk;
using platform::web::WebKeyFor;

struct Case {
  std::string_view name;
  std::uint16_t virtualKey;
  bool keptFromBrowser;
};

TEST(WebKeys, BrowserNamesMapOntoVirtualKeys) {
  const Case cases[] = {
      {"Escape", vk::Escape, true},
      {"F1", vk::F1, true},
      {"F2", vk::F2, true},
      {"F3", vk::F3, true},
      {"PageUp", vk::Prior, true},
      {"PageDown", vk::Next, true},
      {"ArrowUp", vk::Up, true},
      {"ArrowDown", vk::Down, true},
      {"ArrowLeft", vk::Left, true},
      {"ArrowRight", vk::Right, true},
      {"F4", vk::F4, false},
      {"F5", vk::F5, false},
      {"F12", vk::F12, false},
      {"Enter", vk::Return, false},
      {"a", 'A', false},
      {"Z", 'Z', false},
      {"7", '7', false},
  };
  for (const Case& c : cases) {
    const auto key = WebKeyFor(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(key->virtualKey, c.virtualKey) << c.name;
    EXPECT_EQ(key->keptFromBrowser, c.keptFromBrowser) << c.name;
  }
}

TEST(WebKeys, UnknownNamesMapToNothing) {
  for (const std::string_view name : {"", "Shift", "Dead", "é", "F13", "ArrowUpp", "aa"}) {
    EXPECT_FALSE(WebKeyFor(name).has_value()) << name;
  }
}

}  // namespace
