"""Where the viewer places its window, read from the program's own source so that no test writes
the numbers again."""
import os
import re

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "..", "GLmain.cpp")


def _stored():
    with open(SOURCE) as source:
        text = source.read()
    found = re.search(r"WindowPlacement\{\.left = (\d+), \.top = (\d+), \.width = (\d+), "
                      r"\.height = (\d+)", text)
    assert found, f"no stored WindowPlacement in {SOURCE}"
    return tuple(int(number) for number in found.groups())


LEFT, TOP, WIDTH, HEIGHT = _stored()
