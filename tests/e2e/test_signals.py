"""Told to end, it ends: SIGTERM, SIGINT and SIGHUP end the viewer within a second in every state,
a modal message included, as each signal ends a program that does not handle it (its parent's
wait sees the signal; a shell says 128+N), and nothing it started is left running. One row a state:
each starts the viewer into its state and names the processes of its own it has started there."""
import contextlib
import os
import shutil
import signal
import time

import pytest

from conftest import need
from harness.processes import children
from harness.session_bus import SessionBus, StandInPortal
from harness.viewer import TEXCUBE, TEXTURE
from harness.waiting import wait_until

ENDING = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]
# Well inside the second it is allowed: the window has half of that to close by itself.
WITHIN = 1.0
LEFT_BEHIND = "tether: still running after"


def start(desktop, tmp_path, argv=None, texture=True, env=None):
    """The viewer with the three signals at their default action, as a terminal or a session
    starts it, under a tether that says how it ended and names whatever it leaves running."""
    status = tmp_path / f"status-{len(desktop.viewers)}"
    options = dict(tether_args=("--check", "0", "--status-file", str(status)), default_signals=True,
                   env=env)
    if argv:
        folder = tmp_path / "named"
        folder.mkdir()
        shutil.copy(TEXTURE, folder / "texture1.bmp")
        (folder / "broken.jpg").write_bytes(b"\xff\xd8\xff\xe0 not a JPEG after all")
        options["env"] = env or desktop.environment()
        viewer = desktop.start_viewer_in(str(folder), argv=argv, **options)
    else:
        viewer = desktop.start_viewer(**options) if texture else desktop.start_viewer(texture=None,
                                                                                     **options)
    viewer.status_file = status
    return viewer


def drawing(desktop, viewer):
    window = desktop.viewer_window(viewer)
    frames = desktop.frames(window)
    frames.wait_frames(5, "the first frames")
    return window, frames


def running(make_desktop, tmp_path, stack):
    desktop = make_desktop()
    viewer = start(desktop, tmp_path)
    drawing(desktop, viewer)
    return viewer, []


def inactive(make_desktop, tmp_path, stack):
    desktop = make_desktop()
    viewer = start(desktop, tmp_path)
    _, frames = drawing(desktop, viewer)
    _, other = desktop.start_other_program()
    desktop.screen.focus(other)
    frames.wait_still(what="the frames to stop with another program active")
    return viewer, []


def minimised(make_desktop, tmp_path, stack):
    desktop = make_desktop()
    viewer = start(desktop, tmp_path)
    window, frames = drawing(desktop, viewer)
    desktop.screen.hide_as_minimised(window)
    frames.wait_still(what="the frames to stop once minimised")
    return viewer, []


def message(message_path):
    """A start-up failure message up ("Cannot show" a broken picture named on the command line),
    drawn the way the desktop draws boxes: SDL's own (X core fonts) or zenity's (none)."""
    def state(make_desktop, tmp_path, stack):
        desktop = make_desktop(message_path=message_path)
        viewer = start(desktop, tmp_path, argv=[TEXCUBE, "broken.jpg"])
        box = desktop.screen.wait_for_window("the message", title="texcube")
        wm_class = desktop.screen.wm_class(box) or (None, None)
        assert ("zenity" in wm_class) == (message_path == "zenity"), wm_class
        wait_until(lambda: any(line.startswith('texcube: Cannot show "broken.jpg": ')
                               for line in viewer.said()), "the message's echo", 10)
        # SDL's own box is drawn in this process; zenity is a process of its own.
        started = children(viewer.pid, "zenity")
        assert (started != []) == (message_path == "zenity"), started
        return viewer, started
    return state


def chooser(answered_by):
    """The file chooser up over the drawing viewer after a right click: the desktop portal's (a
    stand-in on a private session bus, which the viewer leaves waiting) or, on a bus where no portal
    answers, zenity's, a process of the viewer's own."""
    def state(make_desktop, tmp_path, stack):
        need("dbus-daemon")
        pytest.importorskip("dbus")
        bus = SessionBus(str(tmp_path / "bus"))
        stack.callback(bus.stop)
        if answered_by == "portal":
            portal = StandInPortal(bus, str(tmp_path / "portal"))
            stack.callback(portal.stop)
        desktop = make_desktop()
        viewer = start(desktop, tmp_path, env=desktop.environment(DBUS_SESSION_BUS_ADDRESS=bus.address))
        window, frames = drawing(desktop, viewer)
        left, top, width, height = desktop.screen.geometry(window)
        desktop.screen.click(left + width // 2, top + height // 2, button=3)
        if answered_by == "portal":
            portal.wait_call()
            frames.wait_still(what="the frames to stop while the chooser is up")
            # Once it has ended, the portal's dialog must have been closed with it.
            viewer.after_end = lambda: wait_until(portal.closed, "the viewer to close its Request", 2)
            return viewer, []
        desktop.screen.wait_for_window("zenity's file chooser", title="Open a picture")
        started = children(viewer.pid, "zenity")
        assert started != [], "no zenity of the viewer's own"
        return viewer, started
    return state


STATES = {
    "running": running,
    "inactive": inactive,
    "minimised": minimised,
    "message-sdl": message("x11"),
    "message-zenity": message("zenity"),
    "chooser-portal": chooser("portal"),
    "chooser-zenity": chooser("zenity"),
}


@pytest.mark.parametrize("number", ENDING, ids=[number.name for number in ENDING])
@pytest.mark.parametrize("state", STATES)
def test_a_signal_ends_it_at_once_as_that_signal_with_nothing_left(make_desktop, tmp_path, request,
                                                                   state, number):
    stack = contextlib.ExitStack()
    request.addfinalizer(stack.close)
    viewer, started = STATES[state](make_desktop, tmp_path, stack)
    assert viewer.running(), f"the viewer is gone before the signal ({state})"
    os.kill(viewer.pid, number)
    sent = time.monotonic()
    wait_until(lambda: not viewer.running(), f"the viewer to end on {number.name}", WITHIN,
               interval=0.005)
    took = time.monotonic() - sent
    print(f"{state} {number.name}: ended in {took * 1000:.0f} ms")
    assert viewer.wait_exit() == 128 + number.value, "the tether gives the command's status"
    assert viewer.status_file.read_text() == f"signal {number.value}\n", \
        "it must end by the signal itself, not exit with a status of its own"
    left = [line for line in viewer.said() if line.startswith(LEFT_BEHIND)]
    assert left == [], f"processes it started outlived it: {left} (started: {started})"
    getattr(viewer, "after_end", lambda: None)()


def test_a_signal_it_was_started_with_ignored_stays_ignored(make_desktop, tmp_path):
    # nohup's way of outliving a terminal: SIGHUP ignored, then the viewer run in its place.
    desktop = make_desktop()
    viewer = start(desktop, tmp_path, argv=["nohup", TEXCUBE])
    _, frames = drawing(desktop, viewer)
    os.kill(viewer.pid, signal.SIGHUP)
    frames.wait_frames(30, "frames drawn after the SIGHUP")
    assert viewer.running(), "an ignored SIGHUP ended it"
    os.kill(viewer.pid, signal.SIGTERM)
    assert viewer.wait_exit() == 128 + signal.SIGTERM
