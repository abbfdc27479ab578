"""The display's own colour profile, as a desktop's colour manager publishes it on X11 (the root
window's _ICC_PROFILE property): a picture the user chooses is shown in the display's colours, the
bundled texture1.bmp exactly as it is, and a profile that cannot be trusted is no profile. The
display's profile here is sRGB with red and green swapped, so that following it is unmistakable."""
import subprocess

import pytest
from Xlib import Xatom

from harness.pictures import (BLUE, GREEN, RED, WHITE, WIDE_QUARTERS_FACE, YELLOW,
                              bundled_picture_faults, quarters, upright_face_faults)
from harness.scene import CENTRE
from test_drop import drop, shown, wide_picture  # noqa: F401 (shown is a fixture)
from test_named_picture import MAKE_TEST_PICTURE, start_with

# WIDE_QUARTERS_FACE on that display: red and green trade places, blue, yellow and white stay.
SWAPPED_QUARTERS_FACE = [("green where red was", (64, 96), GREEN),
                         ("red where green was", (192, 96), RED),
                         ("blue bottom-left", (64, 160), BLUE),
                         ("yellow bottom-right", (192, 160), YELLOW),
                         ("white above", (128, 32), WHITE), ("white below", (128, 224), WHITE)]


def swapped_profile(tmp_path):
    path = tmp_path / "swapped.icc"
    subprocess.run([MAKE_TEST_PICTURE, "swapped-display-profile", str(path)], check=True)
    return path.read_bytes()


def publish(desktop, profile):
    """Sets the root window's _ICC_PROFILE, as a colour manager does for the first monitor."""
    screen = desktop.screen
    screen.root.change_property(screen.atom("_ICC_PROFILE"), Xatom.CARDINAL, 8, profile)
    screen.display.sync()


@pytest.fixture
def swapped_display(desktop, tmp_path):
    publish(desktop, swapped_profile(tmp_path))
    return desktop


# case: the profile published (from the swapped one), and what the named picture must show.
PROFILES = {
    "swapped": (lambda icc: icc, SWAPPED_QUARTERS_FACE),
    "cut_short": (lambda icc: icc[:200], WIDE_QUARTERS_FACE),
    "not_a_profile": (lambda icc: bytes(len(icc)), WIDE_QUARTERS_FACE),
}


@pytest.mark.parametrize("case", PROFILES)
def test_a_named_picture_is_shown_in_the_displays_colours(desktop, tmp_path, case):
    make_profile, face = PROFILES[case]
    publish(desktop, make_profile(swapped_profile(tmp_path)))
    viewer = start_with(desktop, tmp_path, "picture.png",
                        lambda path: quarters(800, 400).save(path, "PNG"))
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "the first frames")
    shot = desktop.wait_for_shot(case, lambda s: not upright_face_faults(s, face, CENTRE),
                                 "the picture in the display's colours")
    assert upright_face_faults(shot, face, CENTRE) == []
    assert viewer.said() == [], "a display profile, good or bad, needs no word"
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0


def test_the_bundled_picture_stays_as_it_is_and_a_dropped_one_follows_the_display(
        swapped_display, shown, tmp_path):
    viewer, _, run, source = shown
    shot = run.settled("bundled")
    assert bundled_picture_faults(shot, run.layout.centre) == [], "texture1.bmp was converted"
    drop(source, wide_picture(tmp_path / "pictures", "picture.png"))
    shot = run.wait_for("dropped", lambda s: not upright_face_faults(s, SWAPPED_QUARTERS_FACE,
                                                                      run.layout.centre),
                        "the dropped picture in the display's colours")
    assert upright_face_faults(shot, SWAPPED_QUARTERS_FACE, run.layout.centre) == []
    assert viewer.said() == []
