// A platform that draws nothing: it records what the program asked of it, answers from a script
// of events, and fails any set-up step on demand. For tests that need no display.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace testing_support {

using namespace platform;

class FakePlatform final : public Platform {
 public:
  // Failures to produce on demand.
  bool failChoosePixelFormat = false;
  bool failSetPixelFormat = false;
  bool failCreateContext = false;
  bool failMakeCurrent = false;
  // What a wait comes to when it does not take an event (Failed, or Deferred as in a browser).
  WaitResult waitResult = WaitResult::Taken;

  // What the window system reports.
  bool active = true;
  bool fullScreen = false;
  ClientSize clientSize{640, 480};
  // Handed out by PeekEvent, then by WaitEvent; an empty queue wakes a wait with an Other event.
  std::deque<Event> pending;

  // What the program did, in order: "ShowMessage:<text>", "MessageBoxA:<text>|<caption>",
  // "CreateHiddenWindow", "wglMakeCurrent:<context>", ...
  std::vector<std::string> calls;
  // Only the messages (both kinds and the error display), in order.
  std::vector<std::string> messages;
  int waits = 0;
  int swaps = 0;
  WindowPlacement createdPlacement;

  HWND CreateHiddenWindow(const WindowPlacement& placement) override;
  void ShowWindow(HWND window) override;
  void HideWindow(HWND window) override;
  void DestroyWindow(HWND window) override;
  bool IsWindowActive(HWND window) override;
  ClientSize GetClientSize(HWND window) override;
  void SetFullScreen(HWND window, bool on) override;
  bool IsFullScreen(HWND /*window*/) override { return fullScreen; }
  bool PeekEvent(Event& event) override;
  WaitResult WaitEvent(Event& event) override;
  HDC GetDC(HWND window) override;
  int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& request) override;
  bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR& request) override;
  HGLRC wglCreateContext(HDC dc) override;
  bool wglMakeCurrent(HDC dc, HGLRC context) override;
  bool wglDeleteContext(HGLRC context) override;
  bool SwapBuffers(HDC dc) override;
  // The clock stands where the test puts it.
  std::uint64_t Milliseconds() override { return milliseconds; }
  std::uint64_t milliseconds = 0;
  void MessageBoxA(const std::string& text, const std::string& caption) override;
  void ShowMessage(const std::string& text, const std::string& title) override;
  void ShowErrorBox(const std::string& text, const std::string& title) override;
  // The display's profile, as set.
  std::vector<std::uint8_t> GetDisplayProfile(HWND /*window*/) override { return displayProfile; }
  // Records "ChooseFile:<title>" and the kinds offered, and answers with the next of `choices`.
  FileChoice ChooseFile(HWND owner, const std::string& title,
                        std::span<const FileKind> kinds) override;

  // What the window system says the display's ICC profile is; none unless set.
  std::vector<std::uint8_t> displayProfile;
  // The chooser's answers, in order; once they run out, the user cancels.
  std::deque<FileChoice> choices;
  // What the last chooser offered, whether the window was active as it opened, and how many
  // frames had been presented by then.
  std::vector<FileKind> offeredKinds;
  bool activeWhenChooserOpened = false;
  int swapsWhenChooserOpened = 0;

  // Whether the window exists (created and not yet destroyed).
  bool windowExists = false;
  // The last pixel-format request seen.
  PIXELFORMATDESCRIPTOR lastRequest{};
};

}  // namespace testing_support
