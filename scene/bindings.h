// The controls' one table: each key and pointer gesture, the words a person reads for it, what it
// does, and the handler the program runs for it. The controls dispatch through it, --help is
// written from it, and so are the manual page, the metainfo and the README's controls table
// (desktop/write_controls.cpp); the page's buttons are tested against it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "scene/scene_state.h"

namespace scene {

enum class Input {
  Key,           // the virtual key in `key`
  LeftDrag,      // moving the pointer with the left button held
  LeftDouble,    // a double click with the left button
  WheelAway,     // a notch of the wheel away from the user
  WheelTowards,  // a notch towards the user
  OneFinger,     // one finger moving on the page's canvas
  FingersApart,  // two fingers moving apart on the page's canvas
  FingersTogether,
  Drop,        // a picture file dropped on the window
  RightClick,  // a press of the right button on the window
  FullScreen,  // the page's Full screen button
};

// Where a binding works: the desktop viewer and the page, the page alone, or the desktop alone.
enum class Where { Everywhere, Page, Desktop };

// What the caller has to do after a binding's handler: the scene cannot close the window itself.
enum class KeyEffect { None, Close };

struct Binding {
  Input input;
  std::uint16_t key;        // Input::Key: the virtual key; 0 otherwise
  std::string_view said;    // the input as a person reads it: "F1", "Page Up"
  std::string_view does;    // what it does, a phrase that follows the input: "closes the viewer"
  std::string_view more;    // details for the manual page and the README, or empty
  std::string_view button;  // the page's button that does the same, or empty
  Where where;
  // Run once for each press or notch; null where the form's own handler acts (the drag's
  // CubeDrag, the drop's FormDropFile, the chooser's ChoosePicture) or the page turns the gesture
  // into another row's input.
  void (*act)(SceneState&);
  KeyEffect effect;
};

// Every binding, keys first, in the order the texts list them.
std::span<const Binding> Bindings();

// A row's handler and effect alone: what the program dispatches through, worked out from the
// table when it is compiled, so that a build which shows none of the words carries none.
struct Handler {
  void (*act)(SceneState&);
  KeyEffect effect;
};

// The handler of `key`'s row, or null when the key has none.
const Handler* KeyHandler(std::uint16_t key);

// The handler of a gesture's one row (not Input::Key).
const Handler& GestureHandler(Input input);

}  // namespace scene
