"""The viewer as a native Wayland client under weston (its x11 backend, inside the test's Xvfb):
the same behaviours as on X11. The kiosk shell has each client fill the output, made the stored
window size here, and weston's window is moved to the stored place, so that a picture of it reads
like one of the viewer's own window. Frames are counted on weston's window, which weston repaints
each time its client draws; a Wayland display the viewer cannot use ends it with one clear line."""
import math
import os
import re
import shutil

import pytest
from PIL import Image, ImageChops

from harness import placement
from harness.expected import CUBE, pixels_per_unit, said_at_startup
from harness.effects import KEY_CASES, Running, activity_over
from harness.pictures import (BLACK, WHITE, WIDE_QUARTERS_FACE, YELLOW, bundled_picture_faults,
                              centroid, close_to, grey_share, quarters, upright_face_faults)
from harness.processes import Tethered, children
from harness.scene import CENTRE, MARKER, Layout, centre_of
from harness.viewer import TEXCUBE
from harness.waiting import wait_until
from harness.xdnd import file_uri

# The drag source of the drop test (tests/support/wayland_drag_source.c), which CTest names.
DRAG_SOURCE = os.environ.get("WAYLAND_DRAG_SOURCE")
CYAN = (0, 255, 255)  # the drag source's window: in neither picture

STORED_SIZE = (f"--width={placement.WIDTH}", f"--height={placement.HEIGHT}")
# zenity's dialog in GTK's light grey: 246 245 244 with GTK 3, 250 250 250 with GTK 4.
DIALOG_GREY = (248, 247, 247)
# Without texture1.bmp: why, then the message the user answers, each once.
MISSING_PICTURE = said_at_startup("NoTexture")


@pytest.fixture
def weston(desktop, make_weston):
    """weston with an output of the stored size, its window at the stored place."""
    compositor = make_weston(*STORED_SIZE)
    desktop.screen.move(compositor.window, placement.LEFT, placement.TOP)
    return compositor


def drawing(desktop, weston):
    """The viewer's output on the screen (its place and size checked), and its frames counted."""
    area = desktop.screen.geometry(weston.window)
    assert area == (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT)
    return Running(desktop, Layout(area), desktop.frames(weston.window), weston.key)


@pytest.fixture
def running(desktop, weston):
    """The viewer with the bundled picture, drawing (the picture the right way round), and the
    keys typed to it."""
    viewer = desktop.start_viewer(env=weston.environment())
    run = drawing(desktop, weston)
    run.frames.wait_frames(10, "the first frames")
    start = run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the textured cube")
    assert bundled_picture_faults(start, run.layout.centre) == []
    yield viewer, run
    if viewer.running():
        weston.key("Escape")
        assert viewer.wait_exit() == 0
    assert viewer.said() == []


class TestNativeClient:
    """The message, the picture, the keys, the focus and the ways to end it, as on X11."""

    def test_without_the_picture_a_zenity_message_is_answered_then_a_white_cube_shows(self, desktop,
                                                                                      weston):
        viewer = desktop.start_viewer(texture=None, env=weston.environment())
        run = drawing(desktop, weston)
        viewer.wait_said(MISSING_PICTURE[-1])
        # The dialog fills the middle of the output and has the focus.
        dialog = run.wait_for("message", lambda s: close_to(s.at(*run.layout.centre), DIALOG_GREY),
                              "zenity's dialog in the middle of the output")
        assert children(viewer.pid, "zenity"), \
            f"the dialog on the screen is not the viewer's zenity ({dialog})"
        weston.key("Return")
        wait_until(lambda: not children(viewer.pid, "zenity"),
                   "the viewer's zenity to end after Return", 10)
        # Pure white, which GTK 4's dialog comes within a tolerance of: exact, now the dialog is gone.
        white = run.wait_for("missing-texture", lambda s: s.at(*run.layout.centre) == WHITE,
                             "the white cube")
        assert white.at(*run.layout.corner) == BLACK, f"the clear colour is not black ({white})"
        run.frames.wait_frames(10, "frames of the white cube")
        assert viewer.said(own=True) == MISSING_PICTURE  # zenity shows the message here
        weston.key("Escape")
        assert viewer.wait_exit() == 0

    @pytest.mark.parametrize("check", [case[1] for case in KEY_CASES],
                             ids=[case[0] for case in KEY_CASES])
    def test_each_key_does_what_it_does_on_x11(self, running, check):
        _, run = running
        check(run)

    def test_draws_nothing_and_sleeps_while_another_client_has_the_focus(self, desktop, weston,
                                                                         running):
        viewer, run = running
        other = desktop.start(["weston-flower"], env=weston.environment())
        # The kiosk shell puts the newest client in front, with the focus: at the output's size
        # (weston 10) or its own, centred (weston 14); either way over the picture's middle.
        run.wait_for("other-client", lambda s: bundled_picture_faults(s, run.layout.centre) != [],
                     "the other client in front of the cube")
        run.frames.wait_still(what="weston's window to stop repainting")
        drawn, cpu = activity_over(viewer.process, run.frames, 3)
        assert drawn == 0, f"{drawn} frames drawn in 3 s behind another client"
        assert cpu <= 0.03, \
            f"{cpu:.2f} s of CPU in 3 s behind another client (the loop should sleep)"

        other.stop()
        run.wait_for("focus-back", lambda s: s.at(*run.layout.marker) == YELLOW,
                     "the cube in front again")
        run.frames.wait_frames(10, "frames with the focus back")

    @pytest.mark.parametrize("keys", [("Escape",), ("F4", "Alt_L")], ids=["escape", "alt-f4"])
    def test_escape_and_alt_f4_end_it_with_status_0(self, weston, running, keys):
        viewer, _ = running
        key, *modifiers = keys
        weston.key(key, modifiers=modifiers)
        assert viewer.wait_exit() == 0

    def test_the_window_gives_its_application_id_to_the_compositor(self, desktop, make_weston,
                                                                 tmp_path):
        """What weston heard: its protocol stream (the --debug interface the harness turns on)
        has each of the viewer's toplevels set app_id "texcube", the name of its menu entry, by
        which a Wayland desktop finds the window's icon. Started under another file name, so that
        SDL's own guess (the executable's name) would show."""
        compositor = make_weston(*STORED_SIZE)
        heard = tmp_path / "protocol.log"
        listener = Tethered(["weston-debug", "--output", str(heard), "proto"],
                            env=compositor.environment(), stdout=None, stderr=None)
        try:
            # Its own requests are the first the stream shows: from then on it hears everything.
            wait_until(lambda: heard.exists() and "weston_debug_v1@" in heard.read_text(),
                       "weston-debug to listen", 10)
            renamed = str(tmp_path / "viewer-copy")
            shutil.copy(TEXCUBE, renamed)
            viewer = desktop.start_viewer(env=compositor.environment(), program=renamed)

            def app_ids():
                return re.findall(r'xdg_toplevel@\d+\.set_app_id\("([^"]*)"\)', heard.read_text())
            wait_until(app_ids, "the viewer's toplevel to set its app_id", 20)
            # Escape reaches it once it is active and drawing, not as soon as it asks for a name.
            desktop.frames(compositor.window).wait_frames(10, "the first frames")
            compositor.key("Escape")
            assert viewer.wait_exit() == 0
            assert set(app_ids()) == {"texcube"}
        finally:
            listener.stop()

class TestDrop:
    """A picture file dragged from another client and dropped on the viewer, under weston's desktop
    shell, where the two windows stand side by side (wherever the shell puts them: found on the
    screen, the viewer's by its black clear colour, the source's by its cyan). The compositor
    starts a drag only on a real press on the source's window."""

    @pytest.mark.desktop(size="1400x1000x24")
    def test_a_dropped_picture_replaces_the_bundled_one(self, desktop, make_weston, tmp_path):
        assert DRAG_SOURCE, "WAYLAND_DRAG_SOURCE is not set (CTest sets it)"
        weston = make_weston("--width=1200", "--height=900", shell="desktop-shell.so")
        output = desktop.screen.geometry(weston.window)
        viewer = desktop.start_viewer(env=weston.environment())
        shot = desktop.wait_for_shot("viewer", lambda s: showing_bundled(s, output),
                                     "the viewer's window with the bundled picture", area=output)
        area = showing_bundled(shot, output)
        path = tmp_path / "drop zone" / "mein bild-ä.png"
        path.parent.mkdir()
        quarters(800, 400).save(path, "PNG")
        said = tmp_path / "drag-source.out"
        with open(said, "w") as out:
            source = Tethered([DRAG_SOURCE, file_uri(str(path))], env=weston.environment(), stdout=out)
        try:
            def wait_said(line, what):
                wait_until(lambda: line in said.read_text().splitlines(),
                           f"the drag source to say {line!r} ({what})", 10)
            shot = desktop.wait_for_shot("source", lambda s: bounds(s, CYAN, output),
                                         "the drag source's window", area=output)
            grip = centre_of(bounds(shot, CYAN, output))
            target = next(point for point in (centre_of(area), (area[0] + 20, area[1] + 20),
                                               (area[0] + area[2] - 20, area[1] + area[3] - 20))
                          if not inside(point, bounds(shot, CYAN, output)))
            desktop.screen.move_pointer(*grip)
            desktop.screen.button_down()
            try:
                wait_said("dragging", "the press started the drag")
                desktop.screen.glide(grip, target, steps=20)
                wait_said("target text/uri-list", "the viewer took the files' type")
            finally:
                desktop.screen.button_up()
            wait_said("dropped", "the drop done")
            wait_said("sent text/uri-list", "the viewer read the files' names")
            assert source.wait(10) == 0, said.read_text()
        finally:
            source.stop()
        # The click on the source took the focus from the viewer: its one frame shows the picture.
        layout = Layout(area)

        def faults(shot):
            return upright_face_faults(shot, WIDE_QUARTERS_FACE, layout.centre, height=layout.height)
        shot = desktop.wait_for_shot("dropped", lambda s: not faults(s),
                                     "the dropped picture whole and upright", area=area)
        assert faults(shot) == []
        viewer.stop()
        assert viewer.said() == []


def bounds(shot, colour, output, least=50):
    """(x, y, width, height) on the screen around the rows and columns with at least `least`
    pixels exactly `colour` in a shot of `output` (so that an icon's few pixels do not count), or
    None."""
    image = shot.image.convert("RGB")
    red, green, blue = ImageChops.difference(image, Image.new("RGB", image.size, colour)).split()
    mask = ImageChops.lighter(ImageChops.lighter(red, green), blue).point(lambda v: 255 * (v == 0))
    width, height = image.size
    # Averaged down to one column and one row: each value is the share of the line that matches.
    rows = [y for y, share in enumerate(mask.resize((1, height), Image.BOX).getdata())
            if share * width >= least * 255]
    columns = [x for x, share in enumerate(mask.resize((width, 1), Image.BOX).getdata())
               if share * height >= least * 255]
    if not rows or not columns:
        return None
    return (output[0] + columns[0], output[1] + rows[0], columns[-1] - columns[0] + 1,
            rows[-1] - rows[0] + 1)


def showing_bundled(shot, output):
    """The viewer's drawing area on the screen (the bounds of its black clear colour: the shell's
    background, panel and the window's decoration are not black) once it shows the bundled picture
    the right way round, in a shot of `output`; None before."""
    area = bounds(shot, BLACK, output)
    if area is None:
        return None
    centre = (area[0] - output[0] + area[2] // 2, area[1] - output[1] + area[3] // 2)
    return None if bundled_picture_faults(shot, centre, area[3]) else area


def inside(point, box):
    x, y, width, height = box
    return x <= point[0] < x + width and y <= point[1] < y + height


class TestScaledOutput:
    """HiDPI: on an output of scale 2 the viewer draws into a buffer of twice the window's size, and
    a drag turns the cube by the pixels of that buffer it crosses."""

    @pytest.mark.desktop(size="1400x1100x24")  # room for an output of twice the stored size
    @pytest.mark.parametrize("scale", [1, 2])
    def test_the_cube_fills_the_same_share_and_stays_sharp(self, desktop, make_weston, scale):
        weston = make_weston(*STORED_SIZE, f"--scale={scale}")
        viewer = desktop.start_viewer(env=weston.environment())
        area = desktop.screen.geometry(weston.window)
        assert area[2:] == (placement.WIDTH * scale, placement.HEIGHT * scale)
        run = Running(desktop, Layout(area), desktop.frames(weston.window), weston.key)
        # weston's window can show black for a moment while it repaints: wait for a picture.
        shot = run.wait_for(f"scale-{scale}", lambda s: s.at(*run.layout.marker) == YELLOW,
                            "the textured cube")
        # A buffer of the window's size in points would fill a quarter of the output.
        assert bundled_picture_faults(shot, run.layout.centre, run.layout.height) == []
        # A buffer scaled up by weston blurs every edge of the one-pixel checkerboard.
        greys = grey_share(shot.image, run.layout.checkerboard)
        assert greys < 0.02, f"{greys:.0%} of the checkerboard grey at scale {scale} ({shot})"
        weston.key("Escape")
        assert viewer.wait_exit() == 0
        assert viewer.said() == []

    @pytest.mark.desktop(size="1400x1100x24")
    @pytest.mark.parametrize("scale", [1, 2])
    def test_a_drag_turns_by_the_drawing_pixels_it_crosses(self, desktop, make_weston, scale):
        weston = make_weston(*STORED_SIZE, f"--scale={scale}")
        viewer = desktop.start_viewer(env=weston.environment())
        area = desktop.screen.geometry(weston.window)
        run = Running(desktop, Layout(area), desktop.frames(weston.window), weston.key)
        # Sharp: the viewer draws at the output's scale, which it may learn after its first frames.
        start = run.wait_for(f"drag-start-{scale}",
                             lambda s: s.at(*run.layout.marker) == YELLOW
                             and grey_share(s.image, run.layout.checkerboard) < 0.02,
                             "the textured cube, drawn at the output's scale")
        before = centroid(start.image, YELLOW, near=run.layout.marker)
        # 40 pixels of the output, 20 of its points at scale 2: half a degree a drawing pixel
        # turns the cube 20 degrees at either scale (10 at scale 2 if points were counted).
        run.frames.wait_frames(10, "frames, which the viewer draws only while it is active")
        x, y = area[0] + run.layout.centre[0], area[1] + run.layout.centre[1]
        desktop.screen.drag((x, y), (x + 40, y))

        def moved(shot):
            now = centroid(shot.image, YELLOW, near=before)
            return now is not None and abs(now[0] - before[0]) > 10 * scale
        run.wait_for(f"drag-turning-{scale}", moved, "the drag to turn the cube")
        run.frames.wait_frames(5, "frames after the drag")
        turned = run.shot(f"drag-turned-{scale}")
        # The marker block alone, looked for where 20 degrees put it: the left face's own marker,
        # now in view, stays out of the box.
        expected = marker_turned(run.layout, 20)
        now = centroid(turned.image, YELLOW, near=expected, reach=60 * scale)
        assert now is not None and now[0] == pytest.approx(expected[0], abs=8 * scale), \
            f"the marker is at {now}, not {expected} where 20 degrees put it ({turned})"
        weston.key("Escape")
        assert viewer.wait_exit() == 0


def marker_turned(layout, degrees):
    """Where the front face's yellow marker (its centre at x = y = -0.75 on the face at z = 1)
    lands in a picture of `layout` once the cube has turned `degrees` about y, at the start
    distance under the field of view."""
    angle = math.radians(degrees)
    x = -0.75 * math.cos(angle) + math.sin(angle)
    z = 0.75 * math.sin(angle) + math.cos(angle)
    per_unit = pixels_per_unit(layout.height)
    depth = CUBE["startDistance"] - z
    return (layout.centre[0] + x / depth * per_unit, layout.centre[1] + 0.75 / depth * per_unit)


def _cannot(why):
    return f"texcube: cannot open a display: cannot use the Wayland display: {why}"


SEATLESS = ("the Wayland compositor at '{socket}' has no input seat (no keyboard or pointer), "
            "which SDL cannot do without")
# What the viewer's environment holds besides weston's runtime folder and socket (None: unset),
# and the one line it must say.
UNUSABLE = [
    ("no-seat", dict(DISPLAY=None, SDL_VIDEODRIVER=None), _cannot(SEATLESS)),
    ("no-seat-wayland-asked", dict(DISPLAY=None, SDL_VIDEODRIVER="wayland"), _cannot(SEATLESS)),
    ("nobody-listens", dict(DISPLAY=None, SDL_VIDEODRIVER=None, WAYLAND_DISPLAY="nobody-listens"),
     _cannot("no Wayland compositor answers at 'nobody-listens'")),
]


class TestDisplayItCannotUse:
    """A Wayland display with no input seat, or nobody listening: one clear line and status 1, or
    X11 where the user's driver list names it after Wayland. Never a crash."""

    @pytest.mark.parametrize("changes, line", [case[1:] for case in UNUSABLE],
                             ids=[case[0] for case in UNUSABLE])
    def test_one_line_and_status_1(self, desktop, make_weston, changes, line):
        # The headless backend has no input seat, on which SDL itself would crash.
        weston = make_weston(headless=True)
        viewer = desktop.start_viewer(env=weston.environment(**changes))
        assert viewer.wait_exit(20) == 1
        assert viewer.said() == [line.format(socket=weston.socket)]

    def test_with_x11_after_wayland_on_the_users_list_it_opens_on_x11(self, desktop, make_weston):
        weston = make_weston(headless=True)
        viewer = desktop.start_viewer(env=weston.environment(DISPLAY=desktop.name,
                                                             SDL_VIDEODRIVER="wayland,x11"))
        window = desktop.viewer_window(viewer)
        assert desktop.screen.geometry(window) == (placement.LEFT, placement.TOP, placement.WIDTH,
                                                   placement.HEIGHT)
        shot = desktop.wait_for_shot("x11", lambda s: close_to(s.at(*MARKER), YELLOW),
                                     "the textured cube")
        assert bundled_picture_faults(shot, CENTRE) == []
        desktop.screen.focus(window)
        desktop.screen.key("Escape")
        assert viewer.wait_exit() == 0
        assert viewer.said() == []

