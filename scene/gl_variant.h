// What the desktop and the browser's page draw differently. The desktop's calls are OpenGL 1.1's
// and GLU's, exactly those it always made (gl_variant_desktop.cpp); the page runs under
// emscripten's emulation of the fixed-function pipeline over WebGL (gl_variant_web.cpp). The build
// compiles one of the two; no other scene file knows which.
#pragma once

#include <GL/gl.h>

namespace scene::gl_variant {

// Places the cube as glLoadIdentity, glTranslatef and two glRotatef calls do.
void PlaceCube(GLfloat distance, GLfloat angleX, GLfloat angleY);
// The cube's six faces at the current model-view matrix, with the bound texture; `lit` says
// whether lighting is on.
void DrawCubeFaces(bool lit);
// Sets one of light 1's parameters as glLightfv does (the position taken into eye space by the
// current model-view matrix).
void SetLight1(GLenum name, const GLfloat* values);
void SetLighting(bool on);
// Sets the current colour, as glColor4f does.
void SetColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
// The pipeline's shading and perspective-correction settings.
void SetSmoothShading();
void AskForNicestPerspective();
void Flush();
// Uploads `texels` (size x size, RGB bytes) into the bound texture: level 0 alone, or with its
// full chain of mipmap levels.
void UploadLevel(GLsizei size, const void* texels);
void UploadMipmapped(GLsizei size, const void* texels);
// Frees what the pass keeps in the context, while it is still current.
void ReleaseContextResources();

}  // namespace scene::gl_variant
