"""Desktops for the viewer: a bare private X server, openbox on one, and weston (a Wayland
compositor shown as one X window on one). Each is a context that ends everything it started."""
import os
import shutil
import tempfile

from . import pictures
from .processes import Tethered
from .viewer import TEXTURE, Viewer, make_folder
from .waiting import wait_until
from .xserver import FrameCounter, WindowWatch, XScreen, start_xvfb


class X11Desktop:
    """A private Xvfb, the screen seen through python-xlib, and the viewers started on it; or,
    given `display`, an X server someone else owns (the session's), on which this desktop starts
    and ends only its own viewers and helpers.

    message_path: how the viewer's messages reach the user here:
      x11     SDL's own box, drawn with the X core fonts (the server's default fonts);
      zenity  a server without those fonts, so that the box goes to zenity (a GTK dialog);
      none    neither (no fonts, no zenity to be found): the viewer says why on standard error."""

    def __init__(self, workdir, artifacts, message_path="x11", xvfb_args=(), size="1280x1024x24",
                 display=None):
        self.workdir = workdir
        self.artifacts = artifacts
        self.message_path = message_path
        self._cleanups = []
        if display is None:
            fonts = () if message_path == "x11" else ("-fp", "built-ins")
            self.server, self.name = start_xvfb(*fonts, *xvfb_args, size=size)
            self._cleanups.append(self.server.stop)
        else:
            self.server, self.name = None, display
        self.screen = XScreen(self.name)
        self._cleanups.append(self.screen.close)
        self.viewers = []
        self._runs = 0

    # --- the viewer ----------------------------------------------------------------------------

    def environment(self, **extra):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(name, None)
        if self.message_path == "none":
            env["PATH"] = "/nonexistent"  # no zenity to be found
        for key, value in extra.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        return env

    def start_viewer(self, texture=TEXTURE, env=None, **kwargs):
        """The viewer in a fresh folder holding `texture` as texture1.bmp (None: no picture)."""
        self._runs += 1
        folder = make_folder(self.workdir, f"run{self._runs}", texture)
        return self.start_viewer_in(folder, env or self.environment(), **kwargs)

    def start_viewer_in(self, folder, env, **kwargs):
        """The viewer in a folder the test has made (a broken picture in it, say), or one it was
        installed to; kwargs as Viewer's."""
        viewer = Viewer(folder, env, **kwargs)
        self.viewers.append(viewer)
        return viewer

    def viewer_window(self, viewer, seconds=20):
        return self.screen.wait_for_window("the viewer's window", seconds, pid=viewer.pid)

    def frames(self, window):
        counter = FrameCounter(self.name, window.id)
        self._cleanups.append(counter.close)
        return counter

    # --- messages ------------------------------------------------------------------------------

    def answer_message(self, title, seconds=20):
        """Waits for a message so titled, checks it came the way this desktop shows messages,
        answers it with Return as a user does (to the box once it has the focus) and waits until
        it has left the screen. A box on its way out when found is passed over."""
        for _ in range(5):
            box = self.screen.wait_for_window(f"the message {title!r}", seconds, title=title)
            wm_class = self.screen.wm_class(box) or (None, None)
            if self.message_path == "zenity":
                assert "zenity" in wm_class, f"message {title!r} was not a zenity dialog: {wm_class}"
            else:
                assert "zenity" not in wm_class, f"message {title!r} came through zenity, not SDL's own box"
            watch = WindowWatch(self.name, box.id)
            try:
                if not watch.present:
                    continue
                try:
                    self.screen.focus(box)
                except AssertionError:
                    continue
                self.screen.key("Return")
                watch.wait_gone(f"the message {title!r}")
                return
            finally:
                watch.close()
        raise AssertionError(f"message {title!r} vanished each time before it could be answered")

    # --- pictures ------------------------------------------------------------------------------

    def shot(self, name, area=None):
        image = self.screen.screenshot(area)
        prefix = getattr(self, "shot_prefix", "")
        path = os.path.join(self.artifacts, f"{prefix}-{name}.png" if prefix else f"{name}.png")
        image.save(path)
        return pictures.Shot(image, path)

    def wait_for_shot(self, name, condition, what, seconds=20, area=None, interval=0.1):
        """Screenshots (of `area`, or the whole screen) until condition(shot) holds; returns that
        shot."""
        return wait_until(lambda: (lambda s: condition(s) and s)(self.shot(name, area)), what,
                          seconds, interval=interval)

    # --- other programs ------------------------------------------------------------------------

    def start_other_program(self):
        """Another program's window (xmessage), away from the viewer's, once it shows: (its
        process, its window). The caller gives it the focus, directly or through a window
        manager."""
        process = self.start(["xmessage", "-geometry", "+900+700", "another program"])
        return process, self.screen.wait_for_window("xmessage", title="xmessage")

    def start(self, argv, env=None, **kwargs):
        """Another program on this desktop, ended with it."""
        process = Tethered(argv, env=env or self.environment(), stdout=open(os.devnull, "w"),
                           stderr=open(os.devnull, "w"), **kwargs)
        self._cleanups.append(process.stop)
        return process

    def close(self):
        for viewer in self.viewers:
            viewer.stop()
        for cleanup in reversed(self._cleanups):
            try:
                cleanup()
            except Exception:  # one failed step must not keep the others from running
                pass


def start_window_manager(desktop):
    """openbox on the desktop's server, its windows framed; ready once it names itself on the root."""
    log = open(os.path.join(desktop.workdir, "openbox.log"), "w")
    process = Tethered(["openbox", "--sm-disable"], env=desktop.environment(), stdout=log, stderr=log)
    desktop._cleanups.append(process.stop)
    check = desktop.screen.atom("_NET_SUPPORTING_WM_CHECK")
    wait_until(lambda: desktop.screen.root.get_full_property(check, 0), "openbox to start", 10)
    return process


class Weston:
    """weston with the kiosk shell (each client fills the output) on a desktop's server, in a fresh
    private runtime folder; `window` is its output on the X screen, which takes the keys for its
    clients. headless: the backend with no output and no seat. shell: another of weston's shells
    (desktop-shell.so: windows side by side, with a panel and decorations)."""

    def __init__(self, desktop, *extra, headless=False, shell="kiosk-shell.so"):
        self.desktop = desktop
        self.runtime = tempfile.mkdtemp(prefix="weston-")
        os.chmod(self.runtime, 0o700)
        self.socket = f"texcube-{os.getpid()}-{len(desktop._cleanups)}"
        backend = "headless-backend.so" if headless else "x11-backend.so"
        log = open(os.path.join(desktop.workdir, f"{self.socket}.log"), "w")
        env = desktop.environment(XDG_RUNTIME_DIR=self.runtime)
        self.process = Tethered(["weston", f"--backend={backend}", f"--shell={shell}",
                                 f"--socket={self.socket}", "--debug", "--no-config", *extra],
                                env=env, stdout=log, stderr=log)
        wait_until(lambda: os.path.exists(os.path.join(self.runtime, self.socket)),
                   "weston's socket", 20)
        self.window = None
        if not headless:
            self.window = wait_until(
                lambda: next((w for w in desktop.screen.find()
                              if (desktop.screen.title(w) or "").startswith("Weston Compositor")), None),
                "weston's window", 10)
            desktop.screen.focus(self.window)
            # The pointer to the screen's far corner, off weston's window (which starts at the
            # screen's corner or stands at the stored place): weston draws no cursor over a client.
            size = desktop.screen.root.get_geometry()
            desktop.screen.move_pointer(size.width - 1, size.height - 1)

    def environment(self, **extra):
        """The environment of a native Wayland client of this compositor."""
        values = dict(DISPLAY=None, SDL_VIDEODRIVER="wayland", XDG_RUNTIME_DIR=self.runtime,
                      WAYLAND_DISPLAY=self.socket)
        values.update(extra)  # a test's own choice wins (None: unset)
        return self.desktop.environment(**values)

    def key(self, *names, **kwargs):
        """Keys to the focused client, through weston's window."""
        self.desktop.screen.focus(self.window)
        self.desktop.screen.key(*names, **kwargs)

    def stop(self):
        self.process.stop()
        shutil.rmtree(self.runtime, ignore_errors=True)
