"""What each key does to the picture, checked wherever the viewer shows: in a window framed by a
window manager, or filling weston's output. One table of cases (KEY_CASES) that each desktop's tests
run on their own viewer, built from the shared table tests/expected/keys.json; and what the viewer
does while it should rest."""
import functools
import os

from . import placement
from .expected import read
from .pictures import BLACK, YELLOW, centroid, close_to, contrast, telling_pixels
from .waiting import wait_until

# Lit, the front face gets 0.919 of its texels (the ambient and diffuse terms of one light facing
# it): yellow 255 255 0 becomes 234 234 0 all over the face.
LIT_YELLOW = (234, 234, 0)


class Running:
    """The viewer drawing into a client area: pictures of the area (read with `layout`'s places),
    its frames counted by `frames` (a FrameCounter on a window it draws into), and press(*names),
    which types keys to it."""

    def __init__(self, desktop, layout, frames, press):
        self.desktop = desktop
        self.layout = layout
        self.frames = frames
        self.press = press

    def shot(self, name):
        return self.desktop.shot(name, self.layout.area)

    def wait_for(self, name, condition, what, seconds=20):
        """Pictures of the area until condition(shot) holds; returns that one."""
        return self.desktop.wait_for_shot(name, condition, what, seconds, area=self.layout.area,
                                          interval=0.05)

    def settled(self, name):
        """A picture once two of them, frames apart, are the same: the cube stands."""
        def same():
            first = self.shot(name)
            self.frames.wait_frames(5, "frames between two pictures")
            second = self.shot(name)
            return second if first.image.tobytes() == second.image.tobytes() else None
        return wait_until(same, f"the picture to stand still ({name})", 20, interval=0)


def lights_the_front_face(run, key):
    """The light key: the front face lit, then the picture as it was."""
    marker = run.layout.marker
    plain = run.settled("plain")
    run.press(key)
    lit = run.wait_for("lit", lambda s: s.at(*marker) != YELLOW, f"{key} to change the front face")
    assert close_to(lit.at(*marker), LIT_YELLOW, 3), \
        f"the lit marker is {lit.at(*marker)}, not {LIT_YELLOW} ({lit})"
    run.press(key)
    unlit = run.wait_for("unlit", lambda s: s.at(*marker) == YELLOW,
                         f"{key} again to put the light out")
    assert run.settled("unlit").image.tobytes() == plain.image.tobytes(), \
        f"{key} again did not restore the picture ({unlit})"


def steps_through_the_filters(run, key):
    """The filter key: crisp, blurred, blurred, crisp again."""
    box = run.layout.checkerboard
    plain = run.settled("nearest")
    nearest = contrast(plain.image, box)
    assert nearest > 100, \
        f"the checkerboard is not crisp with the nearest texel ({nearest:.0f}, {plain})"
    run.press(key)
    run.wait_for("linear", lambda s: contrast(s.image, box) < nearest / 2,
                 f"{key} to blur the checkerboard (linear filtering)")
    # Mipmaps may look just like linear filtering at this size: blurred, whichever it shows.
    run.press(key)
    run.frames.wait_frames(5, f"frames after {key} again")
    mipmapped = run.settled("mipmapped")
    assert contrast(mipmapped.image, box) < nearest / 2, f"{key} again made it crisp ({mipmapped})"
    # Only the third press brings the nearest texel back: two filters would be crisp at the
    # second and blurred here.
    run.press(key)
    crisp = run.wait_for("nearest-again", lambda s: contrast(s.image, box) > nearest - 1,
                         f"a third {key} to make the checkerboard crisp again")
    assert run.settled("nearest-again").image.tobytes() == plain.image.tobytes(), \
        f"three presses of {key} did not come back to the first picture ({crisp})"


def shows_the_far_faces_through(run, key):
    """The blending key: the far faces through the front one, then hidden again."""
    layout = run.layout
    plain = run.settled("opaque")
    run.press(key)
    blended = run.wait_for("blended", lambda s: s.at(*layout.marker) != YELLOW,
                           f"{key} to change the front face")
    showing_through = 0
    for name, dx, dy, colour in telling_pixels():
        seen = blended.at(*layout.point(dx, dy))
        # Half of the front face's texel, plus half of whatever lies behind it.
        for own, got in zip(colour, seen):
            assert own / 2 - 8 <= got <= own / 2 + 128 + 8, \
                f"{name}: {seen} is not half of {colour} plus a far face ({blended})"
        showing_through += any(own == 0 and got > 8 for own, got in zip(colour, seen))
    assert showing_through > 0, f"no far face shows through the front one ({blended})"
    assert blended.at(*layout.corner) == BLACK, f"the clear colour is not black ({blended})"
    run.press(key)
    opaque = run.wait_for("opaque-again", lambda s: s.at(*layout.marker) == YELLOW, f"{key} again")
    assert run.settled("opaque-again").image.tobytes() == plain.image.tobytes(), \
        f"{key} again did not restore the picture ({opaque})"


def arrow_spins_the_cube_its_way(key, opposite, direction):
    """The check for one arrow key: five presses set the cube spinning, five of the opposite key
    stop it, and the yellow marker has moved `direction` ((dx, dy) signs on the screen)."""
    def check(run):
        start = centroid(run.settled("before").image, YELLOW, near=run.layout.marker)
        assert start is not None, "no yellow marker on the front face at the start"
        scale = run.layout.height / placement.HEIGHT

        def moved(shot):
            # This face's marker only: a turn brings other faces' markers into view, further off.
            now = centroid(shot.image, YELLOW, near=start)
            return now is not None and max(abs(now[0] - start[0]), abs(now[1] - start[1])) > 15 * scale

        run.press(*[key] * 5)
        run.wait_for(f"spinning-{key}", moved, f"{key} to turn the cube")
        run.press(*[opposite] * 5)
        after = run.settled(f"turned-{key}")
        assert_marker_went(run, start, after, direction, key)
    return check


def assert_marker_went(run, start, after, direction, what):
    """The front face's yellow marker, at `start` before, has moved `direction` ((dx, dy) signs on
    the screen) in the picture `after`, and not across it: the cube turned about the right axis,
    the right way."""
    scale = run.layout.height / placement.HEIGHT
    now = centroid(after.image, YELLOW, near=start)
    assert now is not None, f"the yellow marker is gone after {what} ({after})"
    dx, dy = now[0] - start[0], now[1] - start[1]
    along, across = (dx, dy) if direction[1] == 0 else (dy, dx)
    sign = direction[0] or direction[1]
    assert along * sign > 10 * scale, \
        f"{what}: the marker moved ({dx:.0f}, {dy:.0f}), not {direction} ({after})"
    assert abs(across) < abs(along) / 2, f"{what}: turned about the wrong axis: ({dx:.0f}, {dy:.0f})"


KEYS = read("keys.json")


def _x11(name):
    return KEYS["keys"][name]["x11"]


def _case(row):
    """A row of the shared table as check(run). A turn about y moves the face across the screen,
    one about x up or down it."""
    if row["does"] == "spins":
        direction = (row["sign"], 0) if row["axis"] == "y" else (0, row["sign"])
        return arrow_spins_the_cube_its_way(_x11(row["key"]), _x11(row["stop"]), direction)
    checks = {"lights": lights_the_front_face, "filters": steps_through_the_filters,
              "blends": shows_the_far_faces_through}
    return functools.partial(checks[row["does"]], key=_x11(row["key"]))


# (test id, check(run)): what each key does, from the picture at the start.
KEY_CASES = [(row["name"], _case(row)) for row in KEYS["checks"]]


def activity_over(process, frames, seconds):
    """(frames drawn, CPU seconds the process used) while this process waits `seconds`: one
    observation window for both."""
    before = process.cpu_ticks()
    drawn = frames.frames_over(seconds)
    return drawn, (process.cpu_ticks() - before) / os.sysconf("SC_CLK_TCK")
