"""The Windows installer (script/windows makes it beside the zip) under Wine, on the display the
whole Wine session shares, as a user meets it: a silent install puts the program, its picture and
its readme in the user's own programs folder, a Start menu entry, "Open with texcube" for each
picture type the build reads under texcube's own ProgID (never as a type's default) and an entry
in the list of installed programs; the Start menu entry starts the viewer in its folder, the
bundled picture showing; the command registered for opening a picture shows it whole and upright;
a silent uninstall leaves the user's files and the registry as they were before."""
import filecmp
import os
import re
import struct
import subprocess

import pytest

from harness import wine as wine_harness
from harness.installer import Installer
from harness.shell_link import read_shell_link
from harness.pictures import (WIDE_QUARTERS_FACE, bundled_picture_faults, quarters,
                              upright_face_faults)
from harness.viewer import TEXCUBE
from harness.waiting import Timeout

INSTALLER = os.environ.get("TEXCUBE_INSTALLER")
# The installer's description and the folder it is made from, to build it again.
WXS = os.environ.get("TEXCUBE_WXS")
PACKAGE_DIR = os.environ.get("TEXCUBE_PACKAGE_DIR")
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
VERSION = os.environ.get("VERSION")

PUBLISHER = "texcube developers"
PROGID = "texcube.picture"
# The picture types the Windows build reads: each is offered "Open with texcube".
PICTURE_TYPES = [".bmp", ".jpg", ".jpeg", ".png", ".webp", ".gif"]
FILES = ["texcube.exe", "texture1.bmp", "README.txt", "NOTICES.txt"]
CLASSES = r"HKCU\Software\Classes"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKCU\Software\Microsoft\Installer\Products"
# Where an install may write in the registry: the user's classes (and the machine's, which a
# per-user install must not touch), the program's own key, the installed programs' list and
# Windows Installer's own records.
REGISTRY_WRITTEN = [CLASSES, r"HKLM\Software\Classes", r"HKCU\Software\texcube", UNINSTALL,
                    r"HKLM\Software\Microsoft\Windows\CurrentVersion\Installer",
                    r"HKCU\Software\Microsoft\Installer"]


class Places:
    """Where the install goes for the session's user: Windows' paths and the same on this side."""

    def __init__(self, installer):
        local, roaming, profile, system = installer.windows_variables(
            "LOCALAPPDATA", "APPDATA", "USERPROFILE", "WINDIR")
        self.folder = local + r"\Programs\texcube"
        programs = roaming + r"\Microsoft\Windows\Start Menu\Programs"
        self.unix_folder, self.user, unix_programs, self.cache = installer.unix_paths(
            self.folder, profile, programs, system + r"\Installer")
        self.shortcut = os.path.join(unix_programs, "texcube.lnk")
        self.choose_shortcut = os.path.join(unix_programs, "Open a picture\u2026.lnk")


def files_under(*folders):
    """Every file and folder under the folders, as a set of paths."""
    found = set()
    for folder in folders:
        for parent, names, files in os.walk(folder):
            found.update(os.path.join(parent, name) for name in names + files)
    return found


def system_state(installer, places):
    """What an install changes and an uninstall must put back: the user's files, the installer
    cache, and the registry where installs write."""
    registry = {key: installer.exported(key) for key in REGISTRY_WRITTEN}
    return files_under(places.user, places.cache), registry


@pytest.fixture
def installer(wine):
    assert INSTALLER and os.path.isfile(INSTALLER), \
        f"no installer at {INSTALLER!r} (script/windows makes it)"
    return Installer(wine, INSTALLER)


@pytest.fixture
def installed(installer):
    """The installer silently installed, and the places it went to; removed again afterwards."""
    places = Places(installer)
    assert installer.install() == 0, "the silent install failed"
    yield installer, places
    installer.uninstall()


def installed_program(installer):
    """The installed programs' list entry of texcube: its registry values by name."""
    codes = [code for code, name in installer.programs() if name == "texcube"]
    assert len(codes) == 1, f"texcube is not listed once as installed: {installer.programs()}"
    key = rf"{UNINSTALL}\{codes[0]}"
    return {name: installer.value(key, name) for name in ("DisplayName", "Publisher", "DisplayVersion")}


def test_a_silent_install_puts_the_program_its_entries_and_its_listing_in_place(installed):
    installer, places = installed
    for name in FILES:
        assert os.path.isfile(os.path.join(places.unix_folder, name)), \
            f"{name} is not in {places.folder}"
    assert filecmp.cmp(os.path.join(places.unix_folder, "texcube.exe"), TEXCUBE, shallow=False), \
        "the installed texcube.exe is not the one built and tested"
    assert os.path.isfile(places.shortcut), "no Start menu entry"

    command = f'"{places.folder}\\texcube.exe" "%1"'
    assert installer.value(rf"{CLASSES}\{PROGID}\shell\open\command") == command
    assert installer.value(rf"{CLASSES}\Applications\texcube.exe\shell\open\command") == command
    for type in PICTURE_TYPES:
        assert installer.value(rf"{CLASSES}\{type}\OpenWithProgids", PROGID) == "", \
            f"{type} does not offer {PROGID}"
        assert installer.value(rf"{CLASSES}\Applications\texcube.exe\SupportedTypes", type) == "", \
            f"texcube.exe does not say it reads {type}"
        assert installer.value(rf"HKCR\{type}") != PROGID, f"texcube became the default for {type}"

    assert installed_program(installer) == {"DisplayName": "texcube", "Publisher": PUBLISHER,
                                            "DisplayVersion": VERSION}


def icon_sizes(installer, windows_path):
    """The sides of the images in an .ico file that Windows names (0 in its directory is 256)."""
    path = installer.unix_paths(windows_path)[0]
    with open(path, "rb") as ico:
        data = ico.read()
    _, kind, count = struct.unpack_from("<HHH", data)
    assert kind == 1, f"{windows_path} is not an icon"
    return sorted(data[6 + 16 * index] or 256 for index in range(count))


def product_icon(installer):
    """The icon Windows Installer registered for the installed programs' entry (a per-user
    product's ProductIcon, which the entry shows for an installed .msi), or None."""
    exported = installer.exported(PRODUCTS).replace("\r\n", "\n")
    for block in exported.split("\n\n"):
        if '"ProductName"="texcube"' in block:
            found = re.search(r'^"ProductIcon"="(.*)"$', block, re.MULTILINE)
            return found.group(1).replace("\\\\", "\\") if found else None
    return None


def test_the_listing_the_shortcuts_and_the_progid_show_the_programs_icon(installed):
    """The installed programs' entry and both Start menu entries show the .ico texcube.exe
    carries, the ProgID the executable's own first icon; the second entry opens the chooser."""
    installer, places = installed
    exe = places.folder + r"\texcube.exe"
    assert installer.value(rf"{CLASSES}\{PROGID}\DefaultIcon") == exe + ",0"
    listed_icon = product_icon(installer)
    assert listed_icon, "the installed programs' entry has no icon"
    assert icon_sizes(installer, listed_icon) == ICON_SIZES
    for shortcut, arguments in ((places.shortcut, ""), (places.choose_shortcut, "--choose")):
        assert os.path.isfile(shortcut), f"no Start menu entry {os.path.basename(shortcut)}"
        link = read_shell_link(shortcut)
        assert (link.target, link.working_directory.rstrip("\\"), link.arguments) == \
            (exe, places.folder, arguments), f"{os.path.basename(shortcut)} says {link}"
        assert link.icon, f"{os.path.basename(shortcut)} has no icon"
        assert icon_sizes(installer, link.icon) == ICON_SIZES


def rebuilt_installer(folder):
    """The same version's installer built again, as a rebuild makes it: a new product code."""
    assert WXS and PACKAGE_DIR, "TEXCUBE_WXS and TEXCUBE_PACKAGE_DIR are not set (script/windows)"
    path = os.path.join(folder, "rebuilt.msi")
    subprocess.run(["wixl", "--arch", "x64", "-o", path, WXS], cwd=PACKAGE_DIR, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return path


def test_a_rebuilt_same_version_replaces_the_installed_one(wine, installer, tmp_path):
    rebuilt = Installer(wine, rebuilt_installer(str(tmp_path)))
    places = Places(installer)
    assert installer.install() == 0, "the silent install failed"
    try:
        first = [code for code, name in installer.programs() if name == "texcube"]
        assert rebuilt.install() == 0, "the rebuilt installer's silent install failed"
        listed = [code for code, name in installer.programs() if name == "texcube"]
        assert len(listed) == 1 and listed != first, \
            f"texcube is listed as {listed} after {first} was installed again"
        assert installed_program(installer)["DisplayVersion"] == VERSION
        for name in FILES:
            assert os.path.isfile(os.path.join(places.unix_folder, name)), f"{name} is gone"
        assert rebuilt.uninstall() == 0, "the silent uninstall failed"
        assert "texcube" not in [name for _, name in installer.programs()], "still listed"
    finally:
        rebuilt.uninstall()
        installer.uninstall()


def shows(wine, viewer, faults, what):
    """Waits until the viewer draws the picture `faults` finds nothing wrong with; then Escape
    must end it with status 0."""
    try:
        _, run = wine.drawing(viewer)
    except Timeout:
        raise AssertionError(f"no window came (a message box instead?); it said {viewer.said()}")
    shot = run.wait_for(what, lambda s: not faults(run, s), what)
    assert faults(run, shot) == []
    wine.screen.key("Escape")
    assert viewer.wait_exit(15) == 0


def test_the_start_menu_entry_starts_it_in_its_folder(wine, installed, tmp_path):
    """Started as the shell starts the Start menu entry: the program and folder its shortcut
    names, the install folder, where the bundled picture is, which shows the right way round."""
    installer, places = installed
    link = read_shell_link(places.shortcut)
    assert (link.target, link.working_directory.rstrip("\\"), link.arguments) == \
        (places.folder + r"\texcube.exe", places.folder, ""), f"the shortcut says {link}"
    viewer = wine.start_viewer_in(installer.unix_paths(link.working_directory)[0], wine.environment(),
                                  argv=[wine_harness.LAUNCHER, link.target],
                                  stderr_path=str(tmp_path / "viewer.stderr"))
    shows(wine, viewer, lambda run, shot: bundled_picture_faults(
        shot, run.layout.centre, run.layout.height), "the bundled picture from the Start menu entry")


def test_open_with_texcube_shows_the_picture(wine, installed, tmp_path):
    """The command registered under texcube's ProgID, run as the shell runs it for "Open with",
    on a picture in a folder of its own (no texture1.bmp there)."""
    installer, _ = installed
    folder = tmp_path / "pictures"
    folder.mkdir()
    quarters(800, 400).save(folder / "holiday.png", "PNG")
    command = installer.value(rf"{CLASSES}\{PROGID}\shell\open\command")
    words = re.findall(r'"([^"]*)"', command)
    assert len(words) == 2 and words[1] == "%1", f"not a program and the picture: {command}"
    picture = installer.windows_path(str(folder / "holiday.png"))
    viewer = wine.start_viewer_in(str(folder), wine.environment(),
                                  argv=[wine_harness.LAUNCHER, words[0], picture])
    shows(wine, viewer, lambda run, shot: upright_face_faults(
        shot, WIDE_QUARTERS_FACE, run.layout.centre, height=run.layout.height),
        "the picture opened with texcube")


def test_a_silent_uninstall_leaves_nothing_behind(installer):
    places = Places(installer)
    before = system_state(installer, places)
    assert installer.install() == 0, "the silent install failed"
    try:
        assert system_state(installer, places) != before, "the install changed nothing that is watched"
        assert installer.uninstall() == 0, "the silent uninstall failed"
    except BaseException:
        installer.uninstall()
        raise
    files, registry = system_state(installer, places)
    assert sorted(files - before[0]) == [], "files left behind"
    assert sorted(before[0] - files) == [], "files removed that were there before"
    for key in REGISTRY_WRITTEN:
        assert registry[key] == before[1][key], f"{key} is not as it was before the install"
    assert "texcube" not in [name for _, name in installer.programs()], "still listed as installed"
