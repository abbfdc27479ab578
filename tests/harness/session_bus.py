"""A private session bus (dbus-daemon, under the tether) and the stand-in portal that serves on it
(stand_in_portal.py). The bus starts no services of its own, so that what answers on it is what
the test put there, whatever portals the machine has installed."""
import json
import os
import subprocess
import sys

from .processes import Tethered
from .waiting import wait_until

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    """dbus-daemon on a socket in `folder`; `address` is what DBUS_SESSION_BUS_ADDRESS takes."""

    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        config = os.path.join(folder, "bus.conf")
        with open(config, "w") as out:
            out.write(CONFIG.format(folder=folder))
        self.daemon = Tethered(["dbus-daemon", "--nofork", f"--config-file={config}",
                                "--print-address"], stdout=subprocess.PIPE)
        self.address = self.daemon.process.stdout.readline().decode().strip()
        assert self.address.startswith("unix:"), f"dbus-daemon gave no address: {self.address!r}"

    def stop(self):
        self.daemon.stop()


class StandInPortal:
    """The stand-in portal on `bus`; the test reads what it was asked and tells it what to answer."""

    def __init__(self, bus, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        script = os.path.join(os.path.dirname(__file__), "stand_in_portal.py")
        self.process = Tethered([sys.executable, script, bus.address, folder])
        wait_until(lambda: os.path.exists(os.path.join(folder, "ready")), "the stand-in portal", 20)

    def call(self):
        """The last OpenFile call's record, or None before the first."""
        try:
            with open(os.path.join(self.folder, "call.json")) as record:
                return json.load(record)
        except FileNotFoundError:
            return None

    def wait_call(self, calls=1, seconds=20):
        return wait_until(lambda: (lambda c: c if c and c["calls"] >= calls else None)(self.call()),
                          f"the viewer to ask the portal for a file (call {calls})", seconds)

    def answer(self, word):
        """A URI, or "cancel"."""
        path = os.path.join(self.folder, "answer")
        with open(path + ".new", "w") as out:
            out.write(word + "\n")
        os.replace(path + ".new", path)
        wait_until(lambda: not os.path.exists(path), "the stand-in portal to answer", 10)

    def closed(self):
        """The Request paths the viewer closed, in order."""
        try:
            with open(os.path.join(self.folder, "closed")) as record:
                return record.read().split()
        except FileNotFoundError:
            return []

    def stop(self):
        self.process.stop()
