#!/usr/bin/env python3
"""Writes Quorvel's program icon as a Windows .ico file.

The picture: on a transparent ground, a band of three stripes (yellow, red, blue) outlined in black
runs diagonally from the top-left corner to the bottom-right corner. It is one shape, drawn here at
every size the icon carries:

  16 x 16, 32-bit   small icons (title bar, Explorer lists)
  32 x 32, 16-colour the classic icon, with an AND mask for its transparent ground
  48 x 48, 32-bit   Explorer's medium icons
  256 x 256, PNG    large icons, smoothed edges

The band is a rectangle turned by 45 degrees whose four corners touch the image's edges. Sizes up
to 48 take each pixel's colour at its centre, so the edges are clean staircases that stay sharp
when enlarged by whole steps; the large image averages 4 x 4 samples per pixel.

Standard library only, so the Windows build can run it on the build machine.
"""

import math
import struct
import sys
import zlib

YELLOW = (255, 255, 0)
RED = (255, 0, 0)
BLUE = (0, 0, 255)
BLACK = (0, 0, 0)

# The Windows 16-colour palette; the 32 x 32 image uses black, red, yellow and blue from it.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def band_colour(size, x, y):
    """The colour at point (x, y) of a size x size icon, or None where the ground shows through.

    Measured along the two diagonals: d = y - x across the band (negative above the main
    diagonal), s = x + y along it.
    """
    half = size // 4 + 0.5            # half the band's width, in units of d
    outline = max(1.0, size / 32 * math.sqrt(2))  # one pixel at 32 x 32, measured square to the edge
    d = y - x
    s = x + y
    if abs(d) > half or s < half or s > 2 * size - half:
        return None
    if abs(d) > half - outline or s < half + outline or s > 2 * size - half - outline:
        return BLACK
    third = (half - outline) / 3
    if d < -third:
        return YELLOW
    if d > third:
        return BLUE
    return RED


def render(size, samples):
    """Rows top-down of (r, g, b, a) pixels, averaging samples x samples points per pixel."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for j in range(samples):
                for i in range(samples):
                    colour = band_colour(size, px + (i + 0.5) / samples, py + (j + 0.5) / samples)
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / samples**2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def and_mask(rows):
    """The 1-bit mask of a .ico image, bottom row first: 1 where the ground shows through."""
    out = b""
    for row in reversed(rows):
        bits = bytearray((len(row) + 7) // 8)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += padded(bytes(bits))
    return out


def bitmap_header(size, bit_count, image_bytes, colours_used):
    # The height counts the colour image and the mask together, as .ico images do.
    return struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bit_count, 0, image_bytes, 0, 0,
                       colours_used, 0)


def image_16_colours(rows):
    size = len(rows)
    index = {colour: i for i, colour in enumerate(PALETTE16)}
    pixels = b""
    for row in reversed(rows):
        # Transparent pixels are black in the colour image: the mask lets the ground through.
        nibbles = [index[p[:3]] if p[3] else 0 for p in row]
        pixels += padded(bytes((nibbles[x] << 4) | nibbles[x + 1] for x in range(0, size, 2)))
    mask = and_mask(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE16)
    return bitmap_header(size, 4, len(pixels) + len(mask), 16) + palette + pixels + mask


def image_32_bit(rows):
    size = len(rows)
    pixels = b"".join(bytes(c for r, g, b, a in row for c in (b, g, r, a)) for row in reversed(rows))
    mask = and_mask(rows)
    return bitmap_header(size, 32, len(pixels) + len(mask), 0) + pixels + mask


def image_png(rows):
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def icon_file(images):
    """images: (size, colour count, bits per pixel, bytes) in directory order."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    directory = b""
    for size, colours, bit_count, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bit_count,
                                 len(data), offset)
        offset += len(data)
    return header + directory + b"".join(data for *_, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    images = [
        (16, 0, 32, image_32_bit(render(16, 1))),
        (32, 16, 4, image_16_colours(render(32, 1))),
        (48, 0, 32, image_32_bit(render(48, 1))),
        (256, 0, 32, image_png(render(256, 4))),
    ]
    with open(sys.argv[1], "wb") as out:
        out.write(icon_file(images))


if __name__ == "__main__":
    main()
