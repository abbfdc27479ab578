"""The viewer through odd window states: squeezed to one pixel wide or high (X has no empty
windows), minimised and restored. It lives through each, keeps its whole state (lighting,
blending, filter, angles, distance, spin) and ends with status 0."""
from harness import placement
from harness.effects import Running
from harness.pictures import YELLOW, close_to
from harness.scene import Layout
from harness.waiting import wait_until

WINDOW = (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT)


def resize(desktop, window, width, height):
    window.configure(width=width, height=height)
    desktop.screen.display.sync()
    wait_until(lambda: desktop.screen.geometry(window)[2:] == (width, height),
               f"the window to become {width}x{height}", 10)


def test_keeps_its_state_through_squeezing_minimising_and_restoring(desktop):
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    run = Running(desktop, Layout(WINDOW), desktop.frames(window), desktop.screen.key)
    frames = run.frames
    frames.wait_frames(10, "the first frames")
    run.wait_for("start", lambda s: close_to(s.at(*run.layout.marker), YELLOW), "the textured cube")

    # A state away from every default: lit, blended, the next filter, farther, turned.
    screen = desktop.screen
    screen.key("F1", "F3", "F2")
    screen.key(*["Next"] * 30, delay=0.002)
    screen.key(*["Right"] * 5)
    frames.wait_frames(100, "frames turning")
    screen.key(*["Left"] * 5, "Down")
    frames.wait_frames(100, "frames turning")
    screen.key("Up")
    before = run.settled("before")

    for width, height in [(1, placement.HEIGHT), (placement.WIDTH, 1), (1, 1)]:
        resize(desktop, window, width, height)
        assert viewer.running(), f"the viewer is gone at {width}x{height}"
        frames.wait_frames(5, f"frames at {width}x{height}")
    resize(desktop, window, placement.WIDTH, placement.HEIGHT)
    frames.wait_frames(5, "frames back at full size")
    resized = run.settled("resized")
    assert resized.image.tobytes() == before.image.tobytes(), \
        f"the picture differs after the squeezes ({before} against {resized})"

    screen.hide_as_minimised(window)
    frames.wait_still(what="the frames to stop once minimised")
    assert viewer.running(), "the viewer is gone when minimised"
    screen.show_restored(window)
    frames.wait_frames(5, "frames after the restore")
    restored = run.settled("restored")
    assert restored.image.tobytes() == before.image.tobytes(), \
        f"the picture differs after minimise and restore ({before} against {restored})"

    # The spin survives too: set turning, minimised and restored, it goes on the same way.
    screen.key(*["Right"] * 5)
    frames.wait_frames(20, "frames turning")
    screen.hide_as_minimised(window)
    frames.wait_still(what="the frames to stop once minimised")
    screen.show_restored(window)
    frames.wait_frames(150, "frames turning after the restore")
    screen.key(*["Left"] * 5)
    turned = run.settled("turned-after-restore")
    assert turned.image.tobytes() != restored.image.tobytes(), "the cube stopped turning"

    desktop.screen.close_request(window)
    assert viewer.wait_exit() == 0
    assert viewer.said() == []
