#!/usr/bin/env python3
"""Lays pictures side by side in a grid: one PNG from many, for the docs' contact sheets.

    python3 tools/contact_sheet.py --columns 5 --out sheet.png a.png b.png ...

Every picture must have the size of the first (the game's screenshots of one run do). Reads and
writes 8-bit RGB and RGBA PNGs, standard library only, so it runs wherever the game's tools do.
"""

import argparse
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {2: 3, 6: 4}  # PNG colour type -> samples per pixel


def _chunks(data, path):
    if not data.startswith(SIGNATURE):
        raise SystemExit("contact_sheet: %s is not a PNG" % path)
    pos = len(SIGNATURE)
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(raw, width, height, bpp):
    stride = width * bpp
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return rows


def read_rgb(path):
    """The picture as (width, height, rows of RGB bytes); alpha is dropped onto white."""
    with open(path, "rb") as f:
        data = f.read()
    header, idat = None, b""
    for kind, body in _chunks(data, path):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if not header:
        raise SystemExit("contact_sheet: %s has no header" % path)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise SystemExit("contact_sheet: %s is not an 8-bit RGB or RGBA PNG" % path)
    bpp = CHANNELS[colour]
    rows = _unfilter(zlib.decompress(idat), width, height, bpp)
    if bpp == 4:
        rows = [bytes(v for px in range(width) for v in _over_white(row[px * 4:px * 4 + 4]))
                for row in rows]
    return width, height, rows


def _over_white(rgba):
    r, g, b, a = rgba
    return tuple((c * a + 255 * (255 - a)) // 255 for c in (r, g, b))


def write_rgb(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--columns", type=int, default=5)
    parser.add_argument("--gap", type=int, default=6, help="white pixels between pictures")
    parser.add_argument("--out", required=True)
    parser.add_argument("pictures", nargs="+")
    args = parser.parse_args()
    if args.columns < 1 or args.gap < 0:
        parser.error("--columns must be at least 1 and --gap at least 0")
    tiles = [read_rgb(p) for p in args.pictures]
    w, h = tiles[0][0], tiles[0][1]
    for path, tile in zip(args.pictures, tiles):
        if tile[:2] != (w, h):
            raise SystemExit("contact_sheet: %s is %dx%d, the first picture %dx%d" %
                             (path, tile[0], tile[1], w, h))
    cols = min(args.columns, len(tiles))
    lines = (len(tiles) + cols - 1) // cols
    width, height = cols * w + (cols + 1) * args.gap, lines * h + (lines + 1) * args.gap
    blank = b"\xff" * (width * 3)
    rows = []
    for line in range(lines):
        rows.extend([blank] * args.gap)
        group = tiles[line * cols:(line + 1) * cols]
        for y in range(h):
            row = bytearray(b"\xff" * (args.gap * 3))
            for tile in group:
                row += tile[2][y] + b"\xff" * (args.gap * 3)
            row += b"\xff" * (width * 3 - len(row))
            rows.append(bytes(row))
    rows.extend([blank] * args.gap)
    write_rgb(args.out, width, height, rows)
    print("contact_sheet: %d pictures, %dx%d, in %s" % (len(tiles), width, height, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
