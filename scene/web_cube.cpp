// The browser's cube pass and light 1; see gl_variant.h. Built into the browser's page only.
#include <GL/gl.h>
#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "scene/cube_data.h"
#include "scene/fixed_lighting.h"
#include "scene/gl_variant.h"

namespace scene::gl_variant {

namespace {

// One vertex as the buffer holds it: what the emulation reads for each attribute, interleaved,
// since it takes every attribute from one buffer at one stride.
struct BufferVertex {
  float s, t;
  lighting::Vec3 position;
  lighting::Vec4 color;  // read only while the cube is lit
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
        vertices[n] = {
            vertex.s, vertex.t, {vertex.x, vertex.y, vertex.z}, {1.0f, 1.0f, 1.0f, 1.0f}};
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
  }

  GLuint name = 0;
  std::array<BufferVertex, kVertexCount> vertices{};
  std::array<lighting::Vec3, kVertexCount> normals{};
  bool colorArray = false;  // whether the emulation reads the colours (or the current colour)
  bool colored = false;     // whether the colours are those of `coloredFor` and the light
  lighting::Matrix4 coloredFor{};
};

// Light 1 as the scene set it, with GL's defaults for the rest.
lighting::Light light1;
bool light1Changed = true;

void Recolor(CubeBuffer& cube, const lighting::Matrix4& modelView) {
  const lighting::VertexLighting lighting(modelView, light1);
  for (std::size_t n = 0; n < kVertexCount; ++n) {
    cube.vertices[n].color = lighting.Color(cube.vertices[n].position, cube.normals[n]);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(cube.vertices), cube.vertices.data());
  cube.coloredFor = modelView;
  cube.colored = true;
  light1Changed = false;
}

}  // namespace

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
  light1Changed = true;
}

void DrawCubeFromBuffer(bool lit) {
  static CubeBuffer cube;  // made in the first pass, with the context current
  if (lit) {
    lighting::Matrix4 modelView{};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
    if (!cube.colored || light1Changed || modelView != cube.coloredFor) Recolor(cube, modelView);
  }
  if (lit != cube.colorArray) {
    if (lit) {
      glEnableClientState(GL_COLOR_ARRAY);
    } else {
      glDisableClientState(GL_COLOR_ARRAY);
    }
    cube.colorArray = lit;
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(kVertexCount));
}

}  // namespace scene::gl_variant
