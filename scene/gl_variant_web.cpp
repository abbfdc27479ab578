// The page's calls, under emscripten's emulation of the fixed-function pipeline over WebGL; see
// gl_variant.h. The emulation's shader takes a positional light's position for its direction, and
// its immediate mode costs script time for every vertex of every frame. So the cube's vertices,
// texture coordinates and colours stay in one buffer made on first use: each vertex's colour is
// the current colour, or with lighting on the fixed-function pipeline's, worked out here
// (fixed_lighting.h) whenever the model-view matrix has changed; the emulation's own lighting
// stays off. The cube is placed with one matrix made on the CPU (fixed_transform.h), where the
// emulation would build one in script call by call.
#include <GL/gl.h>
#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "scene/cube_data.h"
#include "scene/fixed_lighting.h"
#include "scene/fixed_transform.h"
#include "scene/gl_variant.h"

namespace scene::gl_variant {

namespace {

// One vertex as the buffer holds it: what the emulation reads for each attribute, interleaved,
// since it takes every attribute from one buffer at one stride.
struct BufferVertex {
  float s, t;
  lighting::Vec3 position;
  lighting::Vec4 color;  // the current colour, or the light's
};

// Each face's quad (0 1 2 3) as the triangles (0 1 2) and (0 2 3), the diagonal the desktop's
// pipeline divides it along: a colour that differs across a face shades the same.
constexpr std::array<std::size_t, 6> kQuadTriangles{0, 1, 2, 0, 2, 3};
constexpr std::size_t kVertexCount = kCubeFaces.size() * kQuadTriangles.size();

// The emulation takes the buffer's offsets where client arrays would give addresses.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

struct CubeBuffer {
  CubeBuffer() {
    std::size_t n = 0;
    for (const CubeFace& face : kCubeFaces) {
      for (const std::size_t corner : kQuadTriangles) {
        const CubeVertex& vertex = face.vertices[corner];
        vertices[n] = {vertex.s, vertex.t, {vertex.x, vertex.y, vertex.z}, {}};
        normals[n] = face.normal;
        ++n;
      }
    }
    glGenBuffers(1, &name);
    // Bound for good: nothing else in the page draws from a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices.data(), GL_DYNAMIC_DRAW);
    constexpr auto kStride = static_cast<GLsizei>(sizeof(BufferVertex));
    glTexCoordPointer(2, GL_FLOAT, kStride, Offset(offsetof(BufferVertex, s)));
    glVertexPointer(3, GL_FLOAT, kStride, Offset(offsetof(BufferVertex, position)));
    glColorPointer(4, GL_FLOAT, kStride, Offset(offsetof(BufferVertex, color)));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Colours always come from the buffer, never from the emulation's current colour: it sets
    // its colour attribute to white whenever it makes a shader, and with GL_FFP_ONLY nothing sets
    // it back before the draw.
    glEnableClientState(GL_COLOR_ARRAY);
  }
  ~CubeBuffer() { glDeleteBuffers(1, &name); }
  CubeBuffer(const CubeBuffer&) = delete;
  CubeBuffer& operator=(const CubeBuffer&) = delete;

  void Upload() const { glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices.data()); }

  GLuint name = 0;
  std::array<BufferVertex, kVertexCount> vertices{};
  std::array<lighting::Vec3, kVertexCount> normals{};
  // What the buffer's colours are: none yet, the current colour, or lit under `litFor`.
  enum class Colors { None, Current, Lit } colors = Colors::None;
  lighting::Matrix4 litFor{};
};

// Everything the page's pass keeps between calls: light 1 and the current colour as the scene set
// them (GL's defaults before that), the matrix the cube was last placed with, and the buffer, made
// in the first pass with the context current and freed with it.
struct WebPass {
  lighting::Light light1;
  lighting::Vec4 currentColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool colorsChanged = false;  // light 1 or the colour set since the buffer's colours were made
  lighting::Matrix4 placed{};
  std::optional<CubeBuffer> cube;

  void Light(CubeBuffer& buffer) const {
    const lighting::VertexLighting lighting(placed, light1);
    for (std::size_t n = 0; n < kVertexCount; ++n) {
      buffer.vertices[n].color = lighting.Color(buffer.vertices[n].position, buffer.normals[n]);
    }
    buffer.Upload();
    buffer.colors = CubeBuffer::Colors::Lit;
    buffer.litFor = placed;
  }

  void Unlight(CubeBuffer& buffer) const {
    for (BufferVertex& vertex : buffer.vertices) vertex.color = currentColor;
    buffer.Upload();
    buffer.colors = CubeBuffer::Colors::Current;
  }
};

WebPass pass;

}  // namespace

void PlaceCube(GLfloat distance, GLfloat angleX, GLfloat angleY) {
  pass.placed = transform::CubeModelView(distance, angleX, angleY);
  glLoadMatrixf(pass.placed.data());
}

void DrawCubeFaces(bool lit) {
  if (!pass.cube) pass.cube.emplace();
  CubeBuffer& cube = *pass.cube;
  if (lit) {
    if (pass.colorsChanged || cube.colors != CubeBuffer::Colors::Lit ||
        pass.placed != cube.litFor) {
      pass.Light(cube);
    }
  } else if (pass.colorsChanged || cube.colors != CubeBuffer::Colors::Current) {
    pass.Unlight(cube);
  }
  pass.colorsChanged = false;
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(kVertexCount));
}

void SetLight1(GLenum name, const GLfloat* values) {
  const lighting::Vec4 given{values[0], values[1], values[2], values[3]};
  if (name == GL_AMBIENT) {
    pass.light1.ambient = given;
  } else if (name == GL_DIFFUSE) {
    pass.light1.diffuse = given;
  } else if (name == GL_POSITION) {
    lighting::Matrix4 modelView{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    pass.light1.eyePosition = lighting::Transform(modelView, given);
  }
  pass.colorsChanged = true;
}

// The pass lights the cube itself, so the emulation's lighting stays off.
void SetLighting(bool /*on*/) {}

void SetColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  pass.currentColor = {red, green, blue, alpha};
  pass.colorsChanged = true;
}

// WebGL shades smoothly only; the emulation's glShadeModel is an empty stub that complains.
void SetSmoothShading() {}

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

void ReleaseContextResources() { pass.cube.reset(); }

}  // namespace scene::gl_variant
