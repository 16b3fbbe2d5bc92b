"""Reads a tmux pane as capture-pane -e -p prints it: which cells have a
background colour, and which colours. Usage:
  screen.py box COLUMNS ROWS < capture   the 4:3 picture in its box, black bars: exit 0
  screen.py same FILE FILE                the percentage of coloured (not black) cells whose
                                         background is the same in both captures
  screen.py changed FILE FILE             how many cells differ in any way
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(text):
    """Yields (row, column, background) for each cell; background is None for
    the default colour, else the SGR parameters that set it. Colours carry
    over from one line to the next, as tmux prints only their changes."""
    bg = None
    for row, line in enumerate(text.split("\n")):
        column = 0
        at = 0
        while at < len(line):
            m = SGR.match(line, at)
            if m:
                params = [int(p) if p else 0 for p in m.group(1).split(";")]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0 or p == 49:
                        bg = None
                    elif p == 48 and i + 1 < len(params):
                        n = 3 if params[i + 1] == 5 else 5
                        bg = tuple(params[i:i + n])
                        i += n - 1
                    elif p == 38 and i + 1 < len(params):
                        i += 2 if params[i + 1] == 5 else 4
                    elif 40 <= p <= 47 or 100 <= p <= 107:
                        bg = (p,)
                    i += 1
                at = m.end()
                continue
            if line[at] == "\x1b":  # another sequence: skip it
                at += 1
                continue
            yield row, column, bg
            column += 1
            at += 1


# How the bars' black reads back, in each of the colour modes.
BLACK = {(48, 2, 0, 0, 0), (48, 5, 16), (40,)}


def check_box(text, columns, rows):
    """The whole pane painted (the bars black, never the terminal's own
    background), and the picture's colours within the centred 4:3 box,
    reaching across most of it."""
    cells_seen = list(cells(text))
    unpainted = sum(1 for _, _, bg in cells_seen if bg is None)
    if len(cells_seen) < columns * rows or unpainted > 0:
        return f"{unpainted} cells of {columns}x{rows} unpainted, {len(cells_seen)} seen"
    coloured = {(r, c) for r, c, bg in cells_seen if bg not in BLACK}
    if not coloured:
        return "no coloured cells"
    # Cells twice as tall as wide: a 4:3 picture is 8/3 as many columns as rows.
    want_width = round(rows * 8 / 3) if columns * 3 > rows * 8 else columns
    want_height = rows if columns * 3 > rows * 8 else round(columns * 3 / 8)
    left = (columns - want_width) / 2
    top = (rows - want_height) / 2
    problems = []
    outside = [(r, c) for r, c in coloured
               if c < left - 1 or c > left + want_width or r < top - 1 or r > top + want_height]
    if outside:
        problems.append(f"{len(outside)} coloured cells outside the {want_width}x{want_height} box,"
                        f" the first at row {outside[0][0]} column {outside[0][1]}")
    width = max(c for _, c in coloured) - min(c for _, c in coloured) + 1
    height = max(r for r, _ in coloured) - min(r for r, _ in coloured) + 1
    if width * 2 < want_width or height * 2 < want_height:
        problems.append(f"the picture spans only {width}x{height} of {want_width}x{want_height}")
    return "; ".join(problems)


def main():
    if sys.argv[1] == "box":
        problem = check_box(sys.stdin.read(), int(sys.argv[2]), int(sys.argv[3]))
        if problem:
            print(problem)
            sys.exit(1)
    elif sys.argv[1] == "changed":
        first, second = (list(cells(open(name).read())) for name in sys.argv[2:4])
        print(sum(1 for a, b in zip(first, second) if a != b) + abs(len(first) - len(second)))
    else:
        first, second = ({(r, c): bg for r, c, bg in cells(open(name).read())
                          if bg is not None and bg not in BLACK}
                         for name in sys.argv[2:4])
        same = sum(1 for cell, bg in first.items() if second.get(cell) == bg)
        print(100 * same // max(1, len(first)))


main()
