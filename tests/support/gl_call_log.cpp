// The wrappers behind gl_call_log.h: each writes its call as a line and passes it on unchanged.
// The linker points the program's references to glX at __wrap_glX here, and __real_glX back at
// the library's glX. Besides the calls the scene makes today, the usual state changers of the
// fixed-function pipeline are wrapped too, so that a call added where it does not belong shows.
#include "tests/support/gl_call_log.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <utility>

namespace testing_support::gl_call_log {

namespace {

// Where Log and Append add their lines; null while nothing is recorded. It is not owned, so the
// vector must stay alive until RecordInto is given another one or null. Nothing locks it, so
// recorded calls must not run on several threads at once.
std::vector<std::string>* recording = nullptr;

// Without a format or precision, std::to_chars writes the shortest text that reads back as the
// same value, whatever the locale: 1.0f becomes "1" and 0.1f becomes "0.1". Expected lines can
// therefore be written by hand.
template <typename T>
std::string Shortest(T value) {
  // The longest shortest-form double takes 24 characters, so 32 leave room to spare.
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  // to_chars writes no terminating null, so the string is built from the range it filled.
  return error == std::errc{} ? std::string(text.data(), end) : std::string("?");
}

using Names = std::initializer_list<std::pair<GLenum, const char*>>;

// Pads to at least four digits and grows for larger values: 0xB71 gives "0x0B71". Even eight
// digits, the prefix and the null need only 11 of the 16 characters.
std::string Hex(GLenum value) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "0x%04X", value);
  return text.data();
}

// The first match wins, so two names with the same value cannot both be told apart in one list.
// That is why enumerants with clashing values get lists of their own below.
std::string Lookup(GLenum value, Names names) {
  for (const auto& [known, name] : names) {
    if (known == value) return name;
  }
  return Hex(value);
}

// Names for arguments that are enumerants; a value outside the list shows in hexadecimal.
std::string Enum(GLenum value) {
  // Small values are kept out of this list because they mean different things in different calls:
  // 0 is both GL_ZERO and GL_POINTS, 1 is both GL_ONE and GL_LINES. BlendFactor and Primitive name
  // those. A value not listed, such as GL_CLAMP_TO_EDGE, still logs distinctly, as "0x812F".
  return Lookup(value, {{GL_TEXTURE_2D, "GL_TEXTURE_2D"},
                        {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
                        {GL_LIGHTING, "GL_LIGHTING"},
                        {GL_LIGHT0, "GL_LIGHT0"},
                        {GL_LIGHT1, "GL_LIGHT1"},
                        {GL_BLEND, "GL_BLEND"},
                        {GL_CULL_FACE, "GL_CULL_FACE"},
                        {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"},
                        {GL_NORMALIZE, "GL_NORMALIZE"},
                        {GL_ALPHA_TEST, "GL_ALPHA_TEST"},
                        {GL_FOG, "GL_FOG"},
                        {GL_SMOOTH, "GL_SMOOTH"},
                        {GL_FLAT, "GL_FLAT"},
                        {GL_LESS, "GL_LESS"},
                        {GL_LEQUAL, "GL_LEQUAL"},
                        {GL_EQUAL, "GL_EQUAL"},
                        {GL_ALWAYS, "GL_ALWAYS"},
                        {GL_PERSPECTIVE_CORRECTION_HINT, "GL_PERSPECTIVE_CORRECTION_HINT"},
                        {GL_NICEST, "GL_NICEST"},
                        {GL_FASTEST, "GL_FASTEST"},
                        {GL_DONT_CARE, "GL_DONT_CARE"},
                        {GL_AMBIENT, "GL_AMBIENT"},
                        {GL_DIFFUSE, "GL_DIFFUSE"},
                        {GL_SPECULAR, "GL_SPECULAR"},
                        {GL_POSITION, "GL_POSITION"},
                        {GL_EMISSION, "GL_EMISSION"},
                        {GL_LIGHT_MODEL_AMBIENT, "GL_LIGHT_MODEL_AMBIENT"},
                        {GL_FRONT, "GL_FRONT"},
                        {GL_BACK, "GL_BACK"},
                        {GL_FRONT_AND_BACK, "GL_FRONT_AND_BACK"},
                        {GL_TEXTURE_MIN_FILTER, "GL_TEXTURE_MIN_FILTER"},
                        {GL_TEXTURE_MAG_FILTER, "GL_TEXTURE_MAG_FILTER"},
                        {GL_TEXTURE_WRAP_S, "GL_TEXTURE_WRAP_S"},
                        {GL_TEXTURE_WRAP_T, "GL_TEXTURE_WRAP_T"},
                        {GL_NEAREST, "GL_NEAREST"},
                        {GL_LINEAR, "GL_LINEAR"},
                        {GL_NEAREST_MIPMAP_NEAREST, "GL_NEAREST_MIPMAP_NEAREST"},
                        {GL_LINEAR_MIPMAP_NEAREST, "GL_LINEAR_MIPMAP_NEAREST"},
                        {GL_NEAREST_MIPMAP_LINEAR, "GL_NEAREST_MIPMAP_LINEAR"},
                        {GL_LINEAR_MIPMAP_LINEAR, "GL_LINEAR_MIPMAP_LINEAR"},
                        {GL_REPEAT, "GL_REPEAT"},
                        {GL_CLAMP, "GL_CLAMP"},
                        {GL_TEXTURE_ENV, "GL_TEXTURE_ENV"},
                        {GL_TEXTURE_ENV_MODE, "GL_TEXTURE_ENV_MODE"},
                        {GL_MODULATE, "GL_MODULATE"},
                        {GL_REPLACE, "GL_REPLACE"},
                        {GL_DECAL, "GL_DECAL"},
                        {GL_RGB, "GL_RGB"},
                        {GL_RGBA, "GL_RGBA"},
                        {GL_UNSIGNED_BYTE, "GL_UNSIGNED_BYTE"},
                        {GL_MODELVIEW, "GL_MODELVIEW"},
                        {GL_PROJECTION, "GL_PROJECTION"},
                        {GL_TEXTURE, "GL_TEXTURE"}});
}

// For the arguments of glBlendFunc only, where 0 and 1 are factors and not primitives.
std::string BlendFactor(GLenum value) {
  return Lookup(value, {{GL_ZERO, "GL_ZERO"},
                        {GL_ONE, "GL_ONE"},
                        {GL_SRC_ALPHA, "GL_SRC_ALPHA"},
                        {GL_ONE_MINUS_SRC_ALPHA, "GL_ONE_MINUS_SRC_ALPHA"},
                        {GL_DST_ALPHA, "GL_DST_ALPHA"},
                        {GL_SRC_COLOR, "GL_SRC_COLOR"},
                        {GL_DST_COLOR, "GL_DST_COLOR"}});
}

// For the argument of glBegin only: here 1 reads as GL_LINES, where BlendFactor would say GL_ONE.
std::string Primitive(GLenum value) {
  return Lookup(value, {{GL_POINTS, "GL_POINTS"},
                        {GL_LINES, "GL_LINES"},
                        {GL_TRIANGLES, "GL_TRIANGLES"},
                        {GL_TRIANGLE_STRIP, "GL_TRIANGLE_STRIP"},
                        {GL_TRIANGLE_FAN, "GL_TRIANGLE_FAN"},
                        {GL_QUADS, "GL_QUADS"},
                        {GL_QUAD_STRIP, "GL_QUAD_STRIP"},
                        {GL_POLYGON, "GL_POLYGON"}});
}

// Names come out in the order of the list, whatever order the caller combined them in: 0x4100
// gives "GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT".
std::string ClearMask(GLbitfield mask) {
  std::string text;
  // The first element spells out its pair type; the bare braces after it convert to that type and
  // could not be deduced on their own.
  for (const auto& [bit, name] : {std::pair{GLbitfield{GL_COLOR_BUFFER_BIT}, "GL_COLOR_BUFFER_BIT"},
                                  {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
                                  {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"},
                                  {GL_ACCUM_BUFFER_BIT, "GL_ACCUM_BUFFER_BIT"}}) {
    if ((mask & bit) == 0) continue;
    text += (text.empty() ? "" : " | ") + std::string(name);
    // Each named bit is removed, so what is left after the loop is exactly the bits without a
    // name.
    mask &= ~bit;
  }
  // Unknown bits follow the names, as in "GL_COLOR_BUFFER_BIT | 0x0001" for 0x4001. An empty mask
  // gives "0x0000", so the argument is not blank in the log.
  if (mask != 0 || text.empty()) text += (text.empty() ? "" : " | ") + Hex(mask);
  return text;
}

std::string Int(GLint value) { return std::to_string(value); }

// Floats pointed to, as [a, b, ...].
std::string Vector(std::span<const GLfloat> values) {
  std::string text = "[";
  // A size of 1 means only the opening bracket is there, so no comma goes before the first value:
  // 0, 0.5 and 1 give "[0, 0.5, 1]".
  for (const GLfloat value : values) text += (text.size() > 1 ? ", " : "") + Number(value);
  return text + "]";
}

// How many floats a light, material or light-model parameter takes.
std::size_t ParameterCount(GLenum pname) {
  // The GL calls take a bare pointer, so the parameter name alone says how many floats may be
  // read. A count that is too high would make Vector read past the caller's array, so a new case
  // must match what GL itself reads for that name.
  switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
    case GL_LIGHT_MODEL_AMBIENT:
      return 4;
    case GL_SPOT_DIRECTION:
    case GL_COLOR_INDEXES:
      return 3;
    // Covers single-valued parameters such as GL_SHININESS. An unknown name also reads just one
    // float, the least the caller must supply.
    default:
      return 1;
  }
}

// Says only whether data was given: an address would change from run to run and spoil comparisons
// between logs.
const char* Texels(const void* pixels) { return pixels != nullptr ? "texels" : "null"; }

// Joins the arguments into one line, "name(a, b)"; an empty list gives "name()".
void Log(const char* name, std::initializer_list<std::string> arguments) {
  // The wrappers build their argument strings before this test, so formatting, and reading through
  // parameter pointers, happens even when nothing is recorded.
  if (recording == nullptr) return;
  std::string line = std::string(name) + "(";
  bool first = true;
  for (const std::string& argument : arguments) {
    line += (first ? "" : ", ") + argument;
    first = false;
  }
  recording->push_back(line + ")");
}

}  // namespace

// Does not clear the vector, so new lines follow whatever it already holds. Null stops the
// recording.
void RecordInto(std::vector<std::string>* log) { recording = log; }

// Adds a line word for word among the GL calls, so a caller can mark a point in the sequence. It
// is dropped when nothing is recorded.
void Append(const std::string& line) {
  if (recording != nullptr) recording->push_back(line);
}

// Float and double stay separate overloads because widening changes the shortest text: 0.1f would
// log as "0.10000000149011612" after conversion to double.
std::string Number(float value) { return Shortest(value); }
std::string Number(double value) { return Shortest(value); }

}  // namespace testing_support::gl_call_log

using testing_support::gl_call_log::Number;
namespace gl_log = testing_support::gl_call_log;

// NOLINTBEGIN(bugprone-reserved-identifier): the names the linker's --wrap gives.
extern "C" {

// Texture objects.
void __real_glGenTextures(GLsizei n, GLuint* textures);
// C linkage keeps the symbol spelled exactly as the linker's --wrap expects, and a wrapper takes
// effect only if the link names its function in that option. Like the others here, it logs before
// forwarding, so the line is present even if the real call does not return. Only the count is
// logged, as the texture names do not exist until the real call has filled the array.
void __wrap_glGenTextures(GLsizei n, GLuint* textures) {
  gl_log::Log("glGenTextures", {gl_log::Int(n)});
  __real_glGenTextures(n, textures);
}
void __real_glDeleteTextures(GLsizei n, const GLuint* textures);
// Logs how many textures are deleted, not which ones.
void __wrap_glDeleteTextures(GLsizei n, const GLuint* textures) {
  gl_log::Log("glDeleteTextures", {gl_log::Int(n)});
  __real_glDeleteTextures(n, textures);
}
void __real_glBindTexture(GLenum target, GLuint texture);
void __wrap_glBindTexture(GLenum target, GLuint texture) {
  // The texture name is shown as a plain number; 0 is GL's default texture, so
  // "glBindTexture(GL_TEXTURE_2D, 0)" is an unbind.
  gl_log::Log("glBindTexture", {gl_log::Enum(target), std::to_string(texture)});
  __real_glBindTexture(target, texture);
}
void __real_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels);
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels) {
  // The internal format is logged as a number because GL also accepts the component counts 1 to 4
  // there. GL_RGB thus appears as 6407 in that place but by name as the pixel format.
  gl_log::Log("glTexImage2D",
              {gl_log::Enum(target), gl_log::Int(level), gl_log::Int(internalFormat),
               gl_log::Int(width), gl_log::Int(height), gl_log::Int(border), gl_log::Enum(format),
               gl_log::Enum(type), gl_log::Texels(pixels)});
  __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}
GLint __real_gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* data);
GLint __wrap_gluBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* data) {
  // One line stands for the whole mipmap chain. When GLU is a shared library, the texture uploads
  // it makes inside itself are not redirected to these wrappers.
  gl_log::Log("gluBuild2DMipmaps", {gl_log::Enum(target), gl_log::Int(internalFormat),
                                    gl_log::Int(width), gl_log::Int(height), gl_log::Enum(format),
                                    gl_log::Enum(type), gl_log::Texels(data)});
  // GLU's result goes back unchanged, zero for success or an error code, so the caller's own
  // failure handling still runs.
  return __real_gluBuild2DMipmaps(target, internalFormat, width, height, format, type, data);
}
void __real_glTexParameteri(GLenum target, GLenum pname, GLint param);
void __wrap_glTexParameteri(GLenum target, GLenum pname, GLint param) {
  // GL passes enumerants through the signed parameter here, hence the cast before the lookup:
  // 0x2601 logs as GL_LINEAR. A parameter that is a plain number shows in hexadecimal, 4 as
  // "0x0004".
  gl_log::Log("glTexParameteri", {gl_log::Enum(target), gl_log::Enum(pname),
                                  gl_log::Enum(static_cast<GLenum>(param))});
  __real_glTexParameteri(target, pname, param);
}
void __real_glTexParameterf(GLenum target, GLenum pname, GLfloat param);
void __wrap_glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
  // The value is logged as a number even when it is an enumerant: GL_LINEAR appears as 9729.
  // Switching a call between the integer and float forms therefore changes its value in the log as
  // well as its name.
  gl_log::Log("glTexParameterf", {gl_log::Enum(target), gl_log::Enum(pname), Number(param)});
  __real_glTexParameterf(target, pname, param);
}
void __real_glTexEnvi(GLenum target, GLenum pname, GLint param);
void __wrap_glTexEnvi(GLenum target, GLenum pname, GLint param) {
  gl_log::Log("glTexEnvi", {gl_log::Enum(target), gl_log::Enum(pname),
                            gl_log::Enum(static_cast<GLenum>(param))});
  __real_glTexEnvi(target, pname, param);
}

// Capabilities and fixed state.
void __real_glEnable(GLenum cap);
void __wrap_glEnable(GLenum cap) {
  // A capability missing from Enum's list stays recognisable by its value: GL_LIGHT2 logs as
  // "0x4002".
  gl_log::Log("glEnable", {gl_log::Enum(cap)});
  __real_glEnable(cap);
}
void __real_glDisable(GLenum cap);
void __wrap_glDisable(GLenum cap) {
  gl_log::Log("glDisable", {gl_log::Enum(cap)});
  __real_glDisable(cap);
}
void __real_glShadeModel(GLenum mode);
void __wrap_glShadeModel(GLenum mode) {
  gl_log::Log("glShadeModel", {gl_log::Enum(mode)});
  __real_glShadeModel(mode);
}
void __real_glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void __wrap_glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  // Logs the values as passed, before GL clamps them to the range 0 to 1.
  gl_log::Log("glClearColor", {Number(red), Number(green), Number(blue), Number(alpha)});
  __real_glClearColor(red, green, blue, alpha);
}
void __real_glClearDepth(GLclampd depth);
void __wrap_glClearDepth(GLclampd depth) {
  // The depth is a double, so this picks the double overload of Number; 1.0 logs as "1".
  gl_log::Log("glClearDepth", {Number(depth)});
  __real_glClearDepth(depth);
}
void __real_glDepthFunc(GLenum func);
void __wrap_glDepthFunc(GLenum func) {
  gl_log::Log("glDepthFunc", {gl_log::Enum(func)});
  __real_glDepthFunc(func);
}
void __real_glDepthMask(GLboolean flag);
void __wrap_glDepthMask(GLboolean flag) {
  // GLboolean is an unsigned char; going through Int prints it as the number 0 or 1, not as a
  // character.
  gl_log::Log("glDepthMask", {gl_log::Int(flag)});
  __real_glDepthMask(flag);
}
void __real_glCullFace(GLenum mode);
void __wrap_glCullFace(GLenum mode) {
  gl_log::Log("glCullFace", {gl_log::Enum(mode)});
  __real_glCullFace(mode);
}
void __real_glHint(GLenum target, GLenum mode);
void __wrap_glHint(GLenum target, GLenum mode) {
  gl_log::Log("glHint", {gl_log::Enum(target), gl_log::Enum(mode)});
  __real_glHint(target, mode);
}
void __real_glBlendFunc(GLenum sfactor, GLenum dfactor);
void __wrap_glBlendFunc(GLenum sfactor, GLenum dfactor) {
  // Uses the factor list, since Enum would show GL_ZERO and GL_ONE as "0x0000" and "0x0001".
  gl_log::Log("glBlendFunc", {gl_log::BlendFactor(sfactor), gl_log::BlendFactor(dfactor)});
  __real_glBlendFunc(sfactor, dfactor);
}

// Light, material and colour.
void __real_glLightfv(GLenum light, GLenum pname, const GLfloat* params);
void __wrap_glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  // `params` must hold as many floats as ParameterCount gives for `pname`. A GL_POSITION is logged
  // as passed, but GL transforms it by the modelview matrix current at this call, so the matrix
  // lines before it matter.
  gl_log::Log("glLightfv", {gl_log::Enum(light), gl_log::Enum(pname),
                            gl_log::Vector({params, gl_log::ParameterCount(pname)})});
  __real_glLightfv(light, pname, params);
}
void __real_glLightModelfv(GLenum pname, const GLfloat* params);
void __wrap_glLightModelfv(GLenum pname, const GLfloat* params) {
  // Four floats for GL_LIGHT_MODEL_AMBIENT and one for the other light-model parameters.
  gl_log::Log("glLightModelfv",
              {gl_log::Enum(pname), gl_log::Vector({params, gl_log::ParameterCount(pname)})});
  __real_glLightModelfv(pname, params);
}
void __real_glMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void __wrap_glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  // A shininess of 50 on the front logs as "glMaterialfv(GL_FRONT, 0x1601, [50])": its name is not
  // in Enum's list, and ParameterCount falls to its default of one float.
  gl_log::Log("glMaterialfv", {gl_log::Enum(face), gl_log::Enum(pname),
                               gl_log::Vector({params, gl_log::ParameterCount(pname)})});
  __real_glMaterialfv(face, pname, params);
}
void __real_glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void __wrap_glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  gl_log::Log("glColor3f", {Number(red), Number(green), Number(blue)});
  __real_glColor3f(red, green, blue);
}
void __real_glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void __wrap_glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  // Kept apart from glColor3f in the log, even for an alpha of 1 where GL ends up with the same
  // colour.
  gl_log::Log("glColor4f", {Number(red), Number(green), Number(blue), Number(alpha)});
  __real_glColor4f(red, green, blue, alpha);
}

// Frame, viewport and matrices.
void __real_glClear(GLbitfield mask);
void __wrap_glClear(GLbitfield mask) {
  // The mask is a set of bits, so it needs ClearMask; Enum matches whole values only.
  gl_log::Log("glClear", {gl_log::ClearMask(mask)});
  __real_glClear(mask);
}
void __real_glFlush();
void __wrap_glFlush() {
  gl_log::Log("glFlush", {});
  __real_glFlush();
}
void __real_glFinish();
void __wrap_glFinish() {
  gl_log::Log("glFinish", {});
  __real_glFinish();
}
void __real_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  gl_log::Log("glViewport",
              {gl_log::Int(x), gl_log::Int(y), gl_log::Int(width), gl_log::Int(height)});
  __real_glViewport(x, y, width, height);
}
void __real_glMatrixMode(GLenum mode);
void __wrap_glMatrixMode(GLenum mode) {
  // The matrix calls that follow act on the stack chosen here, so their lines can only be read
  // together with the latest of these.
  gl_log::Log("glMatrixMode", {gl_log::Enum(mode)});
  __real_glMatrixMode(mode);
}
void __real_glLoadIdentity();
void __wrap_glLoadIdentity() {
  gl_log::Log("glLoadIdentity", {});
  __real_glLoadIdentity();
}
void __real_glPushMatrix();
void __wrap_glPushMatrix() {
  gl_log::Log("glPushMatrix", {});
  __real_glPushMatrix();
}
void __real_glPopMatrix();
void __wrap_glPopMatrix() {
  gl_log::Log("glPopMatrix", {});
  __real_glPopMatrix();
}
void __real_glMultMatrixf(const GLfloat* m);
void __wrap_glMultMatrixf(const GLfloat* m) {
  // GL reads 16 floats in column-major order, so a translation shows as the 13th to 15th values.
  gl_log::Log("glMultMatrixf", {gl_log::Vector({m, 16})});
  __real_glMultMatrixf(m);
}
void __real_glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  gl_log::Log("glTranslatef", {Number(x), Number(y), Number(z)});
  __real_glTranslatef(x, y, z);
}
void __real_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void __wrap_glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  // The angle comes first and is in degrees; the axis is logged as given, before GL normalises it.
  gl_log::Log("glRotatef", {Number(angle), Number(x), Number(y), Number(z)});
  __real_glRotatef(angle, x, y, z);
}
void __real_glScalef(GLfloat x, GLfloat y, GLfloat z);
void __wrap_glScalef(GLfloat x, GLfloat y, GLfloat z) {
  gl_log::Log("glScalef", {Number(x), Number(y), Number(z)});
  __real_glScalef(x, y, z);
}
void __real_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void __wrap_gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  // All four are doubles. An aspect of 4.0 / 3 logs as "1.3333333333333333", but one computed in
  // float and then widened logs as "1.3333333730697632".
  gl_log::Log("gluPerspective", {Number(fovy), Number(aspect), Number(zNear), Number(zFar)});
  __real_gluPerspective(fovy, aspect, zNear, zFar);
}

// Immediate mode.
void __real_glBegin(GLenum mode);
void __wrap_glBegin(GLenum mode) {
  // GL allows very few calls between glBegin and glEnd, and not even glGetError. The wrappers only
  // build strings around the real call, so logging does not disturb an open primitive; a new one
  // must not query GL either.
  gl_log::Log("glBegin", {gl_log::Primitive(mode)});
  __real_glBegin(mode);
}
void __real_glEnd();
void __wrap_glEnd() {
  gl_log::Log("glEnd", {});
  __real_glEnd();
}
void __real_glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void __wrap_glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  // A negative zero keeps its sign: -0.0f logs as "-0" and does not match an expected "0".
  gl_log::Log("glNormal3f", {Number(x), Number(y), Number(z)});
  __real_glNormal3f(x, y, z);
}
void __real_glTexCoord2f(GLfloat s, GLfloat t);
void __wrap_glTexCoord2f(GLfloat s, GLfloat t) {
  // Sets the coordinate for the vertices that follow, so its line has to come before the
  // glVertex3f it belongs to.
  gl_log::Log("glTexCoord2f", {Number(s), Number(t)});
  __real_glTexCoord2f(s, t);
}
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  // GL takes the current normal, colour and texture coordinate at this call, so the nearest
  // earlier line of each kind tells what the vertex received.
  gl_log::Log("glVertex3f", {Number(x), Number(y), Number(z)});
  __real_glVertex3f(x, y, z);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier)
