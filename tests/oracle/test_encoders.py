"""The bitmap reader against other encoders.

Each case has ImageMagick's convert or Pillow write one picture twice, as a BMP of one variant and
as a PNG, from the same pixels in the same run. decode_bitmap (the reader) decodes the BMP and
Pillow the PNG, and every pixel must match exactly. The test parses the BMP's header itself first,
so that each case shows it covers the variant the table names. Where the encoder stores fewer
bits a channel (16-bit bit fields), the picture is snapped to values the encoder stores exactly and
the expected colour is the reader's expansion of the stored value, stated below. Where the reader
refuses what the encoder writes, the case names the error and the reason.

Run by run.sh, which gives DECODE_BITMAP and skips when a tool is missing.
"""

import os
import struct
import subprocess
from dataclasses import dataclass

import pytest
from PIL import Image

WIDTH, HEIGHT = 37, 23  # odd width: rows of 1, 4, 8, 16 and 24 bits all need padding

# Compression values in the header.
RGB, RLE8, BITFIELDS = 0, 1, 3
CORE, INFO, V4, V5 = 12, 40, 108, 124


def source_picture():
    """An RGBA picture in three bands: gradients on top, solid blocks of distinct colours in the
    middle (runs for RLE, exact colours for palettes), crossing gradients below; alpha opaque on
    top, per block in the middle, a ramp below."""
    picture = Image.new("RGBA", (WIDTH, HEIGHT))
    blocks = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255),
              (255, 255, 255), (0, 0, 0), (128, 64, 32)]
    block_alpha = [255, 0, 128, 255, 64, 255, 192, 255, 32]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y < 8:
                pixel = (x * 255 // (WIDTH - 1), y * 255 // 7, 96, 255)
            elif y < 15:
                block = min(x // 4, len(blocks) - 1)
                pixel = blocks[block] + (block_alpha[block],)
            else:
                pixel = ((x * y * 5) % 256, (y - 15) * 255 // 7, 255 - x * 255 // (WIDTH - 1),
                         x * 255 // (WIDTH - 1))
            picture.putpixel((x, y), pixel)
    return picture


def snap(value, bits):
    """`value` moved to an 8-bit value that an encoder stores in `bits` bits as the same k whether
    it truncates (v * top // 255) or rounds: ceil(k * 255 / top), for k = value * top // 255, lies
    less than a quarter of a step above k * 255 / top at any width up to 6 bits."""
    top = (1 << bits) - 1
    return -(-(value * top // 255) * 255 // top)


def expand(value, bits):
    """What the reader makes of a channel value stored in `bits` bits: the nearest 8-bit value,
    k * 255 / top rounded, so that the largest stored value is 255."""
    top = (1 << bits) - 1
    stored = value * top // 255  # exact for snapped values, see snap()
    return (stored * 255 + top // 2) // top


@dataclass(frozen=True)
class Case:
    id: str
    encoder: str        # "magick" (convert) or "pillow"
    write: tuple        # magick: options then the output format; pillow: the mode
    header: tuple       # header sizes the file may have
    bits: int
    compression: int
    alpha: bool = False            # the source picture keeps its alpha
    channels: tuple = ()           # red, green, blue (and alpha) widths of a 16-bit pixel
    refused: tuple = ()            # the reader's acceptable errors, when it refuses the file
    masks_written: bool = True     # False: bit fields declared but no masks follow the header


# What neither encoder writes (top-down rows, RLE4, RLE's absolute runs and deltas: ImageMagick's
# RLE8 is runs only; OS/2 2.x headers) the unit tests cover with the project's own writer.
CASES = [
    # ImageMagick: BMP3 is the 40-byte info header, BMP2 the OS/2 1.x core header, BMP the V4 or
    # V5 header. Palette files are compressed unless told otherwise, so each says which.
    Case("magick-bmp3-24", "magick", (("-type", "TrueColor"), "BMP3"), (INFO,), 24, RGB),
    Case("magick-bmp-24", "magick", (("-type", "TrueColor"), "BMP"), (V4, V5), 24, RGB),
    Case("magick-bmp2-24", "magick", (("-type", "TrueColor"), "BMP2"), (CORE,), 24, RGB),
    Case("magick-bmp3-32-alpha", "magick",
         (("-type", "TrueColorAlpha", "-define", "bmp3:alpha=true"), "BMP3"), (INFO,), 32, RGB,
         alpha=True),
    Case("magick-bmp-32-bitfields", "magick", (("-type", "TrueColorAlpha"), "BMP"), (V4, V5), 32,
         BITFIELDS, alpha=True),
    Case("magick-bmp3-8", "magick", (("-type", "Palette", "-compress", "None"), "BMP3"), (INFO,),
         8, RGB),
    Case("magick-bmp-8", "magick", (("-type", "Palette", "-compress", "None"), "BMP"), (V4, V5), 8,
         RGB),
    Case("magick-bmp2-8", "magick", (("-type", "Palette"), "BMP2"), (CORE,), 8, RGB),
    Case("magick-bmp3-rle8", "magick", (("-type", "Palette", "-compress", "RLE"), "BMP3"),
         (INFO,), 8, RLE8),
    Case("magick-bmp-rle8", "magick", (("-type", "Palette", "-compress", "RLE"), "BMP"), (V4, V5),
         8, RLE8),
    Case("magick-bmp3-4", "magick", (("-colors", "16", "-compress", "None"), "BMP3"), (INFO,), 4,
         RGB),
    Case("magick-bmp2-4", "magick", (("-colors", "16"), "BMP2"), (CORE,), 4, RGB),
    # Asked for RLE, 16 colours are written as RLE8: this encoder has no RLE4 writer.
    Case("magick-bmp3-16-colours-rle", "magick", (("-colors", "16", "-compress", "RLE"), "BMP3"),
         (INFO,), 8, RLE8),
    Case("magick-bmp3-1", "magick", (("-monochrome",), "BMP3"), (INFO,), 1, RGB),
    Case("magick-bmp-1", "magick", (("-type", "Bilevel"), "BMP"), (V4, V5), 1, RGB),
    Case("magick-bmp2-1", "magick", (("-monochrome",), "BMP2"), (CORE,), 1, RGB),
    Case("magick-bmp-rgb565", "magick", (("-type", "TrueColor", "-define", "bmp:subtype=RGB565"),
         "BMP"), (V4, V5), 16, BITFIELDS, channels=(5, 6, 5)),
    Case("magick-bmp-rgb555", "magick", (("-type", "TrueColor", "-define", "bmp:subtype=RGB555"),
         "BMP"), (V4, V5), 16, BITFIELDS, channels=(5, 5, 5)),
    Case("magick-bmp-argb4444", "magick", (("-define", "bmp:subtype=ARGB4444"), "BMP"), (V4, V5),
         16, BITFIELDS, channels=(4, 4, 4, 4), alpha=True),
    Case("magick-bmp-argb1555", "magick", (("-define", "bmp:subtype=ARGB1555"), "BMP"), (V4, V5),
         16, BITFIELDS, channels=(5, 5, 5, 1), alpha=True),
    # BMP3 with an alpha subtype declares bit fields after a 40-byte header but writes no masks:
    # the pixels start where the masks should be. Nothing says which bits are which colour, so the
    # reader refuses it, as masks read from pixel data or pixels starting inside the masks.
    Case("magick-bmp3-argb1555-no-masks", "magick", (("-define", "bmp:subtype=ARGB1555"), "BMP3"),
         (INFO,), 16, BITFIELDS, channels=(5, 5, 5, 1), refused=("BadMasks", "BadPixelOffset"),
         masks_written=False, alpha=True),
    # Pillow writes the 40-byte header, bottom-up and uncompressed, in these modes only.
    Case("pillow-1", "pillow", ("1",), (INFO,), 1, RGB),
    Case("pillow-L", "pillow", ("L",), (INFO,), 8, RGB),
    Case("pillow-P", "pillow", ("P",), (INFO,), 8, RGB),
    Case("pillow-RGB", "pillow", ("RGB",), (INFO,), 24, RGB),
    Case("pillow-RGBA", "pillow", ("RGBA",), (INFO,), 32, RGB, alpha=True),
]


def picture_for(case):
    """The source picture, with its alpha only where the case keeps it, and for 16-bit pixels
    with its channels snapped to values the encoder stores exactly."""
    picture = source_picture() if case.alpha else source_picture().convert("RGB")
    if not case.channels:
        return picture
    return Image.merge(picture.mode, [band.point(lambda v, bits=bits: snap(v, bits))
                                      for band, bits in zip(picture.split(), case.channels)])


def write_magick(case, picture, folder):
    options, format_name = case.write
    source = os.path.join(folder, "source.png")
    picture.save(source)
    bmp = os.path.join(folder, "picture.bmp")
    png = os.path.join(folder, "picture.png")
    # One run, one image: -write stores the BMP, then the same pixels go to the PNG.
    subprocess.run(["convert", source, *options, "-write", f"{format_name}:{bmp}", f"PNG32:{png}"],
                   check=True, capture_output=True)
    return bmp, png


def write_pillow(case, picture, folder):
    (mode,) = case.write
    if mode == "P":
        image = picture.quantize(colors=256)
    else:
        image = picture.convert(mode)
    bmp = os.path.join(folder, "picture.bmp")
    png = os.path.join(folder, "picture.png")
    image.save(bmp)
    image.save(png)
    return bmp, png


def bmp_layout(path):
    """Header size, bit count, compression and pixel offset, read straight from the file."""
    with open(path, "rb") as file:
        data = file.read(64)
    assert data[:2] == b"BM", f"{path} is not a BMP"
    offset, header = struct.unpack_from("<II", data, 10)
    if header == CORE:
        (bits,) = struct.unpack_from("<H", data, 24)
        return header, bits, RGB, offset
    bits, compression = struct.unpack_from("<HI", data, 28)
    return header, bits, compression, offset


def decode(path):
    """The reader's pixels as RGB bytes with the image's size, or its error's name."""
    result = subprocess.run([os.environ["DECODE_BITMAP"], path], capture_output=True)
    assert result.returncode >= 0, f"decode_bitmap died of signal {-result.returncode}"
    if result.returncode == 1:
        return None, result.stderr.decode().split(" ")[1]
    assert result.returncode == 0, result.stderr.decode()
    magic, size, depth, pixels = result.stdout.split(b"\n", 3)
    assert magic == b"P6" and depth == b"255"
    width, height = (int(n) for n in size.split())
    return (width, height, pixels), None


def expected_pixels(case, png):
    """The PNG's colours, or for 16-bit pixels the reader's expansion of what the BMP stores."""
    image = Image.open(png).convert("RGB")
    data = image.tobytes()
    if case.channels:
        data = bytes(expand(value, case.channels[i % 3]) for i, value in enumerate(data))
    return image.size, data


def transparent_pixels(picture):
    """The pixels of the source picture that are wholly transparent. Such a pixel has no colour to
    keep: an encoder may write any (ImageMagick 7 writes white into a BMP where its PNG keeps the
    source's)."""
    if picture.mode != "RGBA":
        return frozenset()
    return frozenset(i for i, alpha in enumerate(picture.getchannel("A").tobytes()) if alpha == 0)


def mismatches(width, actual, expected, skipped=frozenset(), limit=5):
    found = []
    for i in range(0, len(expected), 3):
        if i // 3 in skipped:
            continue
        if actual[i:i + 3] != expected[i:i + 3]:
            found.append(f"({i // 3 % width}, {i // 3 // width}): read {tuple(actual[i:i + 3])},"
                         f" expected {tuple(expected[i:i + 3])}")
    return len(found), found[:limit]


@pytest.mark.parametrize("case", CASES, ids=[case.id for case in CASES])
def test_reader_matches_encoder(case, tmp_path):
    writer = write_magick if case.encoder == "magick" else write_pillow
    picture = picture_for(case)
    bmp, png = writer(case, picture, str(tmp_path))

    header, bits, compression, offset = bmp_layout(bmp)
    assert (header in case.header, bits, compression) == (True, case.bits, case.compression), \
        f"the encoder wrote header {header}, {bits} bits, compression {compression}"
    if not case.masks_written:
        assert offset == 14 + header, "the encoder now writes masks: compare this case instead"

    decoded, error = decode(bmp)
    if case.refused:
        assert error in case.refused, f"expected one of {case.refused}, got {error or 'a picture'}"
        return
    assert error is None, f"the reader refused the file: {error}"
    width, height, pixels = decoded
    (png_width, png_height), expected = expected_pixels(case, png)
    assert (width, height) == (png_width, png_height) == (WIDTH, HEIGHT)
    count, first = mismatches(width, pixels, expected, transparent_pixels(picture))
    assert count == 0, f"{count} pixels differ, first: " + "; ".join(first)
