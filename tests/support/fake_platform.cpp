// The recording, failing-on-demand platform; see fake_platform.h.
#include "tests/support/fake_platform.h"

#include <cstdint>
#include <span>
#include <string>

namespace testing_support {

namespace {
// Answers the program's platform calls from public fields that a test sets beforehand, and keeps
// what it was asked in other fields for the test to read afterwards. Most calls add a line to
// `calls`, so their order can be checked, and the three message calls add the same line to
// `messages`. Events come from the `pending` queue and file choices from `choices`, each taken
// from the front. The handles are fixed numbers, so a test can tell them apart in the recorded
// text: making the context current logs "wglMakeCurrent:13".
constexpr HWND kWindow{7};
constexpr HDC kDC{11};
constexpr HGLRC kContext{13};
}  // namespace

HWND FakePlatform::CreateHiddenWindow(const WindowPlacement& placement) {
  calls.emplace_back("CreateHiddenWindow");
  createdPlacement = placement;
  windowExists = true;
  return kWindow;
}

void FakePlatform::ShowWindow(HWND) { calls.emplace_back("ShowWindow"); }

void FakePlatform::HideWindow(HWND) { calls.emplace_back("HideWindow"); }

void FakePlatform::DestroyWindow(HWND) {
  calls.emplace_back("DestroyWindow");
  windowExists = false;
}

// Any handle other than kWindow counts as inactive, even while `active` is true.
bool FakePlatform::IsWindowActive(HWND window) { return window == kWindow && active; }

ClientSize FakePlatform::GetClientSize(HWND) { return clientSize; }

// The flag stored here is what IsFullScreen then reports.
void FakePlatform::SetFullScreen(HWND, bool on) {
  calls.emplace_back(on ? "SetFullScreen:on" : "SetFullScreen:off");
  fullScreen = on;
}

// Leaves `event` untouched when the queue is empty, and adds nothing to `calls`, however often a
// loop polls.
bool FakePlatform::PeekEvent(Event& event) {
  if (pending.empty()) return false;
  event = pending.front();
  pending.pop_front();
  return true;
}

WaitResult FakePlatform::WaitEvent(Event& event) {
  ++waits;
  calls.emplace_back("WaitEvent");
  // A scripted result other than Taken returns before the queue is read, so pending events stay
  // for a later call.
  if (waitResult != WaitResult::Taken) return waitResult;
  if (!PeekEvent(event)) event = Event{EventKind::Other};
  return WaitResult::Taken;
}

HDC FakePlatform::GetDC(HWND window) {
  calls.emplace_back("GetDC");
  return window == kWindow ? kDC : kNoDC;
}

int FakePlatform::ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR& request) {
  calls.emplace_back("ChoosePixelFormat");
  lastRequest = request;
  // Zero means failure, as in the Win32 call; on success the 3 should come back as
  // "SetPixelFormat:3" in `calls`.
  return failChoosePixelFormat ? 0 : 3;
}

bool FakePlatform::SetPixelFormat(HDC, int format, const PIXELFORMATDESCRIPTOR&) {
  calls.emplace_back("SetPixelFormat:" + std::to_string(format));
  return !failSetPixelFormat;
}

HGLRC FakePlatform::wglCreateContext(HDC) {
  calls.emplace_back("wglCreateContext");
  return failCreateContext ? kNoContext : kContext;
}

bool FakePlatform::wglMakeCurrent(HDC, HGLRC context) {
  calls.emplace_back("wglMakeCurrent:" + std::to_string(static_cast<std::uintptr_t>(context)));
  // Releasing always works; making a real context current fails on demand.
  return context == kNoContext || !failMakeCurrent;
}

bool FakePlatform::wglDeleteContext(HGLRC context) {
  calls.emplace_back("wglDeleteContext:" + std::to_string(static_cast<std::uintptr_t>(context)));
  return context == kContext;
}

// Frames are counted but not logged; ChooseFile copies the count as it opens.
bool FakePlatform::SwapBuffers(HDC) {
  ++swaps;
  return true;
}

void FakePlatform::MessageBoxA(const std::string& text, const std::string& caption) {
  calls.emplace_back("MessageBoxA:" + text + "|" + caption);
  messages.push_back("MessageBoxA:" + text + "|" + caption);
}

void FakePlatform::ShowMessage(const std::string& text, const std::string& title) {
  calls.emplace_back("ShowMessage:" + text + "|" + title);
  messages.push_back("ShowMessage:" + text + "|" + title);
}

void FakePlatform::ShowErrorBox(const std::string& text, const std::string& title) {
  calls.emplace_back("ShowErrorBox:" + text + "|" + title);
  messages.push_back("ShowErrorBox:" + text + "|" + title);
}

FileChoice FakePlatform::ChooseFile(HWND, const std::string& title,
                                    std::span<const FileKind> kinds) {
  calls.emplace_back("ChooseFile:" + title);
  // Copied because the span only views the caller's storage, which may be gone when the test
  // looks.
  offeredKinds.assign(kinds.begin(), kinds.end());
  // Both snapshots are taken before the answer is chosen, so a cancelled chooser records them too.
  activeWhenChooserOpened = active;
  swapsWhenChooserOpened = swaps;
  if (choices.empty()) return FileChoice{.outcome = ChoiceOutcome::Cancelled};
  FileChoice next = choices.front();
  choices.pop_front();
  return next;
}

}  // namespace testing_support
