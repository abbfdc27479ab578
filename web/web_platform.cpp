// The browser backend; see web_platform.h.
#include "web/web_platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "web/web_keys.h"

namespace platform::web {

namespace {

constexpr HWND kTheWindow{1};
constexpr HDC kTheDC{1};
constexpr int kTheOnlyFormat = 1;

// The page's script (page.js) owns the overlay, the note and the focus rules; these reach it.
// clang-format off
EM_JS(int, texcube_page_is_active, (), {
  return texcubePage.isActive() ? 1 : 0;
});
// Modal as a message box is: the program stands where it called this until the message is
// answered (the stack is set aside meanwhile and the browser's loop goes on without it).
EM_ASYNC_JS(void, texcube_page_show_message, (const char* kind, const char* caption, const char* text), {
  await texcubePage.showMessage(UTF8ToString(kind), UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(void, texcube_page_focus, (const char* canvas), {
  texcubePage.focusCanvas(UTF8ToString(canvas));
});
EM_JS(void, texcube_page_show_end_note, (), {
  texcubePage.showEndNote();
});
// The chooser and drops on the canvas hand their files to `platform` from now on (at `path`), or
// to nothing when it is null.
EM_JS(void, texcube_page_accept_files, (void* platform, const char* path), {
  texcubePage.acceptFiles(platform, platform ? UTF8ToString(path) : '');
});
// clang-format on

WebPlatform& PlatformOf(void* userData) { return *static_cast<WebPlatform*>(userData); }

EM_BOOL OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* key, void* userData) {
  const auto mapped = WebKeyFor(key->key);
  if (!mapped) return EM_FALSE;
  PlatformOf(userData).Post(Event{
      .kind = EventKind::KeyDown,
      .key = mapped->virtualKey,
      .shift =
          ShiftState{
              .shift = key->shiftKey != 0, .ctrl = key->ctrlKey != 0, .alt = key->altKey != 0},
  });
  return mapped->keptFromBrowser ? EM_TRUE : EM_FALSE;
}

// Focus and visibility change whether the viewer is active: the state as it is now is queued, so
// that the events before it are still handled in the state they came in. The focus moving
// anywhere in the page counts: the canvas's buttons keep the viewer active too.
EM_BOOL OnFocusChange(int /*type*/, const EmscriptenFocusEvent* /*focus*/, void* userData) {
  PlatformOf(userData).PostActiveState();
  return EM_FALSE;
}

EM_BOOL OnVisibilityChange(int /*type*/, const EmscriptenVisibilityChangeEvent* /*change*/,
                           void* userData) {
  PlatformOf(userData).PostActiveState();
  return EM_FALSE;
}

MouseButton ButtonOf(unsigned short domButton) {
  switch (domButton) {
    case 0:
      return MouseButton::Left;
    case 1:
      return MouseButton::Middle;
    case 2:
      return MouseButton::Right;
    default:
      return MouseButton::Other;
  }
}

bool PageIsActive() { return texcube_page_is_active() != 0; }

bool IsPointerEvent(EventKind kind) {
  return kind == EventKind::MouseDown || kind == EventKind::MouseUp ||
         kind == EventKind::MouseMove || kind == EventKind::MouseWheel;
}

// The page's script captures the pointer on a press in the canvas (page.js), so the moves and the
// release of a drag that leaves the canvas still come here.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* mouse, void* userData) {
  WebPlatform& platform = PlatformOf(userData);
  Event event{type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EventKind::MouseDown
              : type == EMSCRIPTEN_EVENT_MOUSEUP ? EventKind::MouseUp
                                                 : EventKind::MouseMove};
  event.button = ButtonOf(mouse->button);
  event.point = platform.InCanvasPixels(mouse->targetX, mouse->targetY);
  platform.Post(event);
  return EM_FALSE;
}

// Kept from the page, which would scroll instead.
EM_BOOL OnWheel(int /*type*/, const EmscriptenWheelEvent* wheel, void* userData) {
  WebPlatform& platform = PlatformOf(userData);
  const int notches = WheelNotches(platform.Wheel(), wheel->deltaY, wheel->deltaMode);
  if (notches != 0) {
    Event event{EventKind::MouseWheel};
    event.wheelNotches = notches;
    platform.Post(event);
  }
  return EM_TRUE;
}

// The fingers that came down on the canvas and are still down. Kept from the page, which would
// scroll or zoom itself, and would follow with mouse events of its own; so a finger gives the
// canvas the focus itself, as the press of a mouse does, after its own events are queued.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* touch, void* userData) {
  WebPlatform& platform = PlatformOf(userData);
  const bool lifting = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
  std::vector<ClientPoint> fingers;
  for (int n = 0; n < touch->numTouches; ++n) {
    const EmscriptenTouchPoint& finger = touch->touches[n];
    if (finger.onTarget == 0 || (lifting && finger.isChanged != 0)) continue;
    fingers.push_back(platform.InCanvasPixels(finger.targetX, finger.targetY));
  }
  // Followed while the page is not active too, so that a finger that came down then drags nothing.
  for (const Event& event : platform.Touch().Update(fingers)) platform.Post(event);
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) texcube_page_focus(platform.CanvasSelector().c_str());
  return EM_TRUE;
}

EM_BOOL OnPageResize(int /*type*/, const EmscriptenUiEvent* /*ui*/, void* userData) {
  WebPlatform& platform = PlatformOf(userData);
  if (platform.FollowLayoutSize()) platform.Post(Event{EventKind::Resize});
  return EM_FALSE;
}

}  // namespace

// The page's script calls this once it has put a chosen file's bytes at kChosenFilePath; the
// program takes the file from its queue like any other event, so that a message about it can
// hold the program there as any message does. `turn` is not 0 for the first frame of a picture
// that moves, which stands `firstMilliseconds`.
extern "C" EMSCRIPTEN_KEEPALIVE void texcube_page_file_chosen(void* platform, const char* name,
                                                              int turn, int firstMilliseconds) {
  std::optional<MovingPicture> moving;
  if (turn != 0) moving = MovingPicture{.turn = turn, .firstMilliseconds = firstMilliseconds};
  PlatformOf(platform).TakeChosenFile(name, moving);
}

WebPlatform::WebPlatform(std::string programName, std::string canvasSelector)
    : programName_(std::move(programName)), canvas_(std::move(canvasSelector)) {}

WebPlatform::~WebPlatform() {
  if (listening_) emscripten_html5_remove_all_event_listeners();
}

// --- the window ----------------------------------------------------------------------------

HWND WebPlatform::CreateHiddenWindow(const WindowPlacement& placement) {
  if (windowCreated_) return kNoWindow;  // one canvas is all this program has
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  int width = 0;
  int height = 0;
  if (emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight) !=
          EMSCRIPTEN_RESULT_SUCCESS ||
      emscripten_get_canvas_element_size(canvas_.c_str(), &width, &height) !=
          EMSCRIPTEN_RESULT_SUCCESS) {
    Echo("the page has no canvas '" + canvas_ + "'");
    return kNoWindow;
  }
  // A canvas the page lays out at a size of its own keeps that size; a plain one takes the
  // stored size as its CSS size (the page has no frame around it, so the outer size is the
  // drawing size). Either way its drawing buffer then has as many pixels as the screen gives it.
  if (static_cast<int>(cssWidth) == width && static_cast<int>(cssHeight) == height) {
    emscripten_set_element_css_size(canvas_.c_str(), placement.width, placement.height);
  }
  FollowLayoutSize();
  windowCreated_ = true;
  return kTheWindow;
}

void WebPlatform::Listen() {
  if (listening_) return;
  listening_ = true;
  const char* canvas = canvas_.c_str();
  emscripten_set_keydown_callback(canvas, this, EM_TRUE, OnKeyDown);
  emscripten_set_focus_callback(canvas, this, EM_TRUE, OnFocusChange);
  emscripten_set_blur_callback(canvas, this, EM_TRUE, OnFocusChange);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocusChange);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocusChange);
  emscripten_set_focusin_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnFocusChange);
  // The focus leaving a button for nowhere in particular, which no other of these sees.
  emscripten_set_focusout_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnFocusChange);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibilityChange);
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(canvas, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(canvas, this, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback(canvas, this, EM_TRUE, OnWheel);
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnPageResize);
  ::mkdir(kChosenFileFolder, 0700);
  texcube_page_accept_files(this, kChosenFilePath);
}

void WebPlatform::ShowWindow(HWND window) {
  if (window != kTheWindow || !windowCreated_) return;
  Listen();
  texcube_page_focus(canvas_.c_str());
  PostActiveState();  // the page may have had the focus on the canvas already
}

void WebPlatform::HideWindow(HWND /*window*/) {}

void WebPlatform::DestroyWindow(HWND window) {
  if (window != kTheWindow || !windowCreated_) return;
  if (listening_) {
    emscripten_html5_remove_all_event_listeners();
    texcube_page_accept_files(nullptr, nullptr);
  }
  listening_ = false;
  windowCreated_ = false;
  active_ = false;
  queue_.clear();
  texcube_page_show_end_note();
}

bool WebPlatform::IsWindowActive(HWND window) {
  return window == kTheWindow && windowCreated_ && active_;
}

ClientSize WebPlatform::GetClientSize(HWND window) {
  ClientSize size;
  if (window == kTheWindow && windowCreated_) {
    emscripten_get_canvas_element_size(canvas_.c_str(), &size.width, &size.height);
  }
  return size;
}

bool WebPlatform::FollowLayoutSize() {
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  int width = 0;
  int height = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight);
  emscripten_get_canvas_element_size(canvas_.c_str(), &width, &height);
  // Device pixels, as the projection and viewport count them on the desktop: one drawn pixel for
  // each shown, sharp on a high-density screen instead of stretched.
  const double ratio = emscripten_get_device_pixel_ratio();
  const int laidOutWidth = static_cast<int>(std::lround(cssWidth * ratio));
  const int laidOutHeight = static_cast<int>(std::lround(cssHeight * ratio));
  if (laidOutWidth == width && laidOutHeight == height) return false;
  emscripten_set_canvas_element_size(canvas_.c_str(), laidOutWidth, laidOutHeight);
  return true;
}

ClientPoint WebPlatform::InCanvasPixels(long cssX, long cssY) const {
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  int width = 0;
  int height = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &cssWidth, &cssHeight);
  emscripten_get_canvas_element_size(canvas_.c_str(), &width, &height);
  if (cssWidth <= 0.0 || cssHeight <= 0.0) return ClientPoint{};
  return ClientPoint{static_cast<int>(std::lround(static_cast<double>(cssX) * width / cssWidth)),
                     static_cast<int>(std::lround(static_cast<double>(cssY) * height / cssHeight))};
}

// --- the message queue ---------------------------------------------------------------------

void WebPlatform::Post(const Event& event) { Enqueue(Queued{event, std::nullopt, std::nullopt}); }

void WebPlatform::PostActiveState() {
  Enqueue(Queued{Event{EventKind::Other}, PageIsActive(), std::nullopt});
}

void WebPlatform::Enqueue(Queued queued) {
  queue_.push_back(std::move(queued));
  if (loopPaused_) {
    loopPaused_ = false;
    emscripten_resume_main_loop();
  }
}

void WebPlatform::TakeChosenFile(std::string name, std::optional<MovingPicture> moving) {
  const auto isDrop = [](const Queued& queued) { return queued.event.kind == EventKind::DropFile; };
  const auto queued = std::find_if(queue_.begin(), queue_.end(), isDrop);
  if (queued != queue_.end()) {
    queued->event.dropped.name = std::move(name);
    queued->moving = moving;
    return;
  }
  Event event{EventKind::DropFile};
  event.dropped = DroppedFile{.path = kChosenFilePath, .name = std::move(name)};
  Enqueue(Queued{event, std::nullopt, moving});
}

bool WebPlatform::PeekEvent(Event& event) {
  if (queue_.empty()) return false;
  const Queued& next = queue_.front();
  if (next.activeFrom) active_ = *next.activeFrom;
  if (next.event.kind == EventKind::DropFile) moving_ = next.moving;
  event = next.event;
  // The program sees events only when it next runs, by which time a press may have given the
  // canvas the focus: a pointer event is judged by the active state as of its place in the queue.
  // One that came while the page was not active ends any drag, as the form does when it sees the
  // window inactive, and does nothing else.
  if (!active_ && IsPointerEvent(event.kind)) {
    Event release{EventKind::MouseUp};
    release.point = event.point;
    event = release;
  }
  queue_.pop_front();
  return true;
}

WaitResult WebPlatform::WaitEvent(Event& event) {
  if (PeekEvent(event)) return WaitResult::Taken;
  if (!loopPaused_) {
    loopPaused_ = true;
    emscripten_pause_main_loop();
  }
  return WaitResult::Deferred;
}

// --- device context, pixel format, rendering context --------------------------------------

HDC WebPlatform::GetDC(HWND window) {
  return window == kTheWindow && windowCreated_ ? kTheDC : kNoDC;
}

int WebPlatform::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& request) {
  if (dc != kTheDC) return 0;
  const std::uint32_t required = pfd::DRAW_TO_WINDOW | pfd::SUPPORT_OPENGL;
  if ((request.dwFlags & required) != required || request.iPixelType != pfd::TYPE_RGBA) return 0;
  return kTheOnlyFormat;
}

bool WebPlatform::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR& request) {
  // A canvas's pixel format is set once, as a window's is.
  if (dc != kTheDC || pixelFormatSet_ || format != kTheOnlyFormat) return false;
  format_ = request;
  pixelFormatSet_ = true;
  return true;
}

HGLRC WebPlatform::wglCreateContext(HDC dc) {
  if (dc != kTheDC || !pixelFormatSet_ || context_ != 0) return kNoContext;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 1;
  attributes.depth = format_.cDepthBits > 0 ? EM_TRUE : EM_FALSE;
  attributes.stencil = format_.cStencilBits > 0 ? EM_TRUE : EM_FALSE;
  // No alpha channel unless asked for: the page would otherwise show through the cube.
  attributes.alpha = format_.cAlphaBits > 0 ? EM_TRUE : EM_FALSE;
  attributes.antialias = EM_FALSE;
  // Made, not made current (the caller does that). Read as signed whatever the release's handle
  // type: a failure is 0 or a negative result code.
  const auto handle =
      static_cast<std::intptr_t>(emscripten_webgl_create_context(canvas_.c_str(), &attributes));
  if (handle <= 0) {
    Echo("cannot create a WebGL context on '" + canvas_ + "'");
    return kNoContext;
  }
  context_ = static_cast<int>(handle);
  return HGLRC{static_cast<std::uintptr_t>(handle)};
}

bool WebPlatform::wglMakeCurrent(HDC dc, HGLRC context) {
  if (context == kNoContext) {
    return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
  }
  if (dc != kTheDC || static_cast<int>(context) != context_ || context_ == 0) return false;
  return emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS;
}

bool WebPlatform::wglDeleteContext(HGLRC context) {
  if (context_ == 0 || static_cast<int>(context) != context_) return false;
  // Left to the page: destroying it would lose the last frame, which stays on show.
  context_ = 0;
  return true;
}

std::uint64_t WebPlatform::Milliseconds() {
  return static_cast<std::uint64_t>(emscripten_get_now());
}

bool WebPlatform::SwapBuffers(HDC dc) { return dc == kTheDC && pixelFormatSet_; }

// --- messages ------------------------------------------------------------------------------

void WebPlatform::Echo(const std::string& text) const {
  // Not through printf, whose formatting code would add two kilobytes to the page.
  const std::string line = programName_ + ": " + text + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void WebPlatform::MessageBoxA(const std::string& text, const std::string& caption) {
  Echo(text);
  texcube_page_show_message("message", caption.c_str(), text.c_str());
}

void WebPlatform::ShowMessage(const std::string& text, const std::string& title) {
  Echo(text);
  texcube_page_show_message("message", title.c_str(), text.c_str());
}

void WebPlatform::ShowErrorBox(const std::string& text, const std::string& title) {
  Echo(text);
  texcube_page_show_message("error", title.c_str(), text.c_str());
}

// A browser opens its file dialog only in direct answer to the user's own click on the page, and
// the form's handler runs later, in the frame that takes the queued press; a right click on the
// canvas is the browser's own menu besides. The page's button opens the chooser instead.
FileChoice WebPlatform::ChooseFile(HWND /*owner*/, const std::string& /*title*/,
                                   std::span<const FileKind> /*kinds*/) {
  return FileChoice{.outcome = ChoiceOutcome::Unavailable,
                    .file = {},
                    .why =
                        "the page opens its file chooser from the \"Choose a picture…\" button "
                        "under the cube"};
}

}  // namespace platform::web
