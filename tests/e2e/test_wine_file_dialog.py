"""The system's file chooser as the SDL backend opens it on Windows (IFileOpenDialog), under Wine on
the session's display: choose_file.exe opens it for a window of its own and prints its answer,
and the test drives the dialog as a user does, found by its title: a path typed into its file
name field and Return choose that file, its path and name in UTF-8; Escape cancels it."""
import os

import pytest

from harness import wine as wine_harness
from harness.processes import Tethered
from harness.xserver import WindowWatch

CHOOSE_FILE = os.environ.get("CHOOSE_FILE")
TITLE = "Pick a picture for the test"


def windows_path(path):
    """The path Wine gives a Linux one: the whole file system is its drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


class Chooser:
    """choose_file.exe running, its dialog on the screen."""

    def __init__(self, wine, tmp_path):
        assert CHOOSE_FILE, "CHOOSE_FILE is not set (CTest sets it)"
        self.wine = wine
        self.out_path = tmp_path / "choice.out"
        with open(self.out_path, "w") as out:
            self.program = Tethered([wine_harness.LAUNCHER, CHOOSE_FILE, TITLE],
                                    env=wine.environment(), stdout=out, cwd=str(tmp_path))
        self.dialog = wine.screen.wait_for_window(f"the dialog {TITLE!r}", 60, title=TITLE)

    def answer(self, *keys, text=None):
        """Gives the dialog the focus, types `text` into its file name field (which has the focus
        as it opens) and presses `keys`; returns the program's lines once it has ended."""
        screen = self.wine.screen
        screen.focus(self.dialog)
        self.wine.shot("dialog")
        if text is not None:
            self.wine.start(["xdotool", "type", "--delay", "20", text]).wait(30)
        watch = WindowWatch(self.wine.name, self.dialog.id)
        try:
            screen.key(*keys)
            watch.wait_gone(f"the dialog {TITLE!r}")
        finally:
            watch.close()
        assert self.program.wait(30) == 0
        return self.out_path.read_text(encoding="utf-8").splitlines()

    def stop(self):
        self.program.stop()


@pytest.fixture
def chooser(wine, tmp_path):
    chooser = Chooser(wine, tmp_path)
    try:
        yield chooser
    finally:
        chooser.stop()


def test_a_typed_path_and_return_choose_that_file(chooser, tmp_path):
    folder = tmp_path / "pictures ä"
    folder.mkdir()
    picture = folder / "bild-ä-日本.png"
    picture.write_bytes(b"\x89PNG\r\n\x1a\n")  # FOS_FILEMUSTEXIST asks only that it exist
    said = chooser.answer("Return", text=windows_path(picture))
    assert said == ["Chosen", windows_path(picture), picture.name]


def test_escape_cancels_it(chooser):
    assert chooser.answer("Escape") == ["Cancelled"]
