// The desktop's OpenGL 1.1 and GLU calls; see gl_variant.h.
#include <GL/gl.h>
#include <GL/glu.h>

#include "scene/cube_data.h"
#include "scene/gl_variant.h"

namespace scene::gl_variant {

void SetPerspective(GLdouble fovyDegrees, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fovyDegrees, aspect, zNear, zFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void PlaceCube(GLfloat distance, GLfloat angleX, GLfloat angleY) {
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, distance);
  glRotatef(angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(angleY, 0.0f, 1.0f, 0.0f);
}

// Lit or not, the pipeline does the rest.
void DrawCubeFaces(bool /*lit*/) {
  glBegin(GL_QUADS);
  for (const CubeFace& face : kCubeFaces) {
    glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
    for (const CubeVertex& vertex : face.vertices) {
      glTexCoord2f(vertex.s, vertex.t);
      glVertex3f(vertex.x, vertex.y, vertex.z);
    }
  }
  glEnd();
}

void SetLight1(GLenum name, const GLfloat* values) { glLightfv(GL_LIGHT1, name, values); }

void EnableLight1() { glEnable(GL_LIGHT1); }

void SetLighting(bool on) {
  if (on) {
    glEnable(GL_LIGHTING);
  } else {
    glDisable(GL_LIGHTING);
  }
}

void SetColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  glColor4f(red, green, blue, alpha);
}

void EnableTexturing() { glEnable(GL_TEXTURE_2D); }

void SetSmoothShading() { glShadeModel(GL_SMOOTH); }

void SetClearDepth(GLdouble depth) { glClearDepth(depth); }

void AskForNicestPerspective() { glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); }

void Flush() { glFlush(); }

// The old component count (3) as the internal format, as OpenGL 1.1 programs gave it.
constexpr GLint kInternalFormat = 3;

void UploadLevel(GLsizei size, const void* texels) {
  glTexImage2D(GL_TEXTURE_2D, 0, kInternalFormat, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
}

void UploadMipmapped(GLsizei size, const void* texels) {
  gluBuild2DMipmaps(GL_TEXTURE_2D, kInternalFormat, size, size, GL_RGB, GL_UNSIGNED_BYTE, texels);
}

// The context takes its objects with it.
void ReleaseContextResources() {}

}  // namespace scene::gl_variant
