// The dispatch through the bindings' table (bindings_table.h); see bindings.h.
#include "scene/bindings.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "scene/bindings_table.h"

namespace scene {

namespace {

using table::kBindings;
using table::kNoKey;

// Each key and each gesture has one row, so that a lookup cannot pick the wrong one.
constexpr bool EachInputOnce() {
  for (auto a = kBindings.begin(); a != kBindings.end(); ++a) {
    for (auto b = a + 1; b != kBindings.end(); ++b) {
      if (a->input == b->input && a->key == b->key) return false;
    }
  }
  return true;
}
static_assert(EachInputOnce(), "a key or a gesture has two rows");

// The handlers, row for row, without the words.
struct HandlerRow {
  Input input;
  std::uint16_t key;
  Handler handler;
};
constexpr auto kHandlers = [] {
  std::array<HandlerRow, kBindings.size()> rows{};
  for (std::size_t i = 0; i < kBindings.size(); ++i) {
    const Binding& row = kBindings[i];
    rows[i] = {row.input, row.key, {row.act, row.effect}};
  }
  return rows;
}();

const HandlerRow* Find(Input input, std::uint16_t key) {
  const auto* found = std::find_if(kHandlers.begin(), kHandlers.end(), [&](const HandlerRow& row) {
    return row.input == input && row.key == key;
  });
  return found == kHandlers.end() ? nullptr : found;
}

}  // namespace

std::span<const Binding> Bindings() { return kBindings; }

const Handler* KeyHandler(std::uint16_t key) {
  const HandlerRow* row = Find(Input::Key, key);
  return row == nullptr ? nullptr : &row->handler;
}

const Handler& GestureHandler(Input input) {
  const HandlerRow* row = Find(input, kNoKey);
  assert(row != nullptr && input != Input::Key && "every gesture has a row");
  return row->handler;
}

}  // namespace scene
