"""The system's file chooser as the SDL backend opens it on Windows (IFileOpenDialog), under Wine on
the session's display: choose_file.exe opens it for a window of its own and prints its answer,
and the test drives the dialog as a user does, found by its title: a path typed into its file
name field and Return choose that file, its path and name in UTF-8; Escape cancels it."""
import os

import pytest

from harness import wine as wine_harness
from harness.processes import Tethered

CHOOSE_FILE = os.environ.get("CHOOSE_FILE")
TITLE = "Pick a picture for the test"


class Chooser:
    """choose_file.exe running, its dialog on the screen."""

    def __init__(self, wine, tmp_path):
        assert CHOOSE_FILE, "CHOOSE_FILE is not set (CTest sets it)"
        self.wine = wine
        self.out_path = tmp_path / "choice.out"
        with open(self.out_path, "w") as out:
            self.program = Tethered([wine_harness.LAUNCHER, CHOOSE_FILE, TITLE],
                                    env=wine.environment(), stdout=out, cwd=str(tmp_path))

    def answer(self, *keys, text=None):
        """Answers the dialog with `text` typed and `keys`; the program's lines once it ended."""
        self.wine.answer_file_dialog(TITLE, *keys, text=text, shot="dialog")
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
    said = chooser.answer("Return", text=wine_harness.windows_path(picture))
    assert said == ["Chosen", wine_harness.windows_path(picture), picture.name]


def test_escape_cancels_it(chooser):
    assert chooser.answer("Escape") == ["Cancelled"]
