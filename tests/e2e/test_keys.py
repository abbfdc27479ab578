"""The real viewer driven with real key presses (XTEST) on a bare X server: each key's effect on
the picture, checked where it shows (the table of harness/effects.py, shared with the other
desktops' tests), with frames counted as the server sees them drawn."""
import pytest

from harness.effects import KEY_CASES, KEYS
from harness.expected import CUBE
from harness.pictures import brightness, bundled_picture_faults, extent
from harness.scene import CENTRE


@pytest.mark.parametrize("check", [case[1] for case in KEY_CASES], ids=[case[0] for case in KEY_CASES])
def test_each_key_does_what_it_should_to_the_picture(running, check):
    check(running[2])


def test_the_cube_stands_still_until_a_key_turns_it(running):
    _, _, run = running
    first = run.shot("still-a")
    run.frames.wait_frames(30, "frames")
    second = run.shot("still-b")
    assert first.image.tobytes() == second.image.tobytes(), f"the cube moves before any key ({second})"


def test_the_picture_stands_still_while_another_window_has_the_focus(desktop, running):
    _, window, run = running
    run.press(*["Right"] * 5)
    run.frames.wait_frames(20, "frames spinning")
    other, box = desktop.start_other_program()
    desktop.screen.focus(box)
    run.frames.wait_still(what="the frames to stop without the focus")
    before = run.shot("unfocused-a")
    assert run.frames.frames_over(1) == 0
    assert run.shot("unfocused-b").image.tobytes() == before.image.tobytes()
    other.stop()
    desktop.screen.focus(window)
    run.frames.wait_frames(20, "frames with the focus back")
    after = run.shot("refocused")
    assert after.image.tobytes() != before.image.tobytes(), \
        f"the cube did not go on turning with the focus back ({after})"


def test_page_up_and_down_move_the_cube_nearer_and_farther(running):
    _, _, run = running
    row = run.layout.marker[1]
    start = extent(run.settled("start-distance").image, row)
    # 50 presses of Page Down put the front face at depth 5 instead of 4, a fifth smaller.
    depth = CUBE["startDistance"] - CUBE["halfSide"]
    ratio = depth / (depth + 50 * KEYS["distanceStep"])
    run.press(*["Next"] * 50, delay=0.002)
    run.frames.wait_frames(5, "frames after Page Down")
    farther = extent(run.settled("farther").image, row)
    width, width_farther = start[1] - start[0], farther[1] - farther[0]
    assert width_farther == pytest.approx(width * ratio, abs=4), (start, farther)

    # 250 presses of Page Up: at distance 1 the near plane cuts the cube and faces fill the window.
    run.press(*["Prior"] * 250, delay=0.002)
    run.frames.wait_frames(5, "frames after Page Up")
    inside = run.settled("inside")
    assert brightness(inside.at(*run.layout.corner)) > 0, f"the near plane did not cut the cube ({inside})"
    # 100 more: the cube is behind the eye.
    run.press(*["Prior"] * 100, delay=0.002)
    run.frames.wait_frames(5, "frames after more Page Up")
    behind = run.settled("behind")
    assert behind.image.getbbox() is None, f"something still shows with the cube behind the eye ({behind})"
    # And back: 300 presses of Page Down, the start picture again.
    run.press(*["Next"] * 300, delay=0.002)
    run.frames.wait_frames(5, "frames after Page Down")
    back = run.desktop.shot("back")
    assert bundled_picture_faults(back, CENTRE) == []


@pytest.mark.parametrize("keys", [("Escape",), ("F4", "Alt_L")], ids=["escape", "alt-f4"])
def test_escape_and_alt_f4_end_the_viewer_with_status_0(desktop, running, keys):
    viewer, _, _ = running
    key, *modifiers = keys
    desktop.screen.key(key, modifiers=modifiers)
    assert viewer.wait_exit() == 0
