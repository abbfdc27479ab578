// The window-system contract: everything the application, the form and the handlers ask of the
// machine they run on. Two backends meet it, SDL2's for the desktops (sdl/) and the
// browser's (web/), and so does the tests' fake (tests/support/fake_platform.h). Nothing
// here includes a window system header; handles are plain values the backend maps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Handles are opaque values: 0 is "none", everything else belongs to the backend that issued it.
enum class HWND : std::uintptr_t {};
enum class HDC : std::uintptr_t {};
enum class HGLRC : std::uintptr_t {};

inline constexpr HWND kNoWindow{0};
inline constexpr HDC kNoDC{0};
inline constexpr HGLRC kNoContext{0};

// Pixel-format request, laid out field for field as the classic 40-byte descriptor so that the
// record the program fills in is the record the backend reads.
struct PIXELFORMATDESCRIPTOR {
  std::uint16_t nSize;
  std::uint16_t nVersion;
  std::uint32_t dwFlags;
  std::uint8_t iPixelType;
  std::uint8_t cColorBits;
  std::uint8_t cRedBits;
  std::uint8_t cRedShift;
  std::uint8_t cGreenBits;
  std::uint8_t cGreenShift;
  std::uint8_t cBlueBits;
  std::uint8_t cBlueShift;
  std::uint8_t cAlphaBits;
  std::uint8_t cAlphaShift;
  std::uint8_t cAccumBits;
  std::uint8_t cAccumRedBits;
  std::uint8_t cAccumGreenBits;
  std::uint8_t cAccumBlueBits;
  std::uint8_t cAccumAlphaBits;
  std::uint8_t cDepthBits;
  std::uint8_t cStencilBits;
  std::uint8_t cAuxBuffers;
  std::uint8_t iLayerType;
  std::uint8_t bReserved;
  std::uint32_t dwLayerMask;
  std::uint32_t dwVisibleMask;
  std::uint32_t dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the descriptor is a 40-byte record");

// The descriptor's PFD_* values, written pfd::DOUBLEBUFFER and so on: on Windows the PFD_* names
// are macros of <wingdi.h>, which <GL/gl.h> includes there.
namespace pfd {
inline constexpr std::uint32_t DOUBLEBUFFER = 0x01;
inline constexpr std::uint32_t DRAW_TO_WINDOW = 0x04;
inline constexpr std::uint32_t SUPPORT_OPENGL = 0x20;
inline constexpr std::uint8_t TYPE_RGBA = 0;
inline constexpr std::uint8_t MAIN_PLANE = 0;
}  // namespace pfd

// Modifier keys held with a key-down.
struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool operator==(const ShiftState&) const = default;
};

// Where and how big a top-level window is first placed: outer size, as the window system counts it.
struct WindowPlacement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::string caption;
};

struct ClientSize {
  int width = 0;
  int height = 0;
};

// What the message loop hands the application, already translated from the window system.
enum class EventKind {
  Resize,      // a size notification; may repeat the current size
  Paint,       // the window (or part of it) must be drawn again
  KeyDown,     // one key-down, auto-repeats included; `key` is a virtual-key code
  Close,       // the user asked the window to close (close box, window manager, quit request)
  Other,       // anything the application only needs to wake up for (focus changes, ...)
  MouseDown,   // a pointer `button` pressed at `point`
  MouseUp,     // a pointer `button` released at `point`
  MouseMove,   // the pointer moved to `point`
  MouseWheel,  // `wheelNotches` of the wheel: positive turned away from the user
  DropFile,    // a file was dropped on the window: `dropped`
};

enum class MouseButton : std::uint8_t { Left, Middle, Right, Other };

// A pointer's position in the client area, in the pixels the viewport counts (on high-density
// displays, drawable pixels, not the window system's logical units).
struct ClientPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ClientPoint&) const = default;
};

// A file dropped on the window: where to read it, and the name the user knows it by (for
// messages). The page keeps a chosen file under a name of its own, so the two can differ.
struct DroppedFile {
  std::string path;
  std::string name;
};

struct Event {
  EventKind kind = EventKind::Other;
  std::uint16_t key = 0;
  ShiftState shift;
  MouseButton button = MouseButton::Left;  // MouseDown and MouseUp
  int clicks = 1;                          // MouseDown: 2 for a double click's second press
  ClientPoint point;                       // MouseDown, MouseUp and MouseMove
  int wheelNotches = 0;                    // MouseWheel
  DroppedFile dropped;                     // DropFile
};

// One kind of file a file chooser offers: a name people read, and the shell patterns and MIME
// types that pick its files out (each chooser uses the ones its window system understands).
struct FileKind {
  std::string name;
  std::vector<std::string> patterns;
  std::vector<std::string> mimeTypes;
};

// What the user's answer to a file chooser came to. Unavailable: no chooser could be shown, and
// `why` says so in words a message can carry.
enum class ChoiceOutcome { Chosen, Cancelled, Unavailable };
struct FileChoice {
  ChoiceOutcome outcome = ChoiceOutcome::Cancelled;
  DroppedFile file;  // Chosen: where to read it, and the name the user knows it by
  std::string why;   // Unavailable
};

// What waiting for the next event came to.
enum class WaitResult { Taken, Deferred, Failed };

class Platform {
 public:
  virtual ~Platform() = default;

  // --- the one top-level window -------------------------------------------------------------
  // Creates the window without showing it.
  virtual HWND CreateHiddenWindow(const WindowPlacement& placement) = 0;
  // Maps the window; the caller follows up with a resize of its own.
  virtual void ShowWindow(HWND window) = 0;
  virtual void HideWindow(HWND window) = 0;
  virtual void DestroyWindow(HWND window) = 0;
  // True while the window is the active one (shown, focused, not minimised) as of the last event
  // taken from the queue: an event is handled in the state it arrived in, even when the window
  // system has moved on since (a press queued before the focus came is a press while inactive).
  virtual bool IsWindowActive(HWND window) = 0;
  // The drawable size in pixels (on high-density displays, more than the window's logical size).
  virtual ClientSize GetClientSize(HWND window) = 0;
  // Full screen on the window's display, or back to the place and size it had before; the
  // window system's resize follows as an event. Where there is no full screen, nothing.
  virtual void SetFullScreen(HWND window, bool on) = 0;
  virtual bool IsFullScreen(HWND window) = 0;

  // --- the message queue --------------------------------------------------------------------
  // Takes one pending event without waiting; false when the queue is empty.
  virtual bool PeekEvent(Event& event) = 0;
  // Sleeps until an event arrives and takes it. A host that owns the loop and cannot sleep in it
  // (a browser) defers instead: it calls the loop again once an event has arrived.
  virtual WaitResult WaitEvent(Event& event) = 0;

  // --- device context, pixel format, rendering context -------------------------------------
  virtual HDC GetDC(HWND window) = 0;
  // Index (from 1) of the closest matching pixel format; 0 when nothing matches.
  virtual int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& request) = 0;
  virtual bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR& request) = 0;
  // A new context for the device context's pixel format, not made current; kNoContext on failure.
  virtual HGLRC wglCreateContext(HDC dc) = 0;
  // Makes `context` current on this thread; with kNoContext, releases whatever is current.
  virtual bool wglMakeCurrent(HDC dc, HGLRC context) = 0;
  virtual bool wglDeleteContext(HGLRC context) = 0;
  virtual bool SwapBuffers(HDC dc) = 0;

  // --- modal messages (each blocks until dismissed) -----------------------------------------
  // A system message box: one OK button, no owner.
  virtual void MessageBoxA(const std::string& text, const std::string& caption) = 0;
  // The application's own simple message: captioned with its title, one OK button that answers
  // both Enter and Escape; the application's windows are disabled while it is up.
  virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
  // The application's error display for an exception: stop icon, one OK button.
  virtual void ShowErrorBox(const std::string& text, const std::string& title) = 0;

  // --- the display's colours -----------------------------------------------------------------
  // The ICC profile of the display the window is on, as the desktop publishes it (X11's
  // _ICC_PROFILE root property, Windows' display profile); empty where there is none, where
  // the window system has no way to say (Wayland, the page), or when it cannot be read. Not
  // checked here: the colour engine decides whether to trust it.
  virtual std::vector<std::uint8_t> GetDisplayProfile(HWND window) = 0;

  // --- the file chooser ------------------------------------------------------------------------
  // The system's own chooser for one file of `kinds`, titled `title`, modal to `owner`; blocks
  // until the user answers it. The window counts as inactive while it is up, and so do the
  // events that queued up meanwhile when they are taken.
  virtual FileChoice ChooseFile(HWND owner, const std::string& title,
                                std::span<const FileKind> kinds) = 0;

  // --- time ------------------------------------------------------------------------------------
  // Milliseconds from some fixed moment, never going back (the wall clock's changes pass it by).
  virtual std::uint64_t Milliseconds() = 0;
};

}  // namespace platform
