// The bindings' table (bindings.h) with its words alone: every row as Bindings() has it, but
// with no handler, so that a program that only writes the words (desktop/write_controls.cpp)
// links none of the scene's OpenGL and builds on any machine, the build machine of a cross-build
// among them.
#pragma once

#include <span>

#include "scene/bindings.h"

namespace scene {

// Every row in the table's order, each with a null `act` (its `effect` kept).
std::span<const Binding> BindingWords();

}  // namespace scene
