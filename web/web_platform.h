// The browser backend of the platform layer: the canvas as the one window, its WebGL 1 context,
// the page's events as the message queue, and the
// messages as an overlay in the page. The only code of the program that includes emscripten's
// HTML5 API; the page's own script (page.js) draws the overlay and the closing note.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "web/web_pointer.h"

namespace platform::web {

// Where the page keeps the one file the user chose: a name of the program's own, never one made
// from the user's file name, which says only how to call it.
inline constexpr char kChosenFileFolder[] = "/chosen";
inline constexpr char kChosenFilePath[] = "/chosen/picture";

// A chosen picture that moves: the page's number for its file, whose frames it feeds
// (page_frames.h), and how long its first frame, the picture handed over, stands.
struct MovingPicture {
  int turn = 0;
  int firstMilliseconds = 0;
};

class WebPlatform final : public Platform {
 public:
  // `canvasSelector` names the page's canvas ("#canvas"); `programName` prefixes the copy of every
  // message written to standard error (the browser's console).
  WebPlatform(std::string programName, std::string canvasSelector);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  HWND CreateHiddenWindow(const WindowPlacement& placement) override;
  void ShowWindow(HWND window) override;
  // The canvas stays on the page: hiding it would take the last frame away.
  void HideWindow(HWND window) override;
  // Stops listening to the page and leaves the last frame with a note under it.
  void DestroyWindow(HWND window) override;
  // The page is visible, the browser window has the focus and the canvas (or one of its
  // buttons) holds it, as of the last focus or visibility change taken from the queue.
  bool IsWindowActive(HWND window) override;
  ClientSize GetClientSize(HWND window) override;
  // The page's own Full screen button asks the browser; the canvas takes no such call.
  void SetFullScreen(HWND /*window*/, bool /*on*/) override {}
  bool IsFullScreen(HWND /*window*/) override { return false; }

  bool PeekEvent(Event& event) override;
  // A page cannot sleep: with nothing queued, this pauses the browser's frame loop until the next
  // event arrives and returns Deferred; that event resumes the loop.
  WaitResult WaitEvent(Event& event) override;
  bool HasPendingEvents() const { return !queue_.empty(); }

  HDC GetDC(HWND window) override;
  int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& request) override;
  bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR& request) override;
  HGLRC wglCreateContext(HDC dc) override;
  bool wglMakeCurrent(HDC dc, HGLRC context) override;
  bool wglDeleteContext(HGLRC context) override;
  // The browser presents what was drawn when the frame's callback returns.
  bool SwapBuffers(HDC dc) override;
  std::uint64_t Milliseconds() override;

  // The page cannot block: each message shows in the overlay (queued behind any already up) and
  // the call returns at once. The canvas has no focus while one is up, so no frames are drawn.
  void MessageBoxA(const std::string& text, const std::string& caption) override;
  void ShowMessage(const std::string& text, const std::string& title) override;
  void ShowErrorBox(const std::string& text, const std::string& title) override;

  // Unavailable: the page's chooser is its own button's (see web_platform.cpp).
  // The page's colours are the browser's: it has no profile to give.
  std::vector<std::uint8_t> GetDisplayProfile(HWND /*window*/) override { return {}; }
  FileChoice ChooseFile(HWND owner, const std::string& title,
                        std::span<const FileKind> kinds) override;

  // Called by the page's event callbacks.
  void Post(const Event& event);
  // Queues the page's active state as it is now; the viewer takes it up when it takes the event.
  void PostActiveState();
  // A file the user chose or dropped on the canvas, its bytes already at kChosenFilePath; `name`
  // is the user's name for it; `moving` when it is the first frame of a picture that moves.
  // Queued as a dropped file; one still queued from before becomes this one, since the bytes at
  // the path are now this one's.
  void TakeChosenFile(std::string name, std::optional<MovingPicture> moving);
  // The picture that moves whose dropped file the program has just taken from the queue, once.
  std::optional<MovingPicture> TakeMovingPicture() { return std::exchange(moving_, std::nullopt); }
  // Matches the canvas's drawing buffer to the size the page lays it out at, in device pixels (the
  // CSS size times the device pixel ratio); true if it changed.
  bool FollowLayoutSize();
  // A point given in CSS pixels from the canvas's corner, in the canvas's drawing pixels.
  ClientPoint InCanvasPixels(long cssX, long cssY) const;
  NotchCounter& Wheel() { return wheel_; }
  TouchGesture& Touch() { return touch_; }
  const std::string& CanvasSelector() const { return canvas_; }

 private:
  // One queued event, the active state that holds from it on (none: unchanged) and, for a
  // dropped file, whether it moves.
  struct Queued {
    Event event;
    std::optional<bool> activeFrom;
    std::optional<MovingPicture> moving;
  };
  void Enqueue(Queued queued);
  void Echo(const std::string& text) const;
  void Listen();

  std::string programName_;
  std::string canvas_;
  bool windowCreated_ = false;
  bool listening_ = false;
  bool pixelFormatSet_ = false;
  PIXELFORMATDESCRIPTOR format_{};
  int context_ = 0;  // the WebGL context's handle; 0 for none
  std::deque<Queued> queue_;
  bool active_ = false;
  bool loopPaused_ = false;
  std::optional<MovingPicture> moving_;
  NotchCounter wheel_;
  TouchGesture touch_;
};

}  // namespace platform::web
