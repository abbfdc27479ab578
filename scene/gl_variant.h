// Where the browser's build needs other OpenGL calls than the desktop's: emscripten's emulation
// of the fixed-function pipeline over WebGL. Every difference is one switch here, so the scene's
// files keep one set of calls and the desktop build compiles exactly the calls it always had.
#pragma once

#include <GL/gl.h>

#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>  // glGenerateMipmap
#else
#include <GL/glu.h>
#endif

namespace scene::gl_variant {

#ifdef __EMSCRIPTEN__
// The cube pass, its light and its colour (web_cube.cpp). The emulation's shader takes a
// positional light's position for its direction, and its immediate mode costs script time for
// every vertex of every frame. So the cube's vertices, texture coordinates and colours stay in one
// buffer made on first use: each vertex's colour is the current colour, or with lighting on the
// fixed-function pipeline's, worked out here (fixed_lighting.h) whenever the model-view matrix has
// changed; the emulation's own lighting stays off.
inline constexpr bool kCubeFromBuffer = true;
// Places the cube as glLoadIdentity, glTranslatef and two glRotatef calls do, with one matrix
// made on the CPU (fixed_transform.h): the emulation builds one in script call by call.
void PlaceCube(GLfloat distance, GLfloat angleX, GLfloat angleY);
// Sets one of light 1's parameters as glLightfv does (the position taken into eye space by the
// current model-view matrix), for the cube pass to light by.
void SetLight1(GLenum name, const GLfloat* values);
// Sets the current colour, as glColor4f does, for the cube pass to colour unlit vertices with.
void SetColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
// The lighting switch: the pass lights the cube itself, so the emulation's stays off.
inline void SetLighting(bool /*on*/) {}
// The browser sends the frame's commands on when the frame's callback returns; a flush of our own
// only costs the main thread a trip through the command buffer every frame.
inline void Flush() {}
// WebGL refuses the old component count (3) as an internal format.
inline constexpr GLint kTextureInternalFormat = GL_RGB;
// WebGL has no perspective-correction hint (asking leaves an error queued); it always corrects.
inline constexpr bool kPerspectiveHint = false;
// WebGL shades smoothly only; the emulation's glShadeModel is an empty stub that complains.
inline constexpr bool kShadeModel = false;
#else
inline constexpr bool kCubeFromBuffer = false;
inline void PlaceCube(GLfloat distance, GLfloat angleX, GLfloat angleY) {
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, distance);
  glRotatef(angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(angleY, 0.0f, 1.0f, 0.0f);
}
inline void SetLight1(GLenum name, const GLfloat* values) { glLightfv(GL_LIGHT1, name, values); }
inline void SetLighting(bool on) {
  if (on) {
    glEnable(GL_LIGHTING);
  } else {
    glDisable(GL_LIGHTING);
  }
}
inline void SetColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glColor4f(red, green, blue, alpha);
}
inline void Flush() { glFlush(); }
inline constexpr GLint kTextureInternalFormat = 3;
inline constexpr bool kPerspectiveHint = true;
inline constexpr bool kShadeModel = true;
#endif

// The browser's cube pass (defined in its build only): the cube's triangles from the buffer at the
// current model-view matrix, lit by light 1 or in the current colour.
void DrawCubeFromBuffer(bool lit);

// Uploads `texels` (size x size, RGB bytes) into the bound texture with its full chain of
// mipmap levels.
inline void UploadMipmapped(GLsizei size, const void* texels) {
#ifdef __EMSCRIPTEN__
  // There is no GLU mipmap builder here; WebGL halves the levels itself.
  glTexImage2D(GL_TEXTURE_2D, 0, kTextureInternalFormat, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE,
               texels);
  glGenerateMipmap(GL_TEXTURE_2D);
#else
  gluBuild2DMipmaps(GL_TEXTURE_2D, kTextureInternalFormat, size, size, GL_RGB, GL_UNSIGNED_BYTE,
                    texels);
#endif
}

}  // namespace scene::gl_variant
