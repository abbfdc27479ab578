"""The Windows build on a display scaled to 150 % (144 DPI: Wine's LogPixels, in a Wine prefix of
the test's own): per-monitor DPI aware by its manifest, with SDL sizing the window in scaled
points, the viewer's frame stands at the stored place and size half as large again in pixels,
its client area is 1.5 times its logical size in pixels (the stored frame less the borders, in
points), and the scene fills all of it: the cube centred in the larger area and as tall as the
area's height makes it, the clear colour in all four corners. A program that Windows had to
scale as a bitmap (no awareness) would stand at 96 DPI's size in pixels under Wine."""
from harness import wine as wine_harness
from harness.effects import Running
from harness.pictures import BLACK, YELLOW, bundled_picture_faults
from harness.scene import Layout
from harness.waiting import Timeout, wait_until

SCALE = 1.5
LOG_PIXELS = (r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", 144)


def near(seen, wanted, slack=1):
    """Each number within `slack` pixels of the wanted one (a half pixel rounds either way)."""
    return all(abs(a - b) <= slack for a, b in zip(seen, wanted))


# The frame's borders at 144 DPI are the window system's own metrics for that DPI, not 1.5 times
# those at 96 (Wine 10's come out a pixel or two off): the frame is awaited within a few pixels of
# the scaled place, which tells it from the unscaled one (648x507), and the client area is held
# to a pixel below.
FRAME_SLACK = 3


def test_at_144_dpi_the_client_area_is_half_as_large_again_in_pixels_and_drawn_in_full(wine):
    wine.use_own_prefix([LOG_PIXELS])
    viewer = wine.start_viewer()
    frame = wine.viewer_window(viewer)
    scaled_place = tuple(SCALE * side for side in wine_harness.STORED)
    try:
        wait_until(lambda: near(wine.screen.geometry(frame), scaled_place, FRAME_SLACK),
                   f"the frame at {scaled_place}", 15)
    except Timeout:
        raise AssertionError(f"the frame stands at {wine.screen.geometry(frame)}, not at "
                             f"{scaled_place}: {viewer.said()}") from None
    client = wine.client_window(frame)
    x, y, width, height = area = wine.screen.geometry(client)
    frame_x, frame_y, frame_width, frame_height = wine.screen.geometry(frame)
    borders = (x - frame_x, y - frame_y, frame_x + frame_width - x - width,
               frame_y + frame_height - y - height)  # left, top, right, bottom in pixels
    left, top, right, bottom = (round(side / SCALE) for side in borders)
    logical = (wine_harness.STORED[2] - left - right, wine_harness.STORED[3] - top - bottom)
    assert near((width, height), (SCALE * logical[0], SCALE * logical[1])), \
        f"the client area is {width}x{height} pixels for a logical {logical[0]}x{logical[1]}"

    wine.screen.focus(frame)
    run = Running(wine, Layout(area), wine.frames(client), wine.screen.key)
    run.frames.wait_frames(10, "the first frames")
    shot = run.wait_for("scaled", lambda s: s.at(*run.layout.marker) == YELLOW,
                        "the textured cube at the scaled size")
    assert bundled_picture_faults(shot, run.layout.centre, run.layout.height) == []
    corners = [(20, 20), (width - 21, 20), (20, height - 21), (width - 21, height - 21)]
    assert [shot.at(*corner) for corner in corners] == [BLACK] * 4, \
        "the clear colour does not reach the corners of the client area"
    wine.screen.key("Escape")
    assert viewer.wait_exit(15) == 0
    assert viewer.said() == []
