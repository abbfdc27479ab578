// What the desktop and the browser's page draw differently: every call of the fixed-function
// pipeline or GLU that the scene makes, which WebGL lacks. The desktop's calls are OpenGL 1.1's
// and GLU's, exactly those it always made (gl_variant_desktop.cpp); the page draws with a shader
// program of its own over plain WebGL 1 (gl_variant_web.cpp). The build compiles one of the two;
// no other scene file knows which.
#pragma once

#include <GL/gl.h>

namespace scene::gl_variant {

// Sets the projection as glMatrixMode(GL_PROJECTION), glLoadIdentity and gluPerspective do, then
// leaves an identity model-view matrix current.
void SetPerspective(GLdouble fovyDegrees, GLdouble aspect, GLdouble zNear, GLdouble zFar);
// Places the cube as glLoadIdentity, glTranslatef and two glRotatef calls do.
void PlaceCube(GLfloat distance, GLfloat angleX, GLfloat angleY);
// The cube's six faces at the current model-view matrix, with the bound texture; `lit` says
// whether lighting is on.
void DrawCubeFaces(bool lit);
// Sets one of light 1's parameters as glLightfv does (the position taken into eye space by the
// current model-view matrix).
void SetLight1(GLenum name, const GLfloat* values);
void EnableLight1();
void SetLighting(bool on);
// Sets the current colour, as glColor4f does.
void SetColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
// The pipeline's texturing, shading, depth-clearing and perspective-correction settings.
void EnableTexturing();
void SetSmoothShading();
void SetClearDepth(GLdouble depth);
void AskForNicestPerspective();
void Flush();
// Uploads `texels` (size x size, RGB bytes) into the bound texture: level 0 alone, or with its
// full chain of mipmap levels.
void UploadLevel(GLsizei size, const void* texels);
void UploadMipmapped(GLsizei size, const void* texels);
// Frees what the pass keeps in the context, while it is still current.
void ReleaseContextResources();

}  // namespace scene::gl_variant
