// The SDL2 backend of the platform layer: one window, its OpenGL surface and contexts, the event
// queue and the message boxes. With sdl_events.h (translating events), sdl_message_box.h and
// window_activity.h, the only code of the program that includes SDL.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sdl/window_activity.h"

struct SDL_Window;

namespace platform::sdl {

// SDL's objects, each destroyed with SDL's own call when its owner goes.
struct DestroySdlWindow {
  void operator()(SDL_Window* window) const;
};
using OwnedWindow = std::unique_ptr<SDL_Window, DestroySdlWindow>;
struct DeleteGlContext {
  void operator()(void* context) const;
};
using OwnedContext = std::unique_ptr<void, DeleteGlContext>;
// SDL's video, started by Open and ended last of all, after every window and context.
struct SdlVideo {
  SdlVideo() = default;
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// Who the window says it is. `appId` names the menu entry it belongs to (X11's WM_CLASS, both
// halves, and Wayland's app_id); empty leaves SDL's own choice. The icon is square, `iconSize`
// pixels a side, RGBA rows top-down; size 0 leaves the window system's default.
struct WindowIdentity {
  std::string appId;
  int iconSize = 0;
  std::span<const std::uint8_t> iconRgba;
};

class SdlPlatform final : public Platform {
 public:
  // Starts SDL's video. With no window system to show a window on, returns null and says why in
  // `why`: SDL's headless drivers count as none unless the user named one in SDL_VIDEODRIVER.
  // `programName` prefixes the copy of every message written to standard error.
  static std::unique_ptr<SdlPlatform> Open(std::string programName, std::string& why,
                                           const WindowIdentity& identity = {});
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  HWND CreateHiddenWindow(const WindowPlacement& placement) override;
  void ShowWindow(HWND window) override;
  void HideWindow(HWND window) override;
  void DestroyWindow(HWND window) override;
  bool IsWindowActive(HWND window) override;
  ClientSize GetClientSize(HWND window) override;
  void SetFullScreen(HWND window, bool on) override;
  bool IsFullScreen(HWND window) override;

  // The frame the window system draws around the client area, in pixels; all 0 where nothing
  // draws one (an X server without a window manager).
  struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
  };
  FrameBorders GetFrameBorders(HWND window);

  bool PeekEvent(Event& event) override;
  WaitResult WaitEvent(Event& event) override;

  HDC GetDC(HWND window) override;
  int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& request) override;
  bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR& request) override;
  HGLRC wglCreateContext(HDC dc) override;
  bool wglMakeCurrent(HDC dc, HGLRC context) override;
  bool wglDeleteContext(HGLRC context) override;
  bool SwapBuffers(HDC dc) override;
  std::uint64_t Milliseconds() override;

  void MessageBoxA(const std::string& text, const std::string& caption) override;
  void ShowMessage(const std::string& text, const std::string& title) override;
  void ShowErrorBox(const std::string& text, const std::string& title) override;

  std::vector<std::uint8_t> GetDisplayProfile(HWND window) override;

  FileChoice ChooseFile(HWND owner, const std::string& title,
                        std::span<const FileKind> kinds) override;

 private:
  SdlPlatform(std::string programName, WindowIdentity identity);
  SDL_Window* WindowOf(HWND window) const;
  SDL_Window* WindowOf(HDC dc) const;
  OwnedWindow CreateNativeWindow(bool withOpenGL);
  void FitFrameToPlacement();
  // One event as SDL queued it, translated, with the window's active state brought up to it.
  Event Take(const SDL_Event& sdl);
  void Echo(const std::string& text) const;
  void ShowBox(std::uint32_t flags, const std::string& text, const std::string& caption,
               bool owned);

  SdlVideo video_;  // first, so that it is destroyed last
  std::string programName_;
  WindowIdentity identity_;
  WindowPlacement placement_;
  OwnedWindow window_;
  // A window with the chosen pixel format, made by ChoosePixelFormat and put in the place of the
  // plain one by SetPixelFormat: SDL fixes a window's surface format when it creates the window.
  OwnedWindow formatted_;
  bool pixelFormatSet_ = false;
  bool framePending_ = false;  // shown, but no window manager's frame fitted to the placement yet
  WindowActivity activity_;
  // Set while a chooser is up and until the event SDL was handed after it closed is taken: what
  // queued up meanwhile is judged as on an inactive window.
  bool chooserUp_ = false;
  std::uint32_t chooserClosedEvent_ = 0;  // SDL's number for that event; 0 until one is needed
  // The client area's place and size before full screen, given back after it.
  struct WindowedArea {
    int x = 0, y = 0, width = 0, height = 0;
  } windowed_;
  // Full screen made by hand, the window moved and sized to its display's bounds, where no window
  // manager grants SDL's (window_manager.h).
  bool filledByHand_ = false;
  std::map<std::uintptr_t, OwnedContext> contexts_;
  std::uintptr_t nextContextId_ = 1;
};

}  // namespace platform::sdl
