// The viewer on a machine without libheif: a test program of its own whose OpenHeifLibrary below
// stands in for picture/heif_library.cpp's and never finds the library, as dlopen finds none
// there (the linker then leaves the real one out of the archive). A HEIC or AVIF is refused in
// one message that says why, and the viewer goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form/GLmain.h"
#include "picture/picture.h"
#include "tests/support/form_main_fixture.h"

namespace picture::detail {
struct HeifLibrary;
const HeifLibrary* OpenHeifLibrary() { return nullptr; }
}  // namespace picture::detail

namespace {

using platform::Event;
using platform::EventKind;
using testing_support::FormMainOnFake;

// An ISO media file's type box naming the brand, and nothing after it: the first bytes choose
// the decoder, and without the library nothing more is read.
std::string TypeBox(std::string_view brand) {
  return std::string(
             "\0\0\0\x14"
             "ftyp",
             8) +
         std::string(brand) + std::string("\0\0\0\0", 4) + "mif1";
}

class WithoutLibheif : public FormMainOnFake {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (folder.Path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static void Drop(const std::string& path, const std::string& name) {
    Event drop{EventKind::DropFile};
    drop.dropped = {.path = path, .name = name};
    FormMain->Dispatch(drop);
  }
};

TEST_F(WithoutLibheif, AHeicOrAvifIsRefusedInWordsAndTheViewerTakesTheNextPicture) {
  struct Case {
    const char* name;
    const char* brand;
  };
  const Case cases[] = {{"photo.heic", "heic"}, {"photo.avif", "avif"}};
  Start();
  const std::string bitmap = (folder.Path() / "texture1.bmp").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.messages.clear();
    Drop(Write(c.name, TypeBox(c.brand)), c.name);
    EXPECT_EQ(fake.messages,
              (std::vector<std::string>{
                  std::string("ShowMessage:Cannot show \"") + c.name +
                  "\": HEIC and AVIF pictures need libheif, which is not installed.|" + kTitle}));
    Drop(bitmap, "texture1.bmp");
    EXPECT_EQ(fake.messages.size(), 1u) << "the next picture refused too";
  }
}

// The refusal is the picture layer's own, whatever shows it.
TEST(HeifRefusal, NamesTheMissingLibrary) {
  const std::string file = TypeBox("heic");
  const picture::FittedPicture fitted = picture::FitPicture(
      std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  EXPECT_EQ(fitted.error, picture::PictureError::LibraryMissing);
  EXPECT_EQ(fitted.reason, "HEIC and AVIF pictures need libheif, which is not installed");
  EXPECT_TRUE(fitted.rgb.empty());
}

}  // namespace
