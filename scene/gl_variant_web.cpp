// The page's calls, over plain WebGL 1; see gl_variant.h. WebGL has no fixed-function pipeline,
// so the page keeps what the scene's calls set itself (the projection, the model-view matrix,
// light 1, the current colour, whether texturing is on) and draws the cube from one buffer with
// one small program: the projection times the model-view matrix places each vertex, and the
// texture times the vertex's colour gives each fragment, as GL_MODULATE does. A vertex's colour
// is the current colour, or with lighting on the fixed-function pipeline's, worked out here
// (fixed_lighting.h) whenever the model-view matrix has changed; the matrices are worked out on
// the CPU (fixed_transform.h).
#include <GL/gl.h>
#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fixed_function/fixed_lighting.h"
#include "fixed_function/fixed_transform.h"
#include "scene/cube_data.h"
#include "scene/gl_variant.h"

namespace scene::gl_variant {

namespace {

using lighting::Matrix4;

// One vertex as the buffer holds it, its attributes interleaved.
struct BufferVertex {
  lighting::Vec3 position;
  float s, t;
  lighting::Vec4 color;  // the current colour, or the light's
};

// Each face's quad (0 1 2 3) as the triangles (0 1 2) and (0 2 3), the diagonal the desktop's
// pipeline divides it along: a colour that differs across a face shades the same.
constexpr std::array<std::size_t, 6> kQuadTriangles{0, 1, 2, 0, 2, 3};
constexpr std::size_t kVertexCount = kCubeFaces.size() * kQuadTriangles.size();
using CubeVertices = std::array<BufferVertex, kVertexCount>;

// `textured` is 0 while texturing is off (the picture never loaded), when the fragment takes the
// colour alone, as the fixed-function pipeline does. Attribute 0 is the position, which every
// vertex has.
constexpr const char* kVertexShader =
    "attribute vec4 p;attribute vec2 st;attribute vec4 c;uniform mat4 m;varying vec2 v;"
    "varying vec4 k;void main(){gl_Position=m*p;v=st;k=c;}";
constexpr const char* kFragmentShader =
    "precision mediump float;uniform sampler2D s;uniform float textured;varying vec2 v;"
    "varying vec4 k;void main(){gl_FragColor=k*mix(vec4(1.0),texture2D(s,v),textured);}";

struct Attribute {
  const char* name;
  GLint size;
  std::size_t offset;
};
constexpr std::array<Attribute, 3> kAttributes{{
    {"p", 3, offsetof(BufferVertex, position)},
    {"st", 2, offsetof(BufferVertex, s)},
    {"c", 4, offsetof(BufferVertex, color)},
}};

// WebGL takes the buffer's offsets where client arrays would give addresses.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

void AttachShader(GLuint program, GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  glAttachShader(program, shader);
  // Freed with the program.
  glDeleteShader(shader);
}

// The program and the buffer, made with the context current and freed while it still is. Both
// stay bound for good: nothing else in the page draws.
class CubeObjects {
 public:
  explicit CubeObjects(const CubeVertices& vertices) : program_(glCreateProgram()) {
    AttachShader(program_, GL_VERTEX_SHADER, kVertexShader);
    AttachShader(program_, GL_FRAGMENT_SHADER, kFragmentShader);
    for (GLuint n = 0; n < kAttributes.size(); ++n) {
      glBindAttribLocation(program_, n, kAttributes[n].name);
    }
    glLinkProgram(program_);
    glUseProgram(program_);
    matrix_ = glGetUniformLocation(program_, "m");
    textured_ = glGetUniformLocation(program_, "textured");

    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(), GL_DYNAMIC_DRAW);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(BufferVertex));
    for (GLuint n = 0; n < kAttributes.size(); ++n) {
      glVertexAttribPointer(n, kAttributes[n].size, GL_FLOAT, GL_FALSE, kStride,
                            Offset(kAttributes[n].offset));
      glEnableVertexAttribArray(n);
    }
  }
  ~CubeObjects() {
    glDeleteBuffers(1, &buffer_);
    glDeleteProgram(program_);
  }
  CubeObjects(const CubeObjects&) = delete;
  CubeObjects& operator=(const CubeObjects&) = delete;

  static void Upload(const CubeVertices& vertices) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices.data());
  }
  void SetMatrix(const Matrix4& matrix) const {
    glUniformMatrix4fv(matrix_, 1, GL_FALSE, matrix.data());
  }
  void SetTextured(bool on) const { glUniform1f(textured_, on ? 1.0f : 0.0f); }

 private:
  GLuint program_;
  GLuint buffer_ = 0;
  GLint matrix_ = -1;
  GLint textured_ = -1;
};

// Everything the page's pass keeps between calls: what the scene set (GL's defaults before that),
// the cube's vertices with the colours last worked out for them, and the GL objects, made in the
// first pass with the context current and freed with it.
struct WebPass {
  Matrix4 projection = transform::kIdentity;
  Matrix4 modelView = transform::kIdentity;
  bool matrixChanged = true;  // since the program last had it
  bool textured = false;
  lighting::Light light1;
  lighting::Vec4 currentColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool colorsChanged = false;  // light 1 or the colour set since the vertices' colours were made

  CubeVertices vertices = CubeWithoutColors();
  std::array<lighting::Vec3, kVertexCount> normals = CubeNormals();
  // What the vertices' colours are: none yet, the current colour, or lit under `litFor`.
  enum class Colors { None, Current, Lit } colors = Colors::None;
  Matrix4 litFor{};
  std::optional<CubeObjects> objects;

  static CubeVertices CubeWithoutColors() {
    CubeVertices made{};
    std::size_t n = 0;
    for (const CubeFace& face : kCubeFaces) {
      for (const std::size_t corner : kQuadTriangles) {
        const CubeVertex& vertex = face.vertices[corner];
        made[n++] = {{vertex.x, vertex.y, vertex.z}, vertex.s, vertex.t, {}};
      }
    }
    return made;
  }

  static std::array<lighting::Vec3, kVertexCount> CubeNormals() {
    std::array<lighting::Vec3, kVertexCount> made{};
    for (std::size_t n = 0; n < kVertexCount; ++n) {
      made[n] = kCubeFaces[n / kQuadTriangles.size()].normal;
    }
    return made;
  }

  void Light() {
    const lighting::VertexLighting lighting(modelView, light1);
    for (std::size_t n = 0; n < kVertexCount; ++n) {
      vertices[n].color = lighting.Color(vertices[n].position, normals[n]);
    }
    colors = Colors::Lit;
    litFor = modelView;
  }

  void Unlight() {
    for (BufferVertex& vertex : vertices) vertex.color = currentColor;
    colors = Colors::Current;
  }

  // True when the vertices' colours changed.
  bool Recolor(bool lit) {
    const bool stale = colorsChanged || colors != (lit ? Colors::Lit : Colors::Current) ||
                       (lit && modelView != litFor);
    colorsChanged = false;
    if (!stale) return false;
    if (lit) {
      Light();
    } else {
      Unlight();
    }
    return true;
  }
};

WebPass pass;

}  // namespace

void SetPerspective(GLdouble fovyDegrees, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  pass.projection = transform::Perspective(fovyDegrees, aspect, zNear, zFar);
  pass.modelView = transform::kIdentity;
  pass.matrixChanged = true;
}

void PlaceCube(GLfloat distance, GLfloat angleX, GLfloat angleY) {
  pass.modelView = transform::CubeModelView(distance, angleX, angleY);
  pass.matrixChanged = true;
}

void DrawCubeFaces(bool lit) {
  const bool recolored = pass.Recolor(lit);
  if (!pass.objects) {
    // Made with the vertices as they are now, so nothing more to upload.
    pass.objects.emplace(pass.vertices);
    pass.objects->SetTextured(pass.textured);
    pass.matrixChanged = true;
  } else if (recolored) {
    CubeObjects::Upload(pass.vertices);
  }
  if (pass.matrixChanged) {
    pass.objects->SetMatrix(transform::Multiply(pass.projection, pass.modelView));
    pass.matrixChanged = false;
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(kVertexCount));
}

void SetLight1(GLenum name, const GLfloat* values) {
  const lighting::Vec4 given{values[0], values[1], values[2], values[3]};
  if (name == GL_AMBIENT) {
    pass.light1.ambient = given;
  } else if (name == GL_DIFFUSE) {
    pass.light1.diffuse = given;
  } else if (name == GL_POSITION) {
    pass.light1.eyePosition = lighting::Transform(pass.modelView, given);
  }
  pass.colorsChanged = true;
}

// Light 1 is the only light; DrawCubeFaces is told whether it shines.
void EnableLight1() {}
void SetLighting(bool /*on*/) {}

void SetColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  pass.currentColor = {red, green, blue, alpha};
  pass.colorsChanged = true;
}

void EnableTexturing() {
  pass.textured = true;
  if (pass.objects) pass.objects->SetTextured(true);
}

// WebGL shades smoothly only.
void SetSmoothShading() {}

void SetClearDepth(GLdouble depth) { glClearDepthf(static_cast<GLclampf>(depth)); }

// WebGL has no perspective-correction hint (asking leaves an error queued); it always corrects.
void AskForNicestPerspective() {}

// The browser sends the frame's commands on when the frame's callback returns; a flush of our own
// only costs the main thread a trip through the command buffer every frame.
void Flush() {}

// WebGL refuses the old component count (3) as an internal format.
void UploadLevel(GLsizei size, const void* texels) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
}

// There is no GLU mipmap builder here; WebGL halves the levels itself.
void UploadMipmapped(GLsizei size, const void* texels) {
  UploadLevel(size, texels);
  glGenerateMipmap(GL_TEXTURE_2D);
}

void ReleaseContextResources() { pass.objects.reset(); }

}  // namespace scene::gl_variant
