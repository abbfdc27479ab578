// The cube's module-level distance; see scene_state.h.
#include "scene/scene_state.h"

float zOffset = kInitialZOffset;
