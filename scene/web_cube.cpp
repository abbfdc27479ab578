// The browser's cube pass, light 1 and the current colour; see gl_variant.h. Built into the
// browser's page only.
#include <GL/gl.h>
#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>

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

  void Upload() const { glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(vertices), vertices.data()); }

  GLuint name = 0;
  std::array<BufferVertex, kVertexCount> vertices{};
  std::array<lighting::Vec3, kVertexCount> normals{};
  // What the buffer's colours are: none yet, the current colour, or lit under `litFor`.
  enum class Colors { None, Current, Lit } colors = Colors::None;
  lighting::Matrix4 litFor{};
};

// Light 1 and the current colour as the scene set them, with GL's defaults before that. Setting
// either leaves the buffer's colours to be worked out again.
lighting::Light light1;
lighting::Vec4 currentColor{1.0f, 1.0f, 1.0f, 1.0f};
bool colorsChanged = false;
// The model-view matrix the cube was last placed with.
lighting::Matrix4 placed{};

void Light(CubeBuffer& cube, const lighting::Matrix4& modelView) {
  const lighting::VertexLighting lighting(modelView, light1);
  for (std::size_t n = 0; n < kVertexCount; ++n) {
    cube.vertices[n].color = lighting.Color(cube.vertices[n].position, cube.normals[n]);
  }
  cube.Upload();
  cube.colors = CubeBuffer::Colors::Lit;
  cube.litFor = modelView;
}

void Unlight(CubeBuffer& cube) {
  for (BufferVertex& vertex : cube.vertices) vertex.color = currentColor;
  cube.Upload();
  cube.colors = CubeBuffer::Colors::Current;
}

}  // namespace

void PlaceCube(GLfloat distance, GLfloat angleX, GLfloat angleY) {
  placed = transform::CubeModelView(distance, angleX, angleY);
  glLoadMatrixf(placed.data());
}

void SetLight1(GLenum name, const GLfloat* values) {
  const lighting::Vec4 given{values[0], values[1], values[2], values[3]};
  if (name == GL_AMBIENT) {
    light1.ambient = given;
  } else if (name == GL_DIFFUSE) {
    light1.diffuse = given;
  } else if (name == GL_POSITION) {
    lighting::Matrix4 modelView{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    light1.eyePosition = lighting::Transform(modelView, given);
  }
  colorsChanged = true;
}

void SetColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  currentColor = {red, green, blue, alpha};
  colorsChanged = true;
}

void DrawCubeFromBuffer(bool lit) {
  static CubeBuffer cube;  // made in the first pass, with the context current
  if (lit) {
    if (colorsChanged || cube.colors != CubeBuffer::Colors::Lit || placed != cube.litFor) {
      Light(cube, placed);
    }
  } else if (colorsChanged || cube.colors != CubeBuffer::Colors::Current) {
    Unlight(cube);
  }
  colorsChanged = false;
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(kVertexCount));
}

}  // namespace scene::gl_variant
