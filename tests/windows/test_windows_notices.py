"""The Windows zip's NOTICES.txt against what the linker put into texcube.exe: every library with a
member or object file in the exe has a section, headed with its name and its Debian source
package (with the version installed, for the toolchain's own), and texcube's own licence comes
first. What is linked is read from the link's map (LINK_MAP, written beside the exe), never from
the notices' generator: an archive the test cannot place fails it too."""
import os
import re
import subprocess
import zipfile

import pytest

ZIP = os.environ.get("TEXCUBE_ZIP")
LINK_MAP = os.environ.get("LINK_MAP")
NOTICES = "NOTICES.txt"

# The libraries script/windows builds, by the archive each installs, with the Debian source
# package it is built from.
BUILT = {
    "libSDL2.a": ("SDL2", "libsdl2"),
    "libz.a": ("zlib", "zlib"),
    "libjpeg.a": ("libjpeg-turbo", "libjpeg-turbo"),
    "libspng_static.a": ("libspng", "libspng"),
    "libwebp.a": ("libwebp", "libwebp"),
    "libwebpdemux.a": ("libwebp", "libwebp"),
    "libsharpyuv.a": ("libwebp", "libwebp"),
    "libgif.a": ("giflib", "giflib"),
    "liblcms2.a": ("Little CMS", "lcms2"),
}
# The toolchain's own pieces, by file; the rest of the mingw-w64 files (start-up code, libmingwex,
# the import libraries) are its C runtime.
TOOLCHAIN = {
    "libstdc++.a": "libstdc++",
    "libgcc.a": "libgcc",
    "libgcc_eh.a": "libgcc",
    "crtbegin.o": "libgcc",
    "crtend.o": "libgcc",
    "libwinpthread.a": "winpthreads",
    "libpthread.a": "winpthreads",
}
C_RUNTIME = "mingw-w64-crt"

HEADING = re.compile(r"^={78}\r\n(?P<title>[^\r\n]+)\r\n={78}\r$", re.MULTILINE)
TITLE = re.compile(r"^(?P<libraries>.+) \(Debian source package (?P<source>\S+) (?P<version>\S+)\)$")


def linked_files(link_map):
    """Every archive with a member in the exe and every object file loaded whole, as the map
    names them: its first part lists each archive member taken, as ARCHIVE(MEMBER) at a line's
    start; its memory map, each file loaded, as LOAD FILE."""
    text = open(link_map, encoding="utf-8").read()
    members = text.partition("\n")[2].partition("\nDiscarded input sections")[0]
    archives = re.findall(r"^([^\s(][^(\n]*)\(", members, re.MULTILINE)
    objects = re.findall(r"^LOAD (\S+\.o)$", text, re.MULTILINE)
    assert archives and objects, f"{link_map} is not a GNU ld map"
    return set(archives) | set(objects)


def debian_source(path):
    """The Debian source package and version of the installed package that holds `path`."""
    owner = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True)
    if owner.returncode != 0:
        return None
    package = owner.stdout.split(":")[0]
    shown = subprocess.run(["dpkg-query", "-W", "-f", "${source:Package} ${source:Version}",
                            package], capture_output=True, text=True, check=True)
    return tuple(shown.stdout.split())


def linked_libraries(link_map):
    """What the exe is made of, apart from texcube's own objects: {(library, source): version or
    None} (the version is known of the installed toolchain's), and the files none places."""
    libraries, unplaced = {}, []
    for name in sorted(linked_files(link_map)):
        path = os.path.realpath(os.path.join(os.path.dirname(link_map), name))
        base = os.path.basename(path)
        if not os.path.isabs(name) and (base.startswith("libtexcube_") or "CMakeFiles" in name):
            continue  # texcube's own
        if path.startswith("/usr/"):
            owner = debian_source(path)
            if owner is None:
                unplaced.append(path)
                continue
            source, version = owner
            library = TOOLCHAIN.get(base, C_RUNTIME if source == "mingw-w64" else None)
            if library is None:
                unplaced.append(path)
                continue
            libraries[(library, source)] = version
        elif base in BUILT:
            libraries[BUILT[base]] = None
        else:
            unplaced.append(path)
    return libraries, unplaced


def notices_sections(text):
    """{(library, source): version} of each section's heading, and the first section's title."""
    sections, titles = {}, [match.group("title") for match in HEADING.finditer(text)]
    for title in titles[1:]:
        match = TITLE.match(title)
        assert match, f"a section heading names no Debian source package: {title!r}"
        for library in match.group("libraries").split(", "):
            sections[(library, match.group("source"))] = match.group("version")
    return sections, titles[:1]


@pytest.fixture(scope="module")
def notices():
    if not ZIP or not LINK_MAP:
        pytest.skip("TEXCUBE_ZIP and LINK_MAP name the zip and the exe's link map")
    with zipfile.ZipFile(ZIP) as archive:
        assert NOTICES in archive.namelist(), f"the zip has no {NOTICES}"
        return archive.read(NOTICES).decode("utf-8")


def test_every_library_linked_into_the_exe_has_its_section(notices):
    sections, _ = notices_sections(notices)
    libraries, unplaced = linked_libraries(LINK_MAP)
    assert not unplaced, f"linked into texcube.exe, but known to no notice: {unplaced}"
    # The link is read right: the picture libraries, SDL2 and the runtimes are all there.
    assert {"SDL2", "zlib", "libjpeg-turbo", "libspng", "libwebp", "giflib", "Little CMS",
            "libstdc++", "libgcc", "winpthreads", C_RUNTIME} <= {library for library, _ in libraries}
    missing = [library for library in libraries if library not in sections]
    assert not missing, f"linked into texcube.exe with no section in {NOTICES}: {missing}"
    for library, version in libraries.items():
        if version is not None:
            assert sections[library] == version, \
                f"{library} is installed as {version}, its notice is of {sections[library]}"


def test_texcube_s_own_licence_comes_first_with_windows_line_ends(notices):
    _, first = notices_sections(notices)
    assert first == ["texcube"], f"the first section is {first}, not texcube's own"
    licence = open(os.path.join(os.path.dirname(__file__), "..", "..", "LICENSE"),
                   encoding="utf-8").read()
    assert licence.replace("\n", "\r\n") in notices, f"{NOTICES} lacks texcube's LICENSE"
    assert "\n" not in notices.replace("\r\n", ""), f"{NOTICES} has a line not ended by CRLF"
