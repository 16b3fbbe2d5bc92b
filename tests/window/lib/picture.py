"""Reads screenshots for the window tests: xwd dumps of X windows and the
tool's indexed PNGs, as rows of (r, g, b).

  picture.py box FILE.xwd          the lit part: left top right bottom
  picture.py colours FILE ...      the commonest colour of the whole picture
                                   and of its top tenth (r,g,b r,g,b), of an
                                   xwd's lit part or of a PNG
  picture.py dark FILE.xwd LEFT TOP RIGHT BOTTOM
                                   the share of the box's pixels that are dark
                                   (as the bars are, or a window's empty part)
  picture.py light FILE.xwd LEFT TOP RIGHT BOTTOM
                                   the share that is white or nearly (as a
                                   terminal's own background)
  picture.py commonest FILE.xwd LEFT TOP RIGHT BOTTOM
                                   the commonest colour in the box (r,g,b)
  picture.py compare FILE.xwd FILE.png
                                   the share of the 320 x 200 screen pixels
                                   whose colours differ at their centres
"""
import collections
import struct
import sys
import zlib


def read_xwd(path):
    """An xwd dump as (width, height, rgb), rgb(x, y) reading one pixel as
    (r, g, b): a test that looks at a few pixels need not decode them all."""
    d = open(path, "rb").read()
    h = struct.unpack(">25I", d[:100])
    size, width, height, order, bpp, bpl, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    masks = h[14:17]
    pixels = d[size + 12 * ncolors:]
    step = bpp // 8
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    byteorder = "big" if order else "little"

    def rgb(x, y):
        at = y * bpl + x * step
        v = int.from_bytes(pixels[at:at + step], byteorder)
        return tuple((v & m) >> s for m, s in zip(masks, shifts))

    return width, height, rgb


def load_xwd(path):
    width, height, rgb = read_xwd(path)
    return [[rgb(x, y) for x in range(width)] for y in range(height)]


def load_box(path, left, top, right, bottom):
    """The rows of an xwd dump within a box (cut to the picture), only those
    pixels decoded."""
    width, height, rgb = read_xwd(path)
    xs = range(max(left, 0), min(right, width))
    return [[rgb(x, y) for x in xs] for y in range(max(top, 0), min(bottom, height))]


def load_png(path):
    d = open(path, "rb").read()
    pos, idat, palette = 8, b"", []
    while pos < len(d):
        length, kind = struct.unpack(">I4s", d[pos:pos + 8])
        body = d[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 3, "not an 8-bit indexed PNG"
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(width)
    for y in range(height):
        kind = raw[y * (width + 1)]
        line = bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            a = line[x - 1] if x else 0
            b = previous[x]
            c = previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([palette[i] for i in line])
        previous = line
    return rows


def load(path):
    return load_png(path) if path.endswith(".png") else load_xwd(path)


def box(rows):
    lit = [(x, y) for y, row in enumerate(rows) for x, c in enumerate(row) if sum(c) > 24]
    if not lit:  # nothing drawn yet: a caller waiting asks again
        sys.exit("picture.py: nothing lit in the picture")
    xs = [x for x, _ in lit]
    ys = [y for _, y in lit]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def commonest(rows):
    count = collections.Counter(c for row in rows for c in row)
    return ",".join(map(str, count.most_common(1)[0][0]))


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command in ("dark", "light", "commonest"):  # of an xwd's box, only its pixels read
        inside = [c for row in load_box(path, *map(int, sys.argv[3:7])) for c in row]
        if command == "commonest":
            print(commonest([inside]))
        else:
            is_dark = command == "dark"
            share = sum(1 for c in inside if (sum(c) <= 24 if is_dark else min(c) >= 240))
            print(f"{share / len(inside):.3f}")
        return
    rows = load(path)
    if command == "box":
        print(*box(rows))
    elif command == "colours":
        if path.endswith(".xwd"):
            left, top, right, bottom = box(rows)
            rows = [row[left:right] for row in rows[top:bottom]]
        print(commonest(rows), commonest(rows[:max(1, len(rows) // 10)]))
    elif command == "count":  # FILE R,G,B [LEFT TOP RIGHT BOTTOM]: pixels of that colour
        colour = tuple(map(int, sys.argv[3].split(",")))
        left, top, right, bottom = map(int, sys.argv[4:8]) if len(sys.argv) > 4 else (
            0, 0, len(rows[0]), len(rows))
        print(sum(1 for row in rows[top:bottom] for c in row[left:right] if tuple(c) == colour))
    elif command == "compare":  # FILE.xwd FILE.png, at the centre of each screen pixel
        left, top, right, bottom = box(rows)
        image = load(sys.argv[3])
        height, width = len(image), len(image[0])
        differ = 0
        for sy in range(200):
            for sx in range(320):
                x = left + int((sx + 0.5) * (right - left) / 320)
                y = top + int((sy + 0.5) * (bottom - top) / 200)
                shown = image[int((sy + 0.5) * height / 200)][int((sx + 0.5) * width / 320)]
                if max(abs(a - b) for a, b in zip(rows[y][x], shown)) > 2:
                    differ += 1
        print(differ / 64000)


if __name__ == "__main__":
    main()
