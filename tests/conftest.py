"""Fixtures of the Python tests (e2e/, reliability/, install/, windows/), whose harness is harness/
beside this file: pytest puts this folder on the path, so that each test folder imports `harness`
and `conftest` alike. Each desktop and everything started on it ends with its test,
whatever happens in it. Expects TEXCUBE (the binary), TEXTURE (the bundled picture) and ARTIFACTS
(where screenshots go) in the environment, as CTest gives them."""
import os
import shutil

import pytest

from harness import placement
from harness.another_user import AnotherUser
from harness import wine as wine_harness
from harness.desktops import Weston, X11Desktop, start_window_manager
from harness.effects import Running
from harness.pictures import YELLOW
from harness.scene import Layout


def need(*tools):
    """Skips the test (and so the run: see below) when a tool is not installed."""
    for tool in tools:
        if shutil.which(tool) is None:
            pytest.skip(f"{tool} is not installed")


@pytest.fixture(scope="session")
def artifacts():
    folder = os.environ.get("ARTIFACTS") or os.path.join(os.path.dirname(__file__), "..", "build",
                                                         "e2e-artifacts")
    os.makedirs(folder, exist_ok=True)
    return folder


def shot_prefix(request):
    """The test's name, as the start of its screenshots' file names."""
    return request.node.name.replace("[", "-").replace("]", "").replace("/", "-")


@pytest.fixture
def make_desktop(tmp_path, artifacts, request):
    """make_desktop(message_path="x11", xvfb_args=(), size=...): a fresh private X server. Its
    screenshots are kept under the test's name."""
    need("Xvfb")
    made = []
    prefix = shot_prefix(request)

    def make(**kwargs):
        if kwargs.get("message_path") == "zenity":
            need("zenity")
        desktop = X11Desktop(str(tmp_path), artifacts, **kwargs)
        desktop.shot_prefix = prefix
        made.append(desktop)
        return desktop

    yield make
    for desktop in reversed(made):
        desktop.close()


@pytest.fixture
def another_user():
    """Starts the viewer as a user who cannot read a file of mode 000 (nobody, when the tests run as
    root); its home goes with the test."""
    user = AnotherUser()
    yield user
    user.close()


@pytest.fixture
def desktop(make_desktop, request):
    """A bare private X server (no window manager): the viewer's messages are SDL's own boxes. A
    test marked @pytest.mark.desktop(size=...) (any make_desktop arguments) gets one so made."""
    marker = request.node.get_closest_marker("desktop")
    return make_desktop(**(marker.kwargs if marker else {}))


@pytest.fixture
def running(desktop):
    """The viewer with the bundled picture on a bare X server, its window at the stored place,
    focused and drawing, its frames counted: (viewer, window, Running)."""
    viewer = desktop.start_viewer()
    window = desktop.viewer_window(viewer)
    area = (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT)
    run = Running(desktop, Layout(area), desktop.frames(window), desktop.screen.key)
    run.frames.wait_frames(10, "the first frames")
    run.wait_for("start", lambda s: s.at(*run.layout.marker) == YELLOW, "the textured cube")
    yield viewer, window, run
    if viewer.running():
        desktop.screen.close_request(window)
        assert viewer.wait_exit() == 0
    assert viewer.said() == []


@pytest.fixture
def window_manager(desktop):
    need("openbox")
    start_window_manager(desktop)
    return desktop


@pytest.fixture
def make_weston(desktop):
    """make_weston(*weston arguments, headless=False, shell=...): weston on the test's X server."""
    need("weston")
    started = []

    def make(*extra, **kwargs):
        compositor = Weston(desktop, *extra, **kwargs)
        started.append(compositor)
        return compositor

    yield make
    for compositor in reversed(started):
        compositor.stop()


@pytest.fixture(scope="session")
def session_display():
    """The X display the whole test run shares instead of a private one: script/windows starts it,
    and Wine's desktop process on it, before the first test and ends them after the last, and says
    so with E2E_SHARED_DISPLAY=1 beside its DISPLAY. Without that, the tests that need it skip."""
    if not os.environ.get("E2E_SHARED_DISPLAY"):
        pytest.skip("no shared display: E2E_SHARED_DISPLAY is not set (script/windows sets it)")
    name = os.environ.get("DISPLAY")
    assert name, "E2E_SHARED_DISPLAY is set without a DISPLAY"
    return name


@pytest.fixture
def wine(session_display, tmp_path, artifacts, request):
    """The Windows build under Wine on the session's display, once no viewer of a test before
    shows there; the viewers and helpers the test starts end with it, the display and Wine's
    session stay."""
    assert wine_harness.LAUNCHER, "TEXCUBE_LAUNCHER (Wine's loader) is not set"
    desktop = wine_harness.WineDesktop(str(tmp_path), artifacts, session_display)
    desktop.shot_prefix = "wine-" + shot_prefix(request)
    try:
        desktop.wait_until_clear()
        yield desktop
    finally:
        desktop.close()


def pytest_configure(config):
    config.addinivalue_line("markers", "desktop(**kwargs): how the test's `desktop` is made "
                            "(make_desktop's arguments)")


def pytest_sessionfinish(session, exitstatus):
    """A skipped test is a tool missing on this machine: the run says so to CTest (status 77, which
    it reports as skipped, and script/test refuses) instead of passing."""
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if exitstatus == 0 and reporter is not None and reporter.stats.get("skipped"):
        session.exitstatus = 77
