"""The viewer's messages, the way each desktop shows them: SDL's own box (X core fonts), a zenity
dialog (no fonts), or neither (standard error only). Each is modal: nothing goes on until it is
answered, and then the viewer goes on as specified for that message."""
import pytest

from harness.expected import STARTUP, said_at_startup, startup_row
from harness.pictures import WHITE, YELLOW, bundled_picture_faults, close_to
from harness.scene import CENTRE, MARKER
from harness.waiting import holds_throughout

# The rows of the start-up failure matrix a real display gives: no texture1.bmp, and no OpenGL.
MISSING_REASON, MISSING = said_at_startup("NoTexture")
WITHOUT_OPENGL = startup_row("DisplayWithoutOpenGL")
EXIT_STATUS = STARTUP["exitStatus"]
NO_BOX = "texcube: cannot show the message box ("


def box_title(message):
    """A MessageBoxA's caption, or the viewer's title on a ShowMessage."""
    return message["caption"] or "texcube"


MISSING_TITLE = box_title(startup_row("NoTexture")["messages"][0])


@pytest.mark.parametrize("message_path", ["x11", "zenity"])
def test_without_the_picture_one_message_then_a_white_cube(make_desktop, message_path):
    desktop = make_desktop(message_path=message_path)
    viewer = desktop.start_viewer(texture=None)
    box = desktop.screen.wait_for_window("the message", title=MISSING_TITLE)
    # Modal: while the box is up, the viewer's own window stays hidden.
    assert holds_throughout(lambda: [w for w in desktop.screen.find(pid=viewer.pid) if w != box] == [],
                            1.5), "the viewer's window showed before its message was answered"
    desktop.answer_message(MISSING_TITLE)
    window = desktop.viewer_window(viewer)
    frames = desktop.frames(window)
    frames.wait_frames(5, "frames after the message")
    shot = desktop.wait_for_shot("white-cube", lambda s: s.at(*CENTRE) == WHITE, "a white cube")
    assert shot.at(*MARKER) == WHITE
    assert viewer.said(own=message_path == "zenity") == [MISSING_REASON, MISSING], \
        "the reason, then the message once"
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == EXIT_STATUS


def test_with_no_way_to_show_a_message_it_says_why_and_goes_on(make_desktop):
    desktop = make_desktop(message_path="none")
    viewer = desktop.start_viewer(texture=None)
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "frames with no box shown")
    desktop.wait_for_shot("white-cube", lambda s: s.at(*CENTRE) == WHITE, "a white cube")
    said = viewer.said()
    assert said.count(MISSING) == 1, said
    reasons = [line for line in said if line.startswith(NO_BOX)]
    assert len(reasons) == 1 and "install zenity, or the X core fonts" in reasons[0], said
    assert said[0] == MISSING_REASON and len(said) == 3, said
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == EXIT_STATUS


def test_with_the_picture_no_message_and_the_picture_the_right_way_round(desktop):
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "the first frames")
    shot = desktop.wait_for_shot("bundled", lambda s: close_to(s.at(*MARKER), YELLOW),
                                 "the yellow marker")
    assert bundled_picture_faults(shot, CENTRE) == []
    assert viewer.said() == []
    desktop.screen.close_request(window)
    assert viewer.wait_exit() == EXIT_STATUS


def test_without_opengl_two_messages_in_order_then_a_window_that_takes_keys(make_desktop):
    from harness import placement
    desktop = make_desktop(xvfb_args=("-extension", "GLX"))
    viewer = desktop.start_viewer()
    first, second = (box_title(message) for message in WITHOUT_OPENGL["messages"])
    desktop.screen.wait_for_window("the first message", title=first)
    # Modal: while the first box is up the second may not come, however long it stays.
    assert holds_throughout(lambda: desktop.screen.find(title=second) == [], 1.5), \
        "the second message came before the first was answered"
    desktop.answer_message(first)
    desktop.answer_message(second)
    window = desktop.viewer_window(viewer)
    assert desktop.screen.geometry(window) == (placement.LEFT, placement.TOP, placement.WIDTH,
                                               placement.HEIGHT)
    expected = said_at_startup("DisplayWithoutOpenGL")
    shown = [line for line in viewer.said() if not line.startswith("texcube: no OpenGL surface matches: ")]
    assert shown == expected

    # Keys reach a form with no context; it takes them in its stride and still answers.
    desktop.screen.focus(window)
    desktop.screen.key("F1", "F2", "F3", "Prior", "Next", "Up", "Down", "Left", "Right")
    desktop.screen.close_request(window)
    assert viewer.wait_exit() == EXIT_STATUS
    shown = [line for line in viewer.said() if not line.startswith("texcube: no OpenGL surface matches: ")]
    assert shown == expected, "more messages while running or closing"
