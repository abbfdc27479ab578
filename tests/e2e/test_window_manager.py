"""The viewer on X11 under a real window manager (openbox): the frame stands at the stored place
and size with the client area inside it; the message, the keys and the focus as on a bare server;
in the background or minimised it draws nothing and sleeps; a close request, Alt+F4, the frame's
close button and Escape end it. The window manager is asked as a pager asks it (activate,
minimise), and the places in the picture follow the client area the frame leaves."""
import pytest

from harness import placement
from harness.expected import said_at_startup
from harness.effects import KEY_CASES, Running, activity_over
from harness.pictures import BLACK, WHITE, YELLOW, bundled_picture_faults
from harness.scene import Layout

# Without texture1.bmp: why, then the message the user answers, each once.
MISSING_PICTURE = said_at_startup("NoTexture")


def framed(desktop, viewer):
    """The viewer's window once the window manager has framed and shown it, active; the viewer
    drawing into its client area, frames counted, keys typed to whatever has the focus."""
    window = desktop.viewer_window(viewer)
    desktop.screen.frame_extents(window)
    desktop.screen.activate(window)
    run = Running(desktop, Layout(desktop.screen.geometry(window)), desktop.frames(window),
                  desktop.screen.key)
    return window, run


@pytest.fixture
def running(window_manager):
    """The viewer with the bundled picture, framed and active, the picture the right way round in
    its client area."""
    desktop = window_manager
    viewer = desktop.start_viewer()
    window, run = framed(desktop, viewer)
    run.frames.wait_frames(10, "the first frames")
    start = run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the textured cube")
    assert bundled_picture_faults(start, run.layout.centre, run.layout.height) == []
    yield viewer, window, run
    if viewer.running():
        desktop.screen.close_request(window)
        assert viewer.wait_exit() == 0
    assert viewer.said() == []


def test_without_the_picture_the_message_is_answered_then_a_white_cube_shows(window_manager):
    desktop = window_manager
    viewer = desktop.start_viewer(texture=None)
    desktop.answer_message("texcube")
    window, run = framed(desktop, viewer)
    white = run.wait_for("missing-texture", lambda s: s.at(*run.layout.centre) == WHITE,
                         "the white cube")
    assert white.at(*run.layout.corner) == BLACK, f"the clear colour is not black ({white})"
    run.frames.wait_frames(10, "frames of the white cube")
    assert viewer.said() == MISSING_PICTURE
    desktop.screen.close_request(window)
    assert viewer.wait_exit() == 0


def test_the_frame_stands_at_the_stored_place_and_size_with_the_client_area_inside(window_manager,
                                                                                   running):
    _, window, run = running
    left, right, top, bottom = window_manager.screen.frame_extents(window)
    x, y, width, height = run.layout.area
    assert top > 0, f"the window manager drew no title bar: extents {left, right, top, bottom}"
    outer = (x - left, y - top, width + left + right, height + top + bottom)
    assert outer == (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT), \
        f"the frame stands at {outer}: client area {run.layout.area}, extents {left, right, top, bottom}"


@pytest.mark.parametrize("check", [case[1] for case in KEY_CASES], ids=[case[0] for case in KEY_CASES])
def test_each_key_does_what_it_does_on_a_bare_server(running, check):
    _, _, run = running
    check(run)


def _another_window_active(desktop, window):
    other, box = desktop.start_other_program()
    desktop.screen.activate(box)

    def back():
        other.stop()
        desktop.screen.activate(window)
    return back


def _minimised(desktop, window):
    desktop.screen.minimise(window)
    return lambda: desktop.screen.activate(window)


@pytest.mark.parametrize("put_aside", [_another_window_active, _minimised],
                         ids=["another-window-active", "minimised"])
def test_draws_nothing_and_sleeps_while_in_the_background(window_manager, running, put_aside):
    viewer, window, run = running
    restore = put_aside(window_manager, window)
    if put_aside is _minimised:
        # openbox draws the frame shrinking away first: the cube gone from where it stood.
        run.wait_for("minimised", lambda s: s.at(*run.layout.centre) == BLACK
                     and s.at(*run.layout.marker) == BLACK, "the cube to leave the screen")
    run.frames.wait_still(what="the frames to stop")
    drawn, cpu = activity_over(viewer.process, run.frames, 3)
    assert drawn == 0, f"{drawn} frames drawn in 3 s in the background"
    assert cpu <= 0.03, f"{cpu:.2f} s of CPU in 3 s in the background (the loop should sleep)"

    restore()
    run.frames.wait_frames(10, "frames once active again")
    run.wait_for("active-again", lambda s: s.at(*run.layout.marker) == YELLOW, "the cube back")


def _alt_f4(desktop, window):
    desktop.screen.key("F4", modifiers=["Alt_L"])


def _close_button(desktop, window):
    """A click on the frame's close button: at the right end of the title bar."""
    left, right, top, bottom = desktop.screen.frame_extents(window)
    x, y, width, _ = desktop.screen.geometry(window)
    desktop.shot("title-bar", (x - left, y - top, width + left + right, top))
    desktop.screen.click(x + width + right - 12, y - top // 2)


def _escape(desktop, window):
    desktop.screen.key("Escape")


@pytest.mark.parametrize("close", [_alt_f4, _close_button, _escape],
                         ids=["alt-f4", "close-button", "escape"])
def test_alt_f4_the_close_button_and_escape_end_it_with_status_0(window_manager, running, close):
    viewer, window, _ = running
    close(window_manager, window)
    assert viewer.wait_exit() == 0
