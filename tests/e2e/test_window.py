"""The real viewer on a bare X server: where its window opens, what it draws, when it draws and
when it sleeps, how it ends."""
import os
import shutil
import subprocess

import pytest

from harness import placement
from harness.pictures import BLACK, YELLOW, bundled_picture_faults, close_to
from harness.effects import activity_over
from harness.scene import CENTRE, CORNER, MARKER
from harness.viewer import TEXCUBE, make_folder


def test_opens_at_its_stored_place_draws_the_cube_and_ends_on_a_close_request(desktop):
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    assert desktop.screen.geometry(window) == (placement.LEFT, placement.TOP, placement.WIDTH,
                                               placement.HEIGHT)
    frames = desktop.frames(window)
    frames.wait_frames(10, "frames while it has the focus")
    shot = desktop.wait_for_shot("focused", lambda s: close_to(s.at(*MARKER), YELLOW),
                                 "the yellow marker on the front face")
    assert bundled_picture_faults(shot, CENTRE) == []
    assert shot.at(*CORNER) == BLACK, f"the corner is not the black clear colour ({shot})"

    desktop.screen.close_request(window)
    assert viewer.wait_exit() == 0
    assert viewer.said() == []


def test_without_a_window_system_says_so_and_ends_with_status_1(tmp_path):
    folder = make_folder(str(tmp_path), "run")
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    result = subprocess.run([TEXCUBE], cwd=folder, env=env, capture_output=True, text=True,
                            timeout=20)
    assert result.returncode == 1
    lines = result.stderr.splitlines()
    assert len(lines) == 1 and lines[0].startswith("texcube: cannot open a display"), lines


@pytest.mark.parametrize("state", ["unfocused", "minimised"])
def test_draws_nothing_and_sleeps_while_not_the_active_window(desktop, state):
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    frames = desktop.frames(window)
    frames.wait_frames(10, "frames with the focus")

    other = None
    if state == "unfocused":
        other, box = desktop.start_other_program()
        desktop.screen.focus(box)
    else:
        desktop.screen.hide_as_minimised(window)
    frames.wait_still(what=f"the frames to stop once {state}")
    drawn, cpu = activity_over(viewer.process, frames, 3)
    assert drawn == 0, f"{drawn} frames drawn in 3 s while {state}"
    assert cpu <= 0.03, f"{cpu:.2f} s of CPU in 3 s while {state} (the loop should sleep)"

    if other is not None:
        other.stop()
        desktop.screen.focus(window)
    else:
        desktop.screen.show_restored(window)
    frames.wait_frames(10, f"frames once no longer {state}")

    desktop.screen.close_request(window)
    assert viewer.wait_exit() == 0
    assert viewer.said() == []


# The program's icon at telling places, in fractions of its side: the cube seen from above a
# corner, the picture's top-left corner at the hexagon's upper-left vertex. The top face is lit
# fully, the left at 0.8, the right at 0.62 (of each colour the picture has there).
ICON_SIDE = 128
ICON_PIXELS = [
    ("the clear ground at the corner", (0.02, 0.02), None),
    ("the top face's yellow marker", (0.19, 0.26), (255, 255, 0)),
    ("the top face's blue bar, at the far right", (0.57, 0.10), (0, 0, 255)),
    ("the left face's magenta block, at the bottom", (0.45, 0.89), (204, 0, 204)),
    ("the right face's yellow marker, in the shade", (0.55, 0.53), (158, 158, 0)),
]


def icon_faults(cardinals):
    """What is wrong with a _NET_WM_ICON (width, height, then ARGB a pixel, rows top-down)."""
    if not cardinals or cardinals[:2] != [ICON_SIDE, ICON_SIDE]:
        return [f"not a {ICON_SIDE}x{ICON_SIDE} icon: {cardinals[:2] if cardinals else None}"]
    if len(cardinals) != 2 + ICON_SIDE * ICON_SIDE:
        return [f"{len(cardinals) - 2} pixels, not {ICON_SIDE * ICON_SIDE}"]
    faults = []
    for name, (fx, fy), rgb in ICON_PIXELS:
        argb = cardinals[2 + int(fy * ICON_SIDE) * ICON_SIDE + int(fx * ICON_SIDE)] & 0xFFFFFFFF
        alpha, seen = argb >> 24, ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255)
        if rgb is None and alpha != 0:
            faults.append(f"{name}: alpha {alpha}, not clear")
        elif rgb is not None and (alpha != 255 or not close_to(seen, rgb, 3)):
            faults.append(f"{name}: {seen} alpha {alpha}, not {rgb} opaque")
    return faults


def test_the_window_names_its_menu_entry_and_wears_its_icon(desktop, tmp_path):
    """Started under another file name, so that SDL's own guess (the executable's name) would
    show: WM_CLASS is still the application ID in both halves, which the menu entry's
    StartupWMClass names, and _NET_WM_ICON is the menu's icon."""
    renamed = str(tmp_path / "viewer-copy")
    shutil.copy(TEXCUBE, renamed)
    viewer = desktop.start_viewer(program=renamed)
    window = desktop.viewer_window(viewer)
    assert desktop.screen.wm_class(window) == ("texcube", "texcube")
    assert icon_faults(desktop.screen.property_cardinals(window, "_NET_WM_ICON")) == []
    desktop.screen.close_request(window)
    assert viewer.wait_exit() == 0
    assert viewer.said() == []
