"""A picture that moves: an animated GIF of four frames (red, green, blue, yellow, 250 ms each)
named on the command line plays on the front face in order and at its times, in every filter; it
stands while another window has the focus and goes on from the frame it stood at; a picture
dropped over it replaces it at once, and a file that cannot be shown leaves it playing."""
import time

from PIL import Image

from harness import placement
from harness.effects import Running
from harness.pictures import BLUE, GREEN, RED, YELLOW, close_to
from harness.scene import CENTRE, Layout
from harness.xdnd import XdndSource
from test_drop import drop, wait_for_dropped_picture, wide_picture
from test_named_picture import DAMAGED, saved, start_with

ORDER = [RED, GREEN, BLUE, YELLOW]
FRAME_SECONDS = 0.25


def save_animation(path):
    frames = [Image.new("RGB", (64, 64), colour) for colour in ORDER]
    frames[0].save(path, "GIF", save_all=True, append_images=frames[1:], duration=250, loop=0)


def colour_at_centre(desktop):
    """Which of the four frames the middle of the front face shows, or None."""
    pixel = desktop.screen.screenshot((CENTRE[0], CENTRE[1], 1, 1)).getpixel((0, 0))
    return next((i for i, colour in enumerate(ORDER) if close_to(pixel, colour, 24)), None)


def timeline(desktop, seconds):
    """The frames seen over `seconds`, as runs: [(frame, first seen, last seen)]."""
    runs = []
    end = time.monotonic() + seconds
    while (now := time.monotonic()) < end:
        seen = colour_at_centre(desktop)
        if seen is None:
            continue
        if runs and runs[-1][0] == seen:
            runs[-1][2] = now
        else:
            runs.append([seen, now, now])
    return runs


def assert_plays_in_order(runs, what):
    frames = [run[0] for run in runs]
    assert len(frames) >= 6, f"{what}: too few frames seen: {frames}"
    for before, after in zip(frames, frames[1:]):
        assert after == (before + 1) % 4, f"{what}: out of order: {frames}"
    # The runs between the first and the last are whole: each stands about its 250 ms (the
    # screenshots' and the frames' own times aside).
    for frame, first, last in runs[1:-1]:
        stood = last - first
        assert 0.12 <= stood <= 0.45, f"{what}: frame {frame} stood {stood:.3f} s: {runs}"


def start_playing(desktop, tmp_path):
    viewer = start_with(desktop, tmp_path, "moving.gif", save_animation)
    window = desktop.viewer_window(viewer)
    frames = desktop.frames(window)
    frames.wait_frames(5, "the first frames")
    return viewer, window, frames


def test_an_animation_plays_in_order_in_every_filter_and_stands_while_inactive(desktop, tmp_path):
    viewer, window, frames = start_playing(desktop, tmp_path)
    assert_plays_in_order(timeline(desktop, 2.5), "nearest")
    desktop.shot("playing", (CENTRE[0] - 200, CENTRE[1] - 150, 400, 300))
    for filter_name in ("linear", "mipmapped"):
        desktop.screen.key("F2")
        assert_plays_in_order(timeline(desktop, 2.0), filter_name)
    # Another window takes the focus: the frame stands for as long as it has it.
    _, box = desktop.start_other_program()
    desktop.screen.focus(box)
    frames.wait_still(what="the frames to stop without the focus")
    runs = timeline(desktop, 1.5)
    assert len(runs) == 1, f"the animation went on while inactive: {runs}"
    stood = runs[0][0]
    # The focus back: on from the frame it stood at, with no jump to catch up.
    desktop.screen.focus(window)
    runs = timeline(desktop, 1.5)
    assert runs and runs[0][0] == stood, runs
    assert len(runs) >= 2 and runs[1][0] == (stood + 1) % 4, runs
    assert viewer.said() == []
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0


def test_a_drop_replaces_a_playing_animation_and_a_refused_one_leaves_it_playing(
        desktop, tmp_path):
    viewer, window, frames = start_playing(desktop, tmp_path)
    source = XdndSource(desktop.name)
    try:
        cut = tmp_path / "cut.png"
        saved("PNG", cut=60)(str(cut))
        drop(source, cut)
        desktop.answer_message("texcube")
        assert viewer.said() == [f'texcube: Cannot show "cut.png": {DAMAGED}.']
        desktop.screen.focus(window)
        assert_plays_in_order(timeline(desktop, 2.0), "after a refused drop")
        drop(source, wide_picture(tmp_path / "still", "picture.png"))
        area = (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT)
        run = Running(desktop, Layout(area), frames, desktop.screen.key)
        wait_for_dropped_picture(run, "dropped", seconds=5)
        # Frames go on being drawn, and each is the dropped picture: nothing plays any more.
        first = run.settled("still-after")
        end = time.monotonic() + 1.5
        while time.monotonic() < end:
            frames.wait_frames(5, "frames after the drop")
            assert run.shot("still-later").image.tobytes() == first.image.tobytes(), \
                "the animation still plays"
    finally:
        source.close()
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0
