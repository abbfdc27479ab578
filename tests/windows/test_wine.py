"""The Windows build of the viewer (texcube.exe) under Wine, driven from the Linux side like a user
on the display the whole Wine session shares (script/windows starts it and runs these): its frame
stands at the stored place with the client area inside the borders Windows' own metrics give
(frame_borders.exe is the yardstick); it shows the bundled picture the right way round; each key
does to the picture what it does on Linux (the shared table of harness/effects.py); Escape, Alt+F4
(Alt pressed before the viewer had the focus too) and the close box of the frame Wine draws end it
with status 0; without the picture, one message, then a white cube; a picture named on the command
line (JPEG, PNG, WebP and GIF, each through its reference library), and one dropped on the frame
by a real X drag and drop (which Wine hands the program as WM_DROPFILES), whole and upright,
whatever letters its name has; --help and --version on standard output. Frames are counted on
the OpenGL client window, the child of the frame."""
import os
import shutil

import pytest

from harness import placement, wine as wine_harness
from harness.expected import said_at_startup
from harness.effects import KEY_CASES
from harness.pictures import (BLACK, WHITE, WIDE_QUARTERS_FACE, YELLOW, bundled_picture_faults,
                              quarters, upright_face_faults)
from harness.processes import Tethered
from harness.viewer import TEXCUBE, TEXTURE
from harness.waiting import Timeout, wait_until
from harness.xdnd import XdndSource

VERSION = os.environ.get("VERSION")

# Without texture1.bmp: why, then the message the user answers, each once.
MISSING_PICTURE = said_at_startup("NoTexture")


@pytest.fixture
def running(wine):
    """The viewer with the bundled picture, focused, the picture's yellow marker on the front face."""
    viewer = wine.start_viewer()
    frame, run = wine.drawing(viewer)
    run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the textured cube")
    yield viewer, frame, run
    if viewer.running():
        wine.screen.close_request(frame)
        assert viewer.wait_exit(15) == 0
    assert viewer.said() == []


def test_the_frame_stands_at_the_stored_place_with_the_client_area_inside_its_borders(wine, running):
    """The frame came to the stored place (`running` waited for that); it stays there while the
    viewer draws, and the client area is what the system's borders leave inside it."""
    _, frame, run = running
    run.frames.wait_frames(10, "frames at the stored place")
    assert wine.screen.geometry(frame) == wine_harness.STORED, "the frame moved once the viewer drew"
    left, top, right, bottom = wine.frame_borders()
    assert top > bottom, f"no caption in the borders {left, top, right, bottom}"
    inside = (placement.LEFT + left, placement.TOP + top, placement.WIDTH - left - right,
              placement.HEIGHT - top - bottom)
    assert run.layout.area == inside, \
        f"the client area is {run.layout.area}, not the frame less the borders {left, top, right, bottom}"


def test_the_bundled_picture_shows_the_right_way_round(running):
    _, _, run = running
    shot = run.shot("picture")
    assert bundled_picture_faults(shot, run.layout.centre, run.layout.height) == []


@pytest.mark.parametrize("check", [case[1] for case in KEY_CASES], ids=[case[0] for case in KEY_CASES])
def test_each_key_does_what_it_does_on_linux(running, check):
    _, _, run = running
    check(run)


def _escape(wine, frame, run):
    wine.screen.key("Escape")


def _alt_f4(wine, frame, run):
    wine.screen.key("F4", modifiers=["Alt_L"])


def _alt_held_first(wine, frame, run):
    """Alt goes down while another program has the focus; F4 once the viewer has it: the system's
    rule closes the window, not SDL's (which wants to have seen Alt go down). The user brings the
    viewer back with a click on its picture, as on Windows: with no window manager, Wine makes a
    window active on a click, not on the X focus alone."""
    _, box = wine.start_other_program()
    wine.screen.focus(box)
    run.frames.wait_still(what="the frames to stop with another program focused")
    with wine.screen.held("Alt_L"):
        x, y, width, height = run.layout.area
        wine.screen.click(x + width // 2, y + height // 2)
        run.frames.wait_frames(10, "frames once the click has made the viewer active again")
        wait_until(lambda: wine.screen.focused() == frame, "Wine to give its frame the X focus", 10)
        wine.screen.key("F4")


def _close_button(wine, frame, run):
    """A click on the close box at the right end of the caption Wine draws: a square as high as
    the caption, inside the frame's border."""
    left, top, right, bottom = wine.frame_borders()
    caption = top - bottom
    x, y, width, _ = wine.screen.geometry(frame)
    wine.shot("caption", (x, y, width, top))
    wine.screen.click(x + width - right - caption // 2, y + bottom + caption // 2)


@pytest.mark.parametrize("close", [_escape, _alt_f4, _alt_held_first, _close_button],
                         ids=["escape", "alt_f4", "alt_held_first", "close_button"])
def test_each_way_of_closing_ends_it_with_status_0(wine, running, close):
    viewer, frame, run = running
    close(wine, frame, run)
    assert viewer.wait_exit(15) == 0
    assert viewer.said() == []


def test_without_the_picture_one_message_then_a_white_cube(wine):
    viewer = wine.start_viewer(texture=None)
    wine.answer_message("texcube")
    frame, run = wine.drawing(viewer)
    white = run.wait_for("white-cube", lambda s: s.at(*run.layout.centre) == WHITE, "the white cube")
    assert white.at(*run.layout.corner) == BLACK, f"the clear colour is not black ({white})"
    assert viewer.said() == MISSING_PICTURE
    wine.screen.key("Escape")
    assert viewer.wait_exit(15) == 0


def picture_faults(run, shot, tolerance=8):
    """Where the front face does not show quarters(800, 400) whole and upright."""
    return upright_face_faults(shot, WIDE_QUARTERS_FACE, run.layout.centre, tolerance,
                               height=run.layout.height)


# The formats the Windows build reads through their reference libraries, each as Pillow writes it:
# the file's name, Pillow's format, its options and the lossy formats' tolerance. A name outside
# ASCII reaches the program only if it reads the system's UTF-16 command line (the ANSI code page
# has no "日") and opens the file by its UTF-16 name.
NAMED_PICTURES = {
    "png": ("picture.png", "PNG", {}, 8),
    "jpeg": ("photo.jpg", "JPEG", {"quality": 95}, 24),
    "webp": ("picture.webp", "WEBP", {"quality": 90}, 24),
    "gif": ("picture.gif", "GIF", {}, 8),
    "non_ascii": ("bild-ä-日本.png", "PNG", {}, 8),
}


@pytest.mark.parametrize("case", NAMED_PICTURES)
def test_a_named_picture_shows_whole_and_upright(wine, tmp_path, case):
    name, kind, options, tolerance = NAMED_PICTURES[case]
    folder = tmp_path / "run"
    folder.mkdir()
    shutil.copy(TEXTURE, folder / "texture1.bmp")
    picture = quarters(800, 400)
    (picture.quantize(4) if kind == "GIF" else picture).save(folder / name, kind, **options)
    viewer = wine.start_viewer_in(str(folder), wine.environment(),
                                  argv=[wine_harness.LAUNCHER, TEXCUBE, name])
    try:
        _, run = wine.drawing(viewer)
    except Timeout:
        raise AssertionError(f"no picture came (a message box instead?); it said {viewer.said()}")
    shot = run.wait_for(f"named-{case}", lambda s: not picture_faults(run, s, tolerance),
                        "the picture whole and upright")
    assert picture_faults(run, shot, tolerance) == []
    assert viewer.said() == [], "a picture that can be shown needs no word"
    wine.screen.key("Escape")
    assert viewer.wait_exit(15) == 0


def test_a_dropped_picture_replaces_the_bundled_one(wine, running, tmp_path):
    """A real drag and drop on Wine's X window, which Wine hands the program as WM_DROPFILES."""
    _, _, run = running
    folder = tmp_path / "drop zone"
    folder.mkdir()
    path = folder / "bild-ä-日本.png"
    quarters(800, 400).save(path, "PNG")
    x, y, width, height = run.layout.area
    source = XdndSource(wine.name)
    try:
        how = source.drop([str(path)], (x + width // 2, y + height // 2))
    finally:
        source.close()
    assert how.taken, "Wine did not say the program took the drop"
    shot = run.wait_for("dropped", lambda s: not picture_faults(run, s),
                        "the dropped picture whole and upright")
    assert bundled_picture_faults(shot, run.layout.centre, run.layout.height) != []


def test_a_right_click_opens_the_file_chooser_and_the_picture_chosen_shows(wine, running, tmp_path):
    """The system's chooser (IFileOpenDialog), titled as the viewer asks, answered with a typed
    path; then once more, cancelled with Escape: the picture chosen stays."""
    _, _, run = running
    path = tmp_path / "chosen ä" / "bild-ä.png"
    path.parent.mkdir()
    quarters(800, 400).save(path, "PNG")
    x, y, width, height = run.layout.area
    wine.screen.click(x + width // 2, y + height // 2, button=3)
    wine.answer_file_dialog("Open a picture", "Return", text=wine_harness.windows_path(path),
                            shot="chooser")
    shot = run.wait_for("chosen", lambda s: not picture_faults(run, s),
                        "the chosen picture whole and upright")
    assert bundled_picture_faults(shot, run.layout.centre, run.layout.height) != []

    wine.screen.click(x + width // 2, y + height // 2, button=3)
    wine.answer_file_dialog("Open a picture", "Escape")
    run.frames.wait_frames(10, "frames after the chooser was cancelled")
    assert picture_faults(run, run.shot("cancelled")) == [], "a cancelled chooser changed the picture"


@pytest.mark.parametrize("option, first_line", [("--version", f"texcube {VERSION}"),
                                               ("--help", "Usage: texcube [PICTURE | --choose]")],
                         ids=["version", "help"])
def test_help_and_version_reach_standard_output(wine, tmp_path, option, first_line):
    """The program is a windowed one (no console of its own): what it writes still goes where its
    standard output was sent."""
    assert VERSION, "VERSION is not set (CTest sets it)"
    out_path = tmp_path / "stdout"
    with open(out_path, "w") as out:
        program = Tethered([wine_harness.LAUNCHER, TEXCUBE, option], cwd=str(tmp_path),
                           env=wine.environment(), stdout=out)
    try:
        status = program.wait(60)
    finally:
        program.stop()
    said = out_path.read_text().splitlines()  # text mode: the C runtime's CR LF is one line end
    assert (status, said[:1]) == (0, [first_line]), said
    if option == "--help":
        # The formats this build reads, and no others: HEIC and AVIF are Linux's alone.
        assert any(line.startswith("WebP or GIF) is shown") for line in said), said
