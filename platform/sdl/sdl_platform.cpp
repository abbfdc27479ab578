// The SDL2 backend; see sdl_platform.h.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/message_text.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/video_driver.h"
#include "platform/sdl/window_activity.h"
#ifdef _WIN32
#include "platform/sdl/windows_close_key.h"
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform::sdl {

namespace {

constexpr HWND kTheWindow{1};
constexpr HDC kTheDC{1};
constexpr int kTheOnlyFormat = 1;

// Drivers SDL falls back to when no window system answers; they draw nowhere.
bool IsHeadlessDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

bool IsWaylandDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "wayland";
}

bool UserAskedForDriver(std::string_view driver) {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  return requested != nullptr && std::string_view(requested).find(driver) != std::string_view::npos;
}

ShiftState ShiftStateOf(std::uint16_t mod) {
  return ShiftState{
      .shift = (mod & KMOD_SHIFT) != 0,
      .ctrl = (mod & KMOD_CTRL) != 0,
      .alt = (mod & KMOD_ALT) != 0,
  };
}

// The per-channel sizes of an RGB colour depth, as the classic formats split them.
std::array<int, 3> ChannelBits(int colorBits) {
  if (colorBits == 16) return {5, 6, 5};
  if (colorBits == 15) return {5, 5, 5};
  const int each = colorBits >= 24 ? 8 : colorBits / 3;
  return {each, each, each};
}

void RequestSurface(const PIXELFORMATDESCRIPTOR& request) {
  SDL_GL_ResetAttributes();
  const auto [red, green, blue] = ChannelBits(request.cColorBits);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, request.cAlphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, request.cDepthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, request.cStencilBits);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, request.cAccumRedBits);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, request.cAccumGreenBits);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, request.cAccumBlueBits);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, request.cAccumAlphaBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (request.dwFlags & pfd::DOUBLEBUFFER) != 0 ? 1 : 0);
  // Fixed-function drawing needs a compatibility context; any version from 1.1 on has it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

#ifndef _WIN32
// One message as a zenity dialog of our own, with one OK button; true once it has been answered.
// SDL 2.26 (Debian 12) hands an unowned box that its X11 driver cannot draw (no X core fonts) to
// zenity; SDL 2.32 (Debian 13) asks zenity only while its Wayland driver is the one in use, so on
// X11 the viewer asks it itself.
bool ShowZenityBox(std::uint32_t flags, const std::string& text, const std::string& caption) {
  const std::string title = "--title=" + caption;
  const std::string body = "--text=" + text;
  const char* kind = (flags & SDL_MESSAGEBOX_ERROR) != 0     ? "--error"
                     : (flags & SDL_MESSAGEBOX_WARNING) != 0 ? "--warning"
                                                             : "--info";
  std::array<const char*, 7> argv{
      "zenity", kind, title.c_str(), body.c_str(), "--no-markup", "--ok-label=OK", nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "zenity", nullptr, nullptr, const_cast<char* const*>(argv.data()),
                   environ) != 0) {
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // 0: OK; 1: the dialog closed another way (its close box, Escape). Anything else: no dialog.
  return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}
#endif

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(std::string programName, std::string& why) {
  const DriverChoice choice = ChooseVideoDriverForThisSystem();
  if (!choice.error.empty()) {
    why = "cannot open a display: " + choice.error;
    return nullptr;
  }
  if (!choice.drivers.empty()) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, choice.drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    why = std::string("cannot open a display: ") + SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (IsHeadlessDriver(name) && !UserAskedForDriver(name)) {
    why =
        "cannot open a display: no window system is reachable (is DISPLAY or WAYLAND_DISPLAY "
        "set?); SDL offered only its '" +
        std::string(name) + "' driver, which shows nothing";
    SDL_Quit();
    return nullptr;
  }
#ifdef _WIN32
  UseSystemAltF4();
#endif
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(programName)));
}

SdlPlatform::SdlPlatform(std::string programName) : programName_(std::move(programName)) {}

SdlPlatform::~SdlPlatform() {
  for (auto& [id, context] : contexts_) SDL_GL_DeleteContext(context);
  if (formatted_ != nullptr) SDL_DestroyWindow(formatted_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

SDL_Window* SdlPlatform::WindowOf(HWND window) const {
  return window == kTheWindow ? window_ : nullptr;
}

SDL_Window* SdlPlatform::WindowOf(HDC dc) const { return dc == kTheDC ? window_ : nullptr; }

SDL_Window* SdlPlatform::CreateNativeWindow(bool withOpenGL) {
  std::uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (withOpenGL) flags |= SDL_WINDOW_OPENGL;
  return SDL_CreateWindow(placement_.caption.c_str(), placement_.left, placement_.top,
                          placement_.width, placement_.height, flags);
}

// --- the window ----------------------------------------------------------------------------

HWND SdlPlatform::CreateHiddenWindow(const WindowPlacement& placement) {
  if (window_ != nullptr) return kNoWindow;  // one window is all this program has
  placement_ = placement;
  activity_.Reset();
  window_ = CreateNativeWindow(false);
  if (window_ == nullptr) {
    Echo(std::string("cannot create the window: ") + SDL_GetError());
    return kNoWindow;
  }
  return kTheWindow;
}

void SdlPlatform::ShowWindow(HWND window) {
  SDL_Window* native = WindowOf(window);
  if (native == nullptr) return;
  SDL_ShowWindow(native);
  // A Wayland compositor maps a surface only once it has a buffer, and the window cannot become
  // active before it is mapped: present a first frame now instead of waiting for the focus.
  if (IsWaylandDriver() && SDL_GL_GetCurrentWindow() == native &&
      SDL_GL_GetCurrentContext() != nullptr) {
    SDL_GL_SwapWindow(native);
  }
  framePending_ = true;
  FitFrameToPlacement();
}

void SdlPlatform::FitFrameToPlacement() {
  if (!framePending_ || window_ == nullptr) return;
  // The placement is the outer frame; SDL places the client area. Where a window manager
  // draws a frame, shrink and shift the client area so that the frame lands on the placement.
  // The manager reports its frame only after it has mapped the window, so this is tried again
  // with each event until a frame shows up.
  const FrameBorders frame = GetFrameBorders(kTheWindow);
  if ((frame.top | frame.left | frame.bottom | frame.right) != 0) {
    framePending_ = false;
    SDL_SetWindowSize(window_, placement_.width - frame.left - frame.right,
                      placement_.height - frame.top - frame.bottom);
    SDL_SetWindowPosition(window_, placement_.left + frame.left, placement_.top + frame.top);
  }
}

SdlPlatform::FrameBorders SdlPlatform::GetFrameBorders(HWND window) {
  FrameBorders frame;
  SDL_Window* native = WindowOf(window);
  if (native == nullptr ||
      SDL_GetWindowBordersSize(native, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
    return FrameBorders{};
  }
  return frame;
}

void SdlPlatform::HideWindow(HWND window) {
  framePending_ = false;
  if (SDL_Window* native = WindowOf(window)) SDL_HideWindow(native);
}

void SdlPlatform::DestroyWindow(HWND window) {
  if (WindowOf(window) == nullptr) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  activity_.Reset();
}

// As the events taken so far tell it, not as the window system has it now: each event is judged
// by the state it arrived in.
bool SdlPlatform::IsWindowActive(HWND window) {
  return WindowOf(window) != nullptr && activity_.Active();
}

ClientSize SdlPlatform::GetClientSize(HWND window) {
  ClientSize size;
  if (SDL_Window* native = WindowOf(window)) {
    SDL_GetWindowSizeInPixels(native, &size.width, &size.height);
  }
  return size;
}

// --- the message queue ---------------------------------------------------------------------

namespace {

MouseButton ButtonOf(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseButton::Left;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::Middle;
    case SDL_BUTTON_RIGHT:
      return MouseButton::Right;
    default:
      return MouseButton::Other;
  }
}

// SDL reports the pointer in the window's logical units; the viewport counts drawable pixels,
// which a high-density display has more of.
ClientPoint InClientPixels(SDL_Window* window, int x, int y) {
  int logicalWidth = 0;
  int logicalHeight = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
  SDL_GetWindowSize(window, &logicalWidth, &logicalHeight);
  SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
  if (logicalWidth <= 0 || logicalHeight <= 0) return ClientPoint{x, y};
  return ClientPoint{x * pixelWidth / logicalWidth, y * pixelHeight / logicalHeight};
}

Event PointerEvent(EventKind kind, SDL_Window* window, int x, int y) {
  Event event{kind};
  event.point = InClientPixels(window, x, y);
  return event;
}

// Takes SDL's copy of the dropped file's path (UTF-8), which the event's reader must free.
Event DropEvent(const SDL_DropEvent& drop, std::uint32_t windowId) {
  Event event{};
  if (drop.file == nullptr) return event;
  const std::string path = drop.file;
  SDL_free(drop.file);
  // Some window systems name no window for a drop; there is only one to drop on.
  if (drop.windowID != windowId && drop.windowID != 0) return event;
  event.kind = EventKind::DropFile;
  event.dropped = DroppedFile{.path = path, .name = FileName(path)};
  return event;
}

Event Translate(const SDL_Event& sdl, SDL_Window* window) {
  const std::uint32_t windowId = window != nullptr ? SDL_GetWindowID(window) : 0;
  switch (sdl.type) {
    case SDL_QUIT:
      return Event{EventKind::Close};
    case SDL_WINDOWEVENT:
      if (sdl.window.windowID != windowId) return Event{};
      switch (sdl.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return Event{EventKind::Resize};
        case SDL_WINDOWEVENT_EXPOSED:
          return Event{EventKind::Paint};
        case SDL_WINDOWEVENT_CLOSE:
          return Event{EventKind::Close};
        default:
          return Event{};
      }
    case SDL_KEYDOWN: {
      if (sdl.key.windowID != windowId) return Event{};
      const auto key = VirtualKeyFor(sdl.key.keysym.sym);
      if (!key) return Event{};
      return Event{EventKind::KeyDown, *key, ShiftStateOf(sdl.key.keysym.mod)};
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (sdl.button.windowID != windowId || window == nullptr) return Event{};
      Event event =
          PointerEvent(sdl.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp,
                       window, sdl.button.x, sdl.button.y);
      event.button = ButtonOf(sdl.button.button);
      return event;
    }
    case SDL_MOUSEMOTION:
      if (sdl.motion.windowID != windowId || window == nullptr) return Event{};
      return PointerEvent(EventKind::MouseMove, window, sdl.motion.x, sdl.motion.y);
    case SDL_MOUSEWHEEL: {
      // Only the vertical wheel; a flipped one (natural scrolling) reports the other way round.
      if (sdl.wheel.windowID != windowId || sdl.wheel.y == 0) return Event{};
      Event event{EventKind::MouseWheel};
      event.wheelNotches =
          sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
      return event;
    }
    case SDL_DROPFILE:
      return DropEvent(sdl.drop, windowId);
    default:
      return Event{};
  }
}

}  // namespace

Event SdlPlatform::Take(const SDL_Event& sdl) {
  FitFrameToPlacement();
  activity_.Follow(sdl, window_ != nullptr ? SDL_GetWindowID(window_) : 0);
  return Translate(sdl, window_);
}

bool SdlPlatform::PeekEvent(Event& event) {
  SDL_Event sdl;
  if (SDL_PollEvent(&sdl) == 0) return false;
  event = Take(sdl);
  return true;
}

WaitResult SdlPlatform::WaitEvent(Event& event) {
  SDL_Event sdl;
  if (SDL_WaitEvent(&sdl) == 0) return WaitResult::Failed;
  event = Take(sdl);
  return WaitResult::Taken;
}

// --- device context, pixel format, rendering context --------------------------------------

HDC SdlPlatform::GetDC(HWND window) { return WindowOf(window) != nullptr ? kTheDC : kNoDC; }

int SdlPlatform::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& request) {
  if (WindowOf(dc) == nullptr) return 0;
  const std::uint32_t required = pfd::DRAW_TO_WINDOW | pfd::SUPPORT_OPENGL;
  if ((request.dwFlags & required) != required || request.iPixelType != pfd::TYPE_RGBA) return 0;
  if (formatted_ != nullptr) SDL_DestroyWindow(formatted_);
  RequestSurface(request);
  formatted_ = CreateNativeWindow(true);
  if (formatted_ == nullptr) {
    Echo(std::string("no OpenGL surface matches: ") + SDL_GetError());
    return 0;
  }
  return kTheOnlyFormat;
}

bool SdlPlatform::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR& /*request*/) {
  // A window's pixel format is set once; the format must be the one just chosen.
  if (WindowOf(dc) == nullptr || pixelFormatSet_ || format != kTheOnlyFormat ||
      formatted_ == nullptr) {
    return false;
  }
  SDL_DestroyWindow(window_);
  window_ = formatted_;
  formatted_ = nullptr;
  activity_.Reset();
  pixelFormatSet_ = true;
  return true;
}

HGLRC SdlPlatform::wglCreateContext(HDC dc) {
  if (WindowOf(dc) == nullptr || !pixelFormatSet_) return kNoContext;
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_GLContext context = SDL_GL_CreateContext(window_);
  if (context == nullptr) {
    Echo(std::string("cannot create an OpenGL context: ") + SDL_GetError());
    return kNoContext;
  }
  // Creating a context does not make it current; SDL's creation does, so undo that.
  SDL_GL_MakeCurrent(previous != nullptr ? previousWindow : window_, previous);
  const std::uintptr_t id = nextContextId_++;
  contexts_[id] = context;
  return HGLRC{id};
}

bool SdlPlatform::wglMakeCurrent(HDC dc, HGLRC context) {
  if (context == kNoContext) {
    // Nothing current, nothing to release; some SDL drivers cannot even be asked.
    if (SDL_GL_GetCurrentContext() == nullptr) return true;
    return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
  }
  const auto found = contexts_.find(static_cast<std::uintptr_t>(context));
  if (found == contexts_.end() || WindowOf(dc) == nullptr || !pixelFormatSet_) return false;
  return SDL_GL_MakeCurrent(window_, found->second) == 0;
}

bool SdlPlatform::wglDeleteContext(HGLRC context) {
  const auto found = contexts_.find(static_cast<std::uintptr_t>(context));
  if (found == contexts_.end()) return false;
  SDL_GL_DeleteContext(found->second);
  contexts_.erase(found);
  return true;
}

bool SdlPlatform::SwapBuffers(HDC dc) {
  if (WindowOf(dc) == nullptr || !pixelFormatSet_) return false;
  SDL_GL_SwapWindow(window_);
  return true;
}

// --- modal messages ------------------------------------------------------------------------

void SdlPlatform::Echo(const std::string& text) const {
  std::fprintf(stderr, "%s: %s\n", programName_.c_str(), text.c_str());
  std::fflush(stderr);
}

void SdlPlatform::ShowBox(std::uint32_t flags, const std::string& text, const std::string& caption,
                          bool owned) {
  Echo(text);
  const SDL_MessageBoxButtonData ok{
      SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
  // An owner that is not on screen would only hide the box; unowned, it stands on its own.
  SDL_Window* owner = nullptr;
  if (owned && window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0) {
    owner = window_;
  }
  SDL_MessageBoxData box{flags, owner, caption.c_str(), text.c_str(), 1, &ok, nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) == 0) return;
  // An owned box can only be drawn by the owner's window system; unowned, SDL also tries a dialog
  // program (zenity), which needs none of the X core fonts that its own X11 box draws with.
  if (box.window != nullptr) {
    box.window = nullptr;
    if (SDL_ShowMessageBox(&box, &pressed) == 0) return;
  }
#ifndef _WIN32
  const std::string sdlError = SDL_GetError();
  if (ShowZenityBox(flags, text, caption)) return;
  SDL_SetError("%s", sdlError.c_str());
#endif
  // The message itself is on standard error already; say what would bring the boxes back and go
  // on as if this one had been answered.
  Echo(std::string("cannot show the message box (") + SDL_GetError() +
       "): install zenity, or the X core fonts (Debian package xfonts-base), to see messages "
       "in a window");
}

void SdlPlatform::MessageBoxA(const std::string& text, const std::string& caption) {
  ShowBox(0, text, caption, false);
}

void SdlPlatform::ShowMessage(const std::string& text, const std::string& title) {
  ShowBox(0, text, title, true);
}

void SdlPlatform::ShowErrorBox(const std::string& text, const std::string& title) {
  ShowBox(SDL_MESSAGEBOX_ERROR, text, title, true);
}

}  // namespace platform::sdl
