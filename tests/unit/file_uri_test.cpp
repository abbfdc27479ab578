// The chooser's answer, a URI, as the path the viewer reads: only a file of this computer.
#include "sdl/file_uri.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::sdl::LocalPathOfUri;

// Runs a table of URIs through LocalPathOfUri, where nullopt means refused, then checks FileNameOf
// on two paths. The accepted rows show the scheme matching in capitals, localhost counting as this
// computer, and escapes decoding to raw bytes in either case of hex digit, as %25 to a percent
// sign. Another host, a cut or bad escape, an encoded NUL and a query are each refused.
TEST(LocalPathOfUri, TakesFilesOfThisComputerAndRefusesTheRest) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///home/user/cube.png", "/home/user/cube.png"},
      {"file://localhost/srv/pictures/a.bmp", "/srv/pictures/a.bmp"},
      {"FILE:///tmp/upper.gif", "/tmp/upper.gif"},
      {"file:///tmp/two%20words%25.jpg", "/tmp/two words%.jpg"},
      {"file:///tmp/caf%C3%A9.webp", "/tmp/caf\xC3\xA9.webp"},
      {"file:///tmp/%e2%82%ac.png", "/tmp/\xE2\x82\xAC.png"},
      {"https://example.org/cube.png", std::nullopt},
      {"sftp://host/cube.png", std::nullopt},
      {"file://otherhost/cube.png", std::nullopt},
      {"file:relative.png", std::nullopt},
      {"file://", std::nullopt},
      {"file:///tmp/cut%2", std::nullopt},
      {"file:///tmp/bad%zz.png", std::nullopt},
      {"file:///tmp/nul%00.png", std::nullopt},
      {"file:///tmp/a.png?size=2", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(LocalPathOfUri(c.uri), c.path);
  }
}

TEST(FileNameOf, IsThePartAfterTheLastSlash) {
  EXPECT_EQ(platform::sdl::FileNameOf("/tmp/two words.jpg"), "two words.jpg");
  // With no slash at all, the whole string is the name.
  EXPECT_EQ(platform::sdl::FileNameOf("plain.png"), "plain.png");
}

}  // namespace
