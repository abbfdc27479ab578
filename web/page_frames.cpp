// The page's frames handed to the program; see page_frames.h.
#include "web/page_frames.h"

#include <emscripten/emscripten.h>

#include <utility>

#include "picture/animation.h"
#include "picture/picture.h"

namespace platform::web {

namespace {

// What the page last said: of which file, whether a frame is ready at kFramePath and how long
// it stands, or whether the plays are over.
struct FedFrame {
  int turn = 0;
  int milliseconds = 0;
  bool ready = false;
  bool over = false;
};
FedFrame fed;

// clang-format off
EM_JS(void, texcube_page_next_frame, (int turn), {
  texcubePage.nextFrame(turn);
});
EM_JS(void, texcube_page_stop_frames, (int turn), {
  texcubePage.stopFrames(turn);
});
// clang-format on

}  // namespace

// The page calls this once it has put file `turn`'s next frame at kFramePath, to stand
// `milliseconds`; a negative count: its plays are over, or the file can be decoded no further.
extern "C" EMSCRIPTEN_KEEPALIVE void texcube_page_frame(int turn, int milliseconds) {
  fed = FedFrame{.turn = turn,
                 .milliseconds = milliseconds,
                 .ready = milliseconds >= 0,
                 .over = milliseconds < 0};
}

PageFrames::~PageFrames() { texcube_page_stop_frames(turn_); }

bool PageFrames::Ready() const { return fed.turn == turn_ && (fed.ready || fed.over); }

bool PageFrames::Next(picture::AnimationFrame& frame) {
  if (!Ready() || fed.over) return false;
  picture::OpenedPicture opened = picture::OpenPicture(kFramePath);
  fed.ready = false;
  if (opened.first.error != picture::PictureError::None) return false;
  frame.picture = std::move(opened.first);
  frame.milliseconds = fed.milliseconds;
  texcube_page_next_frame(turn_);
  return true;
}

}  // namespace platform::web
