"""The real viewer driven with a real pointer (XTEST buttons, motion and wheel notches) on a bare X
server: a drag turns the cube the way the pointer went and leaves it standing, the wheel moves it
nearer and farther by the Page keys' steps, and nothing of it counts while another window has the
focus."""
import pytest

from harness.effects import assert_marker_went
from harness.pictures import YELLOW, centroid, extent

# How far each drag goes, in pixels of the client area: far enough for a clear turn, short enough
# to keep the front face's marker in view.
REACH = 60


def on_screen(run, point):
    """A point of the client area's picture, on the screen."""
    return run.layout.area[0] + point[0], run.layout.area[1] + point[1]


@pytest.mark.parametrize("direction", [(+1, 0), (-1, 0), (0, -1), (0, +1)],
                         ids=["right", "left", "up", "down"])
def test_a_drag_turns_the_near_face_the_way_the_pointer_went_and_leaves_it_standing(
        desktop, running, direction):
    _, _, run = running
    start = centroid(run.settled("before").image, YELLOW, near=run.layout.marker)
    assert start is not None, "no yellow marker on the front face at the start"
    centre = on_screen(run, run.layout.centre)
    desktop.screen.drag(centre, (centre[0] + direction[0] * REACH, centre[1] + direction[1] * REACH))

    def moved(shot):
        now = centroid(shot.image, YELLOW, near=start)
        return now is not None and max(abs(now[0] - start[0]), abs(now[1] - start[1])) > 15
    run.wait_for("dragged", moved, f"the drag {direction} to turn the cube")
    run.frames.wait_frames(5, "frames after the drag")
    after = run.shot("after")
    assert_marker_went(run, start, after, direction, f"a drag {direction}")
    # The drag turned the cube and set nothing spinning.
    run.frames.wait_frames(30, "frames after the drag")
    later = run.shot("later")
    assert later.image.tobytes() == after.image.tobytes(), f"the cube moves after the drag ({later})"


def test_the_wheel_moves_the_cube_nearer_and_farther_by_the_page_keys_steps(desktop, running):
    _, _, run = running
    row = run.layout.marker[1]
    start = extent(run.settled("start-distance").image, row)
    centre = on_screen(run, run.layout.centre)
    # 0.02 a notch, as Page Up: 50 notches away from the user put the front face at depth 3
    # instead of 4, a third wider.
    desktop.screen.wheel(*centre, 50)
    run.frames.wait_frames(5, "frames after the wheel up")
    nearer = extent(run.settled("nearer").image, row)
    # And 100 towards the user, as Page Down: depth 5, a fifth narrower than at the start.
    desktop.screen.wheel(*centre, -100)
    run.frames.wait_frames(5, "frames after the wheel down")
    farther = extent(run.settled("farther").image, row)
    width = start[1] - start[0]
    assert nearer[1] - nearer[0] == pytest.approx(width * 4 / 3, abs=4), (start, nearer)
    assert farther[1] - farther[0] == pytest.approx(width * 4 / 5, abs=4), (start, farther)


def test_the_pointer_changes_nothing_while_another_window_has_the_focus(desktop, running):
    _, window, run = running
    before = run.settled("before")
    other, box = desktop.start_other_program()
    desktop.screen.focus(box)
    run.frames.wait_still(what="the frames to stop without the focus")
    centre = on_screen(run, run.layout.centre)
    aside = (centre[0] + REACH, centre[1] + REACH // 2)
    # Over the viewer's window, which the server still tells of the pointer.
    desktop.screen.drag(centre, aside)
    desktop.screen.wheel(*centre, 30)
    desktop.screen.wheel(*centre, -10)
    # A drag begun now and carried on once the viewer has the focus back turns nothing either.
    desktop.screen.move_pointer(*centre)
    desktop.screen.button_down()
    try:
        desktop.screen.focus(window)
        run.frames.wait_frames(10, "frames with the focus back")
        desktop.screen.glide(centre, aside)
    finally:
        desktop.screen.button_up()
    other.stop()
    run.frames.wait_frames(20, "frames after the pointer")
    after = run.shot("after")
    assert after.image.tobytes() == before.image.tobytes(), \
        f"the pointer changed the picture while the viewer was not active ({after})"
