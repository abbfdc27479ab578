"""The file chooser, end to end: a right click on the viewer asks the desktop portal (a stand-in
on a private session bus, harness/session_bus.py) for a file, with the viewer's window as its
parent, a filter per format and modal; the answer goes where a drop goes (the picture whole and
upright on the cube, or the drop's own message), a cancel changes nothing, no frame is drawn while
the chooser is open, and --choose opens it at start. Where no portal answers, zenity's chooser."""
import json
import os
import subprocess

import pytest

from conftest import need
from harness import placement
from harness.effects import Running
from harness.pictures import YELLOW, bundled_picture_faults
from harness.scene import CENTRE, Layout
from harness.session_bus import SessionBus, StandInPortal
from harness.viewer import TEXCUBE
from harness.waiting import Timeout, wait_until
from harness.xserver import WindowWatch
from test_drop import wait_for_dropped_picture, wide_picture
from test_named_picture import DAMAGED, saved


@pytest.fixture
def bus(tmp_path):
    need("dbus-daemon")
    pytest.importorskip("dbus")
    pytest.importorskip("gi")
    session = SessionBus(str(tmp_path / "bus"))
    yield session
    session.stop()


@pytest.fixture
def portal(bus, tmp_path):
    stand_in = StandInPortal(bus, str(tmp_path / "portal"))
    yield stand_in
    stand_in.stop()


def start(desktop, bus, *arguments, **environment):
    """The viewer on `bus` (and `environment` besides), drawing the bundled picture unless the
    chooser is up first: (viewer, window, Running)."""
    env = desktop.environment(DBUS_SESSION_BUS_ADDRESS=bus.address, **environment)
    viewer = desktop.start_viewer(env=env, argv=[TEXCUBE, *arguments] if arguments else None)
    window = desktop.viewer_window(viewer)
    area = (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT)
    run = Running(desktop, Layout(area), desktop.frames(window), desktop.screen.key)
    return viewer, window, run


def file_uri(path):
    """`path` as a file:// URI, every byte outside the unreserved ones escaped."""
    data = os.fsencode(path)
    safe = b"/-._~" + bytes(range(ord("a"), ord("z") + 1)) + bytes(range(ord("A"), ord("Z") + 1)) \
        + bytes(range(ord("0"), ord("9") + 1))
    return "file://" + "".join(chr(b) if b in safe else "%%%02X" % b for b in data)


def test_a_right_click_asks_the_portal_for_a_picture_for_the_viewers_window(desktop, bus, portal,
                                                                           tmp_path):
    viewer, window, run = start(desktop, bus)
    run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the bundled picture")
    desktop.screen.click(*run.layout.centre, button=3)
    call = portal.wait_call()
    assert call["parent_window"] == "x11:%x" % window.id, call["parent_window"]
    assert call["title"] == "Open a picture"
    options = call["options"]
    assert options["modal"] is True
    assert options["handle_token"], "no handle_token: the Response could slip past"
    filters = options["filters"]
    names = [name for name, _ in filters]
    assert names[0] == "All pictures" and options["current_filter"][0] == "All pictures", names
    for name, glob, mime in [("BMP", "*.bmp", "image/bmp"), ("JPEG", "*.JPG", "image/jpeg"),
                             ("PNG", "*.png", "image/png"), ("WebP", "*.webp", "image/webp"),
                             ("GIF", "*.gif", "image/gif"), ("HEIC", "*.heic", "image/heic"),
                             ("AVIF", "*.avif", "image/avif")]:
        entries = dict(filters)[name]
        assert [0, glob] in entries and [1, mime] in entries, f"{name}: {entries}"
        assert [0, glob] in filters[0][1], f"all pictures lacks {glob}"
    portal.answer("cancel")
    run.frames.wait_frames(5, "frames after the cancel")
    assert viewer.said() == []


# id, the file's name, how it is made (None: not made), the answer's URI from its path (None: the
# path's own file URI), and what must follow: "shown", "kept" (no word), or the viewer's line.
ANSWERS = [
    ("chosen", "wide picture ä.png", wide_picture, None, "shown"),
    ("cancelled", "unused.png", None, lambda path: "cancel", "kept"),
    ("cannot_be_shown", "cut.png", saved("PNG", cut=60), None,
     f'texcube: Cannot show "cut.png": {DAMAGED}.'),
    ("not_a_file", "remote.png", None, lambda path: "https://example.org/remote.png",
     'texcube: Cannot choose a picture: "https://example.org/remote.png" is not a file on this '
     "computer."),
]


@pytest.mark.parametrize("case, name, make, answer, then", ANSWERS, ids=[r[0] for r in ANSWERS])
def test_the_portals_answer_goes_where_a_drop_goes(desktop, bus, portal, tmp_path, case, name, make,
                                                   answer, then):
    viewer, window, run = start(desktop, bus)
    run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the bundled picture")
    path = str(tmp_path / name)
    if make is wide_picture:
        wide_picture(str(tmp_path), name)
    elif make is not None:
        make(path)
    desktop.screen.click(*run.layout.centre, button=3)
    portal.wait_call()
    portal.answer(answer(path) if answer else file_uri(path))
    if then == "shown":
        wait_for_dropped_picture(run, case)
        assert viewer.said() == []
        return
    if then != "kept":
        desktop.answer_message("texcube")
        assert viewer.said() == [then]
        desktop.screen.focus(window)
    run.frames.wait_frames(5, "frames after the answer")
    shot = run.settled(case)
    assert bundled_picture_faults(shot, run.layout.centre) == [], "the picture did not stay"
    assert then != "kept" or viewer.said() == []


def test_no_frame_is_drawn_while_the_chooser_is_open(desktop, bus, portal, tmp_path):
    viewer, window, run = start(desktop, bus)
    run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the bundled picture")
    desktop.screen.key("Right")  # a spin, so that an active viewer draws without end
    run.frames.wait_frames(10, "frames of the spin")
    desktop.screen.click(*run.layout.centre, button=3)
    portal.wait_call()
    run.frames.wait_still(what="the frames to stop while the chooser is open")
    assert run.frames.frames_over(1.0) == 0, "frames drawn while the chooser was open"
    portal.answer("cancel")
    run.frames.wait_frames(10, "the spin again once the chooser has gone")


def test_choose_opens_the_chooser_at_start_and_shows_the_picture(desktop, bus, portal, tmp_path):
    path = wide_picture(str(tmp_path), "picture.png")
    viewer, window, run = start(desktop, bus, "--choose")
    call = portal.wait_call()
    assert call["parent_window"] == "x11:%x" % window.id
    portal.answer(file_uri(path))
    wait_for_dropped_picture(run, "chosen-at-start")
    assert viewer.said() == []
    # Once: the next chooser is the user's own right click.
    run.frames.wait_frames(5, "frames after the chosen picture")
    assert portal.call()["calls"] == 1


def test_where_no_portal_answers_zenitys_chooser_opens_and_escape_changes_nothing(desktop, bus):
    need("zenity", "xdotool")
    viewer, window, run = start(desktop, bus)
    run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the bundled picture")
    desktop.screen.click(*run.layout.centre, button=3)
    dialog = desktop.screen.wait_for_window("zenity's file chooser", title="Open a picture")
    assert "zenity" in (desktop.screen.wm_class(dialog) or ()), desktop.screen.wm_class(dialog)
    desktop.shot("zenity-chooser")
    env = desktop.environment()
    watch = WindowWatch(desktop.name, dialog.id)
    try:
        # GTK's chooser loses the keys it gets before it has set itself up: Escape again until
        # the dialog goes.
        def escaped():
            desktop.screen.focus(dialog)
            subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
            try:
                watch.wait_gone("zenity's file chooser to close", seconds=3)
                return True
            except Timeout:
                return False
        wait_until(escaped, "zenity's file chooser to close on Escape", 30, interval=0)
    finally:
        watch.close()
    desktop.screen.focus(window)
    run.frames.wait_frames(5, "frames after the chooser closed")
    assert bundled_picture_faults(run.settled("zenity-cancelled"), run.layout.centre) == [], \
        "the picture did not stay"
    assert viewer.said(own=True) == []


# zenity as the viewer runs it, standing in for the real one: it notes its arguments and answers
# as zenity answers a choice, the path and a newline. What GTK's chooser does with typed keys is
# GTK's; what the viewer asks of zenity and does with its answer is the viewer's.
STAND_IN_ZENITY = """#!/usr/bin/python3
import json, sys
with open(sys.argv[0] + ".json", "w") as out:
    json.dump(sys.argv[1:], out)
print(%r)
"""


def test_zenitys_answer_goes_where_a_drop_goes(desktop, bus, tmp_path):
    path = wide_picture(str(tmp_path), "fallback ä.png")
    folder = tmp_path / "bin"
    folder.mkdir()
    zenity = folder / "zenity"
    zenity.write_text(STAND_IN_ZENITY % path)
    zenity.chmod(0o755)
    viewer, window, run = start(desktop, bus, PATH=f"{folder}:{os.environ['PATH']}")
    run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the bundled picture")
    desktop.screen.click(*run.layout.centre, button=3)
    wait_for_dropped_picture(run, "chosen-by-zenity")
    assert viewer.said(own=True) == []
    with open(f"{zenity}.json") as asked:
        arguments = json.load(asked)
    assert arguments[:2] == ["--file-selection", "--title=Open a picture"], arguments
    filters = [a.removeprefix("--file-filter=") for a in arguments if a.startswith("--file-filter=")]
    assert [f.split(" |")[0] for f in filters][:2] == ["All pictures", "BMP"], filters
    for name, pattern in [("JPEG", "*.JPG"), ("PNG", "*.png"), ("WebP", "*.webp"),
                          ("GIF", "*.gif"), ("HEIC", "*.heic"), ("AVIF", "*.avif")]:
        own = next(f for f in filters if f.startswith(name + " |"))
        assert pattern in own.split() and pattern in filters[0].split(), f"{name}: {own}"
