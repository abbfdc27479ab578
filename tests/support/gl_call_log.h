// Records the OpenGL and GLU calls that change state, on their way to the real library: the GL
// test binary is linked with --wrap for each of them (tests/CMakeLists.txt), so the viewer's own
// code calls them exactly as it always does. Queries (glGet*, glIsEnabled) are not recorded.
#pragma once

#include <string>
#include <vector>

namespace testing_support::gl_call_log {

// Appends every wrapped call to `log` from now on, as one line such as
// "glEnable(GL_DEPTH_TEST)" or "glClearColor(0, 0, 0, 0.5)"; nullptr stops recording.
void RecordInto(std::vector<std::string>* log);

// Appends `line` if recording: lets a fake window system put its calls in the same order.
void Append(const std::string& line);

// The shortest text that reads back as the same value, as the log writes arguments.
std::string Number(float value);
std::string Number(double value);

}  // namespace testing_support::gl_call_log
