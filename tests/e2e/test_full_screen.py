"""A double click of the left button on the desktop viewer: full screen, the client area the
screen's own size with the cube drawn centred in it at the size the new viewport gives; a second
double click gives back the window's place and size. Under openbox: full screen is the window
manager's to grant, and on a bare X server none answers SDL's request."""
from harness.pictures import YELLOW, bundled_picture_faults, close_to
from harness.scene import Layout
from harness.waiting import wait_until


def double_click(screen, layout):
    """Two clicks on the middle of the client area, well within any double-click time."""
    x, y = layout.area[0] + layout.centre[0], layout.area[1] + layout.centre[1]
    screen.click(x, y)
    screen.click(x, y)


def test_a_double_click_fills_the_screen_and_another_gives_the_window_back(window_manager):
    desktop, manager = window_manager, "openbox"
    screen = desktop.screen
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    screen.frame_extents(window)
    screen.activate(window)
    frames = desktop.frames(window)
    frames.wait_frames(10, "the first frames")
    windowed = screen.geometry(window)
    layout = Layout(windowed)
    start = desktop.wait_for_shot(f"{manager}-windowed", lambda s: s.at(*layout.marker) == YELLOW,
                                  "the textured cube", area=windowed)
    assert bundled_picture_faults(start, layout.centre, layout.height) == []

    size = screen.root.get_geometry()
    whole = (0, 0, size.width, size.height)
    double_click(screen, layout)
    wait_until(lambda: screen.geometry(window) == whole, "the client area to fill the screen", 10)
    full = Layout(whole)
    # Drawn centred at the screen's height, and turned no more than a click turns it: not at all.
    shot = desktop.wait_for_shot(
        f"{manager}-full-screen", lambda s: close_to(s.at(*full.marker), YELLOW),
        "the cube drawn for the whole screen", area=whole)
    assert bundled_picture_faults(shot, full.centre, full.height) == []

    double_click(screen, full)
    wait_until(lambda: screen.geometry(window) == windowed, "the window's place and size back", 10)
    back = desktop.wait_for_shot(
        f"{manager}-back", lambda s: bundled_picture_faults(s, layout.centre, layout.height) == [],
        "the cube drawn as at the start", area=windowed)
    assert bundled_picture_faults(back, layout.centre, layout.height) == []

    screen.focus(window)
    screen.key("Escape")
    assert viewer.wait_exit() == 0
    assert viewer.said() == []
