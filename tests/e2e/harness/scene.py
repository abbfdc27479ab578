"""Where things stand on the screen at the start, for a window at the stored place: the front
face's centre, and where the bundled picture's yellow top-left marker shows on it (a quarter turn
counter-clockwise: the face's lower left)."""
from . import placement

CENTRE = (placement.LEFT + placement.WIDTH // 2, placement.TOP + placement.HEIGHT // 2)
MARKER = (CENTRE[0] - 115, CENTRE[1] + 115)
# A corner of the window well outside the cube at the start distance.
CORNER = (placement.LEFT + 20, placement.TOP + 20)


def centre_of(area):
    """The centre of a client area (x, y, width, height)."""
    x, y, width, height = area
    return x + width // 2, y + height // 2
