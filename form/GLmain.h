// The main form: all of the viewer's state, its event handlers, the pixel-format request and the
// frame loop. It joins the platform layer (windows, contexts, messages) and the scene (OpenGL).
#pragma once

#include <cstdint>
#include <string>

#include "platform/application.h"
#include "platform/form.h"
#include "scene/playback.h"
#include "scene/pointer.h"
#include "scene/scene_state.h"

// The scene's fields (textureImage, textureIds, filterIndex, the toggles, angles and spins) come
// from scene::SceneState, so the scene reads and writes them without knowing the form.
class TFormMain : public platform::TForm, public scene::SceneState {
 public:
  using TObject = platform::TObject;

  // pictureName: a picture the user named, shown whole and upright in place of "texture1.bmp";
  // empty for "texture1.bmp" as it always was. chooseAtStart: the file chooser opens as soon as
  // the window is first active.
  explicit TFormMain(platform::TApplication& owner, std::string pictureName = {},
                     bool chooseAtStart = false);

  // Event handlers, bound by the stored description.
  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, platform::ShiftState Shift);
  void FormDestroy(TObject* Sender);
  // The pointer: a left-button drag turns the cube, the wheel moves it, a right-button press
  // opens the file chooser; only while active.
  void FormMouseDown(TObject* Sender, platform::MouseButton Button, int X, int Y);
  void FormDblClick(TObject* Sender);
  void FormMouseMove(TObject* Sender, int X, int Y);
  void FormMouseUp(TObject* Sender, platform::MouseButton Button, int X, int Y);
  void FormMouseWheel(TObject* Sender, int Notches);
  // A picture file dropped on the window replaces the cube's picture, shown whole and upright; one
  // that cannot be shown leaves the picture as it was and says why.
  void FormDropFile(TObject* Sender, const platform::DroppedFile& File);

  // The system's file chooser for the pictures this build reads; the picture chosen is shown as
  // a dropped one is. Cancelling changes nothing; no chooser at all is a message saying why.
  void ChoosePicture();
  // A picture the user chose, by dropping it or through the chooser, in place of the cube's.
  void ShowChosenPicture(const platform::DroppedFile& File);

  // The frame loop: draws and presents one frame whenever the queue is empty and this form is
  // the active window.
  void ApplicationIdle(TObject* Sender, bool& Done);

  // Asks for a double-buffered RGBA surface with a 16-bit depth buffer on hDC.
  bool ConfigurePixelFormat(std::uint8_t colorBits);

  // --- the window's state; the scene's follows from scene::SceneState ----------------------
  platform::HDC hDC = platform::kNoDC;
  platform::HGLRC hRC = platform::kNoContext;
  const std::string pictureName;
  // The left-button drag in progress, if any.
  scene::CubeDrag cubeDrag;
  // The picture that moves, if one is shown.
  scene::Playback playback;
  // The chooser is still to open for the command line's --choose.
  bool chooseAtStart = false;
};

// The one main form.
extern TFormMain* FormMain;
