"""Drawing vocabulary of the bitmap recipes (see docs/bitmap-recipes.md).

A recipe file calls `bitmap(id, name, (w, h), op, op, ...)` once per bitmap.
Ops are plain data built by the functions below; nothing is drawn until the
generator asks for it, so listing the bitmaps of a build needs no imaging
library at all (the configure step does that on machines without one).

Coordinates are bitmap pixels, x right and y down, floats allowed. Angles are
degrees clockwise from twelve o'clock, like a dial is read. Every op is drawn
at four times the size and scaled down, so edges inside a picture are smooth;
at the silhouette the coverage is cut at one half, because the host's
transparent colour is pure black and a half-covered pixel would otherwise
turn into a dark fringe over whatever lies below.
"""

import math

SUPERSAMPLE = 4

# Registered by bitmap() in the order the recipe files are read.
BITMAPS = []
_current_file = [None]


class Bitmap:
    def __init__(self, id, name, size, ops, palette, source):
        self.id = id
        self.name = name
        self.size = size
        self.ops = ops
        self.palette = palette
        self.source = source


def bitmap(id, name, size, *ops, palette=False):
    """One bitmap resource: its number, a file-name word, (width, height).

    palette=True writes an 8-bit palette file instead of 24-bit colour.
    An empty op list gives an all-black (fully transparent) picture.
    """
    if not isinstance(id, int) or id <= 0 or id > 0xFFFF:
        raise ValueError(f"bitmap id {id!r} must be a resource number 1..65535")
    w, h = size
    if w <= 0 or h <= 0:
        raise ValueError(f"bitmap {id}: size {size} must be positive")
    if not name.replace("_", "").isalnum():
        raise ValueError(f"bitmap {id}: name {name!r} must be letters, digits and _")
    BITMAPS.append(Bitmap(id, name, (int(w), int(h)), _flatten(ops), palette,
                          _current_file[0]))


def _flatten(ops):
    out = []
    for op in ops:
        if op is None:
            continue
        if isinstance(op, (list, tuple)) and not (op and isinstance(op[0], str)):
            out.extend(_flatten(op))
        else:
            out.append(op)
    return out


# ---- colours and fills -------------------------------------------------------

TRANSPARENT = (0, 0, 0, 0)


def rgb(r, g, b):
    return (int(r), int(g), int(b), 255)


def hexc(s):
    s = s.lstrip("#")
    return rgb(int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


def shade(colour, factor):
    """The colour made darker (factor < 1) or lighter (factor > 1)."""
    r, g, b, a = colour
    if factor <= 1:
        return (int(r * factor), int(g * factor), int(b * factor), a)
    f = factor - 1
    return (int(r + (255 - r) * f), int(g + (255 - g) * f), int(b + (255 - b) * f), a)


BLACKISH = rgb(12, 12, 12)  # a visible black: pure black is the transparent colour
WHITE = rgb(240, 240, 240)
PANEL_GREY = rgb(58, 60, 64)
METAL = rgb(170, 172, 176)
RED = rgb(200, 30, 30)
AMBER = rgb(230, 160, 30)
GREEN = rgb(40, 170, 60)


def linear(x0, y0, x1, y1, c0, c1):
    """A fill running from colour c0 at (x0, y0) to c1 at (x1, y1)."""
    return ("linear", x0, y0, x1, y1, c0, c1)


def radial(cx, cy, r, inner, outer):
    """A fill from `inner` at the centre to `outer` at radius r and beyond."""
    return ("radial", cx, cy, r, inner, outer)


# ---- shapes --------------------------------------------------------------------
# Each shape takes fill= (colour or gradient, or None), outline= (colour or
# None) and width= (outline width in pixels).


def rect(x, y, w, h, fill=None, outline=None, width=1, radius=0):
    return ("rect", x, y, w, h, fill, outline, width, radius)


def circle(cx, cy, r, fill=None, outline=None, width=1):
    return ("ellipse", cx - r, cy - r, 2 * r, 2 * r, fill, outline, width)


def ellipse(x, y, w, h, fill=None, outline=None, width=1):
    return ("ellipse", x, y, w, h, fill, outline, width)


def polygon(points, fill=None, outline=None, width=1):
    return ("polygon", [tuple(p) for p in points], fill, outline, width)


def line(points, colour, width=1):
    """A polyline with round joins and ends."""
    return ("line", [tuple(p) for p in points], colour, width)


def arc(cx, cy, r, start, end, colour, width=1):
    """Part of a circle from angle `start` to `end` (clockwise from twelve)."""
    return ("arc", cx, cy, r, start, end, colour, width)


def pie(cx, cy, r, start, end, fill):
    return ("pie", cx, cy, r, start, end, fill)


def text(x, y, string, size=10, colour=WHITE, font="sans", anchor="mm", fit=None):
    """Text whose anchor point is (x, y); size is the em height in pixels,
    made smaller if need be so the text is at most `fit` pixels wide.

    font: "sans", "sans-bold", "condensed", "condensed-bold", "mono",
    "mono-bold", "serif". anchor: two letters as in the imaging library,
    horizontal l/m/r then vertical t/m/b/s (s = baseline).
    """
    return ("text", x, y, str(string), size, colour, font, anchor, fit)


def group(*ops, rotate=0.0, about=(0, 0), offset=(0, 0), scale=1.0):
    """Ops drawn on a layer of their own, then scaled and rotated about
    `about` and moved by `offset`; for a key turned to a position or a wheel
    in its next phase."""
    return ("group", _flatten(ops), rotate, tuple(about), tuple(offset), scale)


def polar(cx, cy, r, angle):
    """The point at radius r and dial angle `angle` around (cx, cy)."""
    a = math.radians(angle)
    return (cx + r * math.sin(a), cy - r * math.cos(a))


def ticks(cx, cy, r_in, r_out, start, end, count, colour, width=1):
    """`count` radial marks evenly from angle start to end (both included)."""
    ops = []
    for i in range(count):
        a = start + (end - start) * (i / (count - 1) if count > 1 else 0)
        ops.append(line([polar(cx, cy, r_in, a), polar(cx, cy, r_out, a)], colour, width))
    return ops


def knob(cx, cy, r, colour, ridges=0, light=1.35, dark=0.55):
    """A round knob lit from the top left, optionally with ridges on its rim."""
    ops = [circle(cx, cy, r, fill=radial(cx - r * 0.35, cy - r * 0.35, r * 1.5,
                                          shade(colour, light), shade(colour, dark)),
                  outline=shade(colour, 0.4), width=max(1, r / 12))]
    for i in range(ridges):
        a = 360.0 * i / ridges
        ops.append(line([polar(cx, cy, r * 0.82, a), polar(cx, cy, r * 0.98, a)],
                        shade(colour, 0.45), max(1, r / 14)))
    return ops


def screw(cx, cy, r=2.5, angle=30):
    return [circle(cx, cy, r, fill=radial(cx - r / 3, cy - r / 3, r * 1.4, rgb(200, 200, 205),
                                          rgb(80, 80, 85))),
            line([polar(cx, cy, r * 0.8, angle), polar(cx, cy, r * 0.8, angle + 180)],
                 rgb(40, 40, 45), max(0.6, r / 4))]
