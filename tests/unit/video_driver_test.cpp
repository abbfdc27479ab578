// The choice of SDL video driver from the environment, with the Wayland check stubbed.
#include "sdl/video_driver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::sdl::ChooseVideoDriver;
using platform::sdl::DriverEnvironment;

// Each row pairs an environment with the answer the stubbed Wayland check will give, and states
// the driver hint, whether an error is set and whether the check runs. The check is passed in as a
// callback, so no display is needed and its calls can be counted. A separate test pins the wording
// of the error.
struct DriverCase {
  const char* name;
  DriverEnvironment environment;
  bool waylandUsable;
  const char* drivers;  // expected hint, "" for SDL's own choice
  bool fails;           // expected: no driver at all
  bool asksWayland;     // expected: the compositor is asked
};

const std::optional<std::string> kNone;

TEST(ChooseVideoDriver, FollowsTheUserThenX11ThenAUsableWayland) {
  // The environment's values are the user's request, then whether there is an X11 display, then a
  // Wayland one. An unusable Wayland is struck from a requested list, so "wayland,x11" becomes
  // "x11"; requested alone, it leaves no driver and an error.
  const DriverCase cases[] = {
      {"X11 wins where both displays are", {kNone, true, true}, true, "x11", false, false},
      {"X11 alone", {kNone, true, false}, true, "x11", false, false},
      {"Wayland alone", {kNone, false, true}, true, "wayland", false, true},
      {"Wayland alone without a seat", {kNone, false, true}, false, "", true, true},
      {"no display, no compositor", {kNone, false, false}, false, "", true, true},
      {"no display, a compositor on its default socket",
       {kNone, false, false},
       true,
       "wayland",
       false,
       true},
      {"the user's X11", {"x11", false, true}, false, "x11", false, false},
      {"the user's headless driver", {"offscreen", false, false}, false, "offscreen", false, false},
      {"the user's Wayland", {"wayland", true, true}, true, "wayland", false, true},
      {"the user's Wayland without a seat", {"wayland", true, true}, false, "", true, true},
      {"the user's list, Wayland usable",
       {"wayland,x11", true, true},
       true,
       "wayland,x11",
       false,
       true},
      {"the user's list, Wayland unusable", {"wayland,x11", true, true}, false, "x11", false, true},
      {"an empty request counts as none", {"", true, false}, true, "x11", false, false},
  };
  for (const auto& c : cases) {
    int asked = 0;
    const auto choice = ChooseVideoDriver(c.environment, [&]() -> std::optional<std::string> {
      ++asked;
      // An empty optional means Wayland is usable; a string is the reason it is not.
      if (c.waylandUsable) return std::nullopt;
      return "no seat";
    });
    EXPECT_EQ(choice.drivers, c.drivers) << c.name;
    EXPECT_EQ(!choice.error.empty(), c.fails) << c.name << ": " << choice.error;
    // Exactly one call where Wayland is considered, and none where X11 or another requested driver
    // settles the choice.
    EXPECT_EQ(asked, c.asksWayland ? 1 : 0) << c.name;
  }
}

TEST(ChooseVideoDriver, SaysWhyWaylandCannotBeUsed) {
  const auto choice =
      ChooseVideoDriver({kNone, false, true}, [] { return std::optional<std::string>("no seat"); });
  EXPECT_EQ(choice.error, "cannot use the Wayland display: no seat");
}

}  // namespace
