// Systems with one window system: SDL's own choice of video driver is the right one.
#include "sdl/video_driver.h"

namespace platform::sdl {

DriverChoice ChooseVideoDriverForThisSystem() { return {}; }

}  // namespace platform::sdl
