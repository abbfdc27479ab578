// A top-level form: window on demand, active state, client size, events; see form.h.
#include "platform/form.h"

#include <cstdint>

#include "keys/virtual_keys.h"
#include "platform/application.h"

namespace platform {

namespace vk = keys::vk;

TForm::TForm(TApplication& owner) : application_(owner) {}

// Also covers a form whose derived constructor throws after asking for its window: the application
// never owned that form, so its teardown would not reach it.
TForm::~TForm() { DestroyHandle(); }

Platform& TForm::GetPlatform() const { return application_.GetPlatform(); }

HWND TForm::Handle() {
  // The placement is read only here, so a description must be read before the first call for it to
  // shape the window.
  if (handle_ == kNoWindow) handle_ = GetPlatform().CreateHiddenWindow(placement_);
  return handle_;
}

bool TForm::Active() const { return HandleAllocated() && GetPlatform().IsWindowActive(handle_); }

// Asking for a size never creates the window. Until there is one, the answer is the placement's
// outer width, which can exceed the client area.
int TForm::ClientWidth() const {
  return HandleAllocated() ? GetPlatform().GetClientSize(handle_).width : placement_.width;
}

int TForm::ClientHeight() const {
  return HandleAllocated() ? GetPlatform().GetClientSize(handle_).height : placement_.height;
}

void TForm::Close() {
  if (application_.MainForm() == this) {
    // This only sets a flag: the window stays until the loop ends and the forms are torn down.
    application_.Terminate();
  } else {
    Hide();
  }
}

void TForm::Show() {
  if (visible_) return;
  GetPlatform().ShowWindow(Handle());
  // Set before the dispatch, so a resize handler that calls Show returns at once instead of
  // recursing.
  visible_ = true;
  // Not every window system reports the size of a window it has just mapped; the handlers
  // count on one resize when the window first shows.
  Dispatch(Event{EventKind::Resize});
}

void TForm::Hide() {
  // A visible form has a window, so the handle below needs no check.
  if (!visible_) return;
  GetPlatform().HideWindow(handle_);
  visible_ = false;
}

void TForm::Dispatch(const Event& event) {
  switch (event.kind) {
    case EventKind::Resize:
      if (OnResize) application_.Guarded([&] { OnResize(this); });
      break;
    case EventKind::Paint:
      if (OnPaint) application_.Guarded([&] { OnPaint(this); });
      break;
    case EventKind::KeyDown: {
      // A copy the handler may change: if it sets the key to 0, the Alt+F4 test below fails and
      // the form stays open.
      std::uint16_t key = event.key;
      if (OnKeyDown) application_.Guarded([&] { OnKeyDown(this, key, event.shift); });
      // The window system's own key handling follows the form's: Alt+F4 closes the window.
      if (key == vk::F4 && event.shift.alt) Close();
      break;
    }
    case EventKind::Close:
      Close();
      break;
    case EventKind::MouseDown:
      if (OnMouseDown) {
        application_.Guarded(
            [&] { OnMouseDown(this, event.button, event.point.x, event.point.y); });
      }
      // A third quick press, with clicks at 3, raises only OnMouseDown.
      if (OnDblClick && event.button == MouseButton::Left && event.clicks == 2) {
        application_.Guarded([&] { OnDblClick(this); });
      }
      break;
    case EventKind::MouseUp:
      if (OnMouseUp) {
        application_.Guarded([&] { OnMouseUp(this, event.button, event.point.x, event.point.y); });
      }
      break;
    case EventKind::MouseMove:
      if (OnMouseMove)
        application_.Guarded([&] { OnMouseMove(this, event.point.x, event.point.y); });
      break;
    case EventKind::MouseWheel:
      if (OnMouseWheel) application_.Guarded([&] { OnMouseWheel(this, event.wheelNotches); });
      break;
    case EventKind::DropFile:
      if (OnDropFile) application_.Guarded([&] { OnDropFile(this, event.dropped); });
      break;
    case EventKind::Other:
      break;
  }
}

// An exception from the handler is shown, not passed on, so CreateForm still completes.
void TForm::DoCreate() {
  if (OnCreate) application_.Guarded([&] { OnCreate(this); });
}

void TForm::DoDestroy() {
  if (OnDestroy) application_.Guarded([&] { OnDestroy(this); });
}

void TForm::DestroyHandle() {
  if (handle_ == kNoWindow) return;
  GetPlatform().DestroyWindow(handle_);
  // Forgetting the handle makes a second call harmless: the application's teardown calls this,
  // then the destructor does.
  handle_ = kNoWindow;
  visible_ = false;
}

}  // namespace platform
