// The yardstick for the frame-loop and start-up benchmarks: the least program that shows the
// viewer's scene on the same stack (SDL2 window, the same GL request, the same textures and
// fixed-function state, the same 24-vertex pass) with nothing of the viewer's own layers: it
// reads only the scene's table of constant data and the form's stored placement.
#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/frame_clock.h"
#include "bench/loop_options.h"
#include "form/stored_placement.h"
#include "scene/cube_data.h"
#include "texture/texture_square.h"

namespace {

// Opens a window with a GL context, builds three textures from texture1.bmp, sets the fixed state
// once, then draws and swaps frames until the clock has enough or the window is closed. The
// context must exist before LoadTextures and SetState, since both work on the current one. What
// they set stays in GL, so a frame needs only a texture name and two angles.
constexpr std::size_t kTextureSize = texture::kSide;
constexpr GLsizei kSide = kTextureSize;
constexpr float kSpinStep = 0.01f;
// The viewer's stored placement: the outer frame's corner and size.
constexpr stored::Placement kFrame = stored::kMainForm;

// Brings an angle into 0 up to but not including 360. fmod keeps the sign, so -370 gives -10 and
// then 350; a tiny negative value plus 360 can round to exactly 360, which the last line turns
// into 0.
float Wrap(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

// The picture transposed (texel row i is image column i), white outside the image.
bool LoadTextures(std::array<GLuint, 3>& ids) {
  SDL_Surface* loaded = SDL_LoadBMP("texture1.bmp");
  if (loaded == nullptr) return false;
  // RGB24 fixes the byte order as red, green, blue whatever the file's depth. The loaded surface
  // is freed before the null test, so a failed conversion does not leak it.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) return false;
  std::vector<std::uint8_t> texels(kTextureSize * kTextureSize * 3, 0xFF);
  const auto* pixels = static_cast<const std::uint8_t*>(rgb->pixels);
  // A larger picture is cut to its top-left part; a smaller one leaves the rest white.
  const auto width = std::min(kTextureSize, static_cast<std::size_t>(rgb->w));
  const auto height = std::min(kTextureSize, static_cast<std::size_t>(rgb->h));
  // Rows may be padded, so they are stepped by pitch and not by width times 3.
  const auto pitch = static_cast<std::size_t>(rgb->pitch);
  for (std::size_t i = 0; i < width; ++i) {
    for (std::size_t j = 0; j < height; ++j) {
      const std::uint8_t* from = pixels + j * pitch + i * 3;
      // The pixel at column 2, row 5 lands in texel row 2, column 5.
      std::uint8_t* to = &texels[(i * kTextureSize + j) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  SDL_FreeSurface(rgb);

  glGenTextures(3, ids.data());
  // The order is that of the texture names, which the filter option indexes in main.
  const std::array<GLint, 3> minFilters{GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST};
  for (std::size_t n = 0; n < 3; ++n) {
    glBindTexture(GL_TEXTURE_2D, ids[n]);
    if (n == 2) {
      // The mipmap filter needs the full chain of levels; with one missing, the texture is
      // incomplete and GL draws as if texturing were off.
      gluBuild2DMipmaps(GL_TEXTURE_2D, 3, kSide, kSide, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, 3, kSide, kSide, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    }
    // Needed even for the single-level textures, as GL's default minifying filter expects mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilters[n]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, n == 0 ? GL_NEAREST : GL_LINEAR);
  }
  return true;
}

void SetState(const bench::LoopOptions& options, int width, int height) {
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glLightfv(GL_LIGHT1, GL_AMBIENT, scene::kLightAmbient.data());
  glLightfv(GL_LIGHT1, GL_DIFFUSE, scene::kLightDiffuse.data());
  // GL transforms the position by the modelview matrix of this moment, still the identity, so the
  // light stays put while the cube turns.
  glLightfv(GL_LIGHT1, GL_POSITION, scene::kLightPosition.data());
  glEnable(GL_LIGHT1);
  // With lighting off, this alpha makes the blend below add half of each texel: a value of 200
  // adds 100.
  glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  if (options.lighting) glEnable(GL_LIGHTING);
  if (options.blending) {
    glEnable(GL_BLEND);
    // Without the depth test the far faces are drawn too and show through the near ones; as the
    // blend only adds, their order does not matter.
    glDisable(GL_DEPTH_TEST);
  }

  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(scene::kFieldOfViewDegrees, static_cast<float>(width) / static_cast<float>(height),
                 scene::kNearPlane, scene::kFarPlane);
  // Modelview is left selected because DrawCube loads and changes the current matrix without
  // choosing one.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void DrawCube(GLuint texture, float angleX, float angleY) {
  // Starts afresh each frame; otherwise the transforms would pile up on those of the last frame.
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -scene::kStartDistance);
  glRotatef(angleX, 1.0f, 0.0f, 0.0f);
  // The last call acts on the vertices first: they turn about y, then about x, and then move away
  // from the eye.
  glRotatef(angleY, 0.0f, 1.0f, 0.0f);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  for (const scene::CubeFace& face : scene::kCubeFaces) {
    glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
    for (const scene::CubeVertex& vertex : face.vertices) {
      // glVertex3f takes up the current normal and texture coordinates, so both must be set before
      // it.
      glTexCoord2f(vertex.s, vertex.t);
      glVertex3f(vertex.x, vertex.y, vertex.z);
    }
  }
  glEnd();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = bench::ParseLoopOptions(argc, argv, error);
  if (!options || !options->picture.empty()) {
    std::fprintf(stderr, "bare_loop: %s\n",
                 options ? "--picture is the texcube runner's" : error.c_str());
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_loop: %s\n", SDL_GetError());
    return 1;
  }
  // These requests must come before SDL_CreateWindow, which picks the pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_Window* window = SDL_CreateWindow("bare loop", kFrame.left, kFrame.top, kFrame.width,
                                        kFrame.height, SDL_WINDOW_OPENGL);
  // As for the viewer, the placement is the outer frame: where the system draws one around the
  // window (Windows), the picture gets what is left inside it, so that both draw the same pixels.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (window != nullptr && SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 &&
      (top | left | bottom | right) != 0) {
    // Borders of 8 left, right and below and 31 on top leave a picture 16 narrower and 39 lower
    // than the frame. SDL places the inner area, hence the shift by left and top in the next call.
    SDL_SetWindowSize(window, kFrame.width - left - right, kFrame.height - top - bottom);
    SDL_SetWindowPosition(window, kFrame.left + left, kFrame.top + top);
  }
  // A failed window also gives a null context, so one test reports both failures.
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::fprintf(stderr, "bare_loop: %s\n", SDL_GetError());
    return 1;
  }
  if (options->info) {
    std::printf("renderer %s\nversion %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));
    return 0;
  }
  std::array<GLuint, 3> textures{};
  if (!LoadTextures(textures)) {
    std::fprintf(stderr, "bare_loop: cannot read texture1.bmp: %s\n", SDL_GetError());
    return 1;
  }
  int width = 0, height = 0;
  // Asked in pixels after any resizing, as the viewport needs; on a high-density display this can
  // differ from the window's size.
  SDL_GL_GetDrawableSize(window, &width, &height);
  SetState(*options, width, height);

  const float spinX = bench::SpinAfterPresses(options->spinPresses, kSpinStep);
  const float spinY = spinX;
  float angleX = 0.0f, angleY = 0.0f;
  bench::FrameClock clock(*options);
  for (bool running = true; running;) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawCube(textures[static_cast<std::size_t>(options->filter)], angleX, angleY);
    glFlush();
    // The angles advance after drawing, so the first frame shows the cube unturned, and by a fixed
    // step per frame, whatever time it took.
    angleX = Wrap(angleX + spinX);
    angleY = Wrap(angleY + spinY);
    SDL_GL_SwapWindow(window);
    // Counted once the swap has returned.
    if (clock.Presented()) break;
    SDL_Event event;
    // Empties the queue every frame; a quit event ends the loop at its next test.
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) running = false;
    }
  }
  // The context goes before its window, and SDL last.
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
