// A top-level form: its stored description, its window (created hidden on first request), its
// active state and client size, and the events it raises (window, key and pointer). Pairs with
// application.h, which owns the forms and runs the loop that feeds them events.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace platform {

class TApplication;

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, std::uint16_t& key, ShiftState shift)>;
// A button pressed or released at (x, y) of the client area.
using TMouseEvent = std::function<void(TObject* sender, MouseButton button, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, int x, int y)>;
// Whole notches of the wheel: positive turned away from the user.
using TMouseWheelEvent = std::function<void(TObject* sender, int notches)>;
using TDropFileEvent = std::function<void(TObject* sender, const DroppedFile& file)>;

// A form's stored description: where it stands and which of its methods handle which event.
// The window system erases the background, so no colour is kept.
template <class Form>
struct FormDescription {
  WindowPlacement placement;  // outer size; the caption is the window title
  void (Form::*OnCreate)(TObject*);
  void (Form::*OnDestroy)(TObject*);
  void (Form::*OnKeyDown)(TObject*, std::uint16_t&, ShiftState);
  void (Form::*OnPaint)(TObject*);
  void (Form::*OnResize)(TObject*);
  // The pointer's handlers; a form that leaves them out ignores the pointer.
  void (Form::*OnMouseDown)(TObject*, MouseButton, int, int) = nullptr;
  void (Form::*OnMouseMove)(TObject*, int, int) = nullptr;
  void (Form::*OnMouseUp)(TObject*, MouseButton, int, int) = nullptr;
  void (Form::*OnMouseWheel)(TObject*, int) = nullptr;
  // The second press of a double click with the left button, after its OnMouseDown.
  void (Form::*OnDblClick)(TObject*) = nullptr;
  // A file dropped on the window; a form that leaves it out ignores drops.
  void (Form::*OnDropFile)(TObject*, const DroppedFile&) = nullptr;
};

class TForm : public TObject {
 public:
  explicit TForm(TApplication& owner);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // The window, created hidden the first time anyone asks for it.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != kNoWindow; }
  // True while this form's window is the active one, as of the last event taken from the queue.
  bool Active() const;
  int ClientWidth() const;
  int ClientHeight() const;
  // Closing the main form ends the application's loop; any other form is only hidden.
  void Close();
  void Show();
  void Hide();

  TApplication& Application() const { return application_; }
  Platform& GetPlatform() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnPaint;
  TNotifyEvent OnResize;
  TKeyEvent OnKeyDown;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnDblClick;
  TDropFileEvent OnDropFile;

  // Called by the application: one window event, and the two ends of the form's life.
  void Dispatch(const Event& event);
  void DoCreate();
  void DoDestroy();
  void DestroyHandle();

 protected:
  // Takes the place and look from `description` and binds its handlers to this form's methods.
  template <class Form>
  void ReadDescription(const FormDescription<Form>& description);

 private:
  TApplication& application_;
  WindowPlacement placement_;
  HWND handle_ = kNoWindow;
  bool visible_ = false;
};

template <class Form>
void TForm::ReadDescription(const FormDescription<Form>& description) {
  placement_ = description.placement;
  Form* self = static_cast<Form*>(this);
  const auto notify = [self](void (Form::*method)(TObject*)) -> TNotifyEvent {
    if (method == nullptr) return {};
    return [self, method](TObject* sender) { (self->*method)(sender); };
  };
  OnCreate = notify(description.OnCreate);
  OnDestroy = notify(description.OnDestroy);
  OnPaint = notify(description.OnPaint);
  OnResize = notify(description.OnResize);
  OnDblClick = notify(description.OnDblClick);
  if (description.OnKeyDown != nullptr) {
    OnKeyDown = [self, method = description.OnKeyDown](TObject* sender, std::uint16_t& key,
                                                       ShiftState shift) {
      (self->*method)(sender, key, shift);
    };
  }
  const auto button = [self](void (Form::*method)(TObject*, MouseButton, int, int)) -> TMouseEvent {
    if (method == nullptr) return {};
    return [self, method](TObject* sender, MouseButton pressed, int x, int y) {
      (self->*method)(sender, pressed, x, y);
    };
  };
  OnMouseDown = button(description.OnMouseDown);
  OnMouseUp = button(description.OnMouseUp);
  if (description.OnMouseMove != nullptr) {
    OnMouseMove = [self, method = description.OnMouseMove](TObject* sender, int x, int y) {
      (self->*method)(sender, x, y);
    };
  }
  if (description.OnMouseWheel != nullptr) {
    OnMouseWheel = [self, method = description.OnMouseWheel](TObject* sender, int notches) {
      (self->*method)(sender, notches);
    };
  }
  if (description.OnDropFile != nullptr) {
    OnDropFile = [self, method = description.OnDropFile](TObject* sender, const DroppedFile& file) {
      (self->*method)(sender, file);
    };
  }
}

}  // namespace platform
