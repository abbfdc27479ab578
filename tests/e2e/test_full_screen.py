"""A double click of the left button on the desktop viewer: full screen, the client area the
screen's own size with the cube drawn centred in it at the size the new viewport gives; a second
double click gives back the window's place and size. Under openbox, the window manager grants
SDL's request; on a bare X server, where none would answer it, the viewer fills the screen with
the window itself."""
import pytest
from Xlib import X, Xatom

from harness.pictures import YELLOW, bundled_picture_faults, close_to
from harness.scene import Layout
from harness.waiting import wait_until


def double_click(screen, layout):
    """Two clicks on the middle of the client area, well within any double-click time."""
    x, y = layout.area[0] + layout.centre[0], layout.area[1] + layout.centre[1]
    screen.click(x, y)
    screen.click(x, y)


def fills_the_screen_and_gives_the_window_back(desktop, window, name):
    """From the cube drawn in the window: a double click to full screen and one back, each drawn."""
    screen = desktop.screen
    windowed = screen.geometry(window)
    layout = Layout(windowed)
    start = desktop.wait_for_shot(f"{name}-windowed", lambda s: s.at(*layout.marker) == YELLOW,
                                  "the textured cube", area=windowed)
    assert bundled_picture_faults(start, layout.centre, layout.height) == []

    size = screen.root.get_geometry()
    whole = (0, 0, size.width, size.height)
    double_click(screen, layout)
    wait_until(lambda: screen.geometry(window) == whole, "the client area to fill the screen", 10)
    full = Layout(whole)
    # Drawn centred at the screen's height, and turned no more than a click turns it: not at all.
    shot = desktop.wait_for_shot(
        f"{name}-full-screen", lambda s: close_to(s.at(*full.marker), YELLOW),
        "the cube drawn for the whole screen", area=whole)
    assert bundled_picture_faults(shot, full.centre, full.height) == []

    double_click(screen, full)
    wait_until(lambda: screen.geometry(window) == windowed, "the window's place and size back", 10)
    back = desktop.wait_for_shot(
        f"{name}-back", lambda s: bundled_picture_faults(s, layout.centre, layout.height) == [],
        "the cube drawn as at the start", area=windowed)
    assert bundled_picture_faults(back, layout.centre, layout.height) == []


def test_a_double_click_fills_the_screen_and_another_gives_the_window_back(window_manager):
    desktop = window_manager
    screen = desktop.screen
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    screen.frame_extents(window)
    screen.activate(window)
    desktop.frames(window).wait_frames(10, "the first frames")
    fills_the_screen_and_gives_the_window_back(desktop, window, "openbox")

    screen.focus(window)
    screen.key("Escape")
    assert viewer.wait_exit() == 0
    assert viewer.said() == []


def leave_a_gone_managers_names(screen):
    """What a window manager that has ended may leave on the root: the full screen it supported,
    and its check window, which is no more."""
    gone = screen.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    screen.root.change_property(screen.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32,
                                [gone.id])
    screen.root.change_property(screen.atom("_NET_SUPPORTED"), Xatom.ATOM, 32,
                                [screen.atom("_NET_WM_STATE"),
                                 screen.atom("_NET_WM_STATE_FULLSCREEN")])
    gone.destroy()
    screen.display.sync()


@pytest.mark.parametrize("leftover", [False, True], ids=["no_manager", "gone_managers_names"])
def test_with_no_window_manager_the_viewer_fills_the_screen_itself(desktop, running, leftover):
    viewer, window, _ = running
    if leftover:
        leave_a_gone_managers_names(desktop.screen)
    fills_the_screen_and_gives_the_window_back(desktop, window, "bare")
    # The window is the one it was, drawing, and still takes the keys.
    desktop.screen.focus(window)
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0
