"""A private X server and what a test does with it through python-xlib: windows found by title,
class or process, their geometry, the focus, real key presses and pointer buttons, motion and wheel
notches (XTEST), screenshots, and frames counted as the server sees them drawn (Damage)."""
import contextlib
import os
import select
import threading
import time

from PIL import Image
from Xlib import X, XK, Xatom, display, error
from Xlib.ext import damage, xtest

from .processes import Tethered
from .waiting import wait_until


def start_xvfb(*extra, size="1280x1024x24"):
    """Xvfb on a free display number (it writes the number on a pipe); returns (process, name)."""
    read_end, write_end = os.pipe()
    # -noreset: the server must not reset when one client quits and before the next connects.
    server = Tethered(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size,
                       "-nolisten", "tcp", "-noreset", *extra],
                      stdout=open(os.devnull, "w"), stderr=open(os.devnull, "w"),
                      pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 10
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 0.1)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    assert number.strip(), "Xvfb did not say its display number within 10 s"
    return server, ":" + number.decode().strip()


class XScreen:
    """One connection to an X server, for looking and typing."""

    def __init__(self, name):
        self.name = name
        self.display = display.Display(name)
        self.root = self.display.screen().root
        self.atoms = {}

    def close(self):
        self.display.close()

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.display.intern_atom(name)
        return self.atoms[name]

    # --- windows -------------------------------------------------------------------------------

    def window(self, wid):
        return self.display.create_resource_object("window", wid)

    def _tree(self, window):
        try:
            children = window.query_tree().children
        except error.XError:
            return
        for child in children:
            yield child
            yield from self._tree(child)

    def title(self, window):
        try:
            name = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
            if name is not None:
                return name.value.decode("utf-8", "replace")
            name = window.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
            return None if name is None else name.value.decode("latin-1")
        except error.XError:
            return None

    def wm_class(self, window):
        try:
            value = window.get_wm_class()
        except error.XError:
            return None
        return value

    def pid_of(self, window):
        try:
            value = window.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
        except error.XError:
            return None
        return None if value is None else value.value[0]

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except error.XError:
            return False

    def find(self, title=None, wm_class=None, instance=None, pid=None, viewable=True):
        """The windows, anywhere in the tree, that match every criterion given: wm_class and
        instance are WM_CLASS's class and instance names."""
        found = []
        for window in self._tree(self.root):
            if title is not None and self.title(window) != title:
                continue
            if wm_class is not None and (self.wm_class(window) or (None, None))[1] != wm_class:
                continue
            if instance is not None and (self.wm_class(window) or (None, None))[0] != instance:
                continue
            if pid is not None and self.pid_of(window) != pid:
                continue
            if viewable and not self.viewable(window):
                continue
            found.append(window)
        return found

    def wait_for_window(self, what, seconds=20, **criteria):
        """The first viewable window that matches, once there is one."""
        return wait_until(lambda: next(iter(self.find(**criteria)), None),
                          f"a window showing {what}", seconds)

    def children(self, window, viewable=True):
        """The window's own child windows (not theirs), bottom first."""
        try:
            children = window.query_tree().children
        except error.XError:
            return []
        return [child for child in children if not viewable or self.viewable(child)]

    def geometry(self, window):
        """(x, y, width, height) of the window's inside, on the screen."""
        shape = window.get_geometry()
        place = window.translate_coords(self.root, 0, 0)
        return -place.x, -place.y, shape.width, shape.height

    def property_cardinals(self, window, name):
        value = window.get_full_property(self.atom(name), Xatom.CARDINAL)
        return None if value is None else list(value.value)

    def move(self, window, x, y):
        """Moves a top-level window on a server with no window manager, once the server has it there."""
        window.configure(x=x, y=y)
        self.display.sync()
        wait_until(lambda: self.geometry(window)[:2] == (x, y), f"window {window.id:#x} at ({x}, {y})", 10)

    # --- asking a window manager, as a pager or taskbar does ----------------------------------

    def frame_extents(self, window, seconds=10):
        """(left, right, top, bottom): the frame a window manager has drawn around the window, as
        it says in _NET_FRAME_EXTENTS, once it has said so."""
        return tuple(wait_until(lambda: self.property_cardinals(window, "_NET_FRAME_EXTENTS"),
                                f"the frame extents of window {window.id:#x}", seconds))

    def _to_window_manager(self, window, message_type, values):
        from Xlib.protocol import event
        message = event.ClientMessage(window=window, client_type=self.atom(message_type),
                                       data=(32, values + [0] * (5 - len(values))))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.display.sync()

    def wm_state(self, window):
        """ICCCM WM_STATE: 1 normal, 3 iconic (minimised), None before the manager has set it."""
        try:
            value = window.get_full_property(self.atom("WM_STATE"), self.atom("WM_STATE"))
        except error.XError:
            return None
        return None if value is None else value.value[0]

    def activate(self, window, seconds=10):
        """Asks the window manager to raise and focus the window (restoring it when minimised), as
        a pager does (_NET_ACTIVE_WINDOW, source 2); returns once the window is shown and has the
        focus."""
        # Source 2 (a pager): the manager does as asked, whatever its focus-stealing rules.
        self._to_window_manager(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
        wait_until(lambda: self.viewable(window) and self.wm_state(window) == 1
                   and self.focused() == window, f"window {window.id:#x} active", seconds)

    def minimise(self, window, seconds=10):
        """Asks the window manager to minimise the window (an ICCCM WM_CHANGE_STATE to iconic);
        returns once the manager has it iconic and off the screen."""
        self._to_window_manager(window, "WM_CHANGE_STATE", [3])
        wait_until(lambda: self.wm_state(window) == 3 and not self.viewable(window),
                   f"window {window.id:#x} minimised", seconds)

    # --- focus and keys ------------------------------------------------------------------------

    def hide_as_minimised(self, window):
        """On a server with no window manager to answer a minimise request, does what one does:
        marks the window hidden and unmaps it, which SDL reports as hidden and minimised."""
        window.change_property(self.atom("_NET_WM_STATE"), self.atom("ATOM"), 32,
                               [self.atom("_NET_WM_STATE_HIDDEN")])
        window.unmap()
        self.display.sync()

    def show_restored(self, window):
        """The reverse of hide_as_minimised, the focus given back."""
        window.delete_property(self.atom("_NET_WM_STATE"))
        window.map()
        self.display.sync()
        self.focus(window)

    def focus(self, window):
        """Gives the window the input focus directly (no window manager asked), once it can take it."""
        def taken():
            catcher = error.CatchError()
            window.set_input_focus(X.RevertToParent, X.CurrentTime, onerror=catcher)
            self.display.sync()
            return catcher.get_error() is None and self.display.get_input_focus().focus == window
        wait_until(taken, f"the focus on window {window.id:#x}", 10)

    def focused(self):
        """The window that has the input focus now."""
        return self.display.get_input_focus().focus

    def keycode(self, name):
        keysym = XK.string_to_keysym(name)
        assert keysym, f"no key named {name}"
        code = self.display.keysym_to_keycode(keysym)
        assert code, f"no key code for {name}"
        return code

    def key(self, *names, modifiers=(), delay=0.02):
        """Presses and releases each key, as a user types it, to whatever has the focus; modifiers
        are held around each one."""
        for name in names:
            held = [self.keycode(modifier) for modifier in modifiers]
            for code in held:
                xtest.fake_input(self.display, X.KeyPress, code)
            code = self.keycode(name)
            xtest.fake_input(self.display, X.KeyPress, code)
            xtest.fake_input(self.display, X.KeyRelease, code)
            for code in reversed(held):
                xtest.fake_input(self.display, X.KeyRelease, code)
            self.display.sync()
            if delay:
                time.sleep(delay)

    def key_down(self, *names):
        """Presses the keys and leaves them down: held, a key repeats as the server's auto-repeat
        has it (after 660 ms on Xvfb) until key_up."""
        for name in names:
            xtest.fake_input(self.display, X.KeyPress, self.keycode(name))
        self.display.sync()

    def key_up(self, *names):
        for name in names:
            xtest.fake_input(self.display, X.KeyRelease, self.keycode(name))
        self.display.sync()

    @contextlib.contextmanager
    def held(self, *names):
        """Keys held down while the block runs, released in reverse however it ends."""
        pressed = []
        try:
            for name in names:
                self.key_down(name)
                pressed.append(name)
            yield
        finally:
            self.key_up(*reversed(pressed))

    def move_pointer(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()

    def button_down(self, button=1):
        xtest.fake_input(self.display, X.ButtonPress, button)
        self.display.sync()

    def button_up(self, button=1):
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()

    def glide(self, start, end, steps=10, delay=0.02):
        """Moves the pointer from start to end, (x, y) on the screen, in even steps as a hand
        does, each one its own motion event."""
        for step in range(1, steps + 1):
            time.sleep(delay)
            self.move_pointer(round(start[0] + (end[0] - start[0]) * step / steps),
                              round(start[1] + (end[1] - start[1]) * step / steps))

    def drag(self, start, end, button=1, steps=10):
        """Presses `button` at start, glides to end and releases it there."""
        self.move_pointer(*start)
        self.button_down(button)
        try:
            self.glide(start, end, steps)
        finally:
            self.button_up(button)

    def wheel(self, x, y, notches, delay=0.002):
        """Notches of the wheel with the pointer at (x, y): positive turned away from the user
        (X button 4, "up"), negative towards (button 5)."""
        self.move_pointer(x, y)
        button = 4 if notches > 0 else 5
        for _ in range(abs(notches)):
            xtest.fake_input(self.display, X.ButtonPress, button)
            xtest.fake_input(self.display, X.ButtonRelease, button)
            self.display.sync()
            if delay:
                time.sleep(delay)

    def click(self, x, y, button=1):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.display.sync()
        xtest.fake_input(self.display, X.ButtonPress, button)
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()

    def close_request(self, window):
        """Asks the window to close the way a window manager's close box does."""
        from Xlib.protocol import event
        message = event.ClientMessage(
            window=window, client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()

    # --- pictures ------------------------------------------------------------------------------

    def screenshot(self, area=None):
        """The screen (or area = (x, y, width, height) of it) as an RGB picture."""
        geometry = self.root.get_geometry()
        x, y, width, height = area or (0, 0, geometry.width, geometry.height)
        raw = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image.frombytes("RGB", (width, height), raw.data, "raw", "BGRX")


class WindowWatch:
    """Structure events of one window, on a connection of its own, from the moment it is made: a
    window that goes away (unmapped or destroyed) is seen even if the server has handed its id on
    to another window since."""

    def __init__(self, name, wid):
        self.display = display.Display(name)
        self.window = self.display.create_resource_object("window", wid)
        catcher = error.CatchError()
        self.window.change_attributes(event_mask=X.StructureNotifyMask, onerror=catcher)
        self.display.sync()
        self.present = catcher.get_error() is None and self.window.get_attributes().map_state == X.IsViewable
        self.gone = not self.present

    def _drain(self):
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type in (X.UnmapNotify, X.DestroyNotify):
                self.gone = True

    def wait_gone(self, what, seconds=10):
        wait_until(lambda: self._drain() or self.gone, f"{what} to leave the screen", seconds)

    def close(self):
        self.display.close()


class FrameCounter:
    """Counts the frames drawn into a window as the X server sees them: each buffer swap of a
    client drawing in software puts the new picture into the window, which the server reports as
    damage. A paint without a swap, or a window left alone, adds nothing."""

    def __init__(self, name, wid):
        self.display = display.Display(name)
        self.window = self.display.create_resource_object("window", wid)
        self.display.damage_query_version()  # the server takes no other request before this one
        self._damage = self.window.damage_create(damage.DamageReportRawRectangles)
        self.display.sync()
        self._event = self.display.extension_event.DamageNotify
        self._count = 0
        self._last = time.monotonic()  # the last frame's arrival (until the first, the start)
        self._lock = threading.Lock()
        # count() asks the listener for a round trip to the server, which brings in every damage
        # event the server made before it; the pipe wakes the listener for it at once.
        self._answered = threading.Condition(self._lock)
        self._asked = 0
        self._done = 0
        self._wake_read, self._wake_write = os.pipe()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._listen, daemon=True)
        self._thread.start()

    def _listen(self):
        while not self._stop.is_set():
            ready, _, _ = select.select([self.display.fileno(), self._wake_read], [], [], 0.05)
            if self._wake_read in ready:
                os.read(self._wake_read, 512)
            with self._lock:
                asked = self._asked
            if asked > self._done:
                self.display.sync()
            elif not ready and not self.display.pending_events():
                continue
            seen = 0
            while self.display.pending_events():
                if self.display.next_event().type == self._event:
                    seen += 1
            with self._lock:
                self._count += seen
                if seen:
                    self._last = time.monotonic()
                if asked > self._done:
                    self._done = asked
                    self._answered.notify_all()

    def count(self):
        """Frames the server had seen drawn by the time of the call."""
        with self._lock:
            self._asked += 1
            ticket = self._asked
        os.write(self._wake_write, b".")
        with self._lock:
            if not self._answered.wait_for(lambda: self._done >= ticket, timeout=10):
                raise AssertionError("the X server did not answer the frame counter")
            return self._count

    def since_last_frame(self):
        """Seconds since the latest frame arrived (since counting began, before the first)."""
        with self._lock:
            return time.monotonic() - self._last

    def wait_frames(self, frames, what="frames", seconds=20):
        """Waits until `frames` more frames have been drawn; returns the count reached."""
        start = self.count()
        return wait_until(lambda: (lambda now: now - start >= frames and now)(self.count()),
                          f"{frames} {what} drawn", seconds, interval=0.02)

    def frames_over(self, seconds):
        """Frames drawn while this process waits `seconds` (an observation window)."""
        start = self.count()
        time.sleep(seconds)
        return self.count() - start

    def wait_still(self, quiet=0.5, seconds=10, what="the drawing to stop"):
        """Waits until no frame has come for `quiet` seconds."""
        wait_until(lambda: self.frames_over(quiet) == 0, what, seconds, interval=0)

    def close(self):
        self._stop.set()
        os.write(self._wake_write, b".")
        self._thread.join(2)
        self.display.close()
        os.close(self._wake_read)
        os.close(self._wake_write)
