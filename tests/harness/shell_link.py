"""A Windows shortcut (.lnk, the shell link format) read as the shell resolves it: the program it
starts, the folder it starts it in, its arguments and where its icon comes from. Wine's start.exe cannot be the test's
launcher for one: with /wait it still returns as soon as the program has started."""
import struct
from dataclasses import dataclass

HEADER_SIZE = 0x4C
HAS_TARGET_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x01, 0x02, 0x80
# The strings that may follow, in the file's order, each present when its flag is set.
STRINGS = [(0x04, "description"), (0x08, "relative_path"), (0x10, "working_directory"),
           (0x20, "arguments"), (0x40, "icon")]


@dataclass
class ShellLink:
    target: str
    working_directory: str
    arguments: str
    description: str
    icon: str


def read_shell_link(path):
    with open(path, "rb") as link:
        data = link.read()
    size, = struct.unpack_from("<I", data, 0)
    assert size == HEADER_SIZE, f"{path} is not a shell link (header size {size})"
    flags, = struct.unpack_from("<I", data, 0x14)
    at = HEADER_SIZE
    if flags & HAS_TARGET_ID_LIST:
        id_list_size, = struct.unpack_from("<H", data, at)
        at += 2 + id_list_size
    target = ""
    if flags & HAS_LINK_INFO:
        target = _local_base_path(data, at)
        at += struct.unpack_from("<I", data, at)[0]
    strings = {}
    for flag, name in STRINGS:
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            width = 2 if flags & IS_UNICODE else 1
            text = data[at:at + count * width].decode("utf-16-le" if width == 2 else "latin-1")
            strings[name] = text.rstrip("\0")  # Wine counts a terminating null, Windows does not
            at += count * width
    return ShellLink(target, strings.get("working_directory", ""), strings.get("arguments", ""),
                     strings.get("description", ""), strings.get("icon", ""))


def _local_base_path(data, at):
    """The LinkInfo structure's local path of the target (its Unicode one when it has one)."""
    header_size, = struct.unpack_from("<I", data, at + 4)
    base_offset, = struct.unpack_from("<I", data, at + 16)
    if header_size >= 0x24:
        unicode_offset, = struct.unpack_from("<I", data, at + 28)
        start = at + unicode_offset
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[start:end].decode("utf-16-le")
    start = at + base_offset
    return data[start:data.index(b"\0", start)].decode("latin-1")
