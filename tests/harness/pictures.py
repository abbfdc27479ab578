"""What the pictures must show: colours compared with a tolerance, telling pixels of the bundled
picture (tests/expected/pixels.json, shared with the other builds' tests), screenshots kept."""
from . import placement
from .expected import CLEAR_COLOUR, PIXELS, face_half_size

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
YELLOW = (255, 255, 0)


def close_to(colour, expected, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def brightness(colour):
    return sum(colour)


def telling_pixels():
    """(name, dx, dy, (r, g, b)) of the bundled picture on the front face at the start, measured
    from the face's centre for a client area of the stored height."""
    return [(pixel["name"], pixel["dx"], pixel["dy"], tuple(pixel["rgb"]))
            for pixel in PIXELS["bundledPicture"]["pixels"]]


class Shot:
    """A screenshot, kept as an artifact under its name, read pixel by pixel."""

    def __init__(self, image, path):
        self.image = image
        self.path = path

    def at(self, x, y):
        return self.image.getpixel((int(x), int(y)))[:3]

    def __str__(self):
        return self.path


def bundled_picture_faults(shot, centre, height=placement.HEIGHT):
    """Where the bundled picture does not show the right way round on the front face (a quarter
    turn counter-clockwise), for a client area `height` pixels high with its centre at `centre`;
    the black clear colour must show outside the cube. An empty list when all is well."""
    faults = []
    outside = PIXELS["bundledPicture"]["outside"]
    rows = telling_pixels() + [(outside["name"], outside["dx"], outside["dy"], CLEAR_COLOUR)]
    for name, dx, dy, expected in rows:
        x = centre[0] + dx * height / placement.HEIGHT
        y = centre[1] + dy * height / placement.HEIGHT
        colour = shot.at(x, y)
        if not close_to(colour, expected):
            faults.append(f"{name} at ({dx}, {dy}) should be {expected} but is {colour} ({shot})")
    return faults


def centroid(image, colour, near=None, reach=100, tolerance=40):
    """(x, y) of the mean position of the pixels near `colour` in a picture (within `reach` of the
    point `near`, when given), or None."""
    width, height = image.size
    left, top, right, bottom = 0, 0, width, height
    if near is not None:
        left, top = max(0, int(near[0]) - reach), max(0, int(near[1]) - reach)
        right, bottom = min(width, int(near[0]) + reach), min(height, int(near[1]) + reach)
    data = image.load()
    sx = sy = n = 0
    for y in range(top, bottom, 2):
        for x in range(left, right, 2):
            if close_to(data[x, y][:3], colour, tolerance):
                sx += x
                sy += y
                n += 1
    return None if n == 0 else (sx / n, sy / n)


def contrast(image, box):
    """The standard deviation of grey over a box (left, top, right, bottom) of a picture: high on a
    crisp black-and-white checkerboard, low once filtering has blurred it to grey."""
    from PIL import ImageStat
    return ImageStat.Stat(image.crop(box).convert("L")).stddev[0]


def grey_share(image, box):
    """The share of a box (left, top, right, bottom) of a picture that is grey, neither within 10%
    of black nor of white: none on a crisp black-and-white checkerboard, much once an upscaled
    picture has blurred its edges."""
    levels = image.crop(box).convert("L").getdata()
    return sum(1 for level in levels if 25 < level < 230) / len(levels)


def extent(image, row):
    """(first, last) column of a row that is not the black clear colour, or None."""
    width = image.size[0]
    columns = [x for x in range(width) if brightness(image.getpixel((x, row))[:3]) > 24]
    return (columns[0], columns[-1]) if columns else None


RED, GREEN, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)


def quarters(width, height):
    """A picture of four quarters: red top-left, green top-right, blue bottom-left, yellow
    bottom-right (a Pillow image)."""
    from PIL import Image, ImageDraw
    image = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(image)
    for colour, (column, row) in ((RED, (0, 0)), (GREEN, (1, 0)), (BLUE, (0, 1)), (YELLOW, (1, 1))):
        left, top = column * width // 2, row * height // 2
        draw.rectangle((left, top, left + width // 2 - 1, top + height // 2 - 1), fill=colour)
    return image


# quarters(800, 400), named to the viewer, fits as 256x128 in the middle of the texture: its
# quarters upright at these texture places, white above and below it. Cropped, the face would be
# red; turned or flipped, the colours would trade places. (name, (x, y) in the texture, colour)
WIDE_QUARTERS_FACE = [("red top-left", (64, 96), RED), ("green top-right", (192, 96), GREEN),
                      ("blue bottom-left", (64, 160), BLUE),
                      ("yellow bottom-right", (192, 160), YELLOW),
                      ("white above", (128, 32), WHITE), ("white below", (128, 224), WHITE)]
WHITE_FACE = [("white middle", (128, 128), WHITE), ("white top-left", (30, 30), WHITE),
              ("white bottom-right", (226, 226), WHITE)]


def upright_face_faults(shot, face, centre, tolerance=8, height=placement.HEIGHT):
    """Where the front face at the start does not show `face` (texture places, upright: the
    texture's top row at the face's top) for a client area `height` high centred at `centre`."""
    scale = 2 * face_half_size(height) / 256
    faults = []
    for name, (x, y), expected in face:
        colour = shot.at(centre[0] + (x - 128) * scale, centre[1] + (y - 128) * scale)
        if not close_to(colour, expected, tolerance):
            faults.append(f"{name} should be {expected} but is {colour} ({shot})")
    return faults
