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
// The emulation keeps attributes per vertex: one normal before a face's four vertices garbles
// the geometry, so the face's normal goes with each of its vertices.
inline constexpr bool kNormalPerVertex = true;
// WebGL refuses the old component count (3) as an internal format.
inline constexpr GLint kTextureInternalFormat = GL_RGB;
// WebGL has no perspective-correction hint (asking leaves an error queued); it always corrects.
inline constexpr bool kPerspectiveHint = false;
// WebGL shades smoothly only; the emulation's glShadeModel is an empty stub that complains.
inline constexpr bool kShadeModel = false;
#else
inline constexpr bool kNormalPerVertex = false;
inline constexpr GLint kTextureInternalFormat = 3;
inline constexpr bool kPerspectiveHint = true;
inline constexpr bool kShadeModel = true;
#endif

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
