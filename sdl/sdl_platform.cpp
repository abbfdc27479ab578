// The SDL2 backend; see sdl_platform.h.
#include "sdl/sdl_platform.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdl/display_profile.h"
#include "sdl/ending_signals.h"
#include "sdl/sdl_events.h"
#include "sdl/sdl_message_box.h"
#include "sdl/system_file_dialog.h"
#include "sdl/video_driver.h"
#include "sdl/window_activity.h"
#include "sdl/window_manager.h"
#ifdef _WIN32
#include "sdl/windows_close_key.h"
#include "sdl/windows_dpi.h"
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

// SDL 2 reads the window's class and app_id from its environment when its video starts (SDL 2.26
// and 2.32 alike: SDL_VIDEO_X11_WMCLASS for X11's WM_CLASS, SDL_VIDEO_WAYLAND_WMCLASS for
// Wayland's app_id), not from hints; SDL_HINT_APP_NAME names the program where SDL speaks for it
// (the screen saver's inhibitor, the sound server).
void AnnounceIdentity(const std::string& appId) {
  if (appId.empty()) return;
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 1);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 1);
  SDL_SetHint(SDL_HINT_APP_NAME, appId.c_str());
}

// The icon on each window made, the plain one and the one with the pixel format that replaces
// it. X11 gets it as _NET_WM_ICON; SDL 2's Wayland backend sets none (a compositor takes the
// icon from the menu entry that the app_id names).
void SetIcon(SDL_Window* window, const WindowIdentity& identity) {
  if (window == nullptr || identity.iconSize <= 0) return;
  const int size = identity.iconSize;
  // SDL copies the pixels and writes none of them.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(identity.iconRgba.data()), size,
                                         size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Open(std::string programName, std::string& why,
                                               const WindowIdentity& identity) {
  const DriverChoice choice = ChooseVideoDriverForThisSystem();
  if (!choice.error.empty()) {
    why = "cannot open a display: " + choice.error;
    return nullptr;
  }
  if (!choice.drivers.empty()) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, choice.drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  AnnounceIdentity(identity.appId);
  // The program's own handlers end it on SIGTERM, SIGINT and SIGHUP in every state (SDL's would
  // only queue a quit that nothing reads while a box is up).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef _WIN32
  UseManifestDpiAwareness();  // read as SDL starts its video
#endif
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
  // From the watchdog's thread: SDL's queue takes events from any thread and wakes a wait.
  EndOnSignals([] {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  return std::unique_ptr<SdlPlatform>(new SdlPlatform(std::move(programName), identity));
}

void DestroySdlWindow::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }

void DeleteGlContext::operator()(void* context) const { SDL_GL_DeleteContext(context); }

SdlVideo::~SdlVideo() { SDL_Quit(); }

SdlPlatform::SdlPlatform(std::string programName, WindowIdentity identity)
    : programName_(std::move(programName)), identity_(std::move(identity)) {}

// The members go in reverse order: contexts, then windows, then SDL itself.
SdlPlatform::~SdlPlatform() = default;

SDL_Window* SdlPlatform::WindowOf(HWND window) const {
  return window == kTheWindow ? window_.get() : nullptr;
}

SDL_Window* SdlPlatform::WindowOf(HDC dc) const { return dc == kTheDC ? window_.get() : nullptr; }

OwnedWindow SdlPlatform::CreateNativeWindow(bool withOpenGL) {
  std::uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (withOpenGL) flags |= SDL_WINDOW_OPENGL;
  OwnedWindow window(SDL_CreateWindow(placement_.caption.c_str(), placement_.left, placement_.top,
                                      placement_.width, placement_.height, flags));
  SetIcon(window.get(), identity_);
  return window;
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
  FrameBorders frame = GetFrameBorders(kTheWindow);
  if ((frame.top | frame.left | frame.bottom | frame.right) != 0) {
    // SDL tells the frame in pixels but sizes and places the window in its own units: scaled
    // points on a scaled Windows display, pixels elsewhere.
    int units = 0;
    int pixels = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &units, &height);
    SDL_GetWindowSizeInPixels(window_.get(), &pixels, &height);
    if (units > 0 && pixels > 0 && units != pixels) {
      for (int* side : {&frame.top, &frame.left, &frame.bottom, &frame.right}) {
        *side = static_cast<int>(std::lround(static_cast<double>(*side) * units / pixels));
      }
    }
    framePending_ = false;
    SDL_SetWindowSize(window_.get(), placement_.width - frame.left - frame.right,
                      placement_.height - frame.top - frame.bottom);
    SDL_SetWindowPosition(window_.get(), placement_.left + frame.left, placement_.top + frame.top);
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
  window_.reset();
  activity_.Reset();
  filledByHand_ = false;
}

// As the events taken so far tell it, not as the window system has it now: each event is judged
// by the state it arrived in.
bool SdlPlatform::IsWindowActive(HWND window) {
  return WindowOf(window) != nullptr && activity_.Active() && !chooserUp_;
}

ClientSize SdlPlatform::GetClientSize(HWND window) {
  ClientSize size;
  if (SDL_Window* native = WindowOf(window)) {
    SDL_GetWindowSizeInPixels(native, &size.width, &size.height);
  }
  return size;
}

void SdlPlatform::SetFullScreen(HWND window, bool on) {
  SDL_Window* native = WindowOf(window);
  if (native == nullptr || on == IsFullScreen(window)) return;
  if (on) {
    SDL_GetWindowPosition(native, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(native, &windowed_.width, &windowed_.height);
    if (WindowManagerGrantsFullScreen(native)) {
      SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    // With no manager to frame it, the window placed over the whole display is full screen.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(native), &display) != 0) return;
    filledByHand_ = true;
    SDL_SetWindowPosition(native, display.x, display.y);
    SDL_SetWindowSize(native, display.w, display.h);
    SDL_RaiseWindow(native);
    return;
  }
  if (filledByHand_) {
    filledByHand_ = false;
  } else {
    SDL_SetWindowFullscreen(native, 0);
  }
  // SDL asks for its own idea of the windowed size and place, which a window manager may have
  // moved meanwhile: ask again for the one the window had.
  SDL_SetWindowSize(native, windowed_.width, windowed_.height);
  SDL_SetWindowPosition(native, windowed_.x, windowed_.y);
}

bool SdlPlatform::IsFullScreen(HWND window) {
  SDL_Window* native = WindowOf(window);
  return native != nullptr &&
         (filledByHand_ || (SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN) != 0);
}

// --- the message queue ---------------------------------------------------------------------

Event SdlPlatform::Take(const SDL_Event& sdl) {
  if (chooserClosedEvent_ != 0 && sdl.type == chooserClosedEvent_) {
    chooserUp_ = false;
    return Event{};
  }
  FitFrameToPlacement();
  activity_.Follow(sdl, window_ != nullptr ? SDL_GetWindowID(window_.get()) : 0);
  return Translate(sdl, window_.get());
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
  formatted_.reset();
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
  window_ = std::move(formatted_);
  activity_.Reset();
  pixelFormatSet_ = true;
  return true;
}

HGLRC SdlPlatform::wglCreateContext(HDC dc) {
  if (WindowOf(dc) == nullptr || !pixelFormatSet_) return kNoContext;
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  OwnedContext context(SDL_GL_CreateContext(window_.get()));
  if (context == nullptr) {
    Echo(std::string("cannot create an OpenGL context: ") + SDL_GetError());
    return kNoContext;
  }
  // Creating a context does not make it current; SDL's creation does, so undo that.
  SDL_GL_MakeCurrent(previous != nullptr ? previousWindow : window_.get(), previous);
  const std::uintptr_t id = nextContextId_++;
  contexts_[id] = std::move(context);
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
  return SDL_GL_MakeCurrent(window_.get(), found->second.get()) == 0;
}

bool SdlPlatform::wglDeleteContext(HGLRC context) {
  const auto found = contexts_.find(static_cast<std::uintptr_t>(context));
  if (found == contexts_.end()) return false;
  contexts_.erase(found);
  return true;
}

std::uint64_t SdlPlatform::Milliseconds() { return SDL_GetTicks64(); }

bool SdlPlatform::SwapBuffers(HDC dc) {
  if (WindowOf(dc) == nullptr || !pixelFormatSet_) return false;
  SDL_GL_SwapWindow(window_.get());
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
  std::string why;
  if (ShowMessageBox(flags, text, caption, owned ? window_.get() : nullptr, why)) return;
  // The message itself is on standard error already; say what would bring the boxes back and go
  // on as if this one had been answered.
  Echo("cannot show the message box (" + why +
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

// --- the file chooser ----------------------------------------------------------------------

// --- the display's colours -------------------------------------------------------------------

std::vector<std::uint8_t> SdlPlatform::GetDisplayProfile(HWND window) {
  return DisplayProfileOf(WindowOf(window));
}

FileChoice SdlPlatform::ChooseFile(HWND owner, const std::string& title,
                                   std::span<const FileKind> kinds) {
  if (chooserClosedEvent_ == 0) {
    chooserClosedEvent_ = SDL_RegisterEvents(1);
    if (chooserClosedEvent_ == static_cast<std::uint32_t>(-1)) chooserClosedEvent_ = 0;
  }
  chooserUp_ = true;
  FileChoice choice = ChooseFileWithSystemDialog(WindowOf(owner), title, kinds);
  // Everything the window system sent while the chooser was up goes into SDL's queue ahead of
  // the mark that ends the inactive spell.
  SDL_PumpEvents();
  SDL_Event closed{};
  closed.type = chooserClosedEvent_;
  if (chooserClosedEvent_ == 0 || SDL_PushEvent(&closed) != 1) chooserUp_ = false;
  return choice;
}

}  // namespace platform::sdl
