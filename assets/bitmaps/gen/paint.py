"""Draws recipe ops with the imaging library (Debian's python3-pil, which
rasterises text through FreeType)."""

import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFont

import recipe

SS = recipe.SUPERSAMPLE

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONTS = {
    "sans": "DejaVuSans.ttf",
    "sans-bold": "DejaVuSans-Bold.ttf",
    "condensed": "DejaVuSansCondensed.ttf",
    "condensed-bold": "DejaVuSansCondensed-Bold.ttf",
    "mono": "DejaVuSansMono.ttf",
    "mono-bold": "DejaVuSansMono-Bold.ttf",
    "serif": "DejaVuSerif.ttf",
}
_font_cache = {}


def font(name, size_px):
    key = (name, round(size_px * SS))
    if key not in _font_cache:
        if name not in FONTS:
            raise ValueError(f"unknown font {name!r}; known: {', '.join(FONTS)}")
        _font_cache[key] = ImageFont.truetype(os.path.join(FONT_DIR, FONTS[name]), key[1])
    return _font_cache[key]


def _s(v):
    return v * SS


def _box(x, y, w, h):
    # The imaging library's boxes include their far edge; ours do not.
    return [_s(x), _s(y), _s(x + w) - 1, _s(y + h) - 1]


def _gradient(fill, size):
    kind = fill[0]
    w, h = size
    # Drawn small and scaled up: gradients are smooth, and this keeps it fast.
    gw, gh = max(1, w // SS), max(1, h // SS)
    img = Image.new("RGBA", (gw, gh))
    px = img.load()
    for yy in range(gh):
        for xx in range(gw):
            x, y = xx + 0.5, yy + 0.5
            if kind == "linear":
                _, x0, y0, x1, y1, c0, c1 = fill
                dx, dy = x1 - x0, y1 - y0
                d2 = dx * dx + dy * dy or 1.0
                t = ((x - x0) * dx + (y - y0) * dy) / d2
            else:
                _, cx, cy, r, c0, c1 = fill
                t = math.hypot(x - cx, y - cy) / (r or 1.0)
            t = min(1.0, max(0.0, t))
            px[xx, yy] = tuple(int(round(a + (b - a) * t)) for a, b in zip(c0, c1))
    return img.resize((w, h), Image.BILINEAR)


def _is_gradient(fill):
    return isinstance(fill, tuple) and fill and isinstance(fill[0], str)


def _shape(draw, op, fill, outline, width):
    kind = op[0]
    wpx = max(1, int(round(_s(width)))) if outline is not None else 0
    if kind == "rect":
        _, x, y, w, h, *_rest = op
        radius = op[8]
        if radius:
            draw.rounded_rectangle(_box(x, y, w, h), radius=_s(radius), fill=fill,
                                   outline=outline, width=wpx)
        else:
            draw.rectangle(_box(x, y, w, h), fill=fill, outline=outline, width=wpx)
    elif kind == "ellipse":
        _, x, y, w, h, *_rest = op
        draw.ellipse(_box(x, y, w, h), fill=fill, outline=outline, width=wpx)
    elif kind == "polygon":
        pts = [(_s(px), _s(py)) for px, py in op[1]]
        draw.polygon(pts, fill=fill)
        if outline is not None:
            draw.line(pts + [pts[0]], fill=outline, width=wpx, joint="curve")
    elif kind == "pie":
        _, cx, cy, r, start, end, _f = op
        draw.pieslice(_box(cx - r, cy - r, 2 * r, 2 * r), start - 90, end - 90, fill=fill)


def _fill_and_outline(op):
    kind = op[0]
    if kind in ("rect", "ellipse"):
        return op[5], op[6], op[7]
    if kind == "polygon":
        return op[2], op[3], op[4]
    if kind == "pie":
        return op[6], None, 1
    return None, None, 1


def _draw_op(canvas, op):
    kind = op[0]
    size = canvas.size
    if kind == "group":
        _, ops, rotate, about, offset, scale = op
        layer = Image.new("RGBA", size, (0, 0, 0, 0))
        for sub in ops:
            _draw_op(layer, sub)
        # Maps each output pixel back into the layer: about + R(-a)(p - about - offset)/s.
        a = math.radians(rotate)
        ca, sa = math.cos(a), math.sin(a)
        ax, ay = _s(about[0]), _s(about[1])
        ox, oy = _s(offset[0]), _s(offset[1])
        k = 1.0 / scale
        # p' = p - about - offset; q = R(-a) p' * k + about
        m00, m01 = ca * k, sa * k
        m10, m11 = -sa * k, ca * k
        tx = ax - (m00 * (ax + ox) + m01 * (ay + oy))
        ty = ay - (m10 * (ax + ox) + m11 * (ay + oy))
        moved = layer.convert("RGBa").transform(size, Image.AFFINE, (m00, m01, tx, m10, m11, ty),
                                                resample=Image.BICUBIC).convert("RGBA")
        canvas.alpha_composite(moved)
        return

    if kind == "text":
        _, x, y, string, size_px, colour, font_name, anchor, fit = op
        layer = Image.new("RGBA", size, (0, 0, 0, 0))
        f = font(font_name, size_px)
        while fit and f.getlength(string) > _s(fit) and size_px > 3:
            size_px -= 0.25
            f = font(font_name, size_px)
        ImageDraw.Draw(layer).text((_s(x), _s(y)), string, fill=colour, font=f, anchor=anchor)
        canvas.alpha_composite(layer)
        return

    if kind in ("line", "arc"):
        colour = op[2] if kind == "line" else op[6]
        width = op[3] if kind == "line" else op[7]
        wpx = max(1, int(round(_s(width))))
        target = canvas if colour == recipe.TRANSPARENT else Image.new("RGBA", size, (0, 0, 0, 0))
        draw = ImageDraw.Draw(target)
        if kind == "line":
            pts = [(_s(px), _s(py)) for px, py in op[1]]
            draw.line(pts, fill=colour, width=wpx, joint="curve")
            r = wpx / 2.0
            for px, py in (pts[0], pts[-1]):
                draw.ellipse([px - r, py - r, px + r, py + r], fill=colour)
        else:
            _, cx, cy, rad, start, end, _c, _w = op
            draw.arc(_box(cx - rad, cy - rad, 2 * rad, 2 * rad), start - 90, end - 90,
                     fill=colour, width=wpx)
        if target is not canvas:
            canvas.alpha_composite(target)
        return

    fill, outline, width = _fill_and_outline(op)
    if fill == recipe.TRANSPARENT or outline == recipe.TRANSPARENT:
        # Cutting a hole replaces what is there instead of blending over it.
        _shape(ImageDraw.Draw(canvas), op, fill, outline, width)
        return
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    if _is_gradient(fill):
        mask = Image.new("L", size, 0)
        mop = _with_fill(op, 255)
        _shape(ImageDraw.Draw(mask), mop, 255, None, width)
        layer.paste(_gradient(fill, size), (0, 0), mask)
        if outline is not None:
            _shape(ImageDraw.Draw(layer), op, None, outline, width)
    else:
        _shape(ImageDraw.Draw(layer), op, fill, outline, width)
    canvas.alpha_composite(layer)


def _with_fill(op, fill):
    kind = op[0]
    lst = list(op)
    if kind in ("rect", "ellipse"):
        lst[5], lst[6] = fill, None
    elif kind == "polygon":
        lst[2], lst[3] = fill, None
    elif kind == "pie":
        lst[6] = fill
    return tuple(lst)


def render(b):
    """The bitmap as RGB, pure black where nothing covers it."""
    w, h = b.size
    canvas = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    for op in b.ops:
        _draw_op(canvas, op)
    small = canvas.convert("RGBa").reduce(SS).convert("RGBA")
    r, g, bl, a = small.split()
    opaque = a.point(lambda v: 255 if v >= 128 else 0)
    out = Image.new("RGB", (w, h), (0, 0, 0))
    out.paste(Image.merge("RGB", (r, g, bl)), (0, 0), opaque)
    # A painted pixel that came out pure black would vanish on the panel.
    dark = ImageChops.lighter(ImageChops.lighter(r, g), bl).point(lambda v: 255 if v == 0 else 0)
    keep_black = ImageChops.multiply(dark, opaque)
    out.paste((1, 1, 1), (0, 0), keep_black)
    return out


def save_bmp(img, path, palette):
    if palette:
        # Black keeps palette index 0 exactly, so it stays the transparent colour.
        q = img.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
        pal = q.getpalette()[: 255 * 3]
        idx = Image.eval(q, lambda v: v + 1)
        r, g, bl = img.split()
        black = ImageChops.lighter(ImageChops.lighter(r, g), bl).point(lambda v: 255 if v == 0 else 0)
        idx.paste(0, (0, 0), black)
        idx.putpalette([0, 0, 0] + pal + [0, 0, 0] * (256 - 1 - len(pal) // 3))
        idx.save(path, "BMP")
    else:
        img.save(path, "BMP")


def contact_sheet(bitmaps, path, zoom=2):
    """Every bitmap at `zoom` times its size over a grey board, with its id."""
    label_font = ImageFont.truetype(os.path.join(FONT_DIR, FONTS["sans"]), 11)
    cells = []
    for b in bitmaps:
        img = render(b)
        w, h = img.size
        cells.append((b, img, max(w * zoom, 90) + 12, h * zoom + 28))
    width = 1400
    x = y = 8
    row_h = 0
    placed = []
    for b, img, cw, ch in cells:
        if x + cw > width and x > 8:
            x = 8
            y += row_h + 8
            row_h = 0
        placed.append((b, img, x, y))
        x += cw + 8
        row_h = max(row_h, ch)
    sheet = Image.new("RGB", (width, y + row_h + 8), (96, 112, 96))
    draw = ImageDraw.Draw(sheet)
    for b, img, x, y in placed:
        big = img.resize((img.width * zoom, img.height * zoom), Image.NEAREST)
        r, g, bl = big.split()
        mask = ImageChops.lighter(ImageChops.lighter(r, g), bl).point(lambda v: 255 if v else 0)
        draw.rectangle([x, y + 16, x + big.width + 1, y + 17 + big.height], outline=(70, 80, 70))
        sheet.paste(big, (x + 1, y + 17), mask)
        draw.text((x, y), f"{b.id} {b.name}", fill=(255, 255, 255), font=label_font)
    sheet.save(path)
