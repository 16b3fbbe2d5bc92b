"""Reads a tmux pane as capture-pane -e -p prints it: which cells have a
background colour, and which colours. Usage:
  screen.py box COLUMNS ROWS < capture   the 4:3 picture fills its box: exit 0
  screen.py same FILE FILE                the percentage of coloured cells whose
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


def check_box(text, columns, rows):
    coloured = {(r, c) for r, c, bg in cells(text) if bg is not None}
    if not coloured:
        return "no coloured cells"
    top = min(r for r, _ in coloured)
    bottom = max(r for r, _ in coloured)
    left = min(c for _, c in coloured)
    right = max(c for _, c in coloured)
    height = bottom - top + 1
    width = right - left + 1
    # Cells twice as tall as wide: a 4:3 picture is 8/3 as many columns as rows.
    want_width = round(rows * 8 / 3) if columns * 3 > rows * 8 else columns
    want_height = rows if columns * 3 > rows * 8 else round(columns * 3 / 8)
    problems = []
    if abs(width - want_width) > 1 or abs(height - want_height) > 1:
        problems.append(f"box {width}x{height}, want {want_width}x{want_height}")
    if abs(left - (columns - right - 1)) > 1 or abs(top - (rows - bottom - 1)) > 1:
        problems.append(f"box not centred: columns {left}..{right}, rows {top}..{bottom}")
    holes = width * height - len(coloured)
    if holes > 0:
        problems.append(f"{holes} cells of the box have no colour")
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
        first, second = ({(r, c): bg for r, c, bg in cells(open(name).read()) if bg is not None}
                         for name in sys.argv[2:4])
        same = sum(1 for cell, bg in first.items() if second.get(cell) == bg)
        print(100 * same // max(1, len(first)))


main()
