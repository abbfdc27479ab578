// The OpenGL calls the viewer makes, step by step, as tables: start-up (with each of its failures),
// a frame, a paint, a resize and the keys. The calls still reach Mesa; gl_call_log records them
// on the way, and a window system in between writes its own calls into the same log.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "expected_startup.h"
#include "form/GLmain.h"
#include "platform/application.h"
#include "scene/controls.h"
#include "scene/frame.h"
#include "sdl/sdl_platform.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/forwarding_platform.h"
#include "tests/support/gl_call_log.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/texture_dir.h"

namespace {

using Calls = std::vector<std::string>;
using platform::ClientSize;
using platform::Event;
using platform::EventKind;
using platform::HDC;
using platform::HGLRC;
using platform::HWND;
using platform::PIXELFORMATDESCRIPTOR;
using testing_support::gl_call_log::Append;
using testing_support::gl_call_log::Number;
using testing_support::gl_call_log::RecordInto;
namespace vk = keys::vk;

// --- the tables -------------------------------------------------------------------------------
// $tex0..$tex2 stand for the three texture names, $bound for the one a pass must bind, $z and
// $angleX, $angleY for the distance and angles of the pass.

// The pipeline's set-up: the three textures from the picture, then the state the cube is drawn
// in, light 1 among it.
const Calls kSetUp = {
    "glGenTextures(3)",
    "glBindTexture(GL_TEXTURE_2D, $tex0)",
    "glTexImage2D(GL_TEXTURE_2D, 0, 3, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, texels)",
    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST)",
    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST)",
    "glBindTexture(GL_TEXTURE_2D, $tex1)",
    "glTexImage2D(GL_TEXTURE_2D, 0, 3, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, texels)",
    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)",
    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
    "glBindTexture(GL_TEXTURE_2D, $tex2)",
    "gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 256, 256, GL_RGB, GL_UNSIGNED_BYTE, texels)",
    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST)",
    "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
    "glEnable(GL_TEXTURE_2D)",
    "glShadeModel(GL_SMOOTH)",
    "glClearColor(0, 0, 0, 0.5)",
    "glClearDepth(1)",
    "glEnable(GL_DEPTH_TEST)",
    "glDepthFunc(GL_LEQUAL)",
    "glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST)",
    "glLightfv(GL_LIGHT1, GL_AMBIENT, [0.5, 0.5, 0.5, 1])",
    "glLightfv(GL_LIGHT1, GL_DIFFUSE, [1, 1, 1, 1])",
    "glLightfv(GL_LIGHT1, GL_POSITION, [0, 0, 2, 1])",
    "glEnable(GL_LIGHT1)",
    "glColor4f(1, 1, 1, 0.5)",
    "glBlendFunc(GL_SRC_ALPHA, GL_ONE)",
};

// The window, its device context, pixel format and context, before the set-up.
const Calls kStartUpPlatform = {
    "CreateHiddenWindow",  "GetDC", "ChoosePixelFormat", "SetPixelFormat", "wglCreateContext",
    "wglMakeCurrent(hRC)",
};

// The cube's six faces, in drawing order: normal, then (s, t) and (x, y, z) of each vertex.
struct Face {
  std::array<int, 3> normal;
  std::array<std::array<int, 5>, 4> vertices;
};
constexpr std::array<Face, 6> kCube{{
    {{0, 0, 1}, {{{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}}},
    {{0, 0, -1}, {{{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}}},
    {{0, 1, 0}, {{{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}}},
    {{0, -1, 0}, {{{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}}},
    {{1, 0, 0}, {{{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}}}},
    {{-1, 0, 0}, {{{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}}},
}};

// One cube pass: the model-view matrix from scratch, the chosen texture, one batch of quads.
Calls CubePass() {
  Calls pass = {"glLoadIdentity()",
                "glTranslatef(0, 0, $z)",
                "glRotatef($angleX, 1, 0, 0)",
                "glRotatef($angleY, 0, 1, 0)",
                "glBindTexture(GL_TEXTURE_2D, $bound)",
                "glBegin(GL_QUADS)"};
  const auto text = [](int n) { return std::to_string(n); };
  for (const Face& face : kCube) {
    pass.push_back("glNormal3f(" + text(face.normal[0]) + ", " + text(face.normal[1]) + ", " +
                   text(face.normal[2]) + ")");
    for (const auto& [s, t, x, y, z] : face.vertices) {
      pass.push_back("glTexCoord2f(" + text(s) + ", " + text(t) + ")");
      pass.push_back("glVertex3f(" + text(x) + ", " + text(y) + ", " + text(z) + ")");
    }
  }
  pass.emplace_back("glEnd()");
  return pass;
}

Calls Concat(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::string kClear = "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)";
// A frame of the frame loop: clear, the pass, flush, then the swap.
const Calls kFrame = Concat({{kClear}, CubePass(), {"glFlush()", "SwapBuffers"}});
// A paint: clear and flush first, the pass after them, no swap.
const Calls kPaint = Concat({{kClear, "glFlush()"}, CubePass()});

// --- the window system in between -------------------------------------------------------------

struct Failures {
  bool choosePixelFormat = false;
  bool setPixelFormat = false;
  bool createContext = false;
  bool makeCurrent = false;
};

// Passes everything to the real platform and writes the calls that change something into the
// log; fails a start-up step on demand, reports a client size on demand, records the messages
// instead of showing them.
class LoggingPlatform final : public testing_support::ForwardingPlatform {
 public:
  LoggingPlatform(platform::Platform& real, Failures failures)
      : ForwardingPlatform(real), failures_(failures) {}

  std::optional<ClientSize> clientSize;  // what the window system reports, if set

  HWND CreateHiddenWindow(const platform::WindowPlacement& p) override {
    Append("CreateHiddenWindow");
    return ForwardingPlatform::CreateHiddenWindow(p);
  }
  void ShowWindow(HWND w) override {
    Append("ShowWindow");
    ForwardingPlatform::ShowWindow(w);
  }
  void HideWindow(HWND w) override {
    Append("HideWindow");
    ForwardingPlatform::HideWindow(w);
  }
  void DestroyWindow(HWND w) override {
    Append("DestroyWindow");
    ForwardingPlatform::DestroyWindow(w);
  }
  ClientSize GetClientSize(HWND w) override {
    return clientSize.value_or(ForwardingPlatform::GetClientSize(w));
  }
  HDC GetDC(HWND w) override {
    Append("GetDC");
    return ForwardingPlatform::GetDC(w);
  }
  int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& r) override {
    Append("ChoosePixelFormat");
    return failures_.choosePixelFormat ? 0 : ForwardingPlatform::ChoosePixelFormat(dc, r);
  }
  bool SetPixelFormat(HDC dc, int f, const PIXELFORMATDESCRIPTOR& r) override {
    Append("SetPixelFormat");
    return !failures_.setPixelFormat && ForwardingPlatform::SetPixelFormat(dc, f, r);
  }
  HGLRC wglCreateContext(HDC dc) override {
    Append("wglCreateContext");
    return failures_.createContext ? platform::kNoContext
                                   : ForwardingPlatform::wglCreateContext(dc);
  }
  bool wglMakeCurrent(HDC dc, HGLRC c) override {
    Append(c == platform::kNoContext ? "wglMakeCurrent(null)" : "wglMakeCurrent(hRC)");
    return !(failures_.makeCurrent && c != platform::kNoContext) &&
           ForwardingPlatform::wglMakeCurrent(dc, c);
  }
  bool wglDeleteContext(HGLRC c) override {
    Append("wglDeleteContext");
    return ForwardingPlatform::wglDeleteContext(c);
  }
  bool SwapBuffers(HDC dc) override {
    Append("SwapBuffers");
    return ForwardingPlatform::SwapBuffers(dc);
  }
  void MessageBoxA(const std::string& text, const std::string& caption) override {
    Append("MessageBoxA:" + text + "|" + caption);
  }
  void ShowMessage(const std::string& text, const std::string&) override {
    Append("ShowMessage:" + text);
  }
  void ShowErrorBox(const std::string& text, const std::string&) override {
    Append("ShowErrorBox:" + text);
  }

 private:
  Failures failures_;
};

class GlContract : public ::testing::Test {
 protected:
  // Starts the viewer's form on the tests' display with the log recording from the start.
  void Start(Failures failures = {}) {
    FormMain = nullptr;
    zOffset = kInitialZOffset;
    folder.WriteTexture(testing_support::Bitmap24(256, 256, testing_support::PositionColor));
    std::string why;
    sdl = platform::sdl::SdlPlatform::Open("texcube-test", why);
    ASSERT_TRUE(sdl) << why;
    logging = std::make_unique<LoggingPlatform>(*sdl, failures);
    app = std::make_unique<platform::TApplication>(*logging, "Texcube");
    RecordInto(&log);
    app->CreateForm(FormMain);
    RecordInto(nullptr);
    ASSERT_NE(FormMain, nullptr);
  }

  // Starts normally and shows the window, as the message loop does before the first frame.
  void StartShown() {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(FormMain->hRC, platform::kNoContext) << "no OpenGL context on this display";
    FormMain->Show();
    Event event;
    while (logging->PeekEvent(event)) FormMain->Dispatch(event);
  }

  void TearDown() override {
    RecordInto(nullptr);
    app.reset();
    logging.reset();
    sdl.reset();
    FormMain = nullptr;
  }

  // The calls `action` makes.
  template <typename Action>
  Calls Recorded(Action action) {
    log.clear();
    RecordInto(&log);
    action();
    RecordInto(nullptr);
    return log;
  }

  // `table` with its placeholders filled in from the form's state.
  static Calls Expand(const Calls& table, std::int32_t boundFilter = 0) {
    const std::pair<std::string, std::string> values[] = {
        {"$tex0", std::to_string(FormMain->textureIds[0])},
        {"$tex1", std::to_string(FormMain->textureIds[1])},
        {"$tex2", std::to_string(FormMain->textureIds[2])},
        {"$bound", std::to_string(FormMain->textureIds[static_cast<std::size_t>(boundFilter)])},
        {"$z", Number(zOffset)},
        {"$angleX", Number(FormMain->angleX)},
        {"$angleY", Number(FormMain->angleY)},
    };
    Calls expanded = table;
    for (std::string& line : expanded) {
      for (const auto& [name, value] : values) {
        for (auto at = line.find(name); at != std::string::npos; at = line.find(name, at)) {
          line.replace(at, name.size(), value);
        }
      }
    }
    return expanded;
  }

  static void Press(std::uint16_t key) { FormMain->Dispatch(Event{EventKind::KeyDown, key}); }

  testing_support::TextureDir folder;
  std::unique_ptr<platform::sdl::SdlPlatform> sdl;
  std::unique_ptr<LoggingPlatform> logging;
  std::unique_ptr<platform::TApplication> app;
  Calls log;
};

// --- start-up ---------------------------------------------------------------------------------

TEST_F(GlContract, StartUpMakesTheContextCurrentThenSetsUpTexturesAndStateInOrder) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(log, Expand(Concat({kStartUpPlatform, kSetUp})));
}

// A step made to fail on a real display, and what follows: the rows of the start-up failure
// matrix (tests/expected/startup.json) by their names there, the first the step that is made to
// fail, the rest what fails after it on its own (no pixel format, so no context); their messages
// follow in that order. The window system's calls around them are this test's own.
struct StartUpFailure {
  const char* name;
  std::vector<std::string> rows;
  Calls platformCalls;  // the window system's calls, in order; kMessage where the next message goes
};

// Where a row's next message is shown, among the calls.
constexpr const char* kMessage = "$message";

const expected::StartupRow& StartupRow(const std::string& name) {
  for (const expected::StartupRow& row : expected::kStartupRows) {
    if (row.name == name) return row;
  }
  ADD_FAILURE() << "no row " << name << " in startup.json";
  static const expected::StartupRow kNone;
  return kNone;
}

Failures FailuresOf(const expected::StartupRow& row) {
  const auto fails = [&](const char* step) { return std::ranges::count(row.fails, step) > 0; };
  return {.choosePixelFormat = fails("choosePixelFormat"),
          .setPixelFormat = fails("setPixelFormat"),
          .createContext = fails("createContext"),
          .makeCurrent = fails("makeCurrent")};
}

// The calls with the rows' messages in their places, as the log writes them: a MessageBoxA with
// its caption, or a ShowMessage (the row's caption empty).
Calls WithMessages(const Calls& calls, const std::vector<std::string>& rows) {
  std::vector<expected::StartupMessage> messages;
  for (const std::string& name : rows) {
    const auto& more = StartupRow(name).messages;
    messages.insert(messages.end(), more.begin(), more.end());
  }
  Calls expanded;
  std::size_t next = 0;
  for (const std::string& call : calls) {
    if (call != kMessage) {
      expanded.push_back(call);
    } else if (next < messages.size()) {
      const expected::StartupMessage& message = messages[next++];
      expanded.push_back(message.caption.empty()
                             ? "ShowMessage:" + message.text
                             : "MessageBoxA:" + message.text + "|" + message.caption);
    } else {
      expanded.emplace_back("(a message the rows do not have)");
    }
  }
  for (; next < messages.size(); ++next) {
    expanded.push_back("(the rows' message \"" + messages[next].text + "\", not shown)");
  }
  return expanded;
}

void PrintTo(const StartUpFailure& failure, std::ostream* out) { *out << failure.name; }

class StartUpFailures : public GlContract, public ::testing::WithParamInterface<StartUpFailure> {};

// Each failure is reported in its own message and the steps after it still run, the set-up to
// its end (without a current context its calls change nothing).
TEST_P(StartUpFailures, ReportTheFailureAndCarryOnWithTheLaterSteps) {
  const expected::StartupRow& made = StartupRow(GetParam().rows.front());
  ASSERT_EQ(made.fails.size(), 1u) << made.name << ": one step made to fail";
  ASSERT_NO_FATAL_FAILURE(Start(FailuresOf(made)));
  Calls platformCalls;
  Calls glCalls;
  for (const std::string& call : log) {
    (call.starts_with("gl") ? glCalls : platformCalls).push_back(call);
    if (!call.starts_with("gl")) {
      EXPECT_TRUE(glCalls.empty()) << call << " after the set-up began";
    }
  }
  EXPECT_EQ(platformCalls, WithMessages(GetParam().platformCalls, GetParam().rows));
  ASSERT_FALSE(glCalls.empty());
  EXPECT_EQ(glCalls.front(), kSetUp.front());
  EXPECT_EQ(glCalls.back(), kSetUp.back());
}

INSTANTIATE_TEST_SUITE_P(
    , StartUpFailures,
    ::testing::Values(
        StartUpFailure{"NoPixelFormatMatches",
                       {"NoPixelFormat", "NoContext"},
                       {"CreateHiddenWindow", "GetDC", "ChoosePixelFormat", kMessage,
                        "wglCreateContext", kMessage, "wglMakeCurrent(null)"}},
        StartUpFailure{"PixelFormatCannotBeSet",
                       {"PixelFormatNotSet", "NoContext"},
                       {"CreateHiddenWindow", "GetDC", "ChoosePixelFormat", "SetPixelFormat",
                        kMessage, "wglCreateContext", kMessage, "wglMakeCurrent(null)"}},
        StartUpFailure{"ContextNotCreated",
                       {"NoContext"},
                       {"CreateHiddenWindow", "GetDC", "ChoosePixelFormat", "SetPixelFormat",
                        "wglCreateContext", kMessage, "wglMakeCurrent(null)"}},
        StartUpFailure{"ContextNotMadeCurrent",
                       {"NotMadeCurrent"},
                       {"CreateHiddenWindow", "GetDC", "ChoosePixelFormat", "SetPixelFormat",
                        "wglCreateContext", "wglMakeCurrent(hRC)", kMessage}}),
    [](const ::testing::TestParamInfo<StartUpFailure>& row) { return row.param.name; });

// --- frames, paints, resizes ------------------------------------------------------------------

TEST_F(GlContract, AFrameIsClearPassFlushThenTheSwapAndAPaintDrawsWithoutTheSwap) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  ASSERT_TRUE(FormMain->Active()) << "the shown window is the active one";
  zOffset = -6.5f;
  FormMain->angleX = 12.5f;
  FormMain->angleY = 300.25f;
  FormMain->spinX = 1;
  const Calls frameExpected = Expand(kFrame);
  bool done = true;
  EXPECT_EQ(Recorded([&] { FormMain->ApplicationIdle(nullptr, done); }), frameExpected);
  EXPECT_FALSE(done);

  const Calls paintExpected = Expand(kPaint);
  EXPECT_EQ(Recorded([] { FormMain->Dispatch(Event{EventKind::Paint}); }), paintExpected);
  EXPECT_EQ(FormMain->angleX, 14.5f) << "each pass stepped the angle";
}

TEST_F(GlContract, AResizeSetsViewportThenProjectionAndLeavesTheModelViewMatrixCurrent) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  struct Resize {
    ClientSize client;
    int viewportHeight;
    float aspect;
  };
  // A height of 0 counts as 1; a width of 0 stays, with an aspect of 0.
  for (const Resize& r : {Resize{{640, 480}, 480, 640.0f / 480.0f}, Resize{{300, 0}, 1, 300.0f},
                          Resize{{0, 200}, 200, 0.0f}}) {
    logging->clientSize = r.client;
    const Calls expected = {
        "glViewport(0, 0, " + std::to_string(r.client.width) + ", " +
            std::to_string(r.viewportHeight) + ")",
        "glMatrixMode(GL_PROJECTION)",
        "glLoadIdentity()",
        "gluPerspective(45, " + Number(static_cast<double>(r.aspect)) + ", " +
            Number(static_cast<double>(0.1f)) + ", 100)",
        "glMatrixMode(GL_MODELVIEW)",
        "glLoadIdentity()",
    };
    EXPECT_EQ(Recorded([] { FormMain->Dispatch(Event{EventKind::Resize}); }), expected)
        << r.client.width << "x" << r.client.height;
  }
}

// --- keys -------------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  std::vector<std::uint16_t> before;  // pressed first
  std::uint16_t key;
  Calls calls;          // what the key itself calls
  std::int32_t filter;  // the texture the next pass binds
};

void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }

class Keys : public GlContract, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, SwitchTheirCapabilitiesAtOnceAndTheNextPassBindsTheChosenTexture) {
  ASSERT_NO_FATAL_FAILURE(StartShown());
  for (const std::uint16_t key : GetParam().before) Press(key);
  EXPECT_EQ(Recorded([] { Press(GetParam().key); }), GetParam().calls);
  const Calls frameExpected = Expand(kFrame, GetParam().filter);
  bool done = true;
  EXPECT_EQ(Recorded([&] { FormMain->ApplicationIdle(nullptr, done); }), frameExpected)
      << "nothing of the key's is left for the frame to do";
}

INSTANTIATE_TEST_SUITE_P(
    , Keys,
    ::testing::Values(
        KeyCase{"F1On", {}, vk::F1, {"glEnable(GL_LIGHTING)"}, 0},
        KeyCase{"F1Off", {vk::F1}, vk::F1, {"glDisable(GL_LIGHTING)"}, 0},
        KeyCase{"F3On", {}, vk::F3, {"glEnable(GL_BLEND)", "glDisable(GL_DEPTH_TEST)"}, 0},
        KeyCase{"F3Off", {vk::F3}, vk::F3, {"glDisable(GL_BLEND)", "glEnable(GL_DEPTH_TEST)"}, 0},
        KeyCase{"F2Once", {}, vk::F2, {}, 1}, KeyCase{"F2Twice", {vk::F2}, vk::F2, {}, 2},
        KeyCase{"F2ThreeTimes", {vk::F2, vk::F2}, vk::F2, {}, 0},
        KeyCase{"F2AfterTheOthers", {vk::F1, vk::F3}, vk::F2, {}, 1},
        KeyCase{"PageUp", {}, vk::Prior, {}, 0}, KeyCase{"Down", {}, vk::Down, {}, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& row) { return row.param.name; });

}  // namespace
