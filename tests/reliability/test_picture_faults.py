"""The real viewer started next to a broken "texture1.bmp": each fault is either refused (one "GL
initialization failed." message, the reader's reason on standard error, a white cube) or read the
way the reader describes (no message, the picture shown as far as it goes); never a crash. A
claimed size is never trusted with memory."""
import os
import shutil
import struct

import pytest

from harness.expected import said_at_startup
from harness.pictures import BLACK, WHITE, YELLOW, close_to
from harness.scene import CENTRE
from harness.viewer import TEXTURE

ROW_BYTES = 256 * 3  # the bundled picture: 256x256, 24 bits, bottom-up, pixels at byte 54


def bundled():
    with open(TEXTURE, "rb") as picture:
        return picture.read()


def forged_size(width, height):
    data = bytearray(bundled())
    data[18:26] = struct.pack("<ii", width, height)
    return bytes(data)


# name: what to put at texture1.bmp (bytes, or a function of the path that makes it)
MAKERS = {
    "bundled": lambda path: shutil.copy(TEXTURE, path),
    "missing": lambda path: None,
    "directory": os.mkdir,
    # Opened without blocking and refused as no regular file, so no writer is ever needed.
    "fifo": os.mkfifo,
    "unreadable": lambda path: (shutil.copy(TEXTURE, path), os.chmod(path, 0)),
    "not_bitmap": b"just some text\n",
    "empty": b"",
    "short_header": lambda path: open(path, "wb").write(bundled()[:30]),
    # Only the bottom half of the rows: the picture's top half is missing.
    "short_rows": lambda path: open(path, "wb").write(bundled()[:54 + 128 * ROW_BYTES]),
    # 30000x30000 claimed, 256x256 stored: every row of the decoded corner lies past the end.
    "huge": lambda path: open(path, "wb").write(forged_size(30000, 30000)),
    # So large that the pixel array could not even be addressed.
    "unaddressable": lambda path: open(path, "wb").write(forged_size(2**31 - 1, 2**31 - 1)),
}

WHITE_FACE = [(0, 0, WHITE), (-115, 115, WHITE), (115, -115, WHITE)]
BLACK_FACE = [(0, 0, BLACK), (-115, 115, BLACK), (115, -115, BLACK)]
BUNDLED_FACE = [(-115, 115, YELLOW), (-76, -24, (255, 0, 0)), (115, -115, (255, 0, 255))]
# The picture's top half black: on the face, a quarter turn counter-clockwise, its left half.
BOTTOM_HALF_FACE = [(-115, 115, BLACK), (-76, -24, BLACK), (115, 115, WHITE), (115, -115, (255, 0, 255))]

UNREADABLE = "the file cannot be opened or read"
# A refused picture ends as texture1.bmp missing does: that row's message.
REFUSED = said_at_startup("NoTexture")[-1]
# name, the reader's refusal (None: read without a word), what the front face shows
CASES = [
    ("bundled", None, BUNDLED_FACE),
    ("missing", UNREADABLE, WHITE_FACE),
    ("directory", UNREADABLE, WHITE_FACE),
    ("fifo", UNREADABLE, WHITE_FACE),
    ("unreadable", UNREADABLE, WHITE_FACE),
    ("not_bitmap", 'not a BMP file (does not begin with "BM")', WHITE_FACE),
    ("short_header", "the file ends inside its headers", WHITE_FACE),
    ("unaddressable", "invalid image dimensions", WHITE_FACE),
    ("empty", None, WHITE_FACE),
    ("short_rows", None, BOTTOM_HALF_FACE),
    ("huge", None, BLACK_FACE),
]


def run_case(desktop, tmp_path, name, another_user=None):
    """Starts the viewer next to the broken file; returns the viewer. The unreadable one needs
    `another_user`, who cannot read it."""
    env = desktop.environment()
    folder = tmp_path / f"case-{name}"
    folder.mkdir()
    path = str(folder / "texture1.bmp")
    maker = MAKERS[name]
    if isinstance(maker, bytes):
        open(path, "wb").write(maker)
    else:
        maker(path)
    if name == "unreadable":
        if not another_user.is_needed:
            assert not os.access(path, os.R_OK), f"this user reads {path} despite its mode 000"
        return another_user.start_viewer_in(desktop, str(folder), env)
    return desktop.start_viewer_in(str(folder), env)


@pytest.mark.parametrize("name, reason, face", CASES, ids=[case[0] for case in CASES])
def test_a_broken_picture_is_refused_or_read_never_a_crash(desktop, another_user, tmp_path, name,
                                                           reason, face):
    viewer = run_case(desktop, tmp_path, name, another_user)
    if reason is not None:
        desktop.answer_message("texcube")
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "frames after start-up")
    desktop.wait_for_shot(
        f"fault-{name}",
        lambda s: all(close_to(s.at(CENTRE[0] + dx, CENTRE[1] + dy), rgb) for dx, dy, rgb in face),
        f"the face to show {face}")
    assert viewer.running(), f"{name}: the viewer is gone"
    said = viewer.said(own=True)  # Mesa or a toolkit may write to the same standard error
    if reason is None:
        assert said == [], f"{name}: unexpected messages"
    else:
        assert said == [f"texcube: cannot read texture1.bmp: {reason}", REFUSED], \
            f"{name}: said {said}"
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0


def peaks(viewer):
    return viewer.process.status_field("VmHWM"), viewer.process.status_field("VmPeak")


def test_a_huge_claimed_size_costs_no_more_memory_than_the_bundled_picture(desktop, tmp_path):
    """The reader's memory is bounded by the 256x256 corner, whatever the header claims (30000x30000
    would be 3.4 GiB of colours): no more than a little over the bundled picture in memory used,
    and not much more in memory merely reserved (threads reserve 64 MiB each)."""
    measured = {}
    for name in ("bundled", "huge"):
        viewer = run_case(desktop, tmp_path, name)
        window = desktop.viewer_window(viewer)
        desktop.frames(window).wait_frames(10, f"frames with the {name} picture")
        measured[name] = peaks(viewer)
        desktop.screen.key("Escape")
        assert viewer.wait_exit() == 0
    (rss, vm), (huge_rss, huge_vm) = measured["bundled"], measured["huge"]
    assert huge_rss <= rss + 8192, f"peak resident {huge_rss} KiB against {rss} KiB"
    assert huge_vm <= vm + 524288, f"peak virtual {huge_vm} KiB against {vm} KiB"
