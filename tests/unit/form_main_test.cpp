// The main form on the fake platform: start-up with each set-up failure, the pixel-format
// request, the frame loop's idle protocol, resize arithmetic, paint and shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "expected_startup.h"
#include "expected_viewer.h"
#include "form/GLmain.h"
#include "scene/cube.h"
#include "scene/projection.h"
#include "tests/support/form_main_fixture.h"

namespace expected {
// Found by gtest through the row's own namespace.
void PrintTo(const StartupRow& row, std::ostream* out) { *out << row.name; }
}  // namespace expected

namespace {

using Strings = std::vector<std::string>;
using testing_support::FormMainOnFake;

bool Called(const Strings& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

using expected::StartupRow;

// Turns a row's list of step names into a yes or no for one step; a row with an empty list is the
// start-up where nothing fails.
bool Fails(const StartupRow& row, const std::string& step) {
  return std::find(row.fails.begin(), row.fails.end(), step) != row.fails.end();
}

// The row's messages as the fake records them: a MessageBoxA with its caption, a ShowMessage
// with the application's title.
Strings RecordedMessages(const StartupRow& row, const std::string& title) {
  Strings recorded;
  for (const expected::StartupMessage& m : row.messages) {
    recorded.push_back(m.caption.empty() ? "ShowMessage:" + m.text + "|" + title
                                         : "MessageBoxA:" + m.text + "|" + m.caption);
  }
  return recorded;
}

class StartupTest : public FormMainOnFake, public ::testing::WithParamInterface<StartupRow> {};

TEST_P(StartupTest, ReportsEachFailureInItsOwnMessageAndCarriesOn) {
  const StartupRow& row = GetParam();
  const Strings steps{"choosePixelFormat", "setPixelFormat", "createContext", "makeCurrent",
                      "texture"};
  // A misspelt step in the table would match none of the lookups below and set no failure, so the
  // row would quietly test something else. This check makes the typo fail.
  for (const std::string& step : row.fails) {
    EXPECT_TRUE(Called(steps, step)) << "the table names no such step: " << step;
  }
  // The failures have to be in place before Start(), which runs the set-up they are meant to
  // break.
  fake.failChoosePixelFormat = Fails(row, "choosePixelFormat");
  fake.failSetPixelFormat = Fails(row, "setPixelFormat");
  fake.failCreateContext = Fails(row, "createContext");
  fake.failMakeCurrent = Fails(row, "makeCurrent");
  // The fake has no flag for the texture step. Its file is removed by a relative name instead, so
  // this depends on the current directory being the one the form loads from.
  if (Fails(row, "texture")) std::filesystem::remove("texture1.bmp");
  TFormMain& form = Start();

  // Whole lists are compared, so a missing, extra or reordered message fails the row.
  EXPECT_EQ(fake.messages, RecordedMessages(row, kTitle));
  // No step is skipped because an earlier one failed, and no failure ends the program.
  EXPECT_TRUE(Called(fake.calls, "wglCreateContext"));
  // Only the prefix is matched, because the handle after the colon may differ when creating the
  // context failed.
  EXPECT_TRUE(std::any_of(fake.calls.begin(), fake.calls.end(),
                          [](const std::string& s) { return s.starts_with("wglMakeCurrent:"); }));
  // The attempt is recorded even in rows where SetPixelFormat itself fails; only a failed choice
  // keeps format 3 from being asked for.
  EXPECT_EQ(Called(fake.calls, "SetPixelFormat:3"), !fake.failChoosePixelFormat);
  EXPECT_FALSE(app.Terminated());
  EXPECT_EQ(app.MainForm(), FormMain);
  EXPECT_EQ(form.textureImage, nullptr) << "the image lives only while the textures are built";
}

// The row's name becomes part of the test's name, so gtest needs it unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(FailureRows, StartupTest, ::testing::ValuesIn(expected::kStartupRows),
                         [](const auto& param) { return param.param.name; });

TEST_F(FormMainOnFake, CreatesItsWindowHiddenAtTheStoredPlace) {
  Start();
  EXPECT_EQ(fake.createdPlacement.left, expected::kPlacement.left);
  EXPECT_EQ(fake.createdPlacement.top, expected::kPlacement.top);
  EXPECT_EQ(fake.createdPlacement.width, expected::kPlacement.width);
  EXPECT_EQ(fake.createdPlacement.height, expected::kPlacement.height);
  EXPECT_EQ(fake.createdPlacement.caption, "");
  EXPECT_FALSE(Called(fake.calls, "ShowWindow"));
}

TEST_F(FormMainOnFake, AsksForDoubleBufferedRgbaWith24BitColourAnd16BitDepthOnce) {
  TFormMain& form = Start();
  const platform::PIXELFORMATDESCRIPTOR& request = fake.lastRequest;
  EXPECT_EQ(request.nSize, 40);
  EXPECT_EQ(request.nVersion, 1);
  EXPECT_EQ(request.dwFlags, 0x25u);
  EXPECT_EQ(request.iPixelType, 0);
  EXPECT_EQ(request.cColorBits, 24);
  EXPECT_EQ(request.cDepthBits, 16);
  // These fields are unsigned, so they cannot cancel out: a sum of zero means each is zero.
  EXPECT_EQ(request.cStencilBits + request.cAlphaBits + request.cAccumBits + request.cAuxBuffers,
            0);
  // The colour depth is written on the first call only.
  EXPECT_TRUE(form.ConfigurePixelFormat(8));
  // Had the second call rewritten the depth, its 8 would show here.
  EXPECT_EQ(fake.lastRequest.cColorBits, 24);
}

TEST_F(FormMainOnFake, DrawsAndPresentsOnlyWhileActive) {
  TFormMain& form = Start();
  form.spinX = 1.5f;
  form.spinY = -2.0f;

  fake.active = false;
  bool done = true;
  form.ApplicationIdle(&app, done);
  EXPECT_TRUE(done) << "an inactive form leaves the loop to sleep";
  EXPECT_EQ(fake.swaps, 0);
  // Drawing advances the angles, so an unchanged angle shows that no frame was drawn.
  EXPECT_EQ(form.angleX, 0.0f);

  fake.active = true;
  // done is still true from the first call, so the handler itself must clear it to keep the loop
  // running.
  form.ApplicationIdle(&app, done);
  EXPECT_FALSE(done);
  EXPECT_EQ(fake.swaps, 1);
  EXPECT_EQ(form.angleX, 1.5f);
  // 0 - 2 = -2, which wraps to 358.
  EXPECT_EQ(form.angleY, 358.0f);
}

TEST_F(FormMainOnFake, PaintAdvancesTheAnglesOnceWithoutPresenting) {
  TFormMain& form = Start();
  form.spinX = 0.25f;
  // Inactive on purpose: unlike the idle handler, painting draws regardless.
  fake.active = false;
  form.Dispatch(platform::Event{platform::EventKind::Paint});
  EXPECT_EQ(form.angleX, 0.25f);
  EXPECT_EQ(fake.swaps, 0);
}

TEST_F(FormMainOnFake, DestroyReleasesThenDeletesTheContextWhileTheWindowExists) {
  Start();
  // Queued before Run() so that the loop finds the close and returns.
  fake.pending = {platform::Event{platform::EventKind::Close}};
  app.Run();
  const Strings& calls = fake.calls;
  const auto release = std::find(calls.begin(), calls.end(), "wglMakeCurrent:0");
  const auto remove = std::find(calls.begin(), calls.end(), "wglDeleteContext:13");
  const auto destroy = std::find(calls.begin(), calls.end(), "DestroyWindow");
  // A search that finds nothing gives end(), so a missing delete fails the last comparison, since
  // end() comes before nothing.
  ASSERT_NE(release, calls.end());
  EXPECT_LT(release, remove);
  EXPECT_LT(remove, destroy);
}

TEST(ProjectionForClient, KeepsWidthAndUsesOneForAZeroHeight) {
  struct Case {
    int width, height;
    int viewportWidth, viewportHeight;
    float aspect;
  };
  // Only a zero height is replaced: 640x0 divides by 1 and gives 640, while a zero width stays and
  // gives 0.
  const Case cases[] = {
      {648, 507, 648, 507, 648.0f / 507.0f},
      {640, 0, 640, 1, 640.0f},
      {0, 480, 0, 480, 0.0f},
      {0, 0, 0, 1, 0.0f},
      {1, 4000, 1, 4000, 0.00025f},
  };
  for (const Case& c : cases) {
    const scene::ViewProjection view = scene::ProjectionForClient(c.width, c.height);
    EXPECT_EQ(view.viewportWidth, c.viewportWidth) << c.width << "x" << c.height;
    EXPECT_EQ(view.viewportHeight, c.viewportHeight) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(view.aspect, c.aspect) << c.width << "x" << c.height;
  }
}

TEST(WrapDegrees, KeepsAnglesInZeroTo360) {
  struct Case {
    float in, out;
  };
  // 300000 is 833 full turns (299880) and 120 over; its negative leaves -120, which becomes 240.
  const Case cases[] = {
      {0.0f, 0.0f},        {359.5f, 359.5f},     {360.0f, 0.0f}, {725.0f, 5.0f},
      {-0.5f, 359.5f},     {-360.0f, 0.0f},      {-1e-9f, 0.0f},  // rounds to 360 before wrapping
      {300000.0f, 120.0f}, {-300000.0f, 240.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(scene::WrapDegrees(c.in), c.out) << c.in;
}

TEST_F(FormMainOnFake, SmallSpinStepsKeepTurningAtAnglesThatWouldStallUnwrapped) {
  TFormMain& form = Start();
  // Floats near 300000 are 0.03125 apart, so adding 0.01 would round back to the same value
  // without wrapping.
  form.angleX = 300000.0f;  // one step of 0.01 is below half a float ulp here
  form.spinX = 0.01f;
  scene::DrawCube(form);
  // Taken after one draw, which has already wrapped the angle to about 120.01, so the difference
  // below holds just the 100 steps of 0.01.
  const float first = form.angleX;
  for (int i = 0; i < 100; ++i) scene::DrawCube(form);
  // The tolerance leaves room for the rounding of 100 additions, each off by at most about
  // 0.000004 near 120.
  EXPECT_NEAR(form.angleX - first, 1.0f, 1e-3f);
  EXPECT_GE(form.angleX, 0.0f);
  EXPECT_LT(form.angleX, 360.0f);
}

}  // namespace
