// The application object: creates the forms, runs the message loop with its idle event, shows
// exceptions that escape a handler, and tears the forms down when the loop ends.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/platform.h"

namespace platform {

// Idle handler: called whenever the queue is empty, with `done` true. Leaving it true makes the
// loop sleep until the next event; setting it false makes the loop come straight back.
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;

class TApplication : public TObject {
 public:
  TApplication(Platform& platform, std::string title);
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  void Initialize() {}
  // Constructs a form of type T into `reference`; when construction completes its create event
  // runs, and the first form created becomes the main form. If the construction itself throws,
  // `reference` is reset to null and the exception goes on to the caller.
  // `args` follow the application in the form's constructor.
  template <class T, class... Args>
  void CreateForm(T*& reference, Args&&... args);
  // Shows the main form and processes events until Terminate; then hides each form, runs its
  // destroy event and destroys its window. The form objects live until the application does.
  void Run();
  // Run in two halves, for a host that owns the loop and calls HandleMessage itself (a browser,
  // once per animation frame): Start shows the main form (false when there is none), Finish
  // tears the forms down as Run does when its loop ends.
  bool Start();
  void Finish();
  // One turn of the loop: one pending event, or else the idle handler and, if it is done, a
  // wait for the next event. A wait that fails is shown and ends the loop.
  void HandleMessage();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // The error display for an exception that escaped a handler.
  void ShowException(const std::exception& error);
  // The simple modal message, captioned with the title.
  void ShowMessage(const std::string& text);
  // Runs `handler`, showing any exception that escapes it instead of letting it end the loop.
  void Guarded(const std::function<void()>& handler);

  const std::string& Title() const { return title_; }
  TForm* MainForm() const { return mainForm_; }
  Platform& GetPlatform() const { return platform_; }

  TIdleEvent OnIdle;

 private:
  void DestroyForms();

  Platform& platform_;
  std::string title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool formsDestroyed_ = false;
};

template <class T, class... Args>
void TApplication::CreateForm(T*& reference, Args&&... args) {
  std::unique_ptr<T> form;
  try {
    form = std::make_unique<T>(*this, std::forward<Args>(args)...);
  } catch (...) {
    reference = nullptr;
    throw;
  }
  reference = form.get();
  TForm& created = *form;
  forms_.push_back(std::move(form));
  created.DoCreate();
  if (mainForm_ == nullptr) mainForm_ = &created;
}

}  // namespace platform
