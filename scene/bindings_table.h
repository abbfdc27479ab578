// The bindings' table itself (bindings.h), read by two files: bindings.cpp, which dispatches
// through its handlers, and binding_words.cpp, which gives its words alone to the build-time
// tools, so that they link none of the handlers' OpenGL. A row's words are what every text says
// about it, so a number written in them is held to the constant it names.
#pragma once

#include <array>
#include <cstdint>

#include "scene/bindings.h"
#include "scene/controls.h"
#include "scene/pointer.h"

namespace scene::table {

static_assert(kDistanceStep == 0.02f, "Page Up and Page Down say 0.02 units a press");
static_assert(kSpinStep == 0.01f, "the arrows say 0.01 degrees a frame");
static_assert(kDegreesPerPixel == 0.5f, "a drag says half a degree a pixel");

inline constexpr std::uint16_t kNoKey = 0;
inline constexpr KeyEffect kNone = KeyEffect::None;

inline constexpr std::array kBindings{
    Binding{Input::Key, keys::vk::Escape, "Escape", "closes the viewer",
            "so do the close box and Alt+F4", "End", Where::Everywhere, nullptr, KeyEffect::Close},
    Binding{Input::Key, keys::vk::F1, "F1", "switches lighting on or off",
            "one white light, behind the eye", "Light", Where::Everywhere, actions::ToggleLighting,
            kNone},
    Binding{Input::Key, keys::vk::F2, "F2", "picks the next texture filter",
            "nearest, linear, mipmapped, then nearest again", "Filter", Where::Everywhere,
            actions::NextFilter, kNone},
    Binding{Input::Key, keys::vk::F3, "F3", "switches blending on or off",
            "the cube turns translucent; depth testing is off while blending is on", "Blend",
            Where::Everywhere, actions::ToggleBlending, kNone},
    Binding{Input::Key, keys::vk::Prior, "Page Up", "moves the cube nearer",
            "0.02 units a press, without limit", "Nearer", Where::Everywhere, actions::MoveNearer,
            kNone},
    Binding{Input::Key, keys::vk::Next, "Page Down", "moves the cube farther",
            "0.02 units a press, without limit", "Farther", Where::Everywhere, actions::MoveFarther,
            kNone},
    Binding{Input::Key, keys::vk::Up, "Up arrow",
            "takes 0.01 degrees a frame from the spin about the x axis", "", "Spin up",
            Where::Everywhere, actions::SpinLessAboutX, kNone},
    Binding{Input::Key, keys::vk::Down, "Down arrow",
            "adds 0.01 degrees a frame to the spin about the x axis", "", "Spin down",
            Where::Everywhere, actions::SpinMoreAboutX, kNone},
    Binding{Input::Key, keys::vk::Left, "Left arrow",
            "takes 0.01 degrees a frame from the spin about the y axis", "", "Spin left",
            Where::Everywhere, actions::SpinLessAboutY, kNone},
    Binding{Input::Key, keys::vk::Right, "Right arrow",
            "adds 0.01 degrees a frame to the spin about the y axis", "", "Spin right",
            Where::Everywhere, actions::SpinMoreAboutY, kNone},
    // CubeDrag turns the cube by the motion; the page's buttons and the spin stay the keys'.
    Binding{Input::LeftDrag, kNoKey, "dragging with the left button",
            "turns the cube, half a degree a pixel",
            "across about the y axis, up and down about the x axis, so that the near face "
            "follows the pointer; the click that makes the window active starts no drag",
            "", Where::Everywhere, nullptr, kNone},
    // FormDblClick asks the platform; the page has a Full screen button of its own.
    Binding{Input::LeftDouble, kNoKey, "double click with the left button",
            "switches full screen on or off",
            "back from full screen, the window has its place and size again; the cube turns no "
            "more than for one click",
            "", Where::Desktop, nullptr, kNone},
    Binding{Input::WheelAway, kNoKey, "each notch of the wheel away from you",
            "moves the cube nearer, as Page Up", "", "", Where::Everywhere, actions::MoveNearer,
            kNone},
    Binding{Input::WheelTowards, kNoKey, "each notch of the wheel towards you",
            "moves the cube farther, as Page Down", "", "", Where::Everywhere, actions::MoveFarther,
            kNone},
    // The page's touch gestures arrive as a drag and as wheel notches (web_pointer.h).
    Binding{Input::OneFinger, kNoKey, "one finger moving", "turns the cube, as a drag", "", "",
            Where::Page, nullptr, kNone},
    Binding{Input::FingersApart, kNoKey, "two fingers moving apart",
            "moves the cube nearer, as the wheel away", "", "", Where::Page, nullptr, kNone},
    Binding{Input::FingersTogether, kNoKey, "two fingers moving together",
            "moves the cube farther, as the wheel towards", "", "", Where::Page, nullptr, kNone},
    // FormDropFile shows the picture, as the page's chooser does.
    Binding{Input::Drop, kNoKey, "a picture dropped on the window",
            "replaces the picture on the cube",
            "whole and upright on the front face; taken while another window has the focus too",
            "Choose a picture…", Where::Everywhere, nullptr, kNone},
    // ChoosePicture opens the system's chooser; the page's is its button, the drop's row above.
    Binding{Input::RightClick, kNoKey, "a click of the right button",
            "opens a file chooser for the picture on the cube",
            "the system's own, showing the kinds of picture read; the picture chosen is shown as a "
            "dropped one is, and cancelling changes nothing; texcube --choose opens it at start",
            "", Where::Everywhere, nullptr, kNone},
    // The page shows its stage on the whole screen itself (page.js); the program sees a resize.
    Binding{Input::FullScreen, kNoKey, "the Full screen button", "fills the screen with the cube",
            "until the browser is told to leave full screen", "Full screen", Where::Page, nullptr,
            kNone},
};

}  // namespace scene::table
