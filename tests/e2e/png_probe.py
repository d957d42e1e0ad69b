#!/usr/bin/env python3
"""What the HTML edition's screenshots show, for html_browser.sh.

    png_probe.py PNG X Y W H PITCH
Whether a vertical box line runs on across two row ends. X Y W H is the cell
of a box line glyph (║) in CSS pixels, as the page measured it, and PITCH the
distance between rows; the screenshot is taken at one device pixel per CSS
pixel. The line's strokes must stay lit from the middle of the row above to
the middle of the row below: a pixel row where a stroke fades is a gap between
the rows. Prints the faintest part of a stroke against its brightness inside
the cell, and exits 1 on a gap.

    png_probe.py covered WITH.png WITHOUT.png
Whether a row's background covers the white text of the row above: WITH
shows a row under the text, WITHOUT the text alone. Prints the part of the
text's light lost, and exits 1 when more than a trace is lost.
"""
import struct
import sys
import zlib

JOINED = 0.8  # a stroke dimmer than this part of its own brightness breaks
LOST = 0.01  # of the text's light: antialiasing differs by less


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG, as rows of (r, g, b)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    pos, idat = 8, b""
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        pos += 12 + size
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or ctype not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA without interlace is read")
    bpp = 3 if ctype == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        at = y * (stride + 1)
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def covered(with_row, without):
    """The part of white text's light that WITH lacks. A pixel's light is its
    weakest channel above that of the page's dark grey: black, blue, red and
    the page around the rows have none."""
    a, b = read_png(with_row), read_png(without)
    light = lambda p: max(0, min(p) - 0x30)
    lost = total = 0
    for ra, rb in zip(a, b):
        for pa, pb in zip(ra, rb):
            total += light(pb)
            lost += max(0, light(pb) - light(pa))
    if total == 0:
        print("no text in " + without)
        return 1
    print("lost %.3f of the text's light" % (lost / total))
    return 0 if lost / total <= LOST else 1


def main():
    if sys.argv[1] == "covered":
        return covered(sys.argv[2], sys.argv[3])
    rows = read_png(sys.argv[1])
    x, y, w, h, pitch = map(float, sys.argv[2:7])
    mid = y + h / 2  # box lines cross a cell at its middle
    left, right = int(x), int(x + w + 0.999)
    top, bottom = int(mid - 0.75 * pitch), int(mid + 0.75 * pitch)
    if left < 0 or top < 0 or bottom >= len(rows) or right > len(rows[0]):
        print("the cell lies outside the screenshot")
        return 1
    # The background is the colour the cell shows most; ink is how far a
    # pixel lies from it.
    seen = {}
    for yy in range(top, bottom + 1):
        for xx in range(left, right):
            seen[rows[yy][xx]] = seen.get(rows[yy][xx], 0) + 1
    bg = max(seen, key=seen.get)
    ink = lambda xx, yy: max(abs(a - b) for a, b in zip(rows[yy][xx], bg))
    # A stroke's own brightness: its middle quarter row, inside the cell.
    own = {}
    for xx in range(left, right):
        part = sorted(ink(xx, yy) for yy in range(int(mid - pitch / 4), int(mid + pitch / 4) + 1))
        own[xx] = part[len(part) // 2]
    strongest = max(own.values())
    if strongest < 64:
        print("no box line in the cell")
        return 1
    worst, where = 1.0, None
    for xx, lit in own.items():
        if lit < strongest / 2:
            continue  # the edge of a stroke, or no stroke
        for yy in range(top, bottom + 1):
            if ink(xx, yy) / lit < worst:
                worst, where = ink(xx, yy) / lit, (xx, yy)
    print("faintest %.2f at %s" % (worst, where))
    return 0 if worst >= JOINED else 1


if __name__ == "__main__":
    sys.exit(main())
