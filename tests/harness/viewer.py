"""The real viewer, started as a user starts it: in a folder of its own, its standard error kept."""
import os
import shutil

from .processes import Tethered
from .waiting import wait_until

TEXCUBE = os.environ.get("TEXCUBE", "texcube")
TEXTURE = os.environ.get("TEXTURE")


class Viewer:
    """One run of the viewer in `folder`. env: the whole environment it gets; launcher: a program
    that runs it (Wine's loader for the Windows build); argv: the whole command instead (a menu
    entry's); stderr_path: where its standard error goes (by default beside the folder); tethered:
    Tethered's own options (tether_args, default_signals)."""

    def __init__(self, folder, env, launcher=None, program=None, launcher_args=(), argv=None,
                 stderr_path=None, **tethered):
        self.folder = folder
        self.stderr_path = stderr_path or os.path.join(folder, "..", os.path.basename(folder) + ".stderr")
        if argv is None:
            argv = ([launcher, *launcher_args] if launcher else []) + [program or TEXCUBE]
        with open(self.stderr_path, "w") as stderr:
            self.process = Tethered(argv, cwd=folder, env=env, stdout=None, stderr=stderr,
                                    **tethered)
        self.pid = self.process.pid
        self.status = None

    def said(self, own=False):
        """What the viewer has written on standard error, line by line. own: its own lines only
        (they begin "texcube: "), without those of a program it started that shares its standard
        error: zenity's toolkit warns there of a missing accessibility bus or X display."""
        with open(self.stderr_path, errors="replace") as stderr:
            lines = stderr.read().splitlines()
        return [line for line in lines if line.startswith("texcube: ")] if own else lines

    def running(self):
        return self.status is None and self.process.running()

    def wait_exit(self, seconds=10):
        """Its exit status, once it has ended."""
        if self.status is None:
            self.status = self.process.wait(seconds)
        return self.status

    def wait_said(self, line, seconds=20):
        wait_until(lambda: line in self.said(), f"the viewer to say {line!r}", seconds)

    def stop(self):
        self.process.stop()


def make_folder(parent, name, texture=TEXTURE):
    """A fresh folder for the viewer to start in, with `texture` as its texture1.bmp (None: none)."""
    folder = os.path.join(parent, name)
    os.makedirs(folder)
    if texture:
        shutil.copy(texture, os.path.join(folder, "texture1.bmp"))
    return folder
