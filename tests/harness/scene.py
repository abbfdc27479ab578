"""Where things stand on the screen at the start, for a window at the stored place: the front
face's centre, and where the bundled picture's yellow top-left marker shows on it (a quarter turn
counter-clockwise: the face's lower left)."""
from . import placement
from .pictures import telling_pixels

CENTRE = (placement.LEFT + placement.WIDTH // 2, placement.TOP + placement.HEIGHT // 2)
# The marker's offset from the centre at the stored height, as the table of telling pixels has it.
MARKER_OFFSET = next((dx, dy) for name, dx, dy, _ in telling_pixels()
                     if name == "yellow top-left marker")
MARKER = (CENTRE[0] + MARKER_OFFSET[0], CENTRE[1] + MARKER_OFFSET[1])
# A corner of the window well outside the cube at the start distance.
CORNER = (placement.LEFT + 20, placement.TOP + 20)


def centre_of(area):
    """The centre of a client area (x, y, width, height)."""
    x, y, width, height = area
    return x + width // 2, y + height // 2


class Layout:
    """The same places for a client area of any size: a window framed by a window manager, or an
    output of weston (scaled, say) that the viewer fills. `area` is (x, y, width, height) on the
    screen; the places are in pixels of a picture of that area (a Shot of it), so from its top-left
    corner, and scale with its height, as the scene's perspective does."""

    def __init__(self, area):
        self.area = tuple(area)
        _, _, width, height = self.area
        self.height = height
        scale = height / placement.HEIGHT
        self.centre = (width // 2, height // 2)
        self.marker = self.point(*MARKER_OFFSET)
        self.corner = (20, 20)
        # The one-pixel checkerboard just right of the centre, in the front face's lower quarter:
        # (left, top, right, bottom).
        self.checkerboard = tuple(round(c + offset * scale) for c, offset in
                                  zip(self.centre * 2, (12, 91, 62, 141)))

    def point(self, dx, dy):
        """A point given for the stored height from the centre, in this area."""
        scale = self.height / placement.HEIGHT
        return round(self.centre[0] + dx * scale), round(self.centre[1] + dy * scale)
