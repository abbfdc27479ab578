"""A stand-in for the desktop portal's file chooser on a private session bus: it owns
org.freedesktop.portal.Desktop, answers FileChooser.OpenFile with the Request's path at once,
writes the call's options to FOLDER/call.json, and sends the Request's Response once the test
writes FOLDER/answer: a URI (the file chosen) or the word "cancel". A Request the viewer closes
(Request.Close) is written to FOLDER/closed.

    python3 stand_in_portal.py BUS_ADDRESS FOLDER"""
import json
import os
import sys

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.portal.Desktop"
CHOOSER = "org.freedesktop.portal.FileChooser"


def plain(value):
    """A D-Bus value as JSON can hold it."""
    if isinstance(value, (dbus.Array, list)):
        return [plain(item) for item in value]
    if isinstance(value, (dbus.Struct, tuple)):
        return [plain(item) for item in value]
    if isinstance(value, dbus.Dictionary):
        return {str(key): plain(item) for key, item in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.UInt32, dbus.Int32, dbus.UInt64, dbus.Int64)):
        return int(value)
    return str(value)


class Request(dbus.service.Object):
    """One OpenFile's Request object, which the caller may close instead of waiting."""

    def __init__(self, bus, path, folder):
        super().__init__(bus, path)
        self.folder = folder

    @dbus.service.method("org.freedesktop.portal.Request", in_signature="", out_signature="")
    def Close(self):
        with open(os.path.join(self.folder, "closed"), "a") as out:
            out.write(self.__dbus_object_path__ + "\n")
        self.remove_from_connection()


class Chooser(dbus.service.Object):
    def __init__(self, bus, folder):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.bus = bus
        self.folder = folder
        self.pending = None

    @dbus.service.method(CHOOSER, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def OpenFile(self, parent_window, title, options, sender):
        token = str(options.get("handle_token", "t"))
        handle = ("/org/freedesktop/portal/desktop/request/" + sender[1:].replace(".", "_") + "/" +
                  token)
        record = {"parent_window": str(parent_window), "title": str(title),
                  "options": plain(options), "calls": self.calls() + 1}
        with open(os.path.join(self.folder, "call.json.new"), "w") as out:
            json.dump(record, out)
        os.replace(os.path.join(self.folder, "call.json.new"), os.path.join(self.folder, "call.json"))
        self.pending = handle
        Request(self.bus, handle, self.folder)
        GLib.timeout_add(20, self.answer_when_told)
        return dbus.ObjectPath(handle)

    def calls(self):
        try:
            with open(os.path.join(self.folder, "call.json")) as old:
                return json.load(old)["calls"]
        except FileNotFoundError:
            return 0

    def answer_when_told(self):
        path = os.path.join(self.folder, "answer")
        if not os.path.exists(path):
            return True
        with open(path) as answer:
            word = answer.read().strip()
        os.unlink(path)
        signal = dbus.lowlevel.SignalMessage(self.pending, "org.freedesktop.portal.Request",
                                             "Response")
        if word == "cancel":
            signal.append(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"), signature="ua{sv}")
        else:
            results = dbus.Dictionary({"uris": dbus.Array([word], signature="s")}, signature="sv")
            signal.append(dbus.UInt32(0), results, signature="ua{sv}")
        self.bus.send_message(signal)
        return False


def main():
    address, folder = sys.argv[1:3]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    chooser = Chooser(bus, folder)
    bus.request_name(SERVICE)
    with open(os.path.join(folder, "ready"), "w") as ready:
        ready.write("ready\n")
    del chooser  # kept alive by the bus
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
