#!/usr/bin/env python3
"""Draws vantor's built-in pictures and drag cursors and writes them as C++ sources.

Every picture is described below as a few calls on a small pixel canvas
(sheets, folders, emblems, a tiny font), all from one palette, so the set keeps
one style. The output is committed: the build never runs this script.

    tools/make-pictures.py              rewrite src/filewin/pictures/*.cpp, *.h
    tools/make-pictures.py --check      exit 1 when the committed files differ
    tools/make-pictures.py --preview F  also write a zoomed contact sheet PNG
                                        (pictures and drag cursors)

docs/pictures.png shows the pictures as the program makes them, on a display:

    VANTOR_PICTURE_SHEET=/tmp/sheet.png tools/with-display.sh \
        BUILD/tests/filewin/test_filewin --gtest_filter='PictureSheet.*'
    convert /tmp/sheet.png -scale 200% docs/pictures.png
"""

import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "src", "filewin", "pictures")

# ---------------------------------------------------------------------------
# Palette: one character per colour, shared by every picture. The background
# comes first in every image and is replaced by the widget's background when
# the program makes the pixmap, so no other entry may use the same value.
BG = " "
PALETTE = {
    " ": "#C0C0C0",
    "#": "#1C1C1C",  # outline
    "K": "#000000",  # black screens, 1-bit art
    "w": "#FFFFFF",
    "e": "#ECECEC",  # paper shade
    "l": "#D4D4D4",
    "g": "#A8A8A8",
    "m": "#808080",
    "d": "#585858",
    "y": "#F4C94F",  # folder
    "Y": "#C8922A",
    "o": "#FCE49A",
    "r": "#D83A2A",
    "R": "#8E1C14",
    "q": "#F4A098",
    "b": "#3A6ED8",
    "B": "#1C3C8C",
    "c": "#A8C8F4",
    "s": "#78B0EC",
    "G": "#3AA046",
    "h": "#1C6428",
    "j": "#9CDC8C",
    "p": "#8848B8",
    "P": "#4C2070",
    "n": "#B0783C",
    "N": "#6C4420",
    "u": "#DCB070",
    "O": "#F08C28",
    "k": "#F4C8A0",
    "t": "#2AA8A8",
    "Z": "#FFE040",
    "v": "#7890A8",
    "x": "#8C8C8C",  # insensitive pictures
}


def rgb(key):
    v = PALETTE[key]
    return int(v[1:3], 16), int(v[3:5], 16), int(v[5:7], 16)


def luminance(key):
    r, g, b = rgb(key)
    return (0.3 * r + 0.59 * g + 0.11 * b) / 255.0


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[BG] * w for _ in range(h)]

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return BG

    def set(self, x, y, c):
        if c is not None and 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, c)

    def rect(self, x0, y0, x1, y1, fill=None, line=None):
        if fill is not None:
            for y in range(y0, y1 + 1):
                self.hline(x0, x1, y, fill)
        if line is not None:
            self.hline(x0, x1, y0, line)
            self.hline(x0, x1, y1, line)
            self.vline(x0, y0, y1, line)
            self.vline(x1, y0, y1, line)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def thick_line(self, x0, y0, x1, y1, c, width=2):
        for i in range(width):
            for j in range(width):
                self.line(x0 + i, y0 + j, x1 + i, y1 + j, c)

    def polygon(self, pts, fill=None, line=None):
        if fill is not None:
            ys = [p[1] for p in pts]
            for y in range(int(min(ys)), int(max(ys)) + 1):
                yc = y + 0.5
                xs = []
                n = len(pts)
                for i in range(n):
                    (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                    if (ay <= yc < by) or (by <= yc < ay):
                        xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
                xs.sort()
                for k in range(0, len(xs) - 1, 2):
                    for x in range(int(math.ceil(xs[k] - 0.5)), int(math.floor(xs[k + 1] - 0.5)) + 1):
                        self.set(x, y, fill)
        if line is not None:
            n = len(pts)
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                self.line(int(ax), int(ay), int(bx), int(by), line)

    def ellipse(self, cx, cy, rx, ry, fill=None, line=None):
        """Centre may be fractional (x.5 centres give even diameters)."""
        inside = set()
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                ddx, ddy = (x + 0.5 - cx - 0.5) / (rx + 0.5), (y + 0.5 - cy - 0.5) / (ry + 0.5)
                if ddx * ddx + ddy * ddy <= 1.0:
                    inside.add((x, y))
        for (x, y) in inside:
            if fill is not None:
                self.set(x, y, fill)
        if line is not None:
            for (x, y) in inside:
                if any((x + a, y + b) not in inside for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    self.set(x, y, line)
        return inside

    def circle(self, cx, cy, r, fill=None, line=None):
        return self.ellipse(cx, cy, r, r, fill, line)

    def art(self, x0, y0, rows, keymap=None):
        """Blits hand-drawn rows; '.' is transparent, other characters are palette keys."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == ".":
                    continue
                if keymap and ch in keymap:
                    ch = keymap[ch]
                self.set(x0 + i, y0 + j, ch)

    def blit(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y][x]
                if c != BG:
                    self.set(x0 + x, y0 + y, c)

    def replace(self, old, new):
        for row in self.px:
            for i, c in enumerate(row):
                if c == old:
                    row[i] = new

    def outline_shape(self, c="#"):
        """Draws an outline around every non-background area (4-neighbourhood)."""
        add = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] == BG and any(
                        self.get(x + a, y + b) not in (BG, c)
                        for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    add.append((x, y))
        for x, y in add:
            self.set(x, y, c)


# ---------------------------------------------------------------------------
# Tiny fonts. Glyphs are rows of '#'; widths vary.
FONT3 = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"],
    "F": ["###", "#..", "##.", "#..", "#.."],
    "G": [".##", "#..", "#.#", "#.#", ".##"],
    "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "J": ["..#", "..#", "..#", "#.#", ".#."],
    "K": ["#.#", "#.#", "##.", "#.#", "#.#"],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "P": ["##.", "#.#", "##.", "#..", "#.."],
    "Q": [".#.", "#.#", "#.#", "##.", ".##"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": [".##", "#..", ".#.", "..#", "##."],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
    "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "Y": ["#.#", "#.#", ".#.", ".#.", ".#."],
    "Z": ["###", "..#", ".#.", "#..", "###"],
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"],
    "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "##."],
    ":": [".", "#", ".", "#", "."],
    ">": ["#..", ".#.", "..#", ".#.", "#.."],
    "$": [".#.", "##.", ".#.", ".##", ".#."],
    "_": ["...", "...", "...", "...", "###"],
    "-": ["...", "...", "###", "...", "..."],
    "?": ["##.", "..#", ".#.", "...", ".#."],
    ".": [".", ".", ".", ".", "#"],
    " ": ["..", "..", "..", "..", ".."],
    "\\": ["#..", "#..", ".#.", "..#", "..#"],
}

FONT5 = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    ".": [".", ".", ".", ".", ".", ".", "#"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
    # lower case for the program's name
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
}


def text_width(s, font=FONT3, gap=1, scale=1):
    return sum((len(font[ch][0]) + gap) * scale for ch in s) - gap * scale


def text(cv, x, y, s, c, font=FONT3, gap=1, scale=1):
    for ch in s:
        g = font[ch]
        for j, row in enumerate(g):
            for i, p in enumerate(row):
                if p == "#":
                    for a in range(scale):
                        for b in range(scale):
                            cv.set(x + i * scale + a, y + j * scale + b, c)
        x += (len(g[0]) + gap) * scale
    return x


def text_centered(cv, cx, y, s, c, font=FONT3, gap=1, scale=1):
    text(cv, cx - text_width(s, font, gap, scale) // 2, y, s, c, font, gap, scale)


# ---------------------------------------------------------------------------
# Common shapes. Light comes from the top left; every object has a dark
# outline and a one-pixel shade on its lower right.

def sheet32(cv, x0=5, y0=1, x1=26, y1=30, ear=7, fill="w"):
    """A sheet of paper with a dog-eared top right corner."""
    pts = [(x0, y0), (x1 - ear, y0), (x1, y0 + ear), (x1, y1), (x0, y1)]
    cv.polygon([(x0, y0), (x1 - ear + 0.5, y0), (x1 + 1, y0 + ear + 0.5), (x1 + 1, y1 + 1), (x0, y1 + 1)], fill=fill)
    cv.vline(x1 - 1, y0 + ear + 1, y1 - 1, "e")
    cv.hline(x0 + 1, x1 - 1, y1 - 1, "e")
    cv.polygon(pts, line="#")
    # the folded corner
    for i in range(1, ear):
        cv.hline(x1 - ear + 1, x1 - ear + i, y0 + 1 + i, "l")
    cv.hline(x1 - ear, x1 - 1, y0 + ear, "#")
    cv.vline(x1 - ear, y0, y0 + ear, "#")
    # shade on the right and at the bottom
    cv.vline(x1 + 1, y0 + ear + 1, y1 + 1, "g")
    cv.hline(x0 + 1, x1 + 1, y1 + 1, "g")
    return (x0 + 2, y0 + 2, x1 - 2, y1 - 2)


def sheet16(cv, x0=2, y0=0, x1=12, y1=14, ear=4, fill="w"):
    return sheet32(cv, x0, y0, x1, y1, ear, fill)


def text_lines(cv, x0, x1, y0, y1, c="g", step=2, ragged=(0, 3, 1, 5, 2, 0, 4, 2)):
    k = 0
    for y in range(y0, y1 + 1, step):
        cv.hline(x0, x1 - ragged[k % len(ragged)], y, c)
        k += 1


def band(cv, label, fill, x0=3, x1=24, y0=20, ink="w"):
    """A coloured label band that sticks out on the left of a sheet."""
    y1 = y0 + 8
    cv.rect(x0, y0, x1, y1, fill=fill, line="#")
    text_centered(cv, (x0 + x1 + 1) // 2, y0 + 2, label, ink)
    cv.hline(x0 + 1, x1 + 1, y1 + 1, "m")
    cv.vline(x1 + 1, y0 + 1, y1, "m")


def landscape(cv, x0, y0, x1, y1, sky="s", hill="G", hill2="h", sun="Z"):
    """A small framed picture: sky, sun and two hills."""
    cv.rect(x0, y0, x1, y1, fill=sky, line="#")
    w, h = x1 - x0, y1 - y0
    cv.circle(x0 + w * 3 // 4 - 1, y0 + 2, max(1, h // 5), fill=sun)
    for x in range(x0 + 1, x1):
        t = (x - x0) / w
        top1 = y0 + h * (0.55 + 0.25 * math.cos(t * 5.0))
        top2 = y0 + h * (0.75 - 0.2 * math.sin(t * 3.5 + 0.5))
        for y in range(y0 + 1, y1):
            if y >= top2:
                cv.set(x, y, hill2)
            elif y >= top1:
                cv.set(x, y, hill)
    cv.rect(x0, y0, x1, y1, line="#")


def folder32(cv, front="y", back="Y", light="o"):
    """A closed folder seen from the front, with its tab on the top left."""
    # back and tab
    cv.polygon([(1, 5), (11, 5), (13, 8), (30, 8), (30, 28), (1, 28)], fill=back, line="#")
    cv.hline(2, 10, 6, light)
    # front flap
    cv.polygon([(1, 11), (30, 11), (30, 28), (1, 28)], fill=front, line="#")
    cv.hline(2, 29, 12, light)
    cv.vline(2, 12, 27, light)
    cv.hline(2, 29, 27, back)
    cv.vline(29, 13, 27, back)
    cv.hline(2, 31, 29, "m")
    cv.vline(31, 9, 29, "m")
    return (4, 14, 27, 26)


def folder_open32(cv):
    cv.polygon([(1, 5), (11, 5), (13, 8), (27, 8), (27, 28), (1, 28)], fill="Y", line="#")
    cv.hline(2, 10, 6, "o")
    # a sheet sticking out
    cv.rect(5, 9, 24, 20, fill="w", line="#")
    text_lines(cv, 7, 22, 11, 17, "g")
    # front flap tilted forward
    cv.polygon([(6, 14), (31, 14), (27, 28), (1, 28)], fill="y", line="#")
    cv.line(7, 15, 29, 15, "o")
    cv.hline(2, 28, 29, "m")


def folder16(cv, x=0, y=1):
    cv.polygon([(x, y + 1), (x + 5, y + 1), (x + 7, y + 3), (x + 14, y + 3), (x + 14, y + 13), (x, y + 13)],
               fill="Y", line="#")
    cv.polygon([(x, y + 5), (x + 14, y + 5), (x + 14, y + 13), (x, y + 13)], fill="y", line="#")
    cv.hline(x + 1, x + 13, y + 6, "o")
    cv.hline(x + 1, x + 15, y + 14, "m")
    cv.vline(x + 15, y + 4, y + 14, "m")


def folder_open16(cv, x=0, y=1):
    cv.polygon([(x, y + 1), (x + 5, y + 1), (x + 7, y + 3), (x + 13, y + 3), (x + 13, y + 13), (x, y + 13)],
               fill="Y", line="#")
    cv.rect(x + 2, y + 4, x + 11, y + 9, fill="w", line="#")
    cv.polygon([(x + 3, y + 7), (x + 15, y + 7), (x + 13, y + 13), (x, y + 13)], fill="y", line="#")
    cv.line(x + 4, y + 8, x + 14, y + 8, "o")
    cv.hline(x + 1, x + 14, y + 14, "m")


def gear(cv, cx, cy, r_out, r_in, hole, teeth=8, fill="g", shade="d", phase=0.0):
    pts = set()
    for y in range(int(cy - r_out) - 1, int(cy + r_out) + 2):
        for x in range(int(cx - r_out) - 1, int(cx + r_out) + 2):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            r = math.hypot(dx, dy)
            a = (math.atan2(dy, dx) + phase) % (2 * math.pi / teeth)
            tooth = a < (math.pi / teeth)
            lim = r_out if tooth else r_in
            if hole <= r <= lim:
                pts.add((x, y))
    for (x, y) in pts:
        dx, dy = x + 0.5 - cx, y + 0.5 - cy
        cv.set(x, y, shade if dx + dy > r_in * 0.6 else fill)
    for (x, y) in pts:
        if any((x + a, y + b) not in pts for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            cv.set(x, y, "#")


def arrow(cv, pts, fill, line="#"):
    cv.polygon(pts, fill=fill, line=line)


def grayed(src, w=None, h=None):
    """The insensitive form: the picture etched in grey, centred in w x h."""
    w = w or src.w
    h = h or src.h
    cv = Canvas(w, h)
    ox, oy = (w - src.w) // 2, (h - src.h) // 2
    lines = set()
    for y in range(src.h):
        for x in range(src.w):
            c = src.px[y][x]
            if c == BG:
                continue
            lum = luminance(c)
            if lum < 0.3:
                lines.add((x + ox, y + oy))
            else:
                cv.set(x + ox, y + oy, "l" if lum > 0.75 else "g")
    # the outlines etched: grey with a white edge below and to the right
    for (x, y) in lines:
        if (x + 1, y + 1) not in lines and cv.get(x + 1, y + 1) in (BG, "l", "g"):
            cv.set(x + 1, y + 1, "w")
    for (x, y) in lines:
        cv.set(x, y, "x")
    return cv


# ---------------------------------------------------------------------------
# The pictures. Each function draws onto a fresh canvas of its slot's size.

def d_file16(cv):
    sheet16(cv)
    text_lines(cv, 4, 9, 5, 11, "g", 2, (0, 2, 1, 3))


def d_file32(cv):
    sheet32(cv)
    text_lines(cv, 8, 22, 10, 26, "g", 2)




def d_archive(cv):
    # a library archive: a row of books on the sheet
    sheet32(cv)
    books = [("r", "R", 8, 5), ("b", "B", 12, 3), ("G", "h", 16, 6), ("O", "N", 20, 4)]
    for fill, dark, x, top in books:
        cv.rect(x, top + 4, x + 3, 19, fill=fill, line="#")
        cv.vline(x + 1, top + 5, 18, dark)
        cv.hline(x + 1, x + 2, top + 7, "Z")
    cv.hline(7, 24, 20, "#")
    band(cv, "LIB", "n", y0=21)


def d_assembler(cv):
    sheet32(cv)
    for i, y in enumerate(range(6, 19, 3)):
        cv.hline(8, 10, y, "G")
        cv.hline(12, 16 + (i % 2) * 2, y, "d")
        cv.hline(19, 21, y, "b")
    band(cv, "ASM", "h", y0=21)


def d_csource(cv):
    sheet32(cv)
    text_lines(cv, 8, 22, 22, 27, "l", 2)
    cv.art(7, 5, [
        "....######....",
        "..##########..",
        ".####....####.",
        "####......###.",
        "###...........",
        "###...........",
        "###...........",
        "####......###.",
        ".####....####.",
        "..##########..",
        "....######....",
    ], {"#": "b"})
    cv.art(7, 5, [
        "....BBBBBB....",
        "..BB......BB..",
        ".B..........B.",
        "B..........B..",
        "B.............",
        "B.............",
        "B.............",
        "B.........B...",
        ".B.........B..",
        "..BB.....BB...",
        "....BBBBBB....",
    ])


def d_cheader(cv):
    sheet32(cv)
    text_lines(cv, 8, 22, 22, 27, "l", 2)
    cv.rect(8, 5, 10, 15, fill="p")
    cv.rect(17, 5, 19, 15, fill="p")
    cv.rect(11, 9, 16, 11, fill="p")
    cv.vline(8, 5, 15, "P")
    cv.vline(17, 5, 15, "P")


def d_clock(cv):
    cv.circle(15.5, 15.5, 14, fill="r", line="#")
    cv.circle(15.5, 15.5, 11, fill="w", line="#")
    cv.circle(15.5, 15.5, 11, line="d")
    for k in range(12):
        a = k * math.pi / 6
        x, y = 16 + 9 * math.sin(a), 16 - 9 * math.cos(a)
        cv.set(int(round(x - 0.5)), int(round(y - 0.5)), "#")
        if k % 3 == 0:
            cv.set(int(round(x - 0.5 - 0.9 * math.sin(a))), int(round(y - 0.5 + 0.9 * math.cos(a))), "#")
    cv.thick_line(15, 15, 15, 8, "#")      # minute hand
    cv.thick_line(15, 15, 20, 18, "#")     # hour hand
    cv.line(16, 16, 10, 21, "r")          # second hand
    cv.set(15, 15, "r")
    cv.rect(13, 0, 18, 1, fill="d", line="#")


def d_compr(cv):
    sheet32(cv)
    text_lines(cv, 8, 13, 5, 27, "l", 2, (0, 1, 0, 2))
    text_lines(cv, 19, 22, 12, 27, "l", 2, (0, 1, 0))
    # a zipper down the sheet, half open at the top
    for y in range(9, 29):
        if y % 2 == 0:
            cv.hline(14, 15, y, "d")
            cv.set(16, y, "#")
        else:
            cv.set(15, y, "#")
            cv.hline(16, 17, y, "d")
    cv.line(13, 2, 15, 8, "d")
    cv.line(18, 2, 16, 8, "d")
    cv.rect(13, 7, 18, 13, fill="Z", line="#")
    cv.rect(15, 13, 16, 17, fill="O", line="#")


def d_core(cv):
    # a bomb
    cv.circle(14.5, 18.5, 11, fill="d", line="#")
    cv.ellipse(10, 13, 2, 3, fill="g")
    cv.set(9, 12, "w")
    cv.rect(20, 5, 25, 9, fill="m", line="#")
    cv.line(23, 4, 25, 1, "n")
    cv.line(24, 4, 26, 1, "n")
    cv.art(24, 0, [
        "..Z.Z.",
        ".ZOOZ.",
        "ZOrrOZ",
        ".ZOOZ.",
        "..Z...",
    ])


def d_dev_block(cv, small=False):
    if small:
        cv.rect(0, 3, 14, 12, fill="l", line="#")
        cv.hline(1, 13, 4, "w")
        cv.rect(2, 6, 12, 8, fill="d")
        cv.hline(3, 11, 7, "K")
        cv.set(12, 10, "G")
        cv.set(11, 10, "G")
        cv.hline(1, 15, 13, "m")
        cv.vline(15, 4, 13, "m")
        return
    # a hard disk drive: metal case with a platter and an arm
    cv.rect(2, 4, 28, 27, fill="g", line="#")
    cv.hline(3, 27, 5, "l")
    cv.vline(3, 5, 26, "l")
    cv.circle(13.5, 15.5, 9, fill="l", line="#")
    cv.circle(13.5, 15.5, 6, line="g")
    cv.circle(13.5, 15.5, 1.5, fill="d")
    cv.thick_line(24, 7, 19, 19, "d")
    cv.rect(23, 6, 26, 9, fill="m", line="#")
    cv.rect(22, 23, 26, 25, fill="G", line="#")
    for x, y in ((4, 6), (26, 6), (4, 25), (26, 25)):
        cv.set(x, y, "d")
    cv.hline(3, 29, 28, "m")
    cv.vline(29, 5, 28, "m")


def d_dev_char(cv, small=False):
    # a chip with pins: a device that is read byte by byte
    if small:
        cv.rect(3, 3, 12, 12, fill="d", line="#")
        for k in range(4, 12, 2):
            cv.set(k, 2, "m"); cv.set(k, 13, "m"); cv.set(2, k, "m"); cv.set(13, k, "m")
        cv.set(4, 4, "g")
        text(cv, 6, 5, "C", "w")
        return
    cv.rect(7, 7, 24, 24, fill="d", line="#")
    cv.hline(8, 23, 8, "m")
    for k in range(9, 24, 3):
        for (x0, y0, x1, y1) in ((k, 3, k + 1, 6), (k, 25, k + 1, 28), (3, k, 6, k + 1), (25, k, 28, k + 1)):
            cv.rect(x0, y0, x1, y1, fill="g", line=None)
            cv.set(x1, y1, "d")
    cv.circle(10, 10, 1, fill="m")
    text_centered(cv, 16, 11, "ABC", "Z")
    cv.polygon([(10, 18), (19, 18), (19, 16), (22, 19.5), (19, 23), (19, 21), (10, 21)], fill="w")


def d_disk35(cv):
    cv.polygon([(3, 2), (26, 2), (29, 5), (29, 29), (3, 29)], fill="B", line="#")
    cv.vline(4, 3, 28, "b")
    cv.hline(4, 25, 3, "b")
    cv.rect(9, 2, 22, 11, fill="g", line="#")
    cv.hline(10, 21, 3, "l")
    cv.rect(17, 4, 20, 9, fill="d")
    cv.rect(7, 15, 25, 29, fill="w", line="#")
    text_lines(cv, 9, 23, 18, 26, "c", 2, (0, 4, 2))
    cv.set(5, 27, "K")
    cv.set(27, 27, "K")


def d_disk525(cv):
    cv.rect(1, 1, 30, 30, fill="K", line="#")
    cv.hline(2, 29, 2, "d")
    cv.vline(2, 2, 29, "d")
    # the hub ring with the disk showing through, and the head slot
    cv.circle(15.5, 14.5, 4.5, fill="l", line="g")
    cv.circle(15.5, 14.5, 2.5, fill=BG, line="m")
    cv.rect(13, 22, 18, 29, fill="n", line="d")
    cv.rect(14, 23, 17, 28, fill="N")
    cv.vline(14, 23, 28, "n")
    cv.rect(4, 3, 17, 9, fill="w", line="m")
    cv.hline(6, 15, 5, "b")
    cv.hline(6, 12, 7, "b")
    cv.rect(29, 6, 30, 10, fill=BG)
    cv.rect(7, 13, 8, 14, fill="n")


def d_disk_a(cv):
    # a drive with its slot and the letter on the front
    cv.rect(1, 8, 30, 24, fill="l", line="#")
    cv.hline(2, 29, 9, "w")
    cv.vline(2, 9, 23, "w")
    cv.rect(5, 13, 22, 15, fill="K", line="#")
    cv.rect(25, 12, 27, 13, fill="G", line="#")
    cv.rect(3, 18, 9, 22, fill="m", line="#")
    cv.hline(4, 8, 19, "g")
    text(cv, 12, 18, "A:", "B")
    cv.hline(2, 31, 25, "m")
    cv.vline(31, 9, 25, "m")


def d_doc1(cv):
    sheet32(cv)
    cv.hline(8, 18, 5, "B")
    cv.hline(8, 18, 6, "B")
    text_lines(cv, 8, 23, 9, 27, "d", 2, (0, 0, 0, 3, 9, 0, 0, 5, 0, 2))


def d_doc2(cv):
    sheet32(cv)
    text_lines(cv, 8, 23, 5, 9, "d", 2, (6, 4, 6))
    landscape(cv, 8, 11, 18, 19)
    text_lines(cv, 20, 23, 12, 18, "d", 2, (0, 0, 0, 0))
    text_lines(cv, 8, 23, 21, 27, "d", 2, (0, 0, 7, 0))


def d_doc3(cv):
    sheet32(cv)
    cv.hline(8, 20, 5, "r")
    cv.hline(8, 20, 6, "r")
    text_lines(cv, 8, 14, 9, 27, "d", 2, (0, 0, 2, 0, 0, 1, 0, 3, 0, 0))
    text_lines(cv, 17, 23, 9, 27, "d", 2, (0, 1, 0, 0, 3, 0, 0, 0, 2, 0))


def monitor(cv, x0, y0, x1, y1, screen="K"):
    cv.rect(x0, y0, x1, y1, fill="l", line="#")
    cv.hline(x0 + 1, x1 - 1, y0 + 1, "w")
    cv.vline(x0 + 1, y0 + 1, y1 - 1, "w")
    cv.rect(x0 + 3, y0 + 3, x1 - 3, y1 - 4, fill=screen, line="#")
    cx = (x0 + x1) // 2
    cv.rect(cx - 3, y1 + 1, cx + 3, y1 + 2, fill="g", line="#")
    cv.rect(cx - 7, y1 + 3, cx + 7, y1 + 4, fill="l", line="#")


def d_dos(cv):
    monitor(cv, 1, 3, 30, 24)
    text(cv, 5, 8, "C:\\>", "l")
    cv.hline(20, 22, 12, "l")
    text(cv, 5, 14, "DOS", "g")


def d_dos_file(cv, label, colour):
    sheet32(cv)
    # a small text-mode window on the sheet
    cv.rect(8, 5, 23, 17, fill="K", line="#")
    cv.hline(9, 22, 6, "B")
    text(cv, 9, 9, "C:>", "l")
    cv.hline(20, 21, 13, "l")
    band(cv, label, colour, y0=20)


def d_exec(cv, small=False):
    if small:
        gear(cv, 8, 8, 7.6, 5.4, 2.2, teeth=7, fill="g", shade="m")
        cv.circle(7.5, 7.5, 1.2, fill="B")
        return
    # a gear in front of a window: something that runs
    cv.rect(1, 1, 24, 20, fill="w", line="#")
    cv.rect(2, 2, 23, 4, fill="b")
    cv.set(22, 3, "w")
    text_lines(cv, 4, 14, 7, 15, "l", 2, (0, 3, 1))
    gear(cv, 20, 20, 11.2, 8.0, 3.2, teeth=8, fill="g", shade="m")
    cv.circle(19.5, 19.5, 2, fill="B")


def d_fax(cv):
    cv.rect(8, 1, 23, 14, fill="w", line="#")
    text_lines(cv, 10, 21, 4, 12, "g", 2, (0, 4, 2))
    cv.polygon([(2, 12), (29, 12), (29, 28), (2, 28)], fill="l", line="#")
    cv.hline(3, 28, 13, "w")
    cv.rect(6, 12, 25, 14, fill="K")
    cv.rect(4, 17, 13, 21, fill="s", line="#")
    for x in range(17, 27, 3):
        for y in range(17, 26, 3):
            cv.rect(x, y, x + 1, y + 1, fill="d")
    cv.rect(4, 23, 13, 25, fill="g", line="#")
    cv.hline(3, 30, 29, "m")
    cv.vline(30, 13, 29, "m")


def d_font(cv):
    sheet32(cv)
    letter_a(cv, 7, 6)
    cv.hline(8, 22, 26, "l")


def letter_a(cv, x0, y0, with_small=True):
    cv.art(x0, y0, [
        "......#.......",
        ".....###......",
        ".....###......",
        "....#.###.....",
        "....#.###.....",
        "...#...###....",
        "...#######....",
        "..#.....###...",
        "..#.....###...",
        ".#.......###..",
        "###.....#####.",
    ], {"#": "K"})
    if not with_small:
        return
    cv.art(x0 + 9, y0 + 12, [
        ".###..",
        "#...#.",
        "..###.",
        "#...#.",
        "#..##.",
        ".##.##",
    ], {"#": "r"})


def person(cv, cx, top, bottom, r_head, shirt, dark):
    """Head and shoulders; cx may be fractional for an even width."""
    sh = r_head * 2.2
    cv.ellipse(cx, bottom, sh, (bottom - top) - r_head * 2 - 1, fill=shirt, line="#")
    cv.rect(int(cx - sh) - 1, bottom + 1, int(cx + sh) + 2, bottom + 8, fill=BG)
    cv.hline(int(math.ceil(cx - sh)), int(cx + sh + 1), bottom, "#")
    cv.vline(int(cx + 0.5), int(top + r_head * 2 + 2), bottom - 1, dark)
    cv.circle(cx, top + r_head, r_head, fill="k", line="#")


def d_group(cv):
    person(cv, 7.5, 5, 24, 3, "G", "h")
    person(cv, 23.5, 5, 24, 3, "p", "P")
    person(cv, 15.5, 8, 28, 3.5, "b", "B")


def d_image_file(cv, label, colour, art="colour"):
    sheet32(cv)
    if art == "mono":
        cv.rect(8, 5, 23, 17, fill="w", line="K")
        for y in range(6, 17):
            for x in range(9, 23):
                t = (x - 8) / 15.0
                top = 7 + 8 * (0.55 + 0.35 * math.cos(t * 5.0))
                if y >= top or ((x + y) % 2 == 0 and y >= top - 2):
                    cv.set(x, y, "K")
        cv.circle(18.5, 8.5, 1.5, fill="K")
    elif art == "window":
        cv.rect(8, 5, 23, 17, fill="l", line="#")
        cv.rect(9, 6, 22, 7, fill="B")
        cv.rect(10, 9, 15, 15, fill="w", line="d")
        cv.rect(17, 9, 21, 12, fill="s", line="d")
    elif art == "palette":
        landscape(cv, 8, 5, 23, 17, sky="c", hill="j", hill2="G", sun="O")
        cv.rect(17, 13, 23, 17, fill="w", line="#")
        cv.set(19, 15, "r"); cv.set(20, 15, "b"); cv.set(21, 15, "G")
    else:
        landscape(cv, 8, 5, 23, 17)
    band(cv, label, colour, y0=20)


def d_image(cv):
    # a framed picture, no format
    cv.rect(1, 4, 30, 27, fill="n", line="#")
    cv.hline(2, 29, 5, "u")
    cv.vline(2, 5, 26, "u")
    cv.rect(4, 7, 27, 24, fill="w")
    landscape(cv, 4, 7, 27, 24)
    cv.hline(2, 31, 28, "m")
    cv.vline(31, 5, 28, "m")


def d_info(cv):
    sheet32(cv)
    cv.circle(14.5, 15.5, 8, fill="b", line="B")
    cv.rect(14, 10, 15, 11, fill="w")
    cv.rect(14, 13, 15, 20, fill="w")
    cv.set(13, 13, "w")
    cv.hline(13, 16, 20, "w")
    cv.hline(8, 22, 26, "l")


def link_arrow(cv, x, y, small=False):
    """The curved arrow of a link, in a little white box."""
    if small:
        cv.rect(x, y, x + 7, y + 7, fill="w", line="#")
        cv.art(x + 1, y + 1, [
            "..bbb.",
            "....b.",
            ".b..b.",
            ".bbbb.",
            ".bbb..",
            ".b....",
        ])
        return
    cv.rect(x, y, x + 12, y + 12, fill="w", line="#")
    cv.art(x + 2, y + 2, [
        "...BBBBBB",
        "....BBBBB",
        ".....BBBB",
        "....BBBBB",
        "...BBB.BB",
        "..BBB...B",
        ".BBB.....",
        ".BB......",
        ".BB......",
    ])


def d_link(cv, small=False):
    if small:
        sheet16(cv)
        text_lines(cv, 4, 9, 3, 7, "g", 2, (0, 2))
        link_arrow(cv, 0, 8, small=True)
        return
    sheet32(cv)
    text_lines(cv, 8, 22, 5, 14, "g", 2)
    link_arrow(cv, 2, 17)


def envelope(cv, x0, y0, x1, y1):
    cv.rect(x0, y0, x1, y1, fill="w", line="#")
    mx = (x0 + x1) // 2
    my = (y0 + y1) // 2 + 1
    cv.line(x0, y0, mx, my, "#")
    cv.line(x1, y0, mx + (1 if (x1 - x0) % 2 else 0), my, "#")
    cv.line(x0, y1, mx - 2, my - 1, "g")
    cv.line(x1, y1, mx + 2, my - 1, "g")
    cv.hline(x0 + 1, x1 + 1, y1 + 1, "m")
    cv.vline(x1 + 1, y0 + 1, y1 + 1, "m")


def d_mail(cv):
    envelope(cv, 1, 7, 29, 25)
    cv.rect(22, 9, 27, 14, fill="r", line="R")
    cv.rect(24, 11, 25, 12, fill="q")


def hammer(cv, ox, oy):
    cv.thick_line(ox + 2, oy + 16, ox + 12, oy + 6, "n")
    cv.line(ox + 1, oy + 17, ox + 3, oy + 17, "N")
    cv.polygon([(ox + 8, oy + 3), (ox + 13, oy - 2), (ox + 19, oy + 4), (ox + 14, oy + 9)], fill="g", line="#")
    cv.line(ox + 9, oy + 3, ox + 13, oy - 1, "w")


def d_makefile(cv):
    sheet32(cv)
    text_lines(cv, 8, 22, 5, 9, "l", 2)
    hammer(cv, 6, 8)
    band(cv, "MAKE", "O", y0=21)


def d_mouse(cv):
    cv.line(15, 0, 15, 3, "#")
    cv.line(16, 3, 20, 0, "#")
    cv.ellipse(15.5, 17, 10, 13, fill="l", line="#")
    cv.ellipse(15.5, 17, 8, 11, line=None)
    cv.hline(6, 25, 13, "#")
    cv.vline(15, 5, 13, "#")
    cv.vline(16, 5, 13, "#")
    cv.rect(14, 7, 17, 10, fill="d", line="#")
    for y in range(14, 29):
        for x in range(5, 27):
            if cv.get(x, y) == "l" and cv.get(x + 2, y) in ("#", BG):
                cv.set(x, y, "g")
    cv.hline(8, 12, 6, "w")


def d_obj(cv):
    sheet32(cv)
    for j, r in enumerate(("0110", "1001", "1101")):
        text(cv, 8, 4 + j * 6, r, "B" if j % 2 == 0 else "d")
    band(cv, "OBJ", "t", y0=21)


def box3d(cv, x0, y0, w, h, d, front="u", side="n", top="o", line="#"):
    """A cardboard box in oblique view."""
    cv.polygon([(x0, y0 + d), (x0 + w, y0 + d), (x0 + w, y0 + d + h), (x0, y0 + d + h)], fill=front, line=line)
    cv.polygon([(x0, y0 + d), (x0 + d, y0), (x0 + w + d, y0), (x0 + w, y0 + d)], fill=top, line=line)
    cv.polygon([(x0 + w, y0 + d), (x0 + w + d, y0), (x0 + w + d, y0 + h), (x0 + w, y0 + d + h)], fill=side, line=line)


def d_package(cv):
    box3d(cv, 2, 5, 20, 18, 7)
    # tape over the lid and down the front
    cv.line(8, 11, 15, 5, "Z")
    cv.line(9, 11, 16, 5, "Z")
    cv.rect(8, 12, 10, 29, fill="Z")
    cv.vline(11, 12, 29, "O")
    cv.rect(14, 20, 20, 26, fill="w", line="N")
    cv.hline(15, 19, 22, "d")
    cv.hline(15, 18, 24, "d")
    cv.hline(2, 23, 30, "#")


def d_pipe(cv, small=False):
    if small:
        cv.rect(0, 5, 15, 10, fill="G", line="#")
        cv.hline(1, 14, 6, "j")
        cv.hline(1, 14, 9, "h")
        cv.rect(5, 4, 7, 11, fill="g", line="#")
        cv.set(6, 5, "l")
        cv.art(10, 7, ["b.b", ".b."])
        return
    # a pipe with a flange, carrying a stream from left to right
    cv.rect(0, 10, 31, 21, fill="G", line="#")
    cv.hline(1, 30, 11, "j")
    cv.hline(1, 30, 12, "j")
    cv.hline(1, 30, 19, "h")
    cv.hline(1, 30, 20, "h")
    for x0 in (7, 20):
        cv.rect(x0, 7, x0 + 3, 24, fill="g", line="#")
        cv.vline(x0 + 1, 8, 23, "l")
        cv.set(x0 + 2, 9, "d"); cv.set(x0 + 2, 22, "d")
    cv.polygon([(12, 13), (16, 13), (16, 11), (19, 15.5), (16, 20), (16, 18), (12, 18)], fill="w", line="#")


def d_ps(cv):
    sheet32(cv)
    # a drawn curve and a square, the things PostScript is for
    for x in range(8, 23):
        y = int(round(12 - 5 * math.sin((x - 8) / 14.0 * math.pi * 1.5)))
        cv.set(x, y, "r")
        cv.set(x, y + 1, "r")
    cv.rect(9, 13, 14, 18, fill="c", line="B")
    cv.circle(18, 15, 2.5, fill="Z", line="O")
    band(cv, "PS", "R", y0=21)


def d_ress(cv):
    # a dot file: settings, drawn as sliders
    sheet32(cv)
    for j, (y, k) in enumerate(((7, 16), (13, 11), (19, 19), (25, 13))):
        cv.hline(8, 22, y, "m")
        cv.hline(8, 22, y + 1, "w")
        cv.rect(k - 1, y - 2, k + 1, y + 2, fill=("b", "G", "r", "O")[j], line="#")


def d_sched(cv):
    # a calendar page
    cv.rect(2, 4, 29, 29, fill="w", line="#")
    cv.rect(2, 4, 29, 10, fill="r", line="#")
    text_centered(cv, 16, 5, "MAY", "w")
    for x in (8, 23):
        cv.rect(x, 1, x + 1, 6, fill="g", line="#")
    for j in range(4):
        for i in range(6):
            x, y = 4 + i * 4, 12 + j * 4
            cv.rect(x, y, x + 2, y + 2, fill="l")
    cv.rect(12, 16, 14, 18, fill="b")
    cv.rect(20, 20, 22, 22, fill="r")
    cv.hline(3, 30, 30, "m")
    cv.vline(30, 5, 30, "m")


def traffic_light(cv, x0, y0, w, h, small=False):
    cv.rect(x0, y0, x0 + w, y0 + h, fill="d", line="#")
    cv.vline(x0 + 1, y0 + 1, y0 + h - 1, "m")
    cx = x0 + w / 2.0
    step = h / 3.0
    r = (w - 4) / 2.0 if not small else 1.5
    for k, col in enumerate(("r", "K", "K")):
        cy = y0 + step * k + step / 2.0
        if small:
            cv.rect(int(cx) - 1, int(cy) - 1, int(cx) + 1, int(cy) + 1, fill=("r", "m", "h")[k])
        else:
            cv.circle(cx - 0.5, cy - 0.5, r, fill=("r", "d", "h")[k], line="#")
    if not small:
        cv.set(int(cx) - 2, y0 + int(step / 2) - 1, "q")


def d_sem(cv, small=False):
    if small:
        traffic_light(cv, 4, 0, 7, 13, small=True)
        cv.vline(7, 14, 15, "#")
        cv.vline(8, 14, 15, "#")
        return
    traffic_light(cv, 9, 0, 13, 26)
    cv.rect(14, 27, 17, 31, fill="m", line="#")


def d_sharedobj(cv):
    sheet32(cv)
    # two interlocking rings: code shared by several programs
    cv.circle(11.5, 11.5, 5, line="b")
    cv.circle(11.5, 11.5, 4, line="b")
    cv.circle(18.5, 11.5, 5, line="G")
    cv.circle(18.5, 11.5, 4, line="G")
    for y in (8, 9, 10):
        cv.set(15, y, "b"); cv.set(16, y, "b")
    band(cv, "SO", "B", y0=21)


def ram_stick(cv, x0, y0, w, h, chips=4):
    cv.rect(x0, y0, x0 + w, y0 + h, fill="G", line="#")
    cv.hline(x0 + 1, x0 + w - 1, y0 + 1, "j")
    cw = (w - 2) // chips
    for k in range(chips):
        cx = x0 + 2 + k * cw
        cv.rect(cx, y0 + 3, cx + cw - 3, y0 + h - 4, fill="K", line="#")
    for x in range(x0 + 2, x0 + w - 1, 2):
        cv.set(x, y0 + h - 1, "Z")


def d_shmem(cv, small=False):
    if small:
        ram_stick(cv, 0, 7, 15, 7, chips=3)
        cv.art(1, 0, [
            ".bbb.....rrr.",
            ".bbb.....rrr.",
            "bbbbb...rrrrr",
            ".bbb.....rrr.",
            "..b.......r..",
        ])
        return
    ram_stick(cv, 1, 10, 29, 11, chips=4)
    # two programs reach it: arrows from both sides
    cv.polygon([(5, 1), (10, 1), (10, 4), (12, 4), (7.5, 9), (3, 4), (5, 4)], fill="b", line="#")
    cv.polygon([(21, 1), (26, 1), (26, 4), (28, 4), (23.5, 9), (19, 4), (21, 4)], fill="r", line="#")
    cv.hline(2, 31, 22, "m")
    cv.vline(31, 11, 22, "m")


def d_sound(cv):
    # a pair of eighth notes
    cv.polygon([(11, 5), (28, 1), (28, 5), (11, 9)], fill="K")
    cv.rect(11, 7, 12, 23, fill="K")
    cv.rect(26, 3, 27, 19, fill="K")
    cv.ellipse(8, 23, 4, 3, fill="K")
    cv.ellipse(23, 19, 4, 3, fill="K")
    cv.set(6, 22, "m")
    cv.set(21, 18, "m")


def d_tape(cv):
    # a tape reel box: two reels behind a window
    cv.rect(1, 5, 30, 26, fill="d", line="#")
    cv.hline(2, 29, 6, "m")
    cv.rect(5, 8, 26, 15, fill="l", line="#")
    for cx in (10, 21):
        cv.circle(cx - 0.5, 11.5, 3, fill="w", line="#")
        cv.circle(cx - 0.5, 11.5, 1, fill="K")
    cv.rect(13, 10, 16, 13, fill="N")
    cv.polygon([(7, 26), (9, 20), (22, 20), (24, 26)], fill="m", line="#")
    for x in (11, 15, 19):
        cv.set(x, 23, "K")
    cv.hline(2, 31, 27, "g")


def d_term(cv):
    monitor(cv, 1, 2, 30, 23)
    text(cv, 5, 7, ">", "j")
    cv.hline(9, 19, 9, "j")
    text(cv, 5, 13, ">", "j")
    cv.rect(9, 13, 11, 17, fill="j")


def d_unknown(cv, small=False):
    if small:
        sheet16(cv)
        cv.art(5, 3, [
            ".###.",
            "#...#",
            "...#.",
            "..#..",
            "..#..",
            ".....",
            "..#..",
        ], {"#": "r"})
        return
    sheet32(cv)
    cv.art(9, 6, [
        "..#####..",
        ".##...##.",
        "##.....##",
        ".......##",
        "......##.",
        ".....##..",
        "....##...",
        "....##...",
        ".........",
        "....##...",
        "....##...",
    ], {"#": "r"})
    cv.hline(8, 22, 25, "l")
    cv.hline(8, 18, 27, "l")


def four_panes(cv, x0, y0, s):
    h = s // 2
    for (dx, dy, c) in ((0, 0, "r"), (h + 1, 0, "G"), (0, h + 1, "b"), (h + 1, h + 1, "Z")):
        cv.rect(x0 + dx, y0 + dy, x0 + dx + h - 1, y0 + dy + h - 1, fill=c)


def d_win(cv):
    # a Windows program: a window with a four-colour flag
    cv.rect(1, 3, 29, 27, fill="w", line="#")
    cv.rect(2, 4, 28, 7, fill="B")
    for x in (24, 26):
        cv.set(x, 5, "w")
    four_panes(cv, 9, 11, 13)
    cv.hline(2, 30, 28, "m")
    cv.vline(30, 4, 28, "m")


def d_fldr(cv, emblem=None):
    folder32(cv)
    if emblem:
        emblem(cv)


def emblem_key(cv):
    cv.circle(11.5, 19.5, 4, fill="Z", line="#")
    cv.circle(11.5, 19.5, 1, fill="Y")
    cv.rect(15, 19, 25, 20, fill="Z", line=None)
    cv.hline(15, 25, 18, "#")
    cv.hline(15, 25, 21, "#")
    cv.vline(25, 18, 21, "#")
    cv.rect(20, 22, 21, 24, fill="Z", line="#")
    cv.rect(23, 22, 24, 23, fill="Z", line="#")


def emblem_window(cv):
    cv.rect(8, 14, 23, 26, fill="w", line="#")
    cv.rect(9, 15, 22, 16, fill="b")
    gear(cv, 15, 21, 5, 3.8, 1.4, teeth=6, fill="g", shade="m")


def emblem_cd(cv):
    pts = cv.circle(15.5, 19.5, 7.5, fill="l")
    for (x, y) in pts:
        a = math.atan2(y + 0.5 - 20, x + 0.5 - 16)
        k = int((a + math.pi) / (math.pi / 4)) % 4
        cv.set(x, y, ("c", "w", "q", "l")[k])
    cv.circle(15.5, 19.5, 7.5, line="#")
    cv.circle(15.5, 19.5, 2.5, fill="g", line="m")
    cv.circle(15.5, 19.5, 1, fill="Y")


def emblem_plug(cv):
    # a chip, as in the character device
    cv.rect(10, 15, 21, 25, fill="d", line="#")
    for k in range(11, 21, 3):
        cv.set(k, 14, "#"); cv.set(k + 1, 14, "#")
        cv.set(k, 26, "#"); cv.set(k + 1, 26, "#")
    cv.set(12, 17, "m")


def emblem_mail(cv):
    envelope(cv, 8, 15, 23, 25)


def emblem_font(cv):
    cv.rect(8, 13, 23, 26, fill="w", line="#")
    letter_a(cv, 9, 14, with_small=False)


def emblem_die(cv):
    cv.rect(9, 14, 21, 26, fill="w", line="#")
    cv.hline(10, 22, 27, "m")
    cv.vline(22, 15, 27, "m")
    for x, y in ((11, 16), (18, 16), (11, 23), (18, 23), (11, 19.5), (18, 19.5)):
        cv.rect(int(x), int(y), int(x) + 1, int(y) + 1, fill="r")


def emblem_net(cv, extra=None):
    # three linked computers
    cv.hline(10, 22, 24, "#")
    cv.vline(16, 19, 24, "#")
    for (x, y) in ((13, 14), (6, 21), (20, 21)):
        cv.rect(x, y, x + 6, y + 4, fill="c", line="#")
        cv.rect(x + 1, y + 1, x + 5, y + 3, fill="B")
    if extra == "home":
        cv.polygon([(23, 14), (27, 10), (31, 14)], fill="r", line="#")
        cv.rect(24, 14, 30, 19, fill="w", line="#")
        cv.rect(26, 16, 27, 19, fill="n")
    elif extra == "mount":
        cv.polygon([(25, 9), (29, 9), (29, 13), (31, 13), (27, 18), (23, 13), (25, 13)], fill="G", line="#")


def emblem_gear(cv, on):
    gear(cv, 16, 20, 7.5, 5.5, 2, teeth=8, fill=("G" if on else "g"), shade=("h" if on else "m"))


def emblem_start(cv):
    cv.circle(15.5, 19.5, 6.5, fill="G", line="#")
    cv.polygon([(13, 15), (20, 19.5), (13, 24)], fill="w", line="h")


def emblem_phone(cv):
    # a telephone: UUCP copies over the phone line
    cv.art(6, 13, [
        "..##############..",
        ".#dddddddddddddd#.",
        "#dd############dd#",
        "#d#...#....#...#d#",
        "##....#dddd#....##",
        "....#dddddddd#....",
        "...#dddddddddd#...",
        "..#ddd#www#dddd#..",
        "..#dd#wmmmw#ddd#..",
        "..#dd#wmmmw#ddd#..",
        "..#ddd#www#dddd#..",
        "..##############..",
    ])


def d_fldr_map(cv):
    # the package map: a folded map
    cv.polygon([(2, 6), (11, 3), (20, 6), (29, 3), (29, 26), (20, 29), (11, 26), (2, 29)], fill="j", line="#")
    cv.polygon([(11, 3), (20, 6), (20, 29), (11, 26)], fill="G", line="#")
    cv.polygon([(3, 7), (10, 5), (10, 13), (3, 15)], fill="c")
    cv.polygon([(21, 7), (28, 5), (28, 11), (21, 13)], fill="c")
    pts = [(5, 24), (9, 19), (14, 20), (17, 14), (23, 16), (26, 10)]
    for a, b in zip(pts, pts[1:]):
        cv.line(a[0], a[1], b[0], b[1], "r")
    cv.rect(25, 8, 27, 10, fill="R")
    cv.polygon([(2, 6), (11, 3), (20, 6), (29, 3), (29, 26), (20, 29), (11, 26), (2, 29)], line="#")


def d_wastebasket(cv, x0=4, y0=2, w=23, h=28):
    # a bin with its lid lifted a little
    top = y0 + 6
    cv.polygon([(x0 + 1, top), (x0 + w - 1, top), (x0 + w - 3, y0 + h), (x0 + 3, y0 + h)], fill="g", line="#")
    for k in range(4):
        x = x0 + 5 + k * ((w - 9) // 3)
        cv.line(x, top + 3, x + (1 if k < 2 else 0) - (1 if k >= 2 else 0), y0 + h - 3, "d")
        cv.line(x + 1, top + 3, x + 1 + (1 if k < 2 else 0) - (1 if k >= 2 else 0), y0 + h - 3, "l")
    cv.rect(x0, y0 + 3, x0 + w, y0 + 5, fill="l", line="#")
    cv.rect(x0 + w // 2 - 3, y0, x0 + w // 2 + 3, y0 + 3, fill="g", line="#")
    cv.rect(x0 + w // 2 - 1, y0 + 1, x0 + w // 2 + 1, y0 + 2, fill=BG)


def d_host16(cv):
    cv.rect(1, 0, 14, 10, fill="l", line="#")
    cv.rect(3, 2, 12, 7, fill="B")
    cv.hline(4, 8, 3, "s")
    cv.rect(5, 11, 10, 12, fill="g", line="#")
    cv.rect(2, 13, 13, 15, fill="l", line="#")
    cv.set(11, 14, "G")


def d_keyboard(cv):
    cv.polygon([(1, 10), (30, 10), (31, 24), (0, 24)], fill="l", line="#")
    cv.hline(1, 29, 11, "w")
    for j, y in enumerate((13, 16, 19)):
        for x in range(3 + j, 28, 3):
            cv.rect(x, y, x + 1, y + 1, fill="g")
            cv.set(x, y, "w")
    cv.rect(9, 21, 22, 22, fill="g")
    cv.hline(9, 22, 21, "w")
    cv.hline(1, 31, 25, "m")
    cv.line(16, 10, 16, 6, "#")
    cv.line(16, 6, 22, 2, "#")


# -- tool buttons (24 x 24) --------------------------------------------------

def small_sheet(cv, x0, y0, x1, y1, lines=True, fill="w", ear=4):
    sheet32(cv, x0, y0, x1, y1, ear, fill)
    if lines:
        text_lines(cv, x0 + 2, x1 - 2, y0 + ear + 2, y1 - 2, "g", 2, (0, 2, 1))


def d_help_book(cv):
    # the help file: a blue book with a question mark
    cv.polygon([(3, 2), (19, 2), (19, 19), (3, 19)], fill="b", line="#")
    cv.rect(5, 20, 20, 21, fill="w", line="#")
    cv.vline(4, 3, 18, "B")
    cv.hline(5, 18, 3, "s")
    cv.art(8, 5, [
        ".####.",
        "##..##",
        "....##",
        "...##.",
        "..##..",
        "..##..",
        "......",
        "..##..",
        "..##..",
    ], {"#": "Z"})
    cv.vline(20, 3, 20, "m")
    cv.hline(6, 21, 22, "m")


def exit_door(cv, s):
    if s == 24:
        cv.rect(3, 1, 15, 22, fill="n", line="#")
        cv.rect(5, 3, 13, 20, fill="N")
        cv.polygon([(5, 3), (11, 5), (11, 22), (5, 20)], fill="u", line="#")
        cv.set(10, 12, "Z")
        cv.polygon([(13, 10), (18, 10), (18, 7), (23, 12), (18, 17), (18, 14), (13, 14)], fill="r", line="#")
    else:
        cv.rect(4, 1, 20, 30, fill="n", line="#")
        cv.rect(6, 3, 18, 28, fill="N")
        cv.polygon([(6, 3), (14, 6), (14, 31), (6, 28)], fill="u", line="#")
        cv.rect(12, 16, 13, 17, fill="Z")
        cv.polygon([(17, 13), (24, 13), (24, 9), (31, 15.5), (24, 22), (24, 18), (17, 18)], fill="r", line="#")


def two_sheets(cv):
    small_sheet(cv, 1, 1, 13, 16)
    small_sheet(cv, 8, 6, 20, 21)


def d_tool_copy(cv):
    two_sheets(cv)


def d_tool_del(cv):
    d_wastebasket(cv, 3, 1, 17, 21)


def d_tool_details(cv):
    cv.rect(1, 2, 22, 21, fill="w", line="#")
    cv.rect(2, 3, 21, 5, fill="l")
    cv.hline(2, 21, 6, "g")
    for j, y in enumerate((8, 11, 14, 17)):
        cv.rect(3, y, 4, y + 1, fill=("y", "w", "w", "y")[j], line="#" if j in (1, 2) else None)
        if j in (0, 3):
            cv.rect(3, y, 5, y + 1, fill="y")
            cv.hline(3, 5, y + 2, "Y")
        cv.hline(7, 12 - (j % 2), y + 1, "#")
        cv.hline(14, 16, y + 1, "m")
        cv.hline(18, 20, y + 1, "m")
    cv.hline(2, 23, 22, "m")
    cv.vline(23, 3, 22, "m")


def pencil(cv, x0, y0, length, body="Z", tip="k"):
    """A pencil lying diagonally from the top right (x0, y0) down to the left."""
    for i in range(length):
        x, y = x0 - i, y0 + i
        cv.set(x, y, "#")
        cv.set(x - 1, y, body)
        cv.set(x - 2, y, body)
        cv.set(x - 1, y + 1, "O")
        cv.set(x - 3, y, "#")
    # the eraser end
    cv.rect(x0 - 2, y0 - 2, x0, y0 - 1, fill="q")
    x, y = x0 - length, y0 + length
    cv.art(x - 4, y - 1, [
        "..#kk#",
        ".#kk#.",
        "#Kk#..",
        "K#....",
    ])


def d_tool_draw(cv):
    # 32 x 32: a brush stroke and a pencil
    for x in range(3, 24):
        y = int(round(22 + 4 * math.sin((x - 3) / 20.0 * math.pi * 2)))
        cv.rect(x, y, x, y + 2, fill="b")
    pencil(cv, 28, 3, 18)


def d_tool_edit(cv):
    small_sheet(cv, 2, 1, 17, 22)
    pencil(cv, 22, 3, 13)


def d_exec_bg(cv):
    # a gear turning by itself behind a window
    cv.rect(1, 1, 16, 13, fill="w", line="#")
    cv.rect(2, 2, 15, 3, fill="m")
    text_lines(cv, 3, 12, 6, 10, "l", 2, (0, 3))
    gear(cv, 15, 15, 8.6, 6.2, 2.5, teeth=7, fill="G", shade="h")
    cv.circle(14.5, 14.5, 1.3, fill="Z")


def d_exec_win(cv):
    cv.rect(1, 1, 22, 20, fill="K", line="#")
    cv.rect(2, 2, 21, 4, fill="b")
    cv.set(20, 3, "w")
    text(cv, 3, 7, ">", "j")
    cv.hline(7, 15, 9, "j")
    text(cv, 3, 13, ">", "j")
    cv.rect(7, 13, 8, 17, fill="j")
    cv.hline(2, 23, 21, "m")
    cv.vline(23, 2, 21, "m")


def window_frame(cv, x0, y0, x1, y1):
    cv.rect(x0, y0, x1, y1, fill="w", line="#")
    cv.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 3, fill="b")
    cv.set(x1 - 2, y0 + 2, "w")
    cv.hline(x0 + 1, x1 + 1, y1 + 1, "m")
    cv.vline(x1 + 1, y0 + 1, y1 + 1, "m")


def tree_pane(cv, x0, y0, x1, y1):
    # a small tree: folders on lines
    y = y0 + 1
    for depth in range(0, 4):
        if y + 2 > y1:
            break
        x = x0 + 1 + min(depth, 2) * 2
        cv.rect(x, y, x + 2, y + 1, fill="y")
        y += 3
    if y - 3 > y0 + 3:
        cv.vline(x0 + 2, y0 + 3, y - 3, "m")


def icon_pane(cv, x0, y0, x1, y1):
    for y in range(y0 + 1, y1 - 1, 4):
        for x in range(x0 + 1, x1 - 1, 4):
            cv.rect(x, y, x + 1, y + 1, fill="g")
            cv.set(x, y, "b")


def d_tool_layout(cv, style):
    window_frame(cv, 1, 1, 21, 21)
    if style == "fixed":
        split = 8
        tree_pane(cv, 2, 5, split - 1, 20)
        cv.vline(split, 5, 20, "#")
        icon_pane(cv, split + 1, 5, 20, 20)
        # a pin: the split cannot move
        cv.rect(split - 1, 11, split + 1, 13, fill="r", line="#")
    elif style == "vertical":
        split = 9
        tree_pane(cv, 2, 5, split - 1, 20)
        cv.vline(split, 5, 20, "m")
        cv.vline(split + 1, 5, 20, "#")
        icon_pane(cv, split + 2, 5, 20, 20)
        cv.rect(split - 1, 14, split + 2, 17, fill="l", line="#")
        cv.polygon([(split - 4, 15.5), (split - 2, 13), (split - 2, 18)], fill="#")
        cv.polygon([(split + 6, 15.5), (split + 4, 13), (split + 4, 18)], fill="#")
    else:
        split = 11
        tree_pane(cv, 2, 5, 20, split - 1)
        cv.hline(2, 20, split, "m")
        cv.hline(2, 20, split + 1, "#")
        icon_pane(cv, 2, split + 2, 20, 20)
        cv.rect(15, split - 1, 18, split + 2, fill="l", line="#")


def d_tool_large(cv):
    cv.rect(1, 1, 22, 22, fill="w", line="#")
    for (x, y) in ((3, 3), (13, 3), (3, 13), (13, 13)):
        cv.rect(x, y, x + 7, y + 5, fill="y", line="#")
        cv.hline(x + 1, x + 6, y + 1, "o")
        cv.hline(x + 1, x + 6, y + 7, "g")
    cv.hline(2, 23, 23, "m")
    cv.vline(23, 2, 23, "m")


def d_tool_small(cv):
    cv.rect(1, 1, 22, 22, fill="w", line="#")
    for y in (4, 10, 16):
        for x in (3, 13):
            cv.rect(x, y, x + 2, y + 2, fill="y", line="#")
            cv.hline(x + 4, x + 7, y + 1, "d")
    cv.hline(2, 23, 23, "m")
    cv.vline(23, 2, 23, "m")




def d_tool_link(cv):
    small_sheet(cv, 4, 1, 19, 21)
    link_arrow(cv, 1, 10)






def star(cv, cx, cy, r, fill="Z", line="O"):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    cv.polygon(pts, fill=fill, line=line)


def folder24(cv, x0=1, y0=4, x1=20, y1=20):
    cv.polygon([(x0, y0), (x0 + 6, y0), (x0 + 8, y0 + 2), (x1, y0 + 2), (x1, y1), (x0, y1)], fill="Y", line="#")
    cv.polygon([(x0, y0 + 5), (x1, y0 + 5), (x1, y1), (x0, y1)], fill="y", line="#")
    cv.hline(x0 + 1, x1 - 1, y0 + 6, "o")
    cv.hline(x0 + 1, x1 + 1, y1 + 1, "m")
    cv.vline(x1 + 1, y0 + 3, y1 + 1, "m")


def d_tool_mkdir(cv):
    folder24(cv, 1, 6, 19, 21)
    star(cv, 17.5, 6, 6)


def d_tool_move(cv):
    # a sheet leaves its place: dotted outline behind, arrow between
    for x in range(1, 11, 2):
        cv.set(x, 2, "m"); cv.set(x, 15, "m")
    for y in range(2, 16, 2):
        cv.set(1, y, "m"); cv.set(11, y, "m")
    small_sheet(cv, 10, 7, 21, 22)
    cv.polygon([(3, 17), (7, 13), (7, 15), (11, 15), (11, 19), (7, 19), (7, 21)], fill="G", line="#")


def d_tool_new(cv):
    window_frame(cv, 1, 4, 18, 21)
    text_lines(cv, 3, 15, 10, 18, "l", 2, (0, 3))
    star(cv, 18, 5, 5.5)


def d_tool_open(cv):
    cv.polygon([(1, 3), (7, 3), (9, 5), (18, 5), (18, 20), (1, 20)], fill="Y", line="#")
    cv.rect(4, 6, 16, 13, fill="w", line="#")
    cv.polygon([(5, 10), (23, 10), (19, 20), (1, 20)], fill="y", line="#")
    cv.line(6, 11, 21, 11, "o")
    cv.hline(2, 20, 21, "m")


def d_tool_parent(cv):
    folder24(cv, 1, 8, 21, 22)
    cv.polygon([(11, 1), (17, 7), (14, 7), (14, 15), (8, 15), (8, 7), (5, 7)], fill="G", line="#")
    cv.vline(9, 7, 14, "j")


def d_tool_print(cv):
    cv.rect(6, 1, 17, 9, fill="w", line="#")
    text_lines(cv, 8, 15, 3, 7, "g", 2, (0, 2))
    cv.rect(1, 8, 22, 17, fill="l", line="#")
    cv.hline(2, 21, 9, "w")
    cv.rect(19, 11, 20, 12, fill="G")
    cv.rect(5, 14, 18, 21, fill="w", line="#")
    text_lines(cv, 7, 16, 16, 20, "d", 2, (0, 3))
    cv.hline(2, 23, 18, "m")


def hand(cv, x0, y0):
    cv.art(x0, y0, [
        "...##.......",
        "..#kk#......",
        "..#kk#......",
        "..#kk###....",
        "..#kk#kk##..",
        "..#kk#kk#k#.",
        "###kk#kk#k##",
        "#kkkkkkkkkk#",
        "#kkkkkkkkkk#",
        ".#kkkkkkkkk#",
        ".#kkkkkkkk#.",
        "..#kkkkkkk#.",
        "..#kkkkkk#..",
        "...######...",
    ])


def d_tool_prop(cv):
    small_sheet(cv, 1, 1, 15, 21, lines=False)
    cv.art(3, 7, ["#.###", ".....", "#.####", ".....", "#.##"], {"#": "m"})
    hand(cv, 11, 9)


def floppy(cv, x0, y0, s=20):
    cv.polygon([(x0, y0), (x0 + s - 3, y0), (x0 + s, y0 + 3), (x0 + s, y0 + s), (x0, y0 + s)], fill="B", line="#")
    cv.rect(x0 + 4, y0, x0 + s - 5, y0 + 6, fill="g", line="#")
    cv.rect(x0 + s - 8, y0 + 1, x0 + s - 6, y0 + 5, fill="d")
    cv.rect(x0 + 3, y0 + 10, x0 + s - 3, y0 + s, fill="w", line="#")
    cv.hline(x0 + 5, x0 + s - 5, y0 + 13, "c")
    cv.hline(x0 + 5, x0 + s - 7, y0 + 16, "c")
    cv.vline(x0 + 1, y0 + 1, y0 + s - 1, "b")


def d_tool_save(cv):
    floppy(cv, 1, 1, 21)
    cv.hline(2, 23, 23, "m")
    cv.vline(23, 4, 23, "m")


def d_tool_saveas(cv):
    floppy(cv, 1, 1, 18)
    pencil(cv, 22, 7, 10)


def sort_rows(cv, rows):
    for j, kind in enumerate(rows):
        y = 2 + j * 5
        if kind == "d":
            cv.rect(2, y, 7, y + 3, fill="y", line="#")
            cv.hline(3, 4, y - 1, "#")
        else:
            cv.rect(3, y - 1, 6, y + 3, fill="w", line="#")
        cv.hline(9, 14 - (j % 2) * 2, y + 2, "#")


def d_tool_sortdf(cv):
    sort_rows(cv, "ddff")
    cv.rect(18, 1, 20, 16, fill="b")
    cv.polygon([(15, 16), (23, 16), (19, 22)], fill="b", line="B")
    cv.vline(18, 1, 16, "B")


def d_tool_sortn(cv):
    text(cv, 2, 2, "A", "#", FONT5)
    cv.art(2, 14, [
        "#####",
        "....#",
        "...#.",
        "..#..",
        ".#...",
        "#....",
        "#####",
    ])
    cv.vline(4, 10, 12, "m")
    cv.rect(14, 1, 16, 16, fill="b")
    cv.vline(14, 1, 16, "B")
    cv.polygon([(11, 16), (19, 16), (15, 22)], fill="b", line="B")


def program_mark(cv, x0, y0, s):
    """The program's own mark: a folder in front of a window, in a blue tile."""
    cv.rect(x0, y0, x0 + s - 1, y0 + s - 1, fill="b", line="B")
    cv.hline(x0 + 1, x0 + s - 2, y0 + 1, "s")
    cv.vline(x0 + 1, y0 + 1, y0 + s - 2, "s")
    k = s / 24.0

    def P(a, b):
        return (x0 + a * k, y0 + b * k)
    cv.polygon([P(4, 4), P(19, 4), P(19, 15), P(4, 15)], fill="w", line="#")
    cv.polygon([P(5, 5), P(18.5, 5), P(18.5, 6.5), P(5, 6.5)], fill="B")
    cv.polygon([P(2, 9), P(7, 9), P(9, 11), P(16, 11), P(16, 21), P(2, 21)], fill="Y", line="#")
    cv.polygon([P(2, 13), P(16, 13), P(16, 21), P(2, 21)], fill="y", line="#")
    # the arrow of travel between directories
    cv.polygon([P(12, 16), P(17, 16), P(17, 13.5), P(22, 18), P(17, 22.5), P(17, 20), P(12, 20)], fill="Z", line="#")


def d_tool_vantor(cv):
    program_mark(cv, 0, 0, 24)


def d_tree_dir(cv):
    folder16(cv)


def d_tree_odir(cv):
    folder_open16(cv)


def d_win32(cv):
    window_frame(cv, 1, 2, 29, 28)
    cv.rect(2, 6, 28, 8, fill="l")
    for x in (3, 8, 13):
        cv.hline(x, x + 3, 7, "d")
    text_lines(cv, 4, 25, 11, 26, "g", 3, (0, 4, 2, 6, 1))


def round_button(cv, s, fill, dark, light, glyph):
    c = (s - 1) / 2.0
    r = s / 2.0 - 1.5
    cv.circle(c, c, r, fill=fill, line="#")
    for y in range(s):
        for x in range(s):
            if cv.get(x, y) == fill:
                d = (x - c) + (y - c)
                if d > r * 0.7:
                    cv.set(x, y, dark)
                elif d < -r * 0.9:
                    cv.set(x, y, light)
    glyph(cv, c)


def x_glyph(cv, c, k=4, ink="w"):
    for i in range(-k, k + 1):
        for w in (0, 1):
            cv.set(int(c + i + 0.5) - w, int(c + i + 0.5), ink)
            cv.set(int(c + i + 0.5) - w, int(c - i + 0.5), ink)
            cv.set(int(c + i + 0.5), int(c + i + 0.5), ink)


def d_abort(cv):
    round_button(cv, 24, "r", "R", "q", lambda cv, c: x_glyph(cv, c, 4))


def d_run(cv):
    def glyph(cv, c):
        cv.polygon([(c - 3, c - 6), (c + 6, c + 0.5), (c - 3, c + 7)], fill="w", line=None)
    round_button(cv, 24, "G", "h", "j", glyph)


def d_stop(cv):
    pts = [(7, 1), (16, 1), (22, 7), (22, 16), (16, 22), (7, 22), (1, 16), (1, 7)]
    cv.polygon(pts, fill="r", line="#")
    cv.line(7, 2, 16, 2, "q")
    cv.line(2, 7, 7, 2, "q")
    cv.rect(5, 10, 18, 13, fill="w", line=None)


def d_add(cv):
    cv.art(3, 3, [
        "......####......",
        "......#jj#......",
        "......#GG#......",
        "......#GG#......",
        "......#GG#......",
        "......#GG#......",
        "#######GG#######",
        "#jjjjjjGGjjjjjj#",
        "#GGGGGGGGGGGGGGh",
        "#######GG######h",
        "......#GG#......",
        "......#GG#......",
        "......#GG#......",
        "......#GG#......",
        "......#hh#......",
        "......####......",
    ])


def d_mod(cv):
    small_sheet(cv, 2, 1, 17, 22)
    pencil(cv, 22, 5, 11)


def d_dele(cv):
    # delete an entry: a red cross
    for i in range(16):
        for w in range(-1, 2):
            cv.set(4 + i + w, 4 + i, "r")
            cv.set(19 - i + w, 4 + i, "r")
    cv.outline_shape("#")


def d_cpy(cv):
    two_sheets(cv)


def d_paste(cv):
    # a clipboard with a sheet on it
    cv.rect(2, 3, 17, 22, fill="n", line="#")
    cv.vline(3, 4, 21, "u")
    cv.rect(6, 1, 13, 5, fill="g", line="#")
    cv.hline(7, 12, 2, "l")
    small_sheet(cv, 9, 8, 21, 22)


def d_undo(cv):
    # an arc from the right side over the top, ending in a head on the left
    for y in range(24):
        for x in range(24):
            dx, dy = x + 0.5 - 12, y + 0.5 - 14
            a = math.atan2(dy, dx)
            on_ring = 4.5 <= math.hypot(dx, dy) <= 8.5
            lower_left = x < 12 and y > 13
            if on_ring and a <= 2.2 and not (-math.pi < a < -math.pi * 0.99) and not lower_left:
                cv.set(x, y, "b")
    cv.polygon([(1, 14), (10, 14), (5.5, 21)], fill="b")
    cv.outline_shape("#")


def magnifier(cv, cx, cy, r):
    cv.thick_line(int(cx + r * 0.7), int(cy + r * 0.7), int(cx + r * 0.7) + 6, int(cy + r * 0.7) + 6, "N", 3)
    cv.circle(cx, cy, r, fill="c", line="#")
    cv.circle(cx, cy, r - 1, line="g")
    cv.circle(cx, cy, r, line="#")
    cv.set(int(cx - r / 2), int(cy - r / 2), "w")
    cv.set(int(cx - r / 2) + 1, int(cy - r / 2), "w")
    cv.set(int(cx - r / 2), int(cy - r / 2) + 1, "w")


def d_find(cv):
    folder24(cv, 1, 1, 16, 14)
    magnifier(cv, 12.5, 12.5, 6)


def d_grep(cv):
    small_sheet(cv, 1, 1, 15, 20, lines=False)
    text_lines(cv, 3, 13, 7, 18, "g", 2, (0, 2, 4, 0, 3, 1))
    magnifier(cv, 13.5, 12.5, 6)
    cv.hline(10, 16, 12, "r")


# -- the About logo -----------------------------------------------------------

def d_about(cv):
    w, h = cv.w, cv.h
    cv.rect(0, 0, w - 1, h - 1, fill="B", line="#")
    # a soft vertical shade, drawn as bands
    cv.hline(1, w - 2, 1, "b")
    # the program's mark and a few of its icons on a shelf
    program_mark(cv, 12, 12, 48)
    icons = [d_fldr, d_csource, d_image, d_package, d_term]
    x = 70
    for f in icons:
        ic = Canvas(32, 32)
        f(ic)
        cv.blit(ic, x, 20)
        x += 29
    cv.hline(70, w - 10, 54, "s")
    # the name, large, with a shadow
    name = "vantor"
    tw = text_width(name, FONT5, gap=1, scale=5)
    x0 = (w - tw) // 2
    text(cv, x0 + 3, 67, name, "K", FONT5, gap=1, scale=5)
    text(cv, x0, 64, name, "Z", FONT5, gap=1, scale=5)
    for y in range(64, 64 + 35):
        for x in range(x0, x0 + tw):
            if cv.get(x, y) == "Z" and y >= 64 + 35 - 8:
                cv.set(x, y, "O")
    text_centered(cv, w // 2, 112, "FILE MANAGER FOR X11 / MOTIF", "w", FONT5)
    text_centered(cv, w // 2, 126, "VERSION 1.0", "c", FONT5)


# ---------------------------------------------------------------------------
# The slot table: slot, image name, width, height, drawing.

def with_args(f, *a, **k):
    return lambda cv: f(cv, *a, **k)


def folder_with(emblem):
    return lambda cv: d_fldr(cv, emblem)


SLOTS = [
    (0, "file16_pixm", 16, 16, d_file16),
    (1, "file32_pixm", 32, 32, d_file32),
    (2, "file_archive32_pixm", 32, 32, d_archive),
    (3, "file_assembler32_pixm", 32, 32, d_assembler),
    (4, "file_bmp32_pixm", 32, 32, with_args(d_image_file, "BMP", "b")),
    (5, "file_cheader32_pixm", 32, 32, d_cheader),
    (6, "file_clock32_pixm", 32, 32, d_clock),
    (7, "file_compr32_pixm", 32, 32, d_compr),
    (8, "file_core32_pixm", 32, 32, d_core),
    (9, "file_csource32_pixm", 32, 32, d_csource),
    (10, "file_devblk16_pixm", 16, 16, with_args(d_dev_block, True)),
    (11, "file_devblk32_pixm", 32, 32, d_dev_block),
    (12, "file_devchr16_pixm", 16, 16, with_args(d_dev_char, True)),
    (13, "file_devchr32_pixm", 32, 32, d_dev_char),
    (14, "file_disk35zoll32_pixm", 32, 32, d_disk35),
    (15, "file_disk525zoll32_pixm", 32, 32, d_disk525),
    (16, "file_Disk_A32_pixm", 32, 32, d_disk_a),
    (17, "file_doc1_32_pixm", 32, 32, d_doc1),
    (18, "file_doc2_32_pixm", 32, 32, d_doc2),
    (19, "file_doc3_32_pixm", 32, 32, d_doc3),
    (20, "file_dos32_pixm", 32, 32, d_dos),
    (21, "file_dosBAT32_pixm", 32, 32, with_args(d_dos_file, "BAT", "G")),
    (22, "file_dosCOM32_pixm", 32, 32, with_args(d_dos_file, "COM", "O")),
    (23, "file_dosEXE32_pixm", 32, 32, with_args(d_dos_file, "EXE", "r")),
    (24, "file_exec16_pixm", 16, 16, with_args(d_exec, True)),
    (25, "file_exec32_pixm", 32, 32, d_exec),
    (26, "file_fax32_pixm", 32, 32, d_fax),
    (27, "file_font32_pixm", 32, 32, d_font),
    (28, "file_gif32_pixm", 32, 32, with_args(d_image_file, "GIF", "p")),
    (29, "file_group32_pixm", 32, 32, d_group),
    (30, "file_iff32_pixm", 32, 32, with_args(d_image_file, "IFF", "O")),
    (31, "file_image32_pixm", 32, 32, d_image),
    (32, "file_info32_pixm", 32, 32, d_info),
    (33, "file_iris32_pixm", 32, 32, with_args(d_image_file, "IRIS", "t")),
    (34, "file_jpeg32_pixm", 32, 32, with_args(d_image_file, "JPG", "r")),
    (35, "file_link16_pixm", 16, 16, with_args(d_link, True)),
    (36, "file_link32_pixm", 32, 32, d_link),
    (37, "file_mail32_pixm", 32, 32, d_mail),
    (38, "file_makefile32_pixm", 32, 32, d_makefile),
    (39, "file_mouse32_pixm", 32, 32, d_mouse),
    (40, "file_obj32_pixm", 32, 32, d_obj),
    (41, "file_package32_pixm", 32, 32, d_package),
    (42, "file_pbm32_pixm", 32, 32, with_args(d_image_file, "PBM", "d", "mono")),
    (43, "file_pcx32_pixm", 32, 32, with_args(d_image_file, "PCX", "h")),
    (44, "file_pipe16_pixm", 16, 16, with_args(d_pipe, True)),
    (45, "file_pipe32_pixm", 32, 32, d_pipe),
    (46, "file_pm32_pixm", 32, 32, with_args(d_image_file, "PM", "B")),
    (47, "file_ps32_pixm", 32, 32, d_ps),
    (48, "file_ress32_pixm", 32, 32, d_ress),
    (49, "file_rle32_pixm", 32, 32, with_args(d_image_file, "RLE", "n")),
    (50, "file_sched32_pixm", 32, 32, d_sched),
    (51, "file_sem16_pixm", 16, 16, with_args(d_sem, True)),
    (52, "file_sem32_pixm", 32, 32, d_sem),
    (53, "file_sharedobj32_pixm", 32, 32, d_sharedobj),
    (54, "file_shmem16_pixm", 16, 16, with_args(d_shmem, True)),
    (55, "file_shmem32_pixm", 32, 32, d_shmem),
    (56, "file_sound32_pixm", 32, 32, d_sound),
    (57, "file_tape32_pixm", 32, 32, d_tape),
    (58, "file_term32_pixm", 32, 32, d_term),
    (59, "file_tiff32_pixm", 32, 32, with_args(d_image_file, "TIF", "P")),
    (60, "file_unknown16_pixm", 16, 16, with_args(d_unknown, True)),
    (61, "file_unknown32_pixm", 32, 32, d_unknown),
    (62, "file_win32_pixm", 32, 32, d_win),
    (63, "file_xbm32_pixm", 32, 32, with_args(d_image_file, "XBM", "K", "mono")),
    (64, "file_xpm32_pixm", 32, 32, with_args(d_image_file, "XPM", "G", "palette")),
    (65, "file_xwd32_pixm", 32, 32, with_args(d_image_file, "XWD", "v", "window")),
    (66, "fldr16_pixm", 16, 16, d_tree_dir),
    (67, "fldr32_pixm", 32, 32, d_fldr),
    (68, "fldr_admin32_pixm", 32, 32, folder_with(emblem_key)),
    (69, "fldr_appl32_pixm", 32, 32, folder_with(emblem_window)),
    (70, "fldr_cdrom32_pixm", 32, 32, folder_with(emblem_cd)),
    (71, "fldr_dev32_pixm", 32, 32, folder_with(emblem_plug)),
    (72, "fldr_email32_pixm", 32, 32, folder_with(emblem_mail)),
    (73, "fldr_font32_pixm", 32, 32, folder_with(emblem_font)),
    (74, "fldr_games32_pixm", 32, 32, folder_with(emblem_die)),
    (75, "fldr_map32_pixm", 32, 32, d_fldr_map),
    (76, "fldr_nfs32_pixm", 32, 32, folder_with(emblem_net)),
    (77, "fldr_nfsLocal32_pixm", 32, 32, folder_with(lambda cv: emblem_net(cv, "home"))),
    (78, "fldr_nfsMounted32_pixm", 32, 32, folder_with(lambda cv: emblem_net(cv, "mount"))),
    (79, "fldr_open32_pixm", 32, 32, folder_open32),
    (80, "fldr_proc_off32_pixm", 32, 32, folder_with(lambda cv: emblem_gear(cv, False))),
    (81, "fldr_proc_on32_pixm", 32, 32, folder_with(lambda cv: emblem_gear(cv, True))),
    (82, "fldr_start32_pixm", 32, 32, folder_with(emblem_start)),
    (83, "fldr_uucp32_pixm", 32, 32, folder_with(emblem_phone)),
    (84, "fldr_wb32_pixm", 32, 32, d_wastebasket),
    (85, "host16_pixm", 16, 16, d_host16),
    (86, "keybd32_pixm", 32, 32, d_keyboard),
    (87, "about_logo_pixm", 220, 147, d_about),
    (88, "mirren_pixm", 24, 24, d_help_book),
    (89, "quit24_pixm", 24, 24, with_args(exit_door, 24)),
    (90, "quit32_pixm", 32, 32, with_args(exit_door, 32)),
    (91, "tool_copy24_pixm", 24, 24, d_tool_copy),
    (92, "tool_del24_pixm", 24, 24, d_tool_del),
    (93, "tool_details24_pixm", 24, 24, d_tool_details),
    (94, "tool_draw24_pixm", 32, 32, d_tool_draw),
    (95, "tool_edit24_pixm", 24, 24, d_tool_edit),
    (96, "tool_execbg24_pixm", 24, 24, d_exec_bg),
    (97, "tool_execwin24_pixm", 24, 24, d_exec_win),
    (98, "tool_fix24_pixm", 24, 24, with_args(d_tool_layout, "fixed")),
    (99, "tool_horiz24_pixm", 24, 24, with_args(d_tool_layout, "horizontal")),
    (100, "tool_large24_pixm", 24, 24, d_tool_large),
    (101, "tool_link24_pixm", 24, 24, d_tool_link),
    (102, "tool_mkdir24_pixm", 24, 24, d_tool_mkdir),
    (103, "tool_move24_pixm", 24, 24, d_tool_move),
    (104, "tool_new24_pixm", 24, 24, d_tool_new),
    (105, "tool_open24_pixm", 24, 24, d_tool_open),
    (106, "tool_parent24_pixm", 24, 24, d_tool_parent),
    (107, "tool_print24_pixm", 24, 24, d_tool_print),
    (108, "tool_prop24_pixm", 24, 24, d_tool_prop),
    (109, "tool_save24_pixm", 24, 24, d_tool_save),
    (110, "tool_saveas24_pixm", 24, 24, d_tool_saveas),
    (111, "tool_small24_pixm", 24, 24, d_tool_small),
    (112, "tool_sortdf24_pixm", 24, 24, d_tool_sortdf),
    (113, "tool_sortn24_pixm", 24, 24, d_tool_sortn),
    (114, "tool_vert24_pixm", 24, 24, with_args(d_tool_layout, "vertical")),
    (115, "tool_vantor24_pixm", 24, 24, d_tool_vantor),
    (116, "tree_dir16_pixm", 16, 16, d_tree_dir),
    (117, "tree_odir16_pixm", 16, 16, d_tree_odir),
    (118, "win32_pixm", 32, 32, d_win32),
    (119, "tool_abort48_pixm", 24, 24, d_abort),
    (120, "tool_run48_pixm", 24, 24, d_run),
    (121, "tool_abortd48_pixm", 32, 32, "gray:119"),
    (122, "tool_stop48_pixm", 24, 24, d_stop),
    (123, "tool_add24_pixm", 24, 24, d_add),
    (124, "tool_addd24_pixm", 24, 24, "gray:123"),
    (125, "tool_mod24_pixm", 24, 24, d_mod),
    (126, "tool_modd24_pixm", 24, 24, "gray:125"),
    (127, "tool_dele24_pixm", 24, 24, d_dele),
    (128, "tool_deled24_pixm", 24, 24, "gray:127"),
    (129, "tool_cpy24_pixm", 24, 24, d_cpy),
    (130, "tool_cpyd24_pixm", 24, 24, "gray:129"),
    (131, "tool_paste24_pixm", 24, 24, d_paste),
    (132, "tool_pasted24_pixm", 24, 24, "gray:131"),
    (133, "tool_undo24_pixm", 24, 24, d_undo),
    (134, "tool_undod24_pixm", 24, 24, "gray:133"),
    (135, "tool_find24_pixm", 24, 24, d_find),
    (136, "tool_grep24_pixm", 24, 24, d_grep),
]

# Which generated source file holds which slots.
GROUPS = [
    ("files.cpp", "file-type pictures", range(0, 66)),
    ("folders.cpp", "folder and place pictures", range(66, 87)),
    ("logo.cpp", "the About logo", range(87, 88)),
    ("tools.cpp", "button and window pictures", range(88, 137)),
]


def draw_all():
    canvases = {}
    for slot, name, w, h, f in SLOTS:
        if isinstance(f, str):
            continue
        cv = Canvas(w, h)
        f(cv)
        canvases[slot] = cv
    for slot, name, w, h, f in SLOTS:
        if isinstance(f, str):
            canvases[slot] = grayed(canvases[int(f.split(":")[1])], w, h)
    return canvases


# ---------------------------------------------------------------------------
# Drag cursors: 32 x 32 X bitmaps, black shape inside a white outline.

def cursor_sheet(cv, x0, y0, x1, y1, ear=5):
    """A plain dog-eared sheet, white inside a black line (no grey shades)."""
    pts = [(x0, y0), (x1 - ear, y0), (x1, y0 + ear), (x1, y1), (x0, y1)]
    cv.polygon([(x0, y0), (x1 - ear + 0.5, y0), (x1 + 1, y0 + ear + 0.5), (x1 + 1, y1 + 1), (x0, y1 + 1)], fill="w")
    cv.polygon(pts, line="#")
    cv.hline(x1 - ear, x1, y0 + ear, "#")
    cv.vline(x1 - ear, y0, y0 + ear, "#")


def cursor_stack(cv, front_emblem=None):
    """Three sheets fanned to the upper right; the hot spot lies on the front one."""
    cursor_sheet(cv, 13, 1, 29, 22)
    cursor_sheet(cv, 10, 4, 26, 25)
    cursor_sheet(cv, 7, 7, 23, 28)
    if front_emblem:
        front_emblem(cv)




def cursor_image(kind):
    cv = Canvas(32, 32)
    if kind == "copy":
        # a second sheet laid over the front one, dog ear and all
        cursor_stack(cv)
        cursor_sheet(cv, 12, 13, 27, 30, 5)
        for y in (20, 23, 26):
            cv.hline(15, 23, y, "#")
        hot = (12, 12)
    elif kind == "move":
        # one sheet, and the dotted outline of where it was
        for x in range(14, 30, 2):
            cv.set(x, 2, "#")
            cv.set(x, 22, "#")
        for y in range(2, 23, 2):
            cv.set(14, y, "#")
            cv.set(29, y, "#")
        cursor_sheet(cv, 6, 8, 22, 29)
        for y in (17, 20, 23):
            cv.hline(9, 18, y, "#")
        hot = (13, 13)
    elif kind == "prop":
        def emb(cv):
            cv.art(10, 13, [
                "...##.......",
                "..#ww#......",
                "..#ww#......",
                "..#ww####...",
                "..#ww#ww###.",
                "..#ww#ww#w##",
                "###ww#ww#w#w#",
                "#wwwwwwwwwwww#"[:13],
                "#wwwwwwwwwww#",
                ".#wwwwwwwwww#",
                "..#wwwwwwww#.",
                "...########..",
            ])
        cursor_stack(cv, emb)
        hot = (12, 12)
    elif kind == "rong":
        def emb(cv):
            cv.circle(14.5, 19.5, 6, fill="w")
            cv.circle(14.5, 19.5, 6, line="#")
            cv.circle(14.5, 19.5, 5, line="#")
            cv.line(11, 16, 18, 23, "#")
            cv.line(12, 16, 19, 23, "#")
            cv.line(11, 17, 18, 24, "#")
        cursor_stack(cv, emb)
        hot = (13, 12)
    elif kind == "del":
        def emb(cv):
            cv.rect(10, 14, 19, 15, fill="#")
            cv.rect(13, 13, 16, 13, fill="#")
            cv.polygon([(11, 16), (18, 16), (17, 25), (12, 25)], fill="w", line="#")
            cv.vline(13, 17, 24, "#")
            cv.vline(15, 17, 24, "#")
        cursor_stack(cv, emb)
        hot = (12, 12)
    elif kind == "edit":
        def emb(cv):
            text(cv, 8, 17, "EDIT", "#")
            cv.hline(8, 22, 23, "#")
        cursor_stack(cv, emb)
        hot = (12, 12)
    return cv, hot


CURSORS = [  # kind name, bits name, mask name
    ("copy", "cur_ccopy_bits", "cur_ccopym_bits"),
    ("move", "cur_move_bits", "cur_movem_bits"),
    ("prop", "cur_prop_bits", "cur_propm_bits"),
    ("rong", "cur_rong_bits", "cur_rongm_bits"),
    ("del", "cur_del_bits", "cur_delm_bits"),
    ("edit", "cur_edit_bits", "cur_editm_bits"),
]


def cursor_bits(cv):
    """Shape: black pixels. Mask: every drawn pixel grown by one (the white rim)."""
    drawn = {(x, y) for y in range(32) for x in range(32) if cv.px[y][x] != BG}
    dark = {(x, y) for (x, y) in drawn if luminance(cv.px[y][x]) < 0.5}
    mask = set(drawn)
    for (x, y) in drawn:
        for a in (-1, 0, 1):
            for b in (-1, 0, 1):
                if 0 <= x + a < 32 and 0 <= y + b < 32:
                    mask.add((x + a, y + b))

    def pack(points):
        out = []
        for y in range(32):
            for byte in range(4):
                v = 0
                for bit in range(8):
                    if (byte * 8 + bit, y) in points:
                        v |= 1 << bit
                out.append(v)
        return out
    return pack(dark), pack(mask)


# ---------------------------------------------------------------------------
# Output

HEADER_NOTE = "// Generated by tools/make-pictures.py; edit the drawings there, not here.\n"


def xpm_lines(cv, name):
    used = []
    for row in cv.px:
        for c in row:
            if c not in used:
                used.append(c)
    # the background always comes first, even where it is not used
    keys = [BG] + [k for k in PALETTE if k != BG and k in used]
    lines = ['"%d %d %d 1"' % (cv.w, cv.h, len(keys))]
    for k in keys:
        lines.append('"%s c %s"' % (k, PALETTE[k]))
    for row in cv.px:
        lines.append('"%s"' % "".join(row).replace("\\", "\\\\").replace('"', '\\"'))
    return lines


def write_if_changed(path, content, check, stale):
    old = None
    if os.path.exists(path):
        with open(path) as f:
            old = f.read()
    if old == content:
        return
    if check:
        stale.append(path)
        return
    with open(path, "w") as f:
        f.write(content)
    print("wrote", os.path.relpath(path, ROOT))


def generate(check):
    for k in PALETTE:
        if k != BG:
            assert PALETTE[k] != PALETTE[BG], k
    assert [s[0] for s in SLOTS] == list(range(137))
    canvases = draw_all()
    stale = []
    for fname, what, slots in GROUPS:
        out = [HEADER_NOTE, "// XPM data of %s.\n" % what, '#include "filewin/pictures/pictures.h"\n\n',
               "namespace vantor {\n"]
        for s in slots:
            name = SLOTS[s][1]
            cv = canvases[s]
            assert (cv.w, cv.h) == (SLOTS[s][2], SLOTS[s][3])
            out.append("\n// slot %d\nconst char* const %s[] = {\n" % (s, name))
            out.append(",\n".join("    " + l for l in xpm_lines(cv, name)))
            out.append("};\n")
        out.append("\n}  // namespace vantor\n")
        write_if_changed(os.path.join(OUT_DIR, fname), "".join(out), check, stale)

    hdr = [HEADER_NOTE, "// The built-in pictures (XPM data, one character per pixel, background\n",
           "// colour first) and the bitmaps of the drawn drag cursors.\n",
           "#pragma once\n\nnamespace vantor {\n\n",
           "constexpr int kPictureCount = %d;\n" % len(SLOTS),
           "constexpr int kAboutLogoSlot = 87;\n\n",
           "struct PictureData {\n    const char* name;\n    const char* const* xpm;\n"
           "    int width;\n    int height;\n};\n\n",
           "// Indexed by slot number.\n",
           "extern const PictureData kPictures[kPictureCount];\n\n"]
    for slot, name, w, h, f in SLOTS:
        hdr.append("extern const char* const %s[];\n" % name)
    hdr.append("\n// Drag cursors: 32 x 32 X bitmaps, rows of 4 bytes, least significant bit leftmost.\n")
    hdr.append("constexpr int kCursorSize = 32;\n")
    for kind, bits, mask in CURSORS:
        hdr.append("extern const unsigned char %s[128];\n" % bits)
        hdr.append("extern const unsigned char %s[128];\n" % mask)
    hdr.append("\n}  // namespace vantor\n")
    write_if_changed(os.path.join(OUT_DIR, "pictures.h"), "".join(hdr), check, stale)

    tbl = [HEADER_NOTE, '#include "filewin/pictures/pictures.h"\n\nnamespace vantor {\n\n',
           "const PictureData kPictures[kPictureCount] = {\n"]
    for slot, name, w, h, f in SLOTS:
        tbl.append('    {"%s", %s, %d, %d},\n' % (name, name, w, h))
    tbl.append("};\n\n}  // namespace vantor\n")
    write_if_changed(os.path.join(OUT_DIR, "table.cpp"), "".join(tbl), check, stale)

    cur = [HEADER_NOTE, "// Shape and mask bitmaps of the drawn drag cursors.\n",
           '#include "filewin/pictures/pictures.h"\n\nnamespace vantor {\n']
    for kind, bits, mask in CURSORS:
        cv, hot = cursor_image(kind)
        sb, mb = cursor_bits(cv)
        for nm, data in ((bits, sb), (mask, mb)):
            cur.append("\nconst unsigned char %s[128] = {\n" % nm)
            for i in range(0, 128, 12):
                cur.append("    " + ", ".join("0x%02x" % v for v in data[i:i + 12]) + ",\n")
            cur.append("};\n")
    cur.append("\n}  // namespace vantor\n")
    write_if_changed(os.path.join(OUT_DIR, "cursor_bits.cpp"), "".join(cur), check, stale)
    return canvases, stale


# ---------------------------------------------------------------------------
# Preview: a contact sheet PNG, for looking at the drawings while editing them.

def write_png(path, rows):
    h = len(rows)
    w = len(rows[0]) // 3
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(t, d):
        c = struct.pack(">I", len(d)) + t + d
        return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def preview(canvases, path, zoom=4):
    cells = []
    for slot in range(137):
        cells.append(("%d" % slot, canvases[slot]))
    for kind, bits, mask in CURSORS:
        cv, hot = cursor_image(kind)
        sb, mb = cursor_bits(cv)
        shown = Canvas(32, 32)
        for y in range(32):
            for x in range(32):
                bit = 1 << (x % 8)
                if mb[y * 4 + x // 8] & bit:
                    shown.set(x, y, "K" if sb[y * 4 + x // 8] & bit else "w")
        shown.set(hot[0], hot[1], "r")
        cells.append((kind.upper()[:4], shown))
    cols = 12
    cw, chh = 34 * zoom, 34 * zoom + 8
    # the logo gets its own row
    logo = canvases[87]
    rows_n = (len(cells) + cols - 1) // cols
    W = cols * cw
    H = rows_n * chh + logo.h * 2 + 10
    img = [[(0xB0, 0xB0, 0xB0)] * W for _ in range(H)]
    bg = rgb(BG)

    def put(cv, ox, oy, z):
        for y in range(cv.h):
            for x in range(cv.w):
                col = rgb(cv.px[y][x]) if cv.px[y][x] != BG else bg
                for a in range(z):
                    for b in range(z):
                        if 0 <= oy + y * z + b < H and 0 <= ox + x * z + a < W:
                            img[oy + y * z + b][ox + x * z + a] = col
    for i, (label, cv) in enumerate(c for c in cells if c[1] is not logo):
        r, c = divmod(i, cols)
        ox, oy = c * cw, r * chh
        put(cv, ox + (cw - cv.w * zoom) // 2, oy + 2 + (32 * zoom - cv.h * zoom) // 2, zoom)
        lab = Canvas(40, 6)
        text(lab, 0, 0, label, "#")
        for y in range(6):
            for x in range(40):
                if lab.px[y][x] == "#":
                    img[oy + 32 * zoom + 3 + y][ox + 4 + x] = (0, 0, 0)
    put(logo, (W - logo.w * 2) // 2, rows_n * chh + 5, 2)
    write_png(path, [[v for px in row for v in px] for row in img])


def main():
    check = "--check" in sys.argv
    canvases, stale = generate(check)
    if "--preview" in sys.argv:
        preview(canvases, sys.argv[sys.argv.index("--preview") + 1])
    if stale:
        for p in stale:
            print("out of date:", os.path.relpath(p, ROOT), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
