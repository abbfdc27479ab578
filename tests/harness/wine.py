"""The Windows build of the viewer under Wine, on the display a whole test session shares with
Wine's desktop process (script/windows starts both). Wine's windows carry no _NET_WM_PID: the
viewer's is the visible window of class texcube.exe. With no window manager, Wine draws the frame
itself: the X window is the whole frame, and the OpenGL client area is a child window of it."""
import os
import re

from . import placement
from .desktops import X11Desktop
from .effects import Running
from .processes import Tethered
from .scene import Layout
from .viewer import TEXTURE
from .waiting import Timeout, wait_until
from .xserver import WindowWatch

# Wine's loader (the build's CROSSCOMPILING_EMULATOR), and the helper that asks Windows for the
# borders of a window of the viewer's kind.
LAUNCHER = os.environ.get("TEXCUBE_LAUNCHER")
FRAME_BORDERS = os.environ.get("FRAME_BORDERS")
# The instance name in WM_CLASS of every window of the viewer's process.
INSTANCE = "texcube.exe"
STORED = (placement.LEFT, placement.TOP, placement.WIDTH, placement.HEIGHT)


def windows_path(path):
    """The path Wine gives a Linux one: the whole file system is its drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


class WineDesktop(X11Desktop):
    """The session's display, the viewers this test starts on it through Wine's loader, and what
    it starts beside them; ends only those."""

    def __init__(self, workdir, artifacts, display):
        super().__init__(workdir, artifacts, display=display)
        self.prefix = None

    def environment(self, **extra):
        if self.prefix:
            extra.setdefault("WINEPREFIX", self.prefix)
        return super().environment(**extra)

    def use_own_prefix(self, registry=()):
        """From here on, what this starts runs in a Wine prefix of its own in the test's folder,
        served by a wineserver of its own that ends with the test, booted now, with the session's
        settings and the registry values `registry` (key, name, REG_ type, data). The server is
        started again once they are written: Wine 10 takes the monitors' DPI, which a per-monitor
        aware program's windows follow, from LogPixels once a session, as its first program
        starts, and only the system DPI as each program starts."""
        self.prefix = os.path.join(self.workdir, "wine-prefix")
        os.makedirs(self.prefix)
        servers = []

        def start_server():
            servers.append(Tethered(["wineserver", "--foreground", "--persistent"],
                                    env=self.environment()))

        def stop_server():
            Tethered(["wineserver", "-k"], env=self.environment()).wait(30)
            servers.pop().wait(30)
        start_server()
        self._cleanups.append(lambda: stop_server() if servers else None)
        status, said = self.run("wineboot", "--init", seconds=180, and_errors=True)
        assert status == 0, f"wineboot could not boot {self.prefix}: {said!r}"
        for key, name, kind, data in [(r"HKCU\Software\Wine\X11 Driver", "Managed", "REG_SZ", "N"),
                                      *registry]:
            status, said = self.run("reg", "add", key, "/v", name, "/t", kind, "/d", str(data), "/f",
                                    and_errors=True)
            assert status == 0, f"reg could not set {key}\\{name}: {said!r}"
        stop_server()  # the registry written out as the server ends
        start_server()

    def start_viewer(self, texture=TEXTURE, env=None, **kwargs):
        return super().start_viewer(texture, env, launcher=LAUNCHER, **kwargs)

    def viewer_windows(self):
        return self.screen.find(instance=INSTANCE)

    def wait_until_clear(self, seconds=10):
        """Waits until no window of a viewer shows: the display is shared by every test, and one
        of the test before may still be on its way out."""
        wait_until(lambda: not self.viewer_windows(), "the windows of a viewer before to leave the screen",
                   seconds)

    def viewer_window(self, viewer, seconds=30):
        """The viewer's frame: the visible window of its class (the only one, once any message has
        been answered)."""
        return self.screen.wait_for_window("the viewer's frame", seconds, instance=INSTANCE)

    def wait_for_place(self, frame, place, seconds=10):
        """Waits until the frame stands at `place` (x, y, width, height). Wine maps the window
        with its client area at the place asked for and moves it once the viewer has fitted the
        frame there instead: the X window follows a moment later."""
        seen = []

        def there():
            seen.append(self.screen.geometry(frame))
            return seen[-1] == place
        try:
            wait_until(there, f"the viewer's frame at {place}", seconds)
        except Timeout as timeout:
            raise Timeout(f"{timeout}: it stands at {seen[-1]}") from None

    def client_window(self, frame, seconds=10):
        """The OpenGL client area inside the frame Wine draws: its largest child window."""
        def largest():
            children = self.screen.children(frame)
            sizes = [(self.screen.geometry(child)[2] * self.screen.geometry(child)[3], child)
                     for child in children]
            return max(sizes, key=lambda size: size[0])[1] if sizes else None
        return wait_until(largest, f"a client window inside frame {frame.id:#x}", seconds)

    def drawing(self, viewer):
        """The viewer's frame once fitted to the stored place, given the focus, and its client
        area drawing: (frame, Running), frames counted on the client window, keys typed to
        whatever has the focus."""
        frame = self.viewer_window(viewer)
        self.wait_for_place(frame, STORED)
        client = self.client_window(frame)
        self.screen.focus(frame)
        run = Running(self, Layout(self.screen.geometry(client)), self.frames(client), self.screen.key)
        run.frames.wait_frames(10, "the first frames")
        return frame, run

    def answer_file_dialog(self, title, *keys, text=None, shot=None, seconds=30):
        """Waits for the system's file chooser so titled, gives it the focus, types `text` into
        its file name field (which has the focus as it opens), presses `keys` and waits until it
        has left the screen; `shot` names a screenshot of it, taken before it is answered."""
        dialog = self.screen.wait_for_window(f"the file chooser {title!r}", seconds, title=title)
        self.screen.focus(dialog)
        if shot:
            self.shot(shot)
        if text is not None:
            self.start(["xdotool", "type", "--delay", "20", text]).wait(seconds)
        watch = WindowWatch(self.name, dialog.id)
        try:
            self.screen.key(*keys)
            watch.wait_gone(f"the file chooser {title!r}")
        finally:
            watch.close()

    def run(self, *argv, seconds=60, and_errors=False):
        """(status, standard output) of a Windows program run through Wine's loader to its end:
        a helper of ours, or one of Wine's own (reg, msiexec, cmd) by name; and_errors: its
        standard error too, in the same text."""
        out_path = os.path.join(self.workdir, "program.out")
        with open(out_path, "w") as out:
            program = Tethered([LAUNCHER, *argv], env=self.environment(), stdout=out,
                               stderr=out if and_errors else None)
        try:
            status = program.wait(seconds)
        finally:
            program.stop()
        with open(out_path, errors="replace") as out:  # text mode: CR LF is one line end
            return status, out.read()

    def frame_borders(self):
        """(left, top, right, bottom): the borders Windows puts around the client area of a
        sizeable window with a caption, the viewer's kind, as frame_borders.exe says them (from the
        system's window metrics, which differ between Wine releases)."""
        status, said = self.run(FRAME_BORDERS)
        said = said.strip()
        assert status == 0, f"frame_borders.exe ended with status {status}: {said!r}"
        found = re.fullmatch(r"(\d+) (\d+) (\d+) (\d+)", said)
        assert found, f"frame_borders.exe said {said!r}"
        return tuple(int(number) for number in found.groups())
