// The window's icon on Windows: none carried, as SDL gives the window the executable's first icon
// resource; see window_icon.h.
#include "desktop/window_icon.h"

namespace icon {

WindowIcon TheWindowIcon() { return {}; }

}  // namespace icon
