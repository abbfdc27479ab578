// The main form: creation of the rendering context, the handlers and the frame loop.
#include "form/GLmain.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/stored_placement.h"
#include "picture/picture_kinds.h"
#include "scene/controls.h"
#include "scene/frame.h"
#include "scene/pipeline.h"
#include "scene/pointer.h"
#include "scene/projection.h"
#include "scene/textures.h"

using scene::ApplyKey;
using scene::ApplyProjection;
using scene::ApplyWheel;
using scene::InitializeGlState;
using scene::PaintFrame;
using scene::ProjectionForClient;
using scene::RenderFrame;

TFormMain* FormMain = nullptr;

namespace {

using platform::FormDescription;
using platform::WindowPlacement;

const FormDescription<TFormMain> kStoredDescription{
    .placement = WindowPlacement{.left = stored::kMainForm.left,
                                 .top = stored::kMainForm.top,
                                 .width = stored::kMainForm.width,
                                 .height = stored::kMainForm.height,
                                 .caption = ""},
    .OnCreate = &TFormMain::FormCreate,
    .OnDestroy = &TFormMain::FormDestroy,
    .OnKeyDown = &TFormMain::FormKeyDown,
    .OnPaint = &TFormMain::FormPaint,
    .OnResize = &TFormMain::FormResize,
    .OnMouseDown = &TFormMain::FormMouseDown,
    .OnMouseMove = &TFormMain::FormMouseMove,
    .OnMouseUp = &TFormMain::FormMouseUp,
    .OnMouseWheel = &TFormMain::FormMouseWheel,
    .OnDblClick = &TFormMain::FormDblClick,
    .OnDropFile = &TFormMain::FormDropFile,
};

// One record for the whole process; the colour depth is taken from the first request only.
platform::PIXELFORMATDESCRIPTOR pixelFormat{
    .nSize = sizeof(platform::PIXELFORMATDESCRIPTOR),
    .nVersion = 1,
    .dwFlags =
        platform::pfd::DRAW_TO_WINDOW | platform::pfd::SUPPORT_OPENGL | platform::pfd::DOUBLEBUFFER,
    .iPixelType = platform::pfd::TYPE_RGBA,
    .cDepthBits = 16,
    .iLayerType = platform::pfd::MAIN_PLANE,
};
bool pixelFormatColorBitsSet = false;

// The one message for a picture the user chose that cannot be shown: its name and why.
std::string CannotShow(const std::string& name, const std::string& why) {
  return "Cannot show \"" + name + "\": " + why + ".";
}

// The chooser's kinds: the formats read, each by its extensions in both cases (a camera names
// its files in capitals) and its MIME types.
std::vector<platform::FileKind> ChooserKinds() {
  std::vector<platform::FileKind> kinds;
  for (const picture::PictureKind& kind : picture::PictureKinds()) {
    platform::FileKind offered{.name = std::string(kind.name), .patterns = {}, .mimeTypes = {}};
    for (const std::string_view extension : kind.extensions) {
      std::string upper(extension);
      for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      offered.patterns.push_back("*." + std::string(extension));
      offered.patterns.push_back("*." + upper);
    }
    offered.mimeTypes.assign(kind.mimeTypes.begin(), kind.mimeTypes.end());
    kinds.push_back(std::move(offered));
  }
  return kinds;
}

}  // namespace

TFormMain::TFormMain(platform::TApplication& owner, std::string picture, bool chooseFirst)
    : TForm(owner), pictureName(std::move(picture)), chooseAtStart(chooseFirst) {
  ReadDescription(kStoredDescription);
  owner.OnIdle = [this](TObject* sender, bool& done) { ApplicationIdle(sender, done); };
}

void TFormMain::FormCreate(TObject* /*Sender*/) {
  auto& platform = GetPlatform();
  hDC = platform.GetDC(Handle());
  if (!ConfigurePixelFormat(24)) Close();
  hRC = platform.wglCreateContext(hDC);
  if (hRC == platform::kNoContext) Application().ShowMessage(":-)~ hRC == NULL");
  if (!platform.wglMakeCurrent(hDC, hRC)) Application().ShowMessage("Could not MakeCurrent");
  if (!pictureName.empty()) {
    // One message that names the picture and says why, in place of the one for texture1.bmp.
    std::string whyNot;
    if (!InitializeGlState(*this, pictureName, platform.GetDisplayProfile(Handle()), playback,
                           whyNot)) {
      Application().ShowMessage(CannotShow(pictureName, whyNot));
    }
    return;
  }
  bitmap::BitmapError textureError = bitmap::BitmapError::None;
  if (!InitializeGlState(*this, textureError)) {
    const std::string why = std::string("texcube: cannot read ") + scene::kTextureFileName + ": " +
                            bitmap::Describe(textureError) + "\n";
    std::fputs(why.c_str(), stderr);
    Application().ShowMessage("GL initialization failed.");
  }
}

bool TFormMain::ConfigurePixelFormat(std::uint8_t colorBits) {
  if (!pixelFormatColorBitsSet) {
    pixelFormat.cColorBits = colorBits;
    pixelFormatColorBitsSet = true;
  }
  auto& platform = GetPlatform();
  const int format = platform.ChoosePixelFormat(hDC, pixelFormat);
  if (format == 0) {
    platform.MessageBoxA("ChoosePixelFormat failed", "Error");
    return false;
  }
  if (!platform.SetPixelFormat(hDC, format, pixelFormat)) {
    platform.MessageBoxA("SetPixelFormat failed", "Error");
    return false;
  }
  return true;
}

void TFormMain::FormResize(TObject* /*Sender*/) {
  ApplyProjection(ProjectionForClient(ClientWidth(), ClientHeight()));
}

void TFormMain::FormPaint(TObject* /*Sender*/) { PaintFrame(*this); }

void TFormMain::FormKeyDown(TObject* /*Sender*/, std::uint16_t& Key,
                            platform::ShiftState /*Shift*/) {
  if (ApplyKey(*this, Key) == scene::KeyEffect::Close) Close();
  // F2 may have chosen a filter whose texture the frames of a picture that moves have not reached.
  playback.CatchUp(*this);
}

// A press on an inactive window (the click that activates it, say) begins no drag, and a drag
// ends as soon as the window is seen inactive, so that it never turns the cube from a stale point.
void TFormMain::FormMouseDown(TObject* /*Sender*/, platform::MouseButton Button, int X, int Y) {
  if (!Active()) return;
  if (Button == platform::MouseButton::Left) cubeDrag.Begin(X, Y);
  if (Button == platform::MouseButton::Right) {
    // The chooser takes the pointer: a drag must not go on from where it was left.
    cubeDrag.End();
    ChoosePicture();
  }
}

void TFormMain::FormMouseMove(TObject* /*Sender*/, int X, int Y) {
  if (!Active()) {
    cubeDrag.End();
    return;
  }
  cubeDrag.MoveTo(*this, X, Y);
}

void TFormMain::FormMouseUp(TObject* /*Sender*/, platform::MouseButton Button, int /*X*/,
                            int /*Y*/) {
  if (Button == platform::MouseButton::Left) cubeDrag.End();
}

// The press that made the double click began a drag; the window changes size under the pointer,
// so that drag ends here rather than turn the cube from a point that no longer holds.
void TFormMain::FormDblClick(TObject* /*Sender*/) {
  if (!Active()) return;
  cubeDrag.End();
  GetPlatform().SetFullScreen(Handle(), !GetPlatform().IsFullScreen(Handle()));
}

void TFormMain::FormMouseWheel(TObject* /*Sender*/, int Notches) {
  if (Active()) ApplyWheel(*this, Notches);
}

// Dropped files usually come from another window that holds the focus, so a drop is taken while
// inactive too.
void TFormMain::FormDropFile(TObject* /*Sender*/, const platform::DroppedFile& File) {
  ShowChosenPicture(File);
}

void TFormMain::ChoosePicture() {
  const std::vector<platform::FileKind> kinds = ChooserKinds();
  const platform::FileChoice choice = GetPlatform().ChooseFile(Handle(), "Open a picture", kinds);
  switch (choice.outcome) {
    case platform::ChoiceOutcome::Chosen:
      ShowChosenPicture(choice.file);
      break;
    case platform::ChoiceOutcome::Cancelled:
      break;
    case platform::ChoiceOutcome::Unavailable:
      Application().ShowMessage("Cannot choose a picture: " + choice.why + ".");
      break;
  }
}

// The frame loop draws only while active, so a picture taken while inactive (a drop from another
// window, or the answer of a chooser, which holds the focus) is drawn once here. A picture that
// moves replaces the one playing at once; one refused leaves it playing.
//
// The display's profile is asked for with each picture, not kept: one round trip to the window
// system against a decode, and it follows the window to another screen or a profile the user has
// just calibrated.
void TFormMain::ShowChosenPicture(const platform::DroppedFile& File) {
  if (const std::string whyNot =
          scene::ShowPicture(*this, File.path, GetPlatform().GetDisplayProfile(Handle()), playback);
      !whyNot.empty()) {
    Application().ShowMessage(CannotShow(File.name, whyNot));
    return;
  }
  if (!Active()) {
    RenderFrame(*this);
    GetPlatform().SwapBuffers(hDC);
  }
}

void TFormMain::FormDestroy(TObject* /*Sender*/) {
  scene::ReleaseGlState();
  auto& platform = GetPlatform();
  platform.wglMakeCurrent(platform::kNoDC, platform::kNoContext);
  platform.wglDeleteContext(hRC);
}

// An animation's clock runs only while the frames are drawn: it stops while inactive, and goes on
// from where it stood.
void TFormMain::ApplicationIdle(TObject* /*Sender*/, bool& Done) {
  if (!FormMain->Active()) {
    playback.Pause();
    return;
  }
  Done = false;
  playback.Advance(*this, GetPlatform().Milliseconds());
  RenderFrame(*this);
  GetPlatform().SwapBuffers(hDC);
  // --choose: the chooser opens over the window's first frame.
  if (chooseAtStart) {
    chooseAtStart = false;
    ChoosePicture();
  }
}
