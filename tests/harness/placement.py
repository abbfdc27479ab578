"""Where the viewer places its window: the tests' own statement of it (tests/expected/viewer.json),
shared with the C++ and the page's tests."""
from .expected import VIEWER

LEFT, TOP, WIDTH, HEIGHT = (VIEWER["placement"][side] for side in ("left", "top", "width", "height"))
