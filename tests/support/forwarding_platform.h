// Passes every call through to a real platform: the base of a test's platform that records or
// changes a few calls of a real one and leaves the rest alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace testing_support {

// Hands each call, arguments unchanged, to the platform given at construction and returns that
// platform's answer. It holds no state beyond that reference, so handles, events and sizes are the
// real platform's own. A derived class overrides the calls it wants to watch or change, and can
// call this class's version to let one go on to the real platform.
class ForwardingPlatform : public platform::Platform {
 public:
  explicit ForwardingPlatform(platform::Platform& real) : real_(real) {}

  // The handle comes back as the real platform made it, so later calls can pass it on without
  // translation.
  platform::HWND CreateHiddenWindow(const platform::WindowPlacement& p) override {
    return real_.CreateHiddenWindow(p);
  }
  void ShowWindow(platform::HWND w) override { real_.ShowWindow(w); }
  void HideWindow(platform::HWND w) override { real_.HideWindow(w); }
  void DestroyWindow(platform::HWND w) override { real_.DestroyWindow(w); }
  bool IsWindowActive(platform::HWND w) override { return real_.IsWindowActive(w); }
  platform::ClientSize GetClientSize(platform::HWND w) override { return real_.GetClientSize(w); }
  void SetFullScreen(platform::HWND w, bool on) override { real_.SetFullScreen(w, on); }
  bool IsFullScreen(platform::HWND w) override { return real_.IsFullScreen(w); }
  bool PeekEvent(platform::Event& e) override { return real_.PeekEvent(e); }
  // Waiting happens wholly inside the real platform: if it calls its own PeekEvent there, a
  // derived class's PeekEvent override does not see that call.
  platform::WaitResult WaitEvent(platform::Event& e) override { return real_.WaitEvent(e); }
  platform::HDC GetDC(platform::HWND w) override { return real_.GetDC(w); }
  int ChoosePixelFormat(platform::HDC dc, const platform::PIXELFORMATDESCRIPTOR& r) override {
    return real_.ChoosePixelFormat(dc, r);
  }
  bool SetPixelFormat(platform::HDC dc, int f, const platform::PIXELFORMATDESCRIPTOR& r) override {
    return real_.SetPixelFormat(dc, f, r);
  }
  platform::HGLRC wglCreateContext(platform::HDC dc) override { return real_.wglCreateContext(dc); }
  bool wglMakeCurrent(platform::HDC dc, platform::HGLRC c) override {
    return real_.wglMakeCurrent(dc, c);
  }
  bool wglDeleteContext(platform::HGLRC c) override { return real_.wglDeleteContext(c); }
  bool SwapBuffers(platform::HDC dc) override { return real_.SwapBuffers(dc); }
  std::uint64_t Milliseconds() override { return real_.Milliseconds(); }
  void MessageBoxA(const std::string& text, const std::string& caption) override {
    real_.MessageBoxA(text, caption);
  }
  void ShowMessage(const std::string& text, const std::string& title) override {
    real_.ShowMessage(text, title);
  }
  void ShowErrorBox(const std::string& text, const std::string& title) override {
    real_.ShowErrorBox(text, title);
  }
  std::vector<std::uint8_t> GetDisplayProfile(platform::HWND window) override {
    return real_.GetDisplayProfile(window);
  }
  // `kinds` is a view passed on without copying; an override that keeps the kinds past the call
  // has to copy them.
  platform::FileChoice ChooseFile(platform::HWND owner, const std::string& title,
                                  std::span<const platform::FileKind> kinds) override {
    return real_.ChooseFile(owner, title, kinds);
  }

 private:
  // Not owned: the real platform has to outlive this object.
  platform::Platform& real_;
};

}  // namespace testing_support
