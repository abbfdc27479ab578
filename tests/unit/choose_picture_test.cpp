// The file chooser on the fake platform: a right press on the active window opens it once, what
// it answers goes exactly where a drop goes, and --choose opens it over the first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "form/GLmain.h"
#include "tests/support/form_main_fixture.h"

namespace {

using platform::ChoiceOutcome;
using platform::Event;
using platform::EventKind;
using platform::FileChoice;
using platform::MouseButton;
using testing_support::FormMainOnFake;

// Sends right, left and middle presses to a form running on the fake platform and checks the
// result in the fake's own records of calls, messages and swaps. An answer is queued in
// fake.choices before the press that will use it. The form must exist before Press, which
// dispatches through the global FormMain; most tests get it from Start, while the last creates it
// directly so as to pass the flag that opens the chooser.
class ChoosingPicture : public FormMainOnFake {
 protected:
  static void Press(MouseButton button) {
    Event event{EventKind::MouseDown};
    event.button = button;
    event.point = {100, 80};
    FormMain->Dispatch(event);
  }
  // Counts entries equal to the whole string, title included, recorded since fake.calls was last
  // cleared. A changed title would make this zero even though a chooser opened.
  int Openings() const {
    return static_cast<int>(
        std::count(fake.calls.begin(), fake.calls.end(), std::string("ChooseFile:Open a picture")));
  }
  // The name ends in .png but the content is plain text, so showing it must fail with a message
  // the tests can compare. The temporary stream closes at the end of its statement, so the text is
  // on disk before the path is returned.
  std::string WriteNotAPicture() {
    std::string path = (folder.Path() / "notes.png").string();
    std::ofstream(path) << "not a picture";
    return path;
  }
};

TEST_F(ChoosingPicture, OnlyARightPressOnTheActiveWindowOpensTheChooserOnce) {
  struct Case {
    const char* name;
    MouseButton button;
    bool active;
    int openings;
  };
  const Case cases[] = {
      {"right, active", MouseButton::Right, true, 1},
      {"right, inactive (the click that activates)", MouseButton::Right, false, 0},
      {"left, active", MouseButton::Left, true, 0},
      {"middle, active", MouseButton::Middle, true, 0},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one form and one fake. Without this, the opening of the first row would still
    // be counted in the second, which expects 0.
    fake.calls.clear();
    fake.active = c.active;
    Press(c.button);
    EXPECT_EQ(Openings(), c.openings);
  }
}

TEST_F(ChoosingPicture, OffersTheFormatsReadByPatternInBothCasesAndByMimeType) {
  Start();
  Press(MouseButton::Right);
  const auto& kinds = fake.offeredKinds;
  // True only when a single kind holds both the pattern and the type; "*.png" in one kind and
  // "image/png" in another would not do.
  const auto offers = [&](const std::string& pattern, const std::string& type) {
    return std::any_of(kinds.begin(), kinds.end(), [&](const platform::FileKind& kind) {
      const auto has = [](const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
      };
      return has(kind.patterns, pattern) && has(kind.mimeTypes, type);
    });
  };
  EXPECT_TRUE(offers("*.bmp", "image/bmp"));
  EXPECT_TRUE(offers("*.BMP", "image/bmp"));
  EXPECT_TRUE(offers("*.jpg", "image/jpeg"));
  EXPECT_TRUE(offers("*.JPEG", "image/jpeg"));
  EXPECT_TRUE(offers("*.png", "image/png"));
  EXPECT_TRUE(offers("*.webp", "image/webp"));
  EXPECT_TRUE(offers("*.gif", "image/gif"));
#if TEXCUBE_READS_HEIF
  EXPECT_TRUE(offers("*.heic", "image/heic"));
  EXPECT_TRUE(offers("*.avif", "image/avif"));
#endif
}

TEST_F(ChoosingPicture, ACancelChangesNothing) {
  TFormMain& form = Start();
  // Values other than the starting zeros, so that a reset caused by the cancelled choice would
  // show.
  form.spinX = 1.0f;
  form.filterIndex = 2;
  const int swaps = fake.swaps;
  fake.choices.push_back(FileChoice{.outcome = ChoiceOutcome::Cancelled});
  Press(MouseButton::Right);
  EXPECT_EQ(Openings(), 1);
  EXPECT_TRUE(fake.messages.empty());
  EXPECT_EQ(fake.swaps, swaps) << "nothing new to draw";
  EXPECT_EQ(form.angleX, 0.0f);
  EXPECT_EQ(form.spinX, 1.0f);
  EXPECT_EQ(form.filterIndex, 2);
}

// The same file, dropped and chosen, comes to the same words.
TEST_F(ChoosingPicture, AChosenFileGoesTheDropsWay) {
  Start();
  const std::string path = WriteNotAPicture();
  Event drop{EventKind::DropFile};
  drop.dropped = {.path = path, .name = "notes.png"};
  FormMain->Dispatch(drop);
  ASSERT_EQ(fake.messages.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test. The reason after
  // the colon is left open here.
  EXPECT_EQ(fake.messages[0].rfind("ShowMessage:Cannot show \"notes.png\": ", 0), 0u)
      << fake.messages[0];

  fake.choices.push_back(FileChoice{
      .outcome = ChoiceOutcome::Chosen, .file = {.path = path, .name = "notes.png"}, .why = {}});
  Press(MouseButton::Right);
  ASSERT_EQ(fake.messages.size(), 2u);
  // Whole strings are compared, so the reason must agree too, not just the prefix.
  EXPECT_EQ(fake.messages[1], fake.messages[0]);
}

TEST_F(ChoosingPicture, NoChooserIsAMessageThatSaysWhy) {
  Start();
  fake.choices.push_back(FileChoice{
      .outcome = ChoiceOutcome::Unavailable, .file = {}, .why = "no chooser on this desk"});
  Press(MouseButton::Right);
  // Comparing the whole list also proves there was only one message. The full stop before the bar
  // is not part of the queued reason, so it has to be added to it.
  EXPECT_EQ(
      fake.messages,
      (std::vector<std::string>{"ShowMessage:Cannot choose a picture: no chooser on this desk.|" +
                                std::string(kTitle)}));
}

// --choose: not while inactive; once active, over the first frame presented, and only once.
TEST_F(ChoosingPicture, ChooseAtStartOpensOverTheFirstActiveFrameOnce) {
  app.CreateForm(FormMain, std::string(), true);
  TFormMain& form = *FormMain;
  bool done = true;
  fake.active = false;
  form.ApplicationIdle(&app, done);
  EXPECT_EQ(Openings(), 0) << "opened on an inactive window";

  fake.active = true;
  form.ApplicationIdle(&app, done);
  EXPECT_EQ(Openings(), 1);
  EXPECT_EQ(fake.swaps, 1);
  // Swaps counted at the moment of opening: 1 means the frame was presented first, where 0 would
  // mean the chooser came before it.
  EXPECT_EQ(fake.swapsWhenChooserOpened, 1) << "the chooser opened before the window had a frame";
  EXPECT_TRUE(fake.activeWhenChooserOpened);

  form.ApplicationIdle(&app, done);
  EXPECT_EQ(Openings(), 1) << "opened again";
}

}  // namespace
