// The table's words; see binding_words.h. The copy is made when the file is compiled: the table
// itself, whose rows name the handlers, is not in the program.
#include "scene/binding_words.h"

#include <span>

#include "scene/bindings_table.h"

namespace scene {

namespace {

constexpr auto kWords = [] {
  auto rows = table::kBindings;
  for (Binding& row : rows) row.act = nullptr;
  return rows;
}();

}  // namespace

std::span<const Binding> BindingWords() { return kWords; }

}  // namespace scene
