"""Files dropped on the viewer's window from another program, by a real drag and drop on the X
server (harness/xdnd.py plays the file manager): a picture replaces the bundled one on the front
face, whole and upright, in every filter, whatever letters its name has; it shows at once even while
another window has the focus; a file that cannot be shown is one message naming it, the picture
stays and the viewer takes the next drop. libheif and its codecs are mapped only once a HEIC comes."""
import os

import pytest

from harness import placement
from harness.effects import Running
from harness.pictures import (WIDE_QUARTERS_FACE, YELLOW, bundled_picture_faults, quarters,
                              upright_face_faults)
from harness.scene import CENTRE, Layout
from harness.xdnd import XdndSource
from test_named_picture import CANNOT_OPEN, DAMAGED, save_as, saved


@pytest.fixture
def shown(desktop):
    """The viewer with the bundled picture, focused and drawing, and a drag source beside it:
    (viewer, window, Running, XdndSource). What the viewer said is each test's own to check."""
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    area = (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT)
    run = Running(desktop, Layout(area), desktop.frames(window), desktop.screen.key)
    run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the bundled picture")
    source = XdndSource(desktop.name)
    yield viewer, window, run, source
    source.close()
    if viewer.running():
        desktop.screen.close_request(window)
        assert viewer.wait_exit() == 0


def dropped_picture_faults(run, shot, tolerance=8):
    return upright_face_faults(shot, WIDE_QUARTERS_FACE, run.layout.centre, tolerance)


def wait_for_dropped_picture(run, name, seconds=20, tolerance=8):
    return run.wait_for(name, lambda s: not dropped_picture_faults(run, s, tolerance),
                        "the dropped picture whole and upright on the front face", seconds)


def drop(source, path):
    """Drops one file on the middle of the viewer's window, the target taking it."""
    how = source.drop([str(path)], CENTRE)
    assert how.requested and set(how.requested) == {"text/uri-list"}, how.requested
    assert how.taken, "the viewer did not say it took the drop"


def wide_picture(folder, name):
    """quarters(800, 400) as a PNG named `name` in `folder` (made if need be)."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    quarters(800, 400).save(path, "PNG")
    return path


# The name travels as a URI: a space, a per cent sign and a letter outside ASCII are escaped
# there and must come back as they were.
@pytest.mark.parametrize("folder, name", [("pictures", "picture.png"),
                                          ("drop zone", "mein bild-ä 100%.png")],
                         ids=["plain", "space_percent_umlaut"])
def test_a_dropped_picture_replaces_the_bundled_one_in_every_filter(shown, tmp_path, folder, name):
    viewer, _, run, source = shown
    drop(source, wide_picture(tmp_path / folder, name))
    shot = wait_for_dropped_picture(run, "dropped")
    assert bundled_picture_faults(shot, run.layout.centre) != [], f"the bundled picture shows ({shot})"
    # Each filter has its own texture: had the drop replaced only the one shown, F2 would bring the
    # bundled picture back.
    for filter_name in ("linear", "mipmapped"):
        run.press("F2")
        run.frames.wait_frames(5, f"frames after F2 ({filter_name})")
        shot = run.settled(filter_name)
        assert dropped_picture_faults(run, shot) == [], f"{filter_name}: not the dropped picture"
    assert viewer.said() == [], "a picture that can be shown needs no word"


def test_a_drop_while_another_window_has_the_focus_shows_at_once(desktop, shown, tmp_path):
    viewer, _, run, source = shown
    _, box = desktop.start_other_program()
    desktop.screen.focus(box)
    run.frames.wait_still(what="the frames to stop without the focus")
    drop(source, wide_picture(tmp_path, "picture.png"))
    # No focus comes back to the viewer: the new picture is drawn while it is inactive.
    wait_for_dropped_picture(run, "dropped-inactive", seconds=10)
    assert desktop.screen.focused() == box, "the drop took the focus from the other program"
    run.frames.wait_still(what="the frames to stop again after the one frame of the drop")
    assert viewer.said() == []


def make_directory(path):
    os.mkdir(path)


# id, file name, maker, the reason said
BAD_DROPS = [
    ("png_cut_short", "cut.png", saved("PNG", cut=60), DAMAGED),
    ("directory", "pictures", make_directory, CANNOT_OPEN),
    ("name_with_space_and_umlaut", "kaputtes bild-ä.png", saved("PNG", cut=60), DAMAGED),
]


@pytest.mark.parametrize("case, name, make, reason", BAD_DROPS, ids=[row[0] for row in BAD_DROPS])
def test_a_dropped_file_that_cannot_be_shown_is_one_message_and_the_picture_stays(
        desktop, shown, tmp_path, case, name, make, reason):
    viewer, window, run, source = shown
    path = tmp_path / name
    make(str(path))
    drop(source, path)
    desktop.answer_message("texcube")
    assert viewer.said() == [f'texcube: Cannot show "{name}": {reason}.'], "one message, its reason"
    # The user comes back to the viewer: the bundled picture, and the viewer takes the next drop.
    desktop.screen.focus(window)
    run.frames.wait_frames(5, "frames with the focus back")
    shot = run.settled("kept")
    assert bundled_picture_faults(shot, run.layout.centre) == []
    drop(source, wide_picture(tmp_path / "good", "picture.png"))
    wait_for_dropped_picture(run, "next-drop")
    assert viewer.running() and len(viewer.said()) == 1


# libheif, its plugins (Debian 13) and the codecs it is built with: some 24 MB of code on Debian 12
# that a viewer showing anything but a HEIC or AVIF has no use for.
HEIF_LIBRARIES = ("libheif.so", "libheif-", "libde265.so", "libdav1d.so", "libaom.so", "libx265.so")


def mapped_libraries(pid):
    """The names of the shared objects mapped into process `pid`."""
    with open(f"/proc/{pid}/maps") as maps:
        paths = {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}
    return {os.path.basename(path) for path in paths if ".so" in path}


def test_libheif_is_mapped_only_once_a_heic_comes(shown, tmp_path):
    viewer, _, run, source = shown
    heif = sorted(name for name in mapped_libraries(viewer.pid) if name.startswith(HEIF_LIBRARIES))
    assert heif == [], f"mapped with the bundled picture alone: {heif}"
    path = tmp_path / "picture.heic"
    save_as("heic", quarters(800, 400), str(path))
    drop(source, path)
    wait_for_dropped_picture(run, "dropped-heic", tolerance=24)
    mapped = mapped_libraries(viewer.pid)
    assert any(name.startswith("libheif.so") for name in mapped), sorted(mapped)
    assert viewer.said() == []
