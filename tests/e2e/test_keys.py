"""The real viewer driven with real key presses (XTEST) on a bare X server: each key's effect on
the picture, checked where it shows, with frames counted as the server sees them drawn."""
import pytest

from harness import placement
from harness.pictures import (BLACK, YELLOW, brightness, bundled_picture_faults, centroid, close_to,
                              contrast, extent, telling_pixels)
from harness.scene import CENTRE, CORNER, MARKER
from harness.waiting import wait_until

WINDOW = (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT)
# The one-pixel checkerboard on the front face at the start (just right of the centre, in its
# lower quarter), in screen pixels.
CHECKERBOARD = (CENTRE[0] + 12, CENTRE[1] + 91, CENTRE[0] + 62, CENTRE[1] + 141)


@pytest.fixture
def running(desktop):
    """The viewer with the bundled picture, its window focused and drawing, its frames counted."""
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    frames = desktop.frames(window)
    frames.wait_frames(10, "the first frames")
    desktop.wait_for_shot("start", lambda s: close_to(s.at(*MARKER), YELLOW), "the textured cube")
    yield viewer, window, frames
    if viewer.running():
        desktop.screen.close_request(window)
        assert viewer.wait_exit() == 0
    assert viewer.said() == []


def window_shot(desktop, name):
    return desktop.shot(name, WINDOW)


def settled(desktop, frames, name):
    """A picture of the window once two of them, frames apart, are the same: the cube stands."""
    def same():
        first = window_shot(desktop, name)
        frames.wait_frames(5, "frames between two pictures")
        second = window_shot(desktop, name)
        return second if first.image.tobytes() == second.image.tobytes() else None
    return wait_until(same, f"the picture to stand still ({name})", 20, interval=0)


def test_the_cube_stands_still_until_a_key_turns_it(desktop, running):
    _, _, frames = running
    first = window_shot(desktop, "still-a")
    frames.wait_frames(30, "frames")
    second = window_shot(desktop, "still-b")
    assert first.image.tobytes() == second.image.tobytes(), "the cube moves before any key"


# key, its opposite, which way the yellow marker must move on the screen (dx, dy signs)
ARROWS = [
    ("Right", "Left", (+1, 0)),
    ("Left", "Right", (-1, 0)),
    ("Down", "Up", (0, +1)),
    ("Up", "Down", (0, -1)),
]


@pytest.mark.parametrize("key, opposite, direction", ARROWS, ids=[row[0] for row in ARROWS])
def test_an_arrow_spins_the_cube_its_way_and_the_opposite_one_stops_it(desktop, running, key,
                                                                        opposite, direction):
    _, _, frames = running
    start = centroid(window_shot(desktop, "before").image, YELLOW)
    # Five presses: 0.05 degrees a frame; some 200 frames turn the cube by about 10 degrees.
    desktop.screen.key(*[key] * 5)
    frames.wait_frames(200, f"frames spinning after {key}")
    desktop.screen.key(*[opposite] * 5)
    after = settled(desktop, frames, f"turned-{key}")
    # This face's marker only: a turn brings other faces' markers into view, further off.
    moved = centroid(after.image, YELLOW, near=start)
    assert moved is not None, f"the yellow marker is gone after {key} ({after})"
    dx, dy = moved[0] - start[0], moved[1] - start[1]
    along, across = (dx, dy) if direction[1] == 0 else (dy, dx)
    sign = direction[0] or direction[1]
    assert along * sign > 10, f"{key}: the marker moved ({dx:.0f}, {dy:.0f}), not {direction} ({after})"
    assert abs(across) < abs(along) / 2, f"{key}: turned about the wrong axis: ({dx:.0f}, {dy:.0f})"


def test_the_picture_stands_still_while_another_window_has_the_focus(desktop, running):
    _, window, frames = running
    desktop.screen.key(*["Right"] * 5)
    frames.wait_frames(20, "frames spinning")
    other = desktop.start(["xmessage", "-geometry", "+900+700", "another program"])
    desktop.screen.focus(desktop.screen.wait_for_window("xmessage", title="xmessage"))
    frames.wait_still(what="the frames to stop without the focus")
    before = window_shot(desktop, "unfocused-a")
    assert frames.frames_over(1) == 0
    assert window_shot(desktop, "unfocused-b").image.tobytes() == before.image.tobytes()
    other.stop()
    desktop.screen.focus(window)
    frames.wait_frames(20, "frames with the focus back")
    assert window_shot(desktop, "refocused").image.tobytes() != before.image.tobytes(), \
        "the cube did not go on turning with the focus back"


def test_f1_lights_the_front_face_and_f1_again_puts_the_light_out(desktop, running):
    _, _, frames = running
    plain = window_shot(desktop, "plain")
    desktop.screen.key("F1")
    # Lit, the front face gets 0.919 of its texels (the ambient and diffuse terms of one light
    # facing it): yellow 255 255 0 becomes 234 234 0 all over the face.
    lit = desktop.wait_for_shot("lit", lambda s: s.at(*MARKER) != YELLOW, "F1 to change the face")
    assert close_to(lit.at(*MARKER), (234, 234, 0), 3), f"lit marker {lit.at(*MARKER)} ({lit})"
    desktop.screen.key("F1")
    frames.wait_frames(5, "frames after F1 again")
    unlit = settled(desktop, frames, "unlit")
    assert unlit.image.tobytes() == plain.image.tobytes(), f"F1 again did not restore ({unlit})"


def test_f3_blends_the_far_faces_through_and_f3_again_makes_it_opaque(desktop, running):
    _, _, frames = running
    plain = settled(desktop, frames, "opaque")
    desktop.screen.key("F3")
    blended = desktop.wait_for_shot("blended", lambda s: s.at(*MARKER) != YELLOW,
                                    "F3 to change the face")
    showing_through = 0
    for name, dx, dy, colour in telling_pixels():
        seen = blended.at(CENTRE[0] + dx, CENTRE[1] + dy)
        # Half of the front face's texel, plus half of whatever lies behind it.
        for own, got in zip(colour, seen):
            assert own / 2 - 8 <= got <= own / 2 + 128 + 8, f"{name}: {seen} is not half of {colour} plus"
        showing_through += any(own == 0 and got > 8 for own, got in zip(colour, seen))
    assert showing_through > 0, f"no far face shows through the front one ({blended})"
    assert blended.at(*CORNER) == BLACK
    desktop.screen.key("F3")
    opaque = desktop.wait_for_shot("opaque-again", lambda s: s.at(*MARKER) == YELLOW, "F3 again")
    frames.wait_frames(5, "frames after F3 again")
    assert settled(desktop, frames, "opaque-again").image.tobytes() == plain.image.tobytes(), \
        f"F3 again did not restore ({opaque})"


def test_f2_steps_through_the_three_filters(desktop, running):
    _, _, frames = running
    screen = desktop.screen

    def checkerboard(name):
        frames.wait_frames(5, f"frames after F2 ({name})")
        return contrast(settled(desktop, frames, name).image.crop(WINDOW_BOX), CHECKER_BOX)

    nearest = checkerboard("nearest")
    screen.key("F2")
    linear = checkerboard("linear")
    screen.key("F2")
    mipmapped = checkerboard("mipmapped")
    screen.key("F2")
    again = checkerboard("nearest-again")
    assert nearest > 100, f"the checkerboard is not crisp with the nearest texel ({nearest:.0f})"
    assert linear < nearest / 2, f"linear filtering did not blur it ({nearest:.0f} -> {linear:.0f})"
    assert mipmapped < nearest / 2, f"mipmaps did not blur it ({nearest:.0f} -> {mipmapped:.0f})"
    assert again == pytest.approx(nearest, abs=1), "three presses did not come back to the first"


WINDOW_BOX = (0, 0, placement.WIDTH, placement.HEIGHT)
CHECKER_BOX = tuple(v - offset for v, offset in
                    zip(CHECKERBOARD, (placement.LEFT, placement.TOP) * 2))


def test_page_up_and_down_move_the_cube_nearer_and_farther(desktop, running):
    _, _, frames = running
    screen = desktop.screen
    row = MARKER[1] - placement.TOP
    start = extent(settled(desktop, frames, "start-distance").image, row)
    # 0.02 a press: 50 presses of Page Down put the front face at depth 5 instead of 4, a fifth
    # smaller.
    screen.key(*["Next"] * 50, delay=0.002)
    frames.wait_frames(5, "frames after Page Down")
    farther = extent(settled(desktop, frames, "farther").image, row)
    width, width_farther = start[1] - start[0], farther[1] - farther[0]
    assert width_farther == pytest.approx(width * 4 / 5, abs=4), (start, farther)

    # 250 presses of Page Up: at distance 1 the near plane cuts the cube and faces fill the window.
    screen.key(*["Prior"] * 250, delay=0.002)
    frames.wait_frames(5, "frames after Page Up")
    inside = settled(desktop, frames, "inside")
    assert brightness(inside.at(CORNER[0] - placement.LEFT, CORNER[1] - placement.TOP)) > 0, \
        f"the near plane did not cut the cube ({inside})"
    # 100 more: the cube is behind the eye.
    screen.key(*["Prior"] * 100, delay=0.002)
    frames.wait_frames(5, "frames after more Page Up")
    behind = settled(desktop, frames, "behind")
    assert behind.image.getbbox() is None, f"something still shows with the cube behind the eye ({behind})"
    # And back: 300 presses of Page Down, the start picture again.
    screen.key(*["Next"] * 300, delay=0.002)
    frames.wait_frames(5, "frames after Page Down")
    back = desktop.shot("back")
    assert bundled_picture_faults(back, CENTRE) == []


@pytest.mark.parametrize("keys", [("Escape",), ("F4", "Alt_L")], ids=["escape", "alt-f4"])
def test_escape_and_alt_f4_end_the_viewer_with_status_0(desktop, running, keys):
    viewer, _, _ = running
    key, *modifiers = keys
    desktop.screen.key(key, modifiers=modifiers)
    assert viewer.wait_exit() == 0
