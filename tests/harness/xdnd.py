"""The source side of an X drag and drop (the XDND protocol, version 5), as a file manager plays it:
files offered as text/uri-list from a small window of its own, dropped at a point of the screen on
whichever window there says it takes drops. Each step waits for the target's answer against a
deadline and says which answer did not come.

The exchange: the source owns the XdndSelection; XdndEnter names the types it offers, XdndPosition
the point and the action (copy); the target answers XdndStatus, accepting or not; on XdndDrop the
target converts the selection to the type it chose (a SelectionRequest the source answers with the
data) and ends with XdndFinished. A target may ask for the data at any time after XdndEnter (some
read it at once), so every wait here also answers requests for it."""
import os
import select
import time
import urllib.parse

from Xlib import X, Xatom, display, error
from Xlib.protocol import event

from .waiting import Timeout

VERSION = 5
URI_LIST = "text/uri-list"


def file_uri(path):
    """A local file's URI: the absolute path's bytes percent-encoded (spaces, non-ASCII letters as
    their UTF-8 bytes), the slashes kept, no host."""
    return "file://" + urllib.parse.quote(os.fsencode(os.path.abspath(path)), safe="/")


class Refused(AssertionError):
    """The target said no: it does not take the drop there."""


class Dropped:
    """How a drop went: the XDND version spoken, the type each request for the data asked for, and
    whether the target said in XdndFinished that it took the files."""

    def __init__(self, version):
        self.version = version
        self.requested = []
        self.taken = None


class XdndSource:
    """A drag source on the X server `name`: one connection and one unmapped window of its own."""

    def __init__(self, name):
        self.display = display.Display(name)
        self.root = self.display.screen().root
        self.window = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                              event_mask=X.PropertyChangeMask)
        self.display.sync()
        self._offer = b""
        self._record = None

    def close(self):
        self.display.close()

    def atom(self, name):
        return self.display.intern_atom(name)

    def _name(self, atom):
        return self.display.get_atom_name(atom) if atom else "None"

    # --- finding the target ----------------------------------------------------------------------

    def aware_version(self, window):
        """The XDND version the window says it speaks (its XdndAware property), or None."""
        try:
            value = window.get_full_property(self.atom("XdndAware"), Xatom.ATOM)
        except error.XError:
            return None
        return value.value[0] if value is not None and len(value.value) else None

    def target_at(self, x, y):
        """The window that takes drops at (x, y) on the screen: going down from the root through
        the viewable windows under the point, the first that says XdndAware (a window manager's
        frame does not; the client inside it does). None if no window there does."""
        window = self._child_at(self.root, x, y)
        while window is not None and self.aware_version(window) is None:
            window = self._child_at(window, x, y)
        return window

    def _child_at(self, window, x, y):
        """The topmost viewable child of `window` holding the screen point (x, y), or None."""
        try:
            children = window.query_tree().children
        except error.XError:
            return None
        for child in reversed(children):  # the stacking order's top comes last
            try:
                if child.get_attributes().map_state != X.IsViewable:
                    continue
                shape = child.get_geometry()
                origin = child.translate_coords(self.root, 0, 0)
            except error.XError:
                continue
            left, top = -origin.x, -origin.y
            if left <= x < left + shape.width and top <= y < top + shape.height:
                return child
        return None

    # --- the drop --------------------------------------------------------------------------------

    def drop(self, paths, at, seconds=10):
        """Drags the files `paths` to the screen point `at` and drops them there; returns how it
        went (Dropped). Fails when no window there takes drops, when the target refuses the drop
        (Refused) or when one of its answers does not come within `seconds` (Timeout)."""
        x, y = at
        target = self.target_at(x, y)
        assert target is not None, f"no window at ({x}, {y}) takes drops (none there has XdndAware)"
        version = min(VERSION, self.aware_version(target))
        self._offer = "".join(file_uri(path) + "\r\n" for path in paths).encode("ascii")
        self._record = Dropped(version)

        now = self._server_time()
        self.window.set_selection_owner(self.atom("XdndSelection"), now)
        self.display.sync()
        owner = self.display.get_selection_owner(self.atom("XdndSelection"))
        assert owner == self.window, "the source could not take the XdndSelection"

        self._send(target, "XdndEnter", [version << 24, self.atom(URI_LIST), 0, 0])
        self._send(target, "XdndPosition", [0, (x << 16) | y, now, self.atom("XdndActionCopy")])
        status = self._wait_message(target, "XdndStatus", seconds)
        if not status.data[1][1] & 1:
            self._send(target, "XdndLeave", [0, 0, 0, 0])
            raise Refused(f"window {target.id:#x} refused the drop at ({x}, {y})")
        self._send(target, "XdndDrop", [0, now, 0, 0])
        finished = self._wait_message(target, "XdndFinished", seconds)
        self._record.taken = bool(finished.data[1][1] & 1) if version >= 5 else True
        return self._record

    def _server_time(self):
        """A timestamp from the server's own clock (a property change's), as ICCCM asks for the
        selection's owner."""
        self.window.change_property(self.atom("XDND_SOURCE_TIME"), Xatom.STRING, 8, b"")
        self.display.sync()
        notify = self._wait(lambda e: e.type == X.PropertyNotify and e.window == self.window, 5,
                            "the server's time (a PropertyNotify on the source window)")
        return notify.time

    def _send(self, target, kind, values):
        """One XDND client message to the target: the source window first, then `values`."""
        message = event.ClientMessage(window=target, client_type=self.atom(kind),
                                      data=(32, [self.window.id, *values]))
        target.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()

    def _wait_message(self, target, kind, seconds):
        """The next client message `kind` from the target (its window is the first value)."""
        wanted = self.atom(kind)
        return self._wait(lambda e: e.type == X.ClientMessage and e.client_type == wanted
                          and e.data[1][0] == target.id, seconds,
                          f"{kind} from window {target.id:#x}")

    def _wait(self, wanted, seconds, what):
        """The first event that `wanted` picks, answering requests for the data meanwhile."""
        deadline = time.monotonic() + seconds
        while True:
            while self.display.pending_events():
                received = self.display.next_event()
                if received.type == X.SelectionRequest:
                    self._answer(received)
                elif wanted(received):
                    return received
            left = deadline - time.monotonic()
            if left <= 0:
                raise Timeout(f"waited {seconds:g} s for {what}")
            select.select([self.display.fileno()], [], [], min(left, 0.1))

    def _answer(self, request):
        """Gives the requestor the files' URIs if it asked for them (or for the list of types
        there are); refuses anything else, as ICCCM has it, with no property."""
        target, requestor = request.target, request.requestor
        # An obsolete requestor names no property: the target's name is used instead.
        prop = request.property or target
        if self._record is not None:
            self._record.requested.append(self._name(target))
        if target == self.atom(URI_LIST):
            requestor.change_property(prop, target, 8, self._offer)
        elif target == self.atom("TARGETS"):
            requestor.change_property(prop, Xatom.ATOM, 32, [self.atom("TARGETS"), self.atom(URI_LIST)])
        else:
            prop = X.NONE
        notify = event.SelectionNotify(time=request.time, requestor=requestor,
                                       selection=request.selection, target=target, property=prop)
        requestor.send_event(notify, event_mask=X.NoEventMask)
        self.display.sync()
