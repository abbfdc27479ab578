"""What texcube.exe carries for Windows to show, read back from the built file: the icon (the
first icon group, one PNG image at each size from 16 to 256 pixels, each as large as its entry
says), the version information (the project's version in the fixed part and the strings, the
names the Details tab shows) and the application manifest (per-monitor v2 DPI awareness with the
older fallback, long paths, the Windows versions from Vista to 10 and 11, no elevation)."""
import os
import struct
import xml.etree.ElementTree as ElementTree

import pefile
import pytest

from harness.viewer import TEXCUBE

VERSION = os.environ.get("VERSION")
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
STRINGS = {"CompanyName": "the texcube developers", "ProductName": "texcube",
           "OriginalFilename": "texcube.exe",
           "LegalCopyright": "Copyright (c) 2026-2027 the texcube developers"}
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11",
}


@pytest.fixture(scope="module")
def exe():
    pe = pefile.PE(TEXCUBE)
    yield pe
    pe.close()


def resources(pe, kind):
    """{resource id: data} of one resource type, each in its first language."""
    found = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if type_entry.id != kind:
            continue
        for entry in type_entry.directory.entries:
            data = entry.directory.entries[0].data.struct
            found[entry.id] = pe.get_data(data.OffsetToData, data.Size)
    return found


def test_the_first_icon_group_holds_each_size_as_a_png(exe):
    groups = resources(exe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
    assert groups, "no icon group"
    group = groups[min(groups)]  # the shell shows the first one
    _, kind, count = struct.unpack_from("<HHH", group)
    assert kind == 1, "the first icon group is not an icon"
    images = resources(exe, pefile.RESOURCE_TYPE["RT_ICON"])
    sizes = []
    for index in range(count):
        width, height, _, _, _, bits, size, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        side = width or 256
        image = images[image_id]
        assert (height or 256, bits, len(image)) == (side, 32, size), f"icon entry {index}"
        assert image.startswith(PNG_SIGNATURE), f"the {side}-pixel icon is not a PNG"
        png_width, png_height = struct.unpack_from(">II", image, 16)  # IHDR
        assert (png_width, png_height) == (side, side), f"the {side}-pixel icon is {png_width}x{png_height}"
        sizes.append(side)
    assert sorted(sizes) == ICON_SIZES


def test_the_version_information_is_the_projects(exe):
    assert VERSION, "VERSION is not set"
    numbers = [int(part) for part in VERSION.split(".")] + [0]
    fixed = exe.VS_FIXEDFILEINFO[0]
    for most, least in ((fixed.FileVersionMS, fixed.FileVersionLS),
                        (fixed.ProductVersionMS, fixed.ProductVersionLS)):
        assert [most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF] == numbers[:4]
    strings = {}
    for info in exe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({key.decode(): value.decode() for key, value in table.entries.items()})
    assert {name: strings.get(name) for name in STRINGS} == STRINGS
    assert (strings.get("FileVersion"), strings.get("ProductVersion")) == (VERSION, VERSION)
    assert strings.get("FileDescription"), "no description for the Details tab"


def test_the_manifest_declares_dpi_awareness_long_paths_and_the_windows_versions(exe):
    manifests = resources(exe, pefile.RESOURCE_TYPE["RT_MANIFEST"])
    assert list(manifests) == [1], "no manifest for the process (resource 1)"
    root = ElementTree.fromstring(manifests[1])
    settings = {element.tag.split("}")[1]: element.text.strip() for element in root.iter()
                if element.tag.endswith(("}dpiAware", "}dpiAwareness", "}longPathAware"))}
    assert settings == {"dpiAware": "true/pm", "dpiAwareness": "PerMonitorV2", "longPathAware": "true"}
    supported = {element.get("Id") for element in root.iter()
                 if element.tag.endswith("}supportedOS")}
    assert supported == set(SUPPORTED_OS)
    levels = [element.get("level") for element in root.iter()
              if element.tag.endswith("}requestedExecutionLevel")]
    assert levels == ["asInvoker"]
