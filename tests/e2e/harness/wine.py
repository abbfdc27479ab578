"""The Windows build of the viewer under Wine, on the display a whole test session shares with
Wine's desktop process (script/windows starts both). Wine's windows carry no _NET_WM_PID: the
viewer's is the visible window of class texcube.exe. With no window manager, Wine draws the frame
itself: the X window is the whole frame, and the OpenGL client area is a child window of it."""
import os
import re

from .desktops import X11Desktop
from .processes import Tethered
from .viewer import TEXTURE
from .waiting import Timeout, wait_until

# Wine's loader (the build's CROSSCOMPILING_EMULATOR), and the helper that asks Windows for the
# borders of a window of the viewer's kind.
LAUNCHER = os.environ.get("TEXCUBE_LAUNCHER")
FRAME_BORDERS = os.environ.get("FRAME_BORDERS")
# The instance name in WM_CLASS of every window of the viewer's process.
INSTANCE = "texcube.exe"


class WineDesktop(X11Desktop):
    """The session's display, the viewers this test starts on it through Wine's loader, and what
    it starts beside them; ends only those."""

    def __init__(self, workdir, artifacts, display):
        super().__init__(workdir, artifacts, display=display)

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

    def frame_borders(self):
        """(left, top, right, bottom): the borders Windows puts around the client area of a
        sizeable window with a caption, the viewer's kind, as frame_borders.exe says them (from the
        system's window metrics, which differ between Wine releases)."""
        out_path = os.path.join(self.workdir, "frame_borders.out")
        with open(out_path, "w") as out:
            helper = Tethered([LAUNCHER, FRAME_BORDERS], env=self.environment(), stdout=out)
        try:
            status = helper.wait(60)
        finally:
            helper.stop()
        with open(out_path) as out:  # text mode: the console's CR LF is one line end
            said = out.read().strip()
        assert status == 0, f"frame_borders.exe ended with status {status}: {said!r}"
        found = re.fullmatch(r"(\d+) (\d+) (\d+) (\d+)", said)
        assert found, f"frame_borders.exe said {said!r}"
        return tuple(int(number) for number in found.groups())
