"""What the tests expect of the viewer, from the files under tests/expected that the C++ and the
page's tests read as well: figures stated apart from the program's own, so that a wrong value in
it still fails."""
import json
import math
import os

FOLDER = os.path.join(os.path.dirname(__file__), "..", "expected")


def read(name):
    with open(os.path.join(FOLDER, name)) as data:
        return json.load(data)


VIEWER = read("viewer.json")
CUBE = VIEWER["cube"]


def pixels_per_unit(client_height):
    """Pixels a unit spans at depth 1 in a client area `client_height` high, under the field of
    view."""
    return client_height / 2 / math.tan(math.radians(CUBE["fieldOfViewDegrees"] / 2))


def face_half_size(client_height, distance=CUBE["startDistance"]):
    """Pixels from the centre of a client area `client_height` high to the edge of the face that
    faces the eye, the cube `distance` away: the face lies half a side nearer."""
    return pixels_per_unit(client_height) * CUBE["halfSide"] / (distance - CUBE["halfSide"])


STARTUP = read("startup.json")


def startup_row(name):
    """A row of the start-up failure matrix."""
    return next(row for row in STARTUP["rows"] if row["name"] == name)


def said_at_startup(name):
    """What the viewer writes to standard error for a row of the matrix: its reason, if it has
    one, then each message's text."""
    row = startup_row(name)
    reason = [f"texcube: {row['reason']}"] if "reason" in row else []
    return reason + [f"texcube: {message['text']}" for message in row["messages"]]


PIXELS = read("pixels.json")
CLEAR_COLOUR = tuple(PIXELS["clearColour"])
