"""A picture named on the command line, as a user starts the viewer with one: each format shown
whole and upright on the front face, fitted on white; every file that cannot be shown refused in
one message that says why, the viewer going on with a white cube; and the command line's own
answers (--help, --version, a wrong command line) before any window."""
import errno
import os
import shutil
import struct
import subprocess

import pytest

from harness.pictures import (BLACK, BLUE, GREEN, RED, WHITE, WHITE_FACE, WIDE_QUARTERS_FACE, YELLOW,
                              close_to, quarters, upright_face_faults)
from harness.processes import Tethered
from harness.scene import CENTRE
from harness.viewer import TEXCUBE, TEXTURE

VERSION = os.environ.get("VERSION")
MAKE_TEST_PICTURE = os.environ.get("MAKE_TEST_PICTURE")


def face_faults(shot, face, tolerance=8):
    return upright_face_faults(shot, face, CENTRE, tolerance)


# case: the file's extension, Pillow's format (or the encoder make_test_picture uses) and what it
# is told. A GIF is a palette picture; "turned" is a photo stored a quarter turn counter-clockwise,
# with the camera's note (Exif orientation 6, or HEIC's own rotation) that it is seen turned a
# quarter clockwise.
FORMATS = {
    "png": ("png", "PNG", {}),
    "jpeg": ("jpg", "JPEG", {"quality": 95}),
    "jpeg_turned": ("jpg", "JPEG", {"quality": 95}),
    "webp": ("webp", "WEBP", {"quality": 90}),
    "webp_lossless": ("webp", "WEBP", {"lossless": True}),
    "gif": ("gif", "GIF", {}),
    "heic": ("heic", "heic", {}),
    "heic_turned": ("heic", "heic", {"orientation": 6}),
    "avif": ("avif", "avif", {}),
    "bmp": ("bmp", "BMP", {}),
}
LOSSY = ("JPEG", "WEBP", "heic", "avif")


def save_as(case, picture, path):
    extension, kind, options = FORMATS[case]
    if kind in ("heic", "avif"):
        # Our writer paints the same 600x300 quarters (of the same proportions as `picture`).
        orientation = [str(options["orientation"])] if "orientation" in options else []
        subprocess.run([MAKE_TEST_PICTURE, kind, *orientation, path], check=True)
        return
    if kind == "GIF":
        picture = picture.quantize(4)
    if case == "jpeg_turned":
        from PIL import Image
        exif = Image.Exif()
        exif[0x0112] = 6
        picture = picture.transpose(Image.Transpose.ROTATE_90)
        options = dict(options, exif=exif.tobytes())
    picture.save(path, kind, **options)


def start_with(desktop, tmp_path, name, make, env=None):
    """The viewer in a folder of its own that also holds the bundled texture1.bmp, started with the
    picture `name` that make(path) puts there."""
    folder = tmp_path / "run"
    folder.mkdir()
    shutil.copy(TEXTURE, folder / "texture1.bmp")
    make(str(folder / name))
    return desktop.start_viewer_in(str(folder), env or desktop.environment(), argv=[TEXCUBE, name])


@pytest.mark.parametrize("case", FORMATS)
def test_a_named_picture_shows_whole_and_upright(desktop, tmp_path, case):
    extension, kind, _ = FORMATS[case]
    viewer = start_with(desktop, tmp_path, f"picture.{extension}",
                        lambda path: save_as(case, quarters(800, 400), path))
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "the first frames")
    tolerance = 24 if kind in LOSSY else 8
    shot = desktop.wait_for_shot(case, lambda s: not face_faults(s, WIDE_QUARTERS_FACE, tolerance),
                                 "the picture whole and upright")
    assert face_faults(shot, WIDE_QUARTERS_FACE, tolerance) == []
    assert close_to(shot.at(CENTRE[0] - 304, CENTRE[1] - 233), BLACK), "the clear colour around"
    assert viewer.said() == [], "a picture that can be shown needs no word"
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0


def png_claiming(width, height):
    """A PNG header claiming any size, with an empty image stream: a few dozen bytes."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"")) + chunk(b"IEND", b""))


def saved(kind, size=(64, 64), cut=None, poke=None):
    """A maker of a small picture in `kind`, cut to `cut` bytes or with bytes `poke` overwritten."""
    def make(path):
        quarters(*size).save(path, kind)
        data = bytearray(open(path, "rb").read())
        if cut is not None:
            data = data[:cut]
        for at, byte in (poke or {}).items():
            data[at] = byte
        open(path, "wb").write(bytes(data))
    return make


def written(data):
    return lambda path: open(path, "wb").write(data)


def jpeg_claiming(width, height):
    """A small JPEG whose frame header claims any size."""
    def make(path):
        quarters(16, 16).save(path, "JPEG")
        data = bytearray(open(path, "rb").read())
        frame = data.index(b"\xff\xc0")
        data[frame + 5:frame + 9] = struct.pack(">HH", height, width)
        open(path, "wb").write(bytes(data))
    return make


DAMAGED = "the picture is damaged or cut short"
TOO_LARGE = ("the picture is larger than texcube reads (65535 pixels a side; 256 megapixels for a JPEG,"
             " 128 for a PNG, GIF or WebP, 64 for a BMP, HEIC, AVIF, or WebP with transparency or"
             " without loss)")
UNKNOWN = "not a picture texcube reads (BMP, JPEG, PNG, WebP, GIF, HEIC or AVIF)"
CANNOT_OPEN = "the file cannot be opened or read"
# name, file name, maker, the reason said
BAD_FILES = [
    ("png_cut_short", "cut.png", saved("PNG", cut=60), DAMAGED),
    ("jpeg_cut_short", "cut.jpg", saved("JPEG", cut=120), DAMAGED),
    ("gif_cut_short", "cut.gif", saved("GIF", cut=9), DAMAGED),
    ("webp_cut_short", "cut.webp", saved("WEBP", size=(640, 480), cut=60), DAMAGED),
    ("png_wrong_signature", "wrong.png", saved("PNG", poke={1: ord("Q")}), UNKNOWN),
    ("webp_wrong_signature", "wrong.webp", saved("WEBP", poke={8: ord("Q")}), UNKNOWN),
    ("bomb_100000_a_side", "bomb.png", written(png_claiming(100000, 100000)), TOO_LARGE),
    ("over_128_megapixels", "wide.png", written(png_claiming(16384, 8193)), TOO_LARGE),
    ("jpeg_bomb", "bomb.jpg", jpeg_claiming(65500, 65500), TOO_LARGE),
    ("jpeg_huge_of_a_few_bytes", "forged.jpg", jpeg_claiming(16384, 16384), DAMAGED),
    ("empty", "empty.png", written(b""), "the file is empty"),
    ("directory", "folder.png", os.mkdir, CANNOT_OPEN),
    ("missing", "missing.png", lambda path: None, CANNOT_OPEN),
    ("unreadable", "locked.png", lambda path: (saved("PNG")(path), os.chmod(path, 0)), CANNOT_OPEN),
    ("bmp_not_read", "short.bmp", written(b"BM" + bytes(8)), "the file ends inside its headers"),
]


@pytest.mark.parametrize("case, name, make, reason", BAD_FILES, ids=[case[0] for case in BAD_FILES])
def test_a_picture_that_cannot_be_shown_is_one_message_then_a_white_cube(desktop, another_user,
                                                                         tmp_path, case, name,
                                                                         make, reason):
    if case == "unreadable":
        folder = tmp_path / "run"
        folder.mkdir()
        shutil.copy(TEXTURE, folder / "texture1.bmp")
        make(str(folder / name))
        if not another_user.is_needed:
            assert not os.access(folder / name, os.R_OK), "this user reads mode 000"
        viewer = another_user.start_viewer_in(desktop, str(folder), desktop.environment(), [name])
    else:
        viewer = start_with(desktop, tmp_path, name, make)
    desktop.answer_message("texcube")
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "frames after the message")
    shot = desktop.wait_for_shot(case, lambda s: not face_faults(s, WHITE_FACE), "a white cube")
    assert face_faults(shot, WHITE_FACE) == [], "neither the picture nor texture1.bmp may show"
    assert viewer.running(), "the viewer is gone"
    # Only the viewer's own lines: Mesa or a toolkit may write to the same standard error.
    assert viewer.said(own=True) == [f'texcube: Cannot show "{name}": {reason}.'], \
        "one message, its reason"
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0


# A phone's full-size photo, 16320x12240 (200 megapixels) of quarters, fits as 256x192: its quarters
# upright at these texture places, white above and below it.
PHONE_PHOTO_FACE = [("red top-left", (64, 80), RED), ("green top-right", (192, 80), GREEN),
                    ("blue bottom-left", (64, 176), BLUE),
                    ("yellow bottom-right", (192, 176), YELLOW),
                    ("white above", (128, 16), WHITE), ("white below", (128, 240), WHITE)]


def peak_resident(desktop, tmp_path, name, make):
    """The viewer's peak resident memory (KiB) once it shows `name`, which it must show."""
    case = tmp_path / name.replace(".", "-")
    case.mkdir()
    viewer = start_with(desktop, case, name, make)
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "the first frames")
    shot = desktop.wait_for_shot(name, lambda s: not face_faults(s, PHONE_PHOTO_FACE, 24),
                                 "the photo whole and upright")
    assert face_faults(shot, PHONE_PHOTO_FACE, 24) == []
    assert viewer.said() == []
    peak = viewer.process.status_field("VmHWM")
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0
    return peak


def test_a_200_megapixel_phone_photo_is_shown_within_32_mib(desktop, tmp_path):
    """The full-size photo of a current phone is shown, whole and upright, with no more memory at
    its peak than 32 MiB over the same picture as a small file. The photo is written at test time,
    a row at a time (a few megabytes of file for these flat quarters)."""
    def large(width, height):
        return lambda path: subprocess.run(
            [MAKE_TEST_PICTURE, "large-jpeg", str(width), str(height), path], check=True)
    small = peak_resident(desktop, tmp_path, "small.jpg", large(1632, 1224))
    photo = peak_resident(desktop, tmp_path, "photo.jpg", large(16320, 12240))
    assert photo <= small + 32 * 1024, f"peak resident {photo} KiB against {small} KiB"


def run_command_line(tmp_path, *arguments, stdout_path=None):
    """The viewer with these arguments and no display at all: (status, standard output, standard
    error). stdout_path: where its standard output goes instead (then read as "")."""
    out, err = tmp_path / "stdout", tmp_path / "stderr"
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    with open(stdout_path or out, "w") as stdout, open(err, "w") as stderr:
        status = Tethered([TEXCUBE, *arguments], cwd=str(tmp_path), env=env, stdout=stdout,
                          stderr=stderr).wait(10)
    return status, "" if stdout_path else out.read_text(), err.read_text()


def test_help_says_how_to_use_it_on_standard_output(tmp_path):
    status, out, err = run_command_line(tmp_path, "--help")
    assert (status, err) == (0, "")
    assert out.startswith("Usage: texcube [PICTURE | --choose]\n")
    for word in ("--help", "--version", "--choose", "texture1.bmp", "JPEG", "PNG", "WebP", "GIF", "HEIC", "AVIF"):
        assert word in out, f"--help does not mention {word}"


def test_version_names_the_program_its_version_its_copyright_and_licence(tmp_path):
    assert VERSION, "VERSION is not set (CTest sets it)"
    status, out, err = run_command_line(tmp_path, "--version")
    assert (status, err) == (0, "")
    lines = out.splitlines()
    assert lines[:2] == [f"texcube {VERSION}", "Copyright (c) 2026-2027 the texcube developers"]
    licence = " ".join(lines[2:])
    assert licence.startswith("License MIT: "), lines
    for words in ("the LICENSE file", "NO WARRANTY, to the extent permitted by law."):
        assert words in licence, f"--version does not say {words!r}"
    assert "http" not in out, "the project has no web address to give"


@pytest.mark.parametrize("option", ["--help", "--version"])
def test_output_that_cannot_be_written_fails_and_says_why(tmp_path, option):
    status, _, err = run_command_line(tmp_path, option, stdout_path="/dev/full")
    assert (status, err) == (1, "texcube: cannot write to standard output: "
                                f"{os.strerror(errno.ENOSPC)}\n")


# arguments, what the one line must say is wrong
WRONG = [
    (["--frobnicate"], "unknown option '--frobnicate'"),
    (["-x", "picture.png"], "unknown option '-x'"),
    (["one.png", "two.png"], "one picture at most, but 'two.png' follows 'one.png'"),
    (["--choose", "one.png"],
     "--choose opens the file chooser in place of a picture named, but 'one.png' is named too"),
    (["one.png", "--choose"],
     "--choose opens the file chooser in place of a picture named, but 'one.png' is named too"),
]


@pytest.mark.parametrize("arguments, what", WRONG, ids=["unknown", "unknown_short", "two_pictures", "choose_then_picture",
                                                         "picture_then_choose"])
def test_a_wrong_command_line_says_what_and_where_help_is(tmp_path, arguments, what):
    status, out, err = run_command_line(tmp_path, *arguments)
    assert (status, out) == (2, "")
    assert err.splitlines() == [f"texcube: {what} (texcube --help tells how to use it)"]


def test_after_a_double_dash_a_name_that_starts_with_a_dash_is_a_picture(desktop, tmp_path):
    folder = tmp_path / "run"
    folder.mkdir()
    quarters(800, 400).save(folder / "-picture.png")
    viewer = desktop.start_viewer_in(str(folder), desktop.environment(),
                                     argv=[TEXCUBE, "--", "-picture.png"])
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "the first frames")
    desktop.wait_for_shot("double-dash", lambda s: not face_faults(s, WIDE_QUARTERS_FACE),
                          "the picture whole and upright")
    assert viewer.said() == []
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0
