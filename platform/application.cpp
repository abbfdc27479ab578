// The application object and its message loop; see application.h.
#include "platform/application.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/message_text.h"

namespace platform {

TApplication::TApplication(Platform& platform, std::string title)
    : platform_(platform), title_(std::move(title)) {}

TApplication::~TApplication() {
  DestroyForms();
  forms_.clear();
}

void TApplication::Run() {
  if (Start()) {
    while (!terminated_) HandleMessage();
  }
  Finish();
}

bool TApplication::Start() {
  if (mainForm_ == nullptr) return false;
  mainForm_->Show();
  return true;
}

void TApplication::Finish() { DestroyForms(); }

void TApplication::HandleMessage() {
  Event event;
  if (platform_.PeekEvent(event)) {
    if (mainForm_ != nullptr) mainForm_->Dispatch(event);
    return;
  }
  bool done = true;
  if (OnIdle) Guarded([&] { OnIdle(this, done); });
  if (!done || terminated_) return;
  switch (platform_.WaitEvent(event)) {
    case WaitResult::Taken:
      if (mainForm_ != nullptr) mainForm_->Dispatch(event);
      return;
    case WaitResult::Deferred:
      return;
    case WaitResult::Failed:
      // A queue that cannot be waited on would turn the loop into a busy spin; end it instead.
      Terminate();
      ShowException(std::runtime_error("Waiting for the next window event failed"));
      return;
  }
}

void TApplication::ShowException(const std::exception& error) {
  platform_.ShowErrorBox(ExceptionDisplayText(error.what()), title_);
}

void TApplication::ShowMessage(const std::string& text) { platform_.ShowMessage(text, title_); }

void TApplication::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TApplication::DestroyForms() {
  if (formsDestroyed_) return;
  formsDestroyed_ = true;
  // Last created first. Each form is hidden first and its destroy event runs while its window
  // still exists.
  for (std::size_t n = forms_.size(); n-- > 0;) {
    TForm& form = *forms_[n];
    form.Hide();
    form.DoDestroy();
    form.DestroyHandle();
  }
}

}  // namespace platform
