#!/usr/bin/env python3
"""Draws Ortelan's artwork: the window icon (an open parish register) and
the logo for the picture box of the main window.

Everything is drawn here in code; the script needs Pillow and the Liberation
fonts (Debian: python3-pil, fonts-liberation). Run it from any directory:

    python3 make_art.py

It rewrites, next to itself:
    ortelan_icon.xpm, ortelan_icon.png, ortelan_icon@2x.png, ortelan_icon.svg,
    ortelan_logo.png, ortelan_logo@2x.png

The output depends only on this file, Pillow and the font files, so running it
twice gives the same bytes.
"""

import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # pragma: no cover - only hit on a machine without Pillow
    sys.exit("make_art.py needs Pillow (Debian package: python3-pil)")

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# Window icon: 32 x 32 pixel art, one character per pixel.
# ---------------------------------------------------------------------------

# key -> (name, RGB) ; the blank key is the transparent pixel.
ICON_PALETTE = {
    " ": ("None", None),
    "K": ("outline", (58, 28, 16)),
    "B": ("cover", (122, 59, 30)),
    "W": ("page", (255, 254, 246)),
    "P": ("page shade", (240, 228, 198)),
    "S": ("gutter", (214, 195, 148)),
    "L": ("ink", (44, 70, 144)),
    "R": ("red", (196, 32, 44)),
    "r": ("red shade", (134, 16, 24)),
}

# An open register: a red cross and three lines of entries on the left page,
# six lines on the right, the gutter in the middle, the page block and the
# brown binding below, and a red ribbon hanging out of the spine.
ICON_ROWS = [
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "     KKKKKKKK      KKKKKKKK     ",
    "   KKWWWWWWWWKK  KKWWWWWWWWKK   ",
    "  KWWWWWRRWWWWPKKPWWWWWWWWWWWK  ",
    " KWWWWWWRRWWWWPSSPWWWWWWWWWWWWK ",
    " KWWWWRRRRRRWWPSSPWLLLLLLLLLLWK ",
    " KWWWWRRRRRRWWPSSPWWWWWWWWWWWWK ",
    " KWWWWWWRRWWWWPSSPWLLLLLLLLLWWK ",
    " KWWWWWWRRWWWWPSSPWWWWWWWWWWWWK ",
    " KWWWWWWRRWWWWPSSPWLLLLLLLLLLWK ",
    " KWWWWWWWWWWWWPSSPWWWWWWWWWWWWK ",
    " KWLLLLLLLLLLWPSSPWLLLLLLLWWWWK ",
    " KWWWWWWWWWWWWPSSPWWWWWWWWWWWWK ",
    " KWLLLLLLLLLWWPSSPWLLLLLLLLLLWK ",
    " KWWWWWWWWWWWWPSSPWWWWWWWWWWWWK ",
    " KWLLLLLLLLLLWPSSPWLLLLLLLLWWWK ",
    " KWWWWWWWWWWWWPSSPWWWWWWWWWWWWK ",
    " KWWWKKKKKKKKWPSSPWKKKKKKKKWWWK ",
    " KWKKPPPPPPPPKKSSKKPPPPPPPPKKWK ",
    " KKPPKKKKKKKKPPKKPPKKKKKKKKPPKK ",
    " KPKKBBBBBBBBKKPRRrKBBBBBBBKKPK ",
    " KKBBKKKKKKKKBBKRRrKKKKKKKKBBKK ",
    " KBKK        KKKRRrKK      KKBK ",
    " KK            KRRrK         KK ",
    "               KRRrK            ",
    "               KRKrK            ",
    "               KK KK            ",
    "                                ",
]

ICON_SIZE = 32


def check_icon():
    assert len(ICON_ROWS) == ICON_SIZE, "icon must have 32 rows"
    for y, row in enumerate(ICON_ROWS):
        assert len(row) == ICON_SIZE, "icon row %d is %d wide" % (y, len(row))
        for ch in row:
            assert ch in ICON_PALETTE, "unknown icon colour %r" % ch
    assert len(ICON_PALETTE) <= 16


def icon_image(scale):
    """The icon as a palette image, each pixel drawn as a scale x scale block.

    Palette entry 0 is the transparent one, so the PNG keeps the icon's
    palette of at most 16 colours."""
    keys = list(ICON_PALETTE)
    palette = []
    for k in keys:
        rgb = ICON_PALETTE[k][1]
        palette.extend(rgb if rgb is not None else (255, 255, 255))
    size = ICON_SIZE * scale
    img = Image.new("P", (size, size), keys.index(" "))
    img.putpalette(palette)
    draw = ImageDraw.Draw(img)
    for y, row in enumerate(ICON_ROWS):
        for x, ch in enumerate(row):
            if ICON_PALETTE[ch][1] is None:
                continue
            draw.rectangle(
                [x * scale, y * scale, (x + 1) * scale - 1, (y + 1) * scale - 1],
                fill=keys.index(ch),
            )
    img.info["transparency"] = keys.index(" ")
    return img


def hex_rgb(rgb):
    return "#%02X%02X%02X" % rgb


def write_xpm(path):
    keys = [k for k in ICON_PALETTE]
    lines = ["/* XPM */", "static const char *const ortelan_icon_xpm[] = {"]
    lines.append('/* columns rows colours chars-per-pixel */')
    lines.append('"%d %d %d 1",' % (ICON_SIZE, ICON_SIZE, len(keys)))
    for k in keys:
        name, rgb = ICON_PALETTE[k]
        colour = "None" if rgb is None else hex_rgb(rgb)
        lines.append('"%s c %s",' % (k, colour))
    lines.append("/* pixels */")
    for i, row in enumerate(ICON_ROWS):
        end = "," if i < len(ICON_ROWS) - 1 else ""
        lines.append('"%s"%s' % (row, end))
    lines.append("};")
    write_text(path, "\n".join(lines) + "\n")


def write_svg(path):
    """The same pixels as vectors: one path per colour, one square-cornered
    strip per horizontal run of pixels."""
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
        'width="32" height="32" viewBox="0 0 32 32" shape-rendering="crispEdges">',
        "<title>Ortelan</title>",
    ]
    for key, (name, rgb) in ICON_PALETTE.items():
        if rgb is None:
            continue
        runs = []
        for y, row in enumerate(ICON_ROWS):
            x = 0
            while x < ICON_SIZE:
                if row[x] != key:
                    x += 1
                    continue
                start = x
                while x < ICON_SIZE and row[x] == key:
                    x += 1
                runs.append("M%d %dh%dv1h-%dz" % (start, y, x - start, x - start))
        if runs:
            out.append("<!-- %s -->" % name)
            out.append('<path fill="%s" d="%s"/>' % (hex_rgb(rgb), "".join(runs)))
    out.append("</svg>")
    write_text(path, "\n".join(out) + "\n")


# ---------------------------------------------------------------------------
# Logo: 145 x 92 on white, a baroque village church with an onion dome
# beside the name. Shapes are given in 1x pixel units and drawn 8x
# oversampled, then reduced; 2-unit strokes sit on whole pixels so the
# straight lines stay sharp at 1x and 2x alike.
# ---------------------------------------------------------------------------

LOGO_W, LOGO_H = 145, 92
OVERSAMPLE = 8

WHITE = (255, 255, 255)
INK = (74, 36, 18)          # dark brown line work
ROOF = (158, 42, 34)        # dark red roofs and dome
WALL = (252, 238, 196)      # pale ochre walls
GLASS = (35, 64, 122)       # dark blue windows and door
NAME = (30, 58, 120)        # dark blue lettering
SUB = (122, 59, 30)         # brown small lettering

FONT_DIRS = [
    "/usr/share/fonts/truetype/liberation",
    "/usr/share/fonts/truetype/liberation2",
]


def find_font(filename):
    for d in FONT_DIRS:
        p = os.path.join(d, filename)
        if os.path.exists(p):
            return p
    sys.exit("font %s not found (Debian package: fonts-liberation)" % filename)


def catmull_rom(points, steps=12):
    """Smooth open curve through the given points."""
    out = []
    pts = [points[0]] + list(points) + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(
                0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t
                       + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                       + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                for j in range(2)))
    out.append(points[-1])
    return out


class Pen:
    """Draws in logo units onto an oversampled canvas."""

    def __init__(self, scale):
        self.k = scale * OVERSAMPLE
        self.img = Image.new("RGB", (LOGO_W * self.k, LOGO_H * self.k), WHITE)
        self.d = ImageDraw.Draw(self.img)

    def _p(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def rect(self, x0, y0, x1, y1, fill):
        k = self.k
        self.d.rectangle([x0 * k, y0 * k, x1 * k - 1, y1 * k - 1], fill=fill)

    def box(self, x0, y0, x1, y1, fill, line=INK, w=2):
        """Filled rectangle with an outline of width w inside its bounds."""
        self.rect(x0, y0, x1, y1, line)
        self.rect(x0 + w, y0 + w, x1 - w, y1 - w, fill)

    def poly(self, pts, fill=None, line=INK, w=2):
        p = self._p(pts)
        if fill is not None:
            self.d.polygon(p, fill=fill)
        if line is not None:
            self.d.line(p + [p[0]], fill=line, width=int(w * self.k), joint="curve")
            for x, y in p:
                r = w * self.k / 2
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=line)

    def polyline(self, pts, line=INK, w=2):
        p = self._p(pts)
        self.d.line(p, fill=line, width=int(w * self.k), joint="curve")

    def circle(self, cx, cy, r, fill, line=None, w=0):
        k = self.k
        if line is not None:
            self.d.ellipse([(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k], fill=line)
            r -= w
        self.d.ellipse([(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k], fill=fill)

    def arch(self, x0, y0, x1, y1, fill):
        """Round-headed window or door: a half circle on a rectangle."""
        r = (x1 - x0) / 2.0
        self.circle(x0 + r, y0 + r, r, fill)
        self.rect(x0, y0 + r, x1, y1, fill)

    def finish(self):
        return self.img.reduce(OVERSAMPLE)


def onion(cx, base, top):
    """Outline of an onion dome standing on y=base with its tip at y=top."""
    h = base - top
    # (height fraction, half width) up the right side
    profile = [(0.0, 6.0), (0.12, 8.6), (0.3, 10.0), (0.45, 9.4), (0.6, 7.2),
               (0.74, 4.4), (0.86, 2.2), (0.95, 1.0), (1.0, 0.6)]
    right = catmull_rom([(cx + hw, base - f * h) for f, hw in profile])
    left = [(2 * cx - x, y) for x, y in reversed(right)]
    return right + left


def draw_church(pen):
    cx = 29                      # axis of the tower; all x are given from it
    ground = 84

    # nave behind the tower: gable roof, walls, two windows
    pen.poly([(cx - 22, 62), (cx, 45), (cx + 22, 62)], fill=ROOF)
    pen.box(cx - 19, 61, cx + 19, ground + 1, WALL)
    pen.arch(cx - 15, 67, cx - 11, 77, GLASS)
    pen.arch(cx + 11, 67, cx + 15, 77, GLASS)

    # tower
    pen.box(cx - 8, 37, cx + 8, ground + 1, WALL)
    pen.box(cx - 10, 34, cx + 10, 38, ROOF)        # cornice under the dome
    pen.arch(cx - 3, 42, cx + 3, 52, GLASS)        # belfry window
    pen.rect(cx - 3, 47, cx + 3, 48, WALL)         # its sill bar
    pen.circle(cx, 59, 2.5, GLASS)                 # round window
    pen.arch(cx - 5, 70, cx + 5, ground, GLASS)    # door

    # onion dome, ball and cross
    pen.poly(onion(cx, 34, 15), fill=ROOF)
    pen.polyline([(cx, 31), (cx, 19)], line=(196, 92, 76), w=1)  # highlight rib
    pen.circle(cx, 13.5, 2, INK)
    pen.rect(cx - 1, 5, cx + 1, 13, INK)           # cross stem
    pen.rect(cx - 4, 7, cx + 4, 9, INK)            # cross bar

    # ground line under the church
    pen.rect(cx - 23, ground, cx + 25, ground + 2, INK)


def logo_image(scale):
    pen = Pen(scale)
    draw_church(pen)
    img = pen.finish()

    draw = ImageDraw.Draw(img)
    bold = ImageFont.truetype(find_font("LiberationSans-Bold.ttf"), 22 * scale)
    regular = ImageFont.truetype(find_font("LiberationSans-Regular.ttf"), 11 * scale)
    x = 62
    draw.text((x * scale, 56 * scale), "Ortelan", font=bold, fill=NAME, anchor="ls")
    # thin rule between name and subtitle
    draw.rectangle([x * scale, 61 * scale, (x + 77) * scale - 1, 62 * scale - 1], fill=ROOF)
    draw.text((x * scale, 75 * scale), "Matriken-Suche", font=regular, fill=SUB, anchor="ls")
    return img


# ---------------------------------------------------------------------------

def write_text(path, text):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def save_png(img, name):
    extra = {}
    if img.mode == "P":
        extra["transparency"] = img.info["transparency"]
    img.save(os.path.join(HERE, name), format="PNG", optimize=True, **extra)


def main():
    check_icon()
    write_xpm(os.path.join(HERE, "ortelan_icon.xpm"))
    write_svg(os.path.join(HERE, "ortelan_icon.svg"))
    save_png(icon_image(1), "ortelan_icon.png")
    save_png(icon_image(2), "ortelan_icon@2x.png")

    logo1 = logo_image(1)
    logo2 = logo_image(2)
    assert logo1.size == (LOGO_W, LOGO_H)
    assert logo2.size == (2 * LOGO_W, 2 * LOGO_H)
    save_png(logo1, "ortelan_logo.png")
    save_png(logo2, "ortelan_logo@2x.png")

    # The program file's own icon on Windows and macOS: the same pixels,
    # enlarged without smoothing.
    large = icon_image(2).convert("RGBA").resize((256, 256), Image.NEAREST)
    large.save(os.path.join(HERE, "ortelan.ico"), sizes=[(16, 16), (32, 32), (48, 48), (64, 64), (256, 256)])
    icon_image(2).convert("RGBA").resize((512, 512), Image.NEAREST).save(os.path.join(HERE, "ortelan.icns"))


if __name__ == "__main__":
    main()
