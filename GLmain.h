// The main form: all of the viewer's state, its event handlers, the pixel-format request and the
// frame loop. It joins the platform layer (windows, contexts, messages) and the scene (OpenGL).
#pragma once

#include <array>
#include <cstdint>

#include "platform/application.h"
#include "platform/form.h"

namespace bitmap {
class TBitmap;
}

class TFormMain : public platform::TForm {
 public:
  using TObject = platform::TObject;

  explicit TFormMain(platform::TApplication& owner);

  // Event handlers, bound by the stored description.
  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormKeyDown(TObject* Sender, std::uint16_t& Key, platform::ShiftState Shift);
  void FormDestroy(TObject* Sender);

  // The frame loop: draws and presents one frame whenever the queue is empty and this form is
  // the active window.
  void ApplicationIdle(TObject* Sender, bool& Done);

  // Asks for a double-buffered RGBA surface with a 16-bit depth buffer on hDC.
  bool ConfigurePixelFormat(std::uint8_t colorBits);

  // --- state, in the order every other part of the program knows it -----------------------
  platform::HDC hDC = platform::kNoDC;
  platform::HGLRC hRC = platform::kNoContext;
  bitmap::TBitmap* textureImage = nullptr;    // only while the textures are being built
  std::array<std::uint32_t, 3> textureIds{};  // nearest, linear, mipmapped
  std::int32_t filterIndex = 0;               // 0..2, which of textureIds is drawn
  std::int32_t lightingOn = 0;                // 0 or 1
  std::int32_t blendingOn = 0;                // 0 or 1
  float angleX = 0.0f;                        // degrees
  float angleY = 0.0f;                        // degrees
  float spinX = 0.0f;                         // degrees per drawn frame
  float spinY = 0.0f;                         // degrees per drawn frame
};

// The one main form.
extern TFormMain* FormMain;
// The cube's translation along z in eye space.
extern float zOffset;
inline constexpr float kInitialZOffset = -5.0f;

// The pixel-format record as the program last filled it in.
const platform::PIXELFORMATDESCRIPTOR& PixelFormatRequest();
