// The application object against the fake platform: the idle protocol, the order of a form's
// life, closing, default key handling and the exception display.
#include "platform/application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/fake_platform.h"

namespace {

using platform::Event;
using platform::EventKind;
using platform::FormDescription;
using platform::ShiftState;
using platform::TApplication;
using platform::TObject;
using testing_support::FakePlatform;

// A form that writes down which of its handlers ran, and can be told to throw.
class ProbeForm : public platform::TForm {
 public:
  // Static because CreateForm builds the form itself and leaves the test no way to pass a journal
  // in. Null drops the notes.
  static inline std::vector<std::string>* journal = nullptr;
  static inline bool throwInConstructor = false;

  explicit ProbeForm(TApplication& owner) : TForm(owner) {
    // Thrown before ReadDescription, so a failed form has none of the handlers below attached.
    if (throwInConstructor) throw std::runtime_error("cannot read the description");
    ReadDescription(kDescription);
  }
  void Created(TObject*) { Note("create"); }
  // The text records whether the window still existed when the handler ran, which lets a test
  // check the teardown order from the journal alone.
  void Destroyed(TObject*) { Note(HandleAllocated() ? "destroy(window alive)" : "destroy"); }
  void Resized(TObject*) { Note("resize"); }
  // Throws without a note, so a paint never shows up in the journal.
  void Painted(TObject*) { throw std::runtime_error("paint failed"); }
  void KeyPressed(TObject*, std::uint16_t& key, ShiftState) { Note("key " + std::to_string(key)); }

 private:
  static void Note(const std::string& what) {
    if (journal) journal->push_back(what);
  }
  static const FormDescription<ProbeForm> kDescription;
};

const FormDescription<ProbeForm> ProbeForm::kDescription{
    .placement = {.left = 1, .top = 2, .width = 30, .height = 40, .caption = "probe"},
    .OnCreate = &ProbeForm::Created,
    .OnDestroy = &ProbeForm::Destroyed,
    .OnKeyDown = &ProbeForm::KeyPressed,
    .OnPaint = &ProbeForm::Painted,
    .OnResize = &ProbeForm::Resized,
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProbeForm::journal = &journal;
    ProbeForm::throwInConstructor = false;
  }
  // The journal is declared last and so destroyed first, before app. Without this reset, a destroy
  // handler that runs as app goes would write into a dead vector.
  void TearDown() override { ProbeForm::journal = nullptr; }

  // Declared before app, which works through it, so that it is destroyed after app.
  FakePlatform fake;
  TApplication app{fake, "Probe"};
  std::vector<std::string> journal;
};

TEST_F(ApplicationTest, IdleThatStaysDoneSleepsUntilTheNextEvent) {
  int idleCalls = 0;
  app.OnIdle = [&](TObject*, bool& done) {
    EXPECT_TRUE(done) << "the loop hands the idle handler done == true";
    ++idleCalls;
  };
  app.HandleMessage();
  EXPECT_EQ(idleCalls, 1);
  // The handler left done as it was, so the single pass went on to wait once.
  EXPECT_EQ(fake.waits, 1);
}

TEST_F(ApplicationTest, IdleThatIsNotDoneComesStraightBackWithoutWaiting) {
  int idleCalls = 0;
  app.OnIdle = [&](TObject*, bool& done) {
    done = false;
    ++idleCalls;
  };
  for (int i = 0; i < 5; ++i) app.HandleMessage();
  EXPECT_EQ(idleCalls, 5);
  EXPECT_EQ(fake.waits, 0);
}

TEST_F(ApplicationTest, PendingEventsGoBeforeIdle) {
  ProbeForm* form = nullptr;
  app.CreateForm(form);
  int idleCalls = 0;
  app.OnIdle = [&](TObject*, bool& done) {
    done = false;
    ++idleCalls;
  };
  // One HandleMessage takes one event: the first two calls empty this queue and only the third
  // finds it empty and idles. Key 0x41 is 65 in decimal, hence "key 65" in the journal.
  fake.pending = {Event{EventKind::Resize}, Event{EventKind::KeyDown, 0x41}};
  app.HandleMessage();
  app.HandleMessage();
  EXPECT_EQ(idleCalls, 0);
  app.HandleMessage();
  EXPECT_EQ(idleCalls, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"create", "resize", "key 65"}));
}

TEST_F(ApplicationTest, RunShowsWithOneResizeAndTearsDownInOrderAfterClose) {
  ProbeForm* form = nullptr;
  app.CreateForm(form);
  ASSERT_EQ(app.MainForm(), form);
  // Close is the only event queued, so the one "resize" in the journal comes from showing the form
  // and not from the queue.
  fake.pending = {Event{EventKind::Close}};
  app.Run();
  EXPECT_EQ(fake.createdPlacement.width, 30);
  EXPECT_EQ(journal, (std::vector<std::string>{"create", "resize", "destroy(window alive)"}));
  // Hidden first, then the destroy event, then the window goes.
  const auto& calls = fake.calls;
  // Gives the position of the first matching call. A call that was never made gets calls.size(),
  // which is past every real position.
  const auto at = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  EXPECT_LT(at("ShowWindow"), at("HideWindow"));
  EXPECT_LT(at("HideWindow"), at("DestroyWindow"));
  EXPECT_FALSE(fake.windowExists);
}

TEST_F(ApplicationTest, AltF4ClosesAfterTheFormHasSeenTheKeyAndPlainF4DoesNot) {
  ProbeForm* form = nullptr;
  app.CreateForm(form);
  // Dispatch hands the event to the form directly, without the queue or the loop. 0x73 is F4, 115
  // in decimal; the journal has it twice because the handler sees the key with and without Alt.
  form->Dispatch(Event{EventKind::KeyDown, 0x73, ShiftState{}});
  EXPECT_FALSE(app.Terminated());
  form->Dispatch(Event{EventKind::KeyDown, 0x73, ShiftState{.alt = true}});
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(journal, (std::vector<std::string>{"create", "key 115", "key 115"}));
}

TEST_F(ApplicationTest, CloseOfAFormThatIsNotYetTheMainFormDoesNotEndTheLoop) {
  class ClosingForm : public platform::TForm {
   public:
    explicit ClosingForm(TApplication& owner) : TForm(owner) {
      // The create handler runs inside CreateForm, before the form has become the main form, so
      // this Close comes too early to end the program.
      OnCreate = [this](TObject*) { Close(); };
    }
  };
  ClosingForm* form = nullptr;
  app.CreateForm(form);
  EXPECT_FALSE(app.Terminated());
  EXPECT_EQ(app.MainForm(), form);
}

TEST_F(ApplicationTest, AnExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
  ProbeForm* form = nullptr;
  app.CreateForm(form);
  fake.pending = {Event{EventKind::Paint}, Event{EventKind::Resize}};
  app.HandleMessage();
  app.HandleMessage();
  // The exception's text was "paint failed": the display adds the full stop. Text that already
  // ends in a mark, such as "idle broke!" in the next test, is shown as it is.
  EXPECT_EQ(fake.messages, (std::vector<std::string>{"ShowErrorBox:paint failed.|Probe"}));
  EXPECT_EQ(journal.back(), "resize");
}

TEST_F(ApplicationTest, AnExceptionFromIdleIsShownToo) {
  app.OnIdle = [](TObject*, bool& done) {
    done = false;
    throw std::runtime_error("idle broke!");
  };
  app.HandleMessage();
  EXPECT_EQ(fake.messages, (std::vector<std::string>{"ShowErrorBox:idle broke!|Probe"}));
}

TEST_F(ApplicationTest, AFailedWaitIsShownOnceAndEndsTheLoop) {
  ProbeForm* form = nullptr;
  app.CreateForm(form);
  // With no event queued and no idle handler set, Run goes straight to the wait that fails.
  fake.waitResult = platform::WaitResult::Failed;
  app.Run();  // would spin for ever if the failure were swallowed
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(fake.waits, 1);
  EXPECT_EQ(
      fake.messages,
      (std::vector<std::string>{"ShowErrorBox:Waiting for the next window event failed.|Probe"}));
  EXPECT_EQ(journal.back(), "destroy(window alive)") << "the forms are still torn down";
}

TEST_F(ApplicationTest, ADeferredWaitLeavesTheLoopRunningForItsHost) {
  ProbeForm* form = nullptr;
  app.CreateForm(form);
  fake.waitResult = platform::WaitResult::Deferred;
  app.HandleMessage();
  app.HandleMessage();
  EXPECT_FALSE(app.Terminated());
  // Each HandleMessage asks once and returns; a deferred wait is neither repeated within the call
  // nor reported as an error.
  EXPECT_EQ(fake.waits, 2);
  EXPECT_TRUE(fake.messages.empty());
  fake.waitResult = platform::WaitResult::Taken;
  fake.pending.push_back(platform::Event{platform::EventKind::Close});
  app.HandleMessage();
  EXPECT_TRUE(app.Terminated()) << "an event that arrives later is still dispatched";
}

// A form whose create or destroy handler throws.
class ThrowingForm : public platform::TForm {
 public:
  // Static so that a test can set them before CreateForm constructs the form; the handlers read
  // them when they run, not when they are attached.
  static inline bool throwOnCreate = false;
  static inline bool throwOnDestroy = false;
  explicit ThrowingForm(TApplication& owner) : TForm(owner) {
    OnCreate = [](TObject*) {
      if (throwOnCreate) throw std::runtime_error("create failed");
    };
    OnDestroy = [](TObject*) {
      if (throwOnDestroy) throw std::runtime_error("destroy failed");
    };
  }
};

TEST_F(ApplicationTest, AnExceptionFromCreateOrDestroyIsShownOnceAndTheProgramGoesOn) {
  struct Case {
    bool onCreate, onDestroy;
    const char* message;
  };
  for (const Case& c : {Case{true, false, "ShowErrorBox:create failed.|Probe"},
                        Case{false, true, "ShowErrorBox:destroy failed.|Probe"}}) {
    SCOPED_TRACE(c.message);
    // Each case has its own platform and application, apart from the fixture's, so the message
    // list compared below holds that case's messages only.
    FakePlatform platform;
    TApplication application(platform, "Probe");
    ThrowingForm::throwOnCreate = c.onCreate;
    ThrowingForm::throwOnDestroy = c.onDestroy;
    ThrowingForm* form = nullptr;
    application.CreateForm(form);
    EXPECT_EQ(application.MainForm(), form) << "the form still becomes the main form";
    bool idled = false;
    application.OnIdle = [&](TObject*, bool&) {
      idled = true;
      // Closing from idle is what ends Run. It also shows that the loop was reached after a create
      // handler that threw.
      form->Close();
    };
    application.Run();
    EXPECT_TRUE(idled) << "the loop runs";
    EXPECT_EQ(platform.messages, std::vector<std::string>{c.message});
    // In the second case the destroy handler threw during teardown, and the window still had to
    // go.
    EXPECT_FALSE(platform.windowExists);
  }
  // The flags outlive the test and the fixture's SetUp does not reset them, so they are cleared
  // for whatever creates a ThrowingForm next.
  ThrowingForm::throwOnCreate = ThrowingForm::throwOnDestroy = false;
}

TEST_F(ApplicationTest, AFailedConstructionResetsTheReferenceAndReachesTheCaller) {
  // Built directly, before the throw is switched on, to give the reference a value other than
  // null; otherwise the null check below would prove nothing. As it bypasses CreateForm, it does
  // not become the main form either.
  ProbeForm dummy(app);
  ProbeForm* form = &dummy;
  ProbeForm::throwInConstructor = true;
  EXPECT_THROW(app.CreateForm(form), std::runtime_error);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(app.MainForm(), nullptr);
}

}  // namespace
