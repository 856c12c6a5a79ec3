#!/usr/bin/env python3
"""Draws data/tables/stampbw.bmp, the black-and-white stamp of the report
summary's logo box: a perforated stamp edge around a flag on a pole.
Run by hand; the picture is kept in the tree."""
import struct
import sys

SIZE = 64


def pixel(x, y):
    # Perforated edge: a 3-pixel frame broken by round holes every 8 pixels.
    edge = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
    if edge < 4:
        along = x if edge in (y, SIZE - 1 - y) else y
        hole = (along % 8 - 4) ** 2 + (edge - 0) ** 2 < 5
        return edge >= 1 and not hole
    if edge == 6:
        return True
    # Pole and flag with stripes.
    if 18 <= x <= 20 and 14 <= y <= 52:
        return True
    if 21 <= x <= 46 and 14 <= y <= 32:
        return (y - 14) % 6 < 3 or (x < 30 and y < 22)
    # Ground line.
    return 52 <= y <= 53 and 12 <= x <= 52


def main(path):
    row = bytearray()
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(SIZE):
            v = 0 if pixel(x, y) else 255
            row += bytes((v, v, v))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/tables/stampbw.bmp")
