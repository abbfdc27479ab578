// Entry point in a browser: the same application and main form as on the desktop, over the
// page's canvas. The browser owns the loop and calls back once per animation frame; each call
// takes every pending event and then one idle pass, which draws a frame or, with the canvas
// inactive, pauses the callbacks until the page has news.
#include <emscripten/emscripten.h>

#include <exception>
#include <memory>

#include "form/GLmain.h"
#include "platform/application.h"
#include "web/page_frames.h"
#include "web/web_platform.h"

namespace {

// Both live for the whole page: the browser keeps running callbacks after main returns.
platform::web::WebPlatform* thePlatform = nullptr;
platform::TApplication* theApplication = nullptr;

// One event or idle pass. A dropped picture that moves has its first frame shown by the form as
// a still picture is; its frames then come from the page, played as the desktop plays a file's.
void HandleOne(platform::TApplication& application) {
  application.HandleMessage();
  if (const auto moving = thePlatform->TakeMovingPicture()) {
    FormMain->playback.Start(std::make_unique<platform::web::PageFrames>(moving->turn),
                             moving->firstMilliseconds);
  }
}

void RunOneFrame() {
  platform::TApplication& application = *theApplication;
  while (!application.Terminated() && thePlatform->HasPendingEvents()) HandleOne(application);
  if (!application.Terminated()) HandleOne(application);
  if (application.Terminated()) {
    emscripten_cancel_main_loop();
    application.Finish();
  }
}

}  // namespace

int main() {
  static platform::web::WebPlatform platform("texcube", "#canvas");
  static platform::TApplication Application(platform, "texcube");
  thePlatform = &platform;
  theApplication = &Application;
  try {
    Application.Initialize();
    Application.CreateForm(FormMain);
    if (!Application.Start()) {
      Application.Finish();
      return 0;
    }
  } catch (const std::exception& error) {
    Application.ShowException(error);
  }
  emscripten_set_main_loop(RunOneFrame, 0, EM_FALSE);
  return 0;
}
