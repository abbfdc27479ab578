"""`cmake --install` into a fresh prefix: every file in its place and nothing else, the menu entry
and the AppStream metadata valid and naming that prefix, icons of their sizes, and the viewer
started from the entry the way a desktop starts it shows the picture the right way round.
Expects BUILD_DIR (a built tree), SOURCE_DIR, APP_ID, VERSION and ICON_SIZES, as CTest gives them
(tests/install/CMakeLists.txt)."""
import filecmp
import gzip
import os
import re
import shlex
import shutil
import subprocess

import pytest
from PIL import Image

from harness.pictures import (WIDE_QUARTERS_FACE, YELLOW, bundled_picture_faults, close_to, quarters,
                              upright_face_faults)
from harness.scene import CENTRE, MARKER


def setting(name):
    """A setting CTest gives this file; without it (the whole folder run by hand) the file skips,
    and so the run cannot pass."""
    value = os.environ.get(name, "").strip()
    if not value:
        pytest.skip(f"{name} is not set (CTest sets it: tests/install/CMakeLists.txt)",
                    allow_module_level=True)
    return value


BUILD_DIR = setting("BUILD_DIR")
SOURCE_DIR = setting("SOURCE_DIR")
APP_ID = setting("APP_ID")
VERSION = setting("VERSION")
ICON_SIZES = [int(size) for size in setting("ICON_SIZES").split()]

ENTRY = f"share/applications/{APP_ID}.desktop"
METAINFO = f"share/metainfo/{APP_ID}.metainfo.xml"
MANUAL = "share/man/man1/texcube.1.gz"


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    """The build installed once into a fresh prefix, for every test of this file."""
    folder = tmp_path_factory.mktemp("install") / "prefix"
    result = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", str(folder)],
                            capture_output=True, text=True, timeout=60)
    assert result.returncode == 0, f"cmake --install failed:\n{result.stdout}{result.stderr}"
    return str(folder)


def entry_key(path, key):
    """The value of `key` in the [Desktop Entry] group of a menu entry, or None."""
    group = None
    with open(path) as entry:
        for line in entry:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and line.startswith(key + "="):
                return line[len(key) + 1:]
    return None


def entry_command(path):
    """The entry's Exec= as the argument list a desktop runs (its field codes, %f and the like,
    dropped: nothing is opened with it), and its Path= folder."""
    exec_line, folder = entry_key(path, "Exec"), entry_key(path, "Path")
    assert exec_line and folder, f"{path} has no Exec= or no Path="
    argv = [word for word in shlex.split(exec_line) if not re.fullmatch(r"%[fFuUdDnNickvm]", word)]
    return argv, folder


def test_every_file_in_its_place_and_nothing_else(prefix):
    expected = {"bin/texcube", "share/texcube/texture1.bmp", ENTRY, METAINFO, MANUAL,
                "share/doc/texcube/copyright", "share/doc/texcube/changelog.gz"}
    expected |= {f"share/icons/hicolor/{size}x{size}/apps/texcube.png" for size in ICON_SIZES}
    installed = set()
    for folder, _, files in os.walk(prefix):
        installed |= {os.path.relpath(os.path.join(folder, name), prefix) for name in files}
    assert installed == expected, (f"missing: {sorted(expected - installed)}, "
                                   f"not expected: {sorted(installed - expected)}")
    assert os.access(os.path.join(prefix, "bin/texcube"), os.X_OK), "bin/texcube is not executable"
    assert filecmp.cmp(os.path.join(prefix, "share/texcube/texture1.bmp"),
                       os.path.join(SOURCE_DIR, "assets/texture1.bmp"), shallow=False), \
        "the installed picture is not the bundled one"


def test_the_entry_and_the_manual_name_this_prefix_and_version(prefix):
    """Written at install time: the prefix given to `cmake --install`, not the configured one."""
    entry = os.path.join(prefix, ENTRY)
    assert entry_key(entry, "Exec") == f"{prefix}/bin/texcube %f"
    assert entry_key(entry, "TryExec") == f"{prefix}/bin/texcube"
    assert entry_key(entry, "Path") == f"{prefix}/share/texcube"
    with gzip.open(os.path.join(prefix, MANUAL), "rt") as manual:
        lines = manual.read().splitlines()
    assert f".I {prefix}/share/texcube/texture1.bmp" in lines, \
        "the manual page does not name the installed picture"
    assert any(re.match(rf'\.TH TEXCUBE 1 .*"texcube {re.escape(VERSION)}"', line) for line in lines), \
        f"the manual page does not carry version {VERSION}"
    with open(os.path.join(prefix, METAINFO)) as metainfo:
        assert f'<release version="{VERSION}"' in metainfo.read(), f"the metainfo lacks release {VERSION}"


def test_the_entry_offers_to_open_each_format_the_viewer_reads(prefix):
    types = entry_key(os.path.join(prefix, ENTRY), "MimeType")
    assert types is not None, "the entry has no MimeType="
    assert set(filter(None, types.split(";"))) == {
        "image/bmp", "image/jpeg", "image/png", "image/webp", "image/gif", "image/heic", "image/heif",
        "image/avif"}


def known_appstream_issues():
    """The tags of desktop/appstream_known_issues.txt: what the validator may say, and why."""
    with open(os.path.join(SOURCE_DIR, "desktop/appstream_known_issues.txt")) as table:
        return {line.split("|")[0] for line in table.read().splitlines()
                if line.strip() and not line.startswith("#")}


def validator_run(prefix, argv):
    if shutil.which(argv[0]) is None:
        pytest.skip(f"{argv[0]} is not installed")
    return subprocess.run(argv, cwd=prefix, capture_output=True, text=True, timeout=60)


def test_the_menu_entry_validator_finds_nothing_to_say(prefix):
    """desktop-file-validate passes warnings with status 0: any output at all fails here."""
    result = validator_run(prefix, ["desktop-file-validate", ENTRY])
    assert result.returncode == 0 and result.stdout + result.stderr == "", \
        f"desktop-file-validate:\n{result.stdout}{result.stderr}"


def test_the_metadata_validator_says_only_what_is_known(prefix):
    """Strict and pedantic: every issue it names is one the project knows and explains (the
    plain ID, and on AppStream 1.0 the home and developer ID the project does not have); any
    other, of any severity, fails here, and so does a run that names none yet fails."""
    result = validator_run(prefix, ["appstreamcli", "validate", "--no-net", "--strict",
                                    "--pedantic", METAINFO])
    said = f"appstreamcli:\n{result.stdout}{result.stderr}"
    issues = re.findall(r"^[EWIP]: [^:]*:[^:]*: (\S+)", result.stdout, re.MULTILINE)
    assert set(issues) <= known_appstream_issues(), said
    assert result.returncode == (3 if issues else 0), said


def test_the_menu_entry_names_the_windows_class(prefix, desktop, tmp_path):
    """A dock ties a window to its launcher by StartupWMClass: the viewer started from the entry
    gives that class as WM_CLASS, in both halves, and the entry's file is named after it."""
    entry = os.path.join(prefix, ENTRY)
    wm_class = entry_key(entry, "StartupWMClass")
    assert wm_class == "texcube" and os.path.basename(entry) == f"{wm_class}.desktop"
    argv, folder = entry_command(entry)
    viewer = desktop.start_viewer_in(folder, desktop.environment(), argv=argv,
                                     stderr_path=str(tmp_path / "class.stderr"))
    window = desktop.viewer_window(viewer)
    assert desktop.screen.wm_class(window) == (wm_class, wm_class)
    desktop.screen.close_request(window)
    assert viewer.wait_exit() == 0


@pytest.mark.parametrize("size", ICON_SIZES)
def test_each_icon_is_its_folders_size_an_opaque_cube_on_a_clear_ground(prefix, size):
    with Image.open(os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/texcube.png")) as icon:
        assert icon.size == (size, size)
        rgba = icon.convert("RGBA")
    assert rgba.getpixel((0, 0))[3] == 0, "the corner is not clear"
    assert rgba.getpixel((size // 2, size // 2))[3] == 255, "the middle is not opaque"


def test_started_from_the_menu_entry_it_shows_the_picture_the_right_way_round(prefix, desktop,
                                                                            tmp_path):
    """As a desktop starts it: the entry's command in the entry's folder, where the installed
    picture is the only texture1.bmp to be found."""
    argv, folder = entry_command(os.path.join(prefix, ENTRY))
    viewer = desktop.start_viewer_in(folder, desktop.environment(), argv=argv,
                                     stderr_path=str(tmp_path / "from-entry.stderr"))
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "the first frames")
    shot = desktop.wait_for_shot("from-entry", lambda s: close_to(s.at(*MARKER), YELLOW),
                                 "the yellow marker on the front face")
    assert bundled_picture_faults(shot, CENTRE) == []
    assert viewer.said() == [], "the viewer said something"
    desktop.screen.focus(window)
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0


def test_a_file_opened_with_the_entry_is_shown_whole_and_upright(prefix, desktop, tmp_path):
    """As a file manager opens a file with it: the entry's command with the file's full path for
    %f, in the entry's folder, where the bundled texture1.bmp is not what shows."""
    entry = os.path.join(prefix, ENTRY)
    exec_line, folder = entry_key(entry, "Exec"), entry_key(entry, "Path")
    picture = str(tmp_path / "holiday photo.png")
    quarters(800, 400).save(picture)
    argv = [picture if word == "%f" else word for word in shlex.split(exec_line)]
    viewer = desktop.start_viewer_in(folder, desktop.environment(), argv=argv,
                                     stderr_path=str(tmp_path / "open-with.stderr"))
    window = desktop.viewer_window(viewer)
    desktop.frames(window).wait_frames(5, "the first frames")
    shot = desktop.wait_for_shot(
        "open-with", lambda s: not upright_face_faults(s, WIDE_QUARTERS_FACE, CENTRE),
        "the picture whole and upright")
    assert upright_face_faults(shot, WIDE_QUARTERS_FACE, CENTRE) == []
    assert viewer.said() == [], "the viewer said something"
    desktop.screen.focus(window)
    desktop.screen.key("Escape")
    assert viewer.wait_exit() == 0
