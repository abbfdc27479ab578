"""The real viewer on a bare X server: where its window opens, what it draws, when it draws and
when it sleeps, how it ends."""
import os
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
