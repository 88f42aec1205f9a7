# AF (auto-feather switch and legend, beta and marker lamps) and the two
# annunciator panels. Each lit legend is drawn at the place and size of its
# icon, and the panel under it carries the same legend dark, so a lamp going
# out leaves its legend readable. Text is never pure black (transparent).
PLATE = rgb(30, 31, 34)
UNLIT_FACE = rgb(46, 44, 40)
UNLIT_TEXT = rgb(128, 124, 112)
INK = rgb(24, 12, 4)

AMBER_LIT = rgb(255, 176, 40)
RED_LIT = rgb(235, 50, 40)
GREEN_LIT = rgb(70, 220, 90)
BLUE_LIT = rgb(70, 150, 255)
WHITE_LIT = rgb(250, 250, 240)
YELLOW_LIT = rgb(250, 220, 40)


def legend_ops(x, y, w, h, lines, face, ink, font="condensed-bold"):
    ops = [rect(x, y, w, h, fill=face)]
    n = len(lines)
    size = min(h / n + 1.5, 9)
    for i, s in enumerate(lines):
        cy = y + h * (i + 0.5) / n
        ops.append(text(x + w / 2, cy, s, size=size, font=font, colour=ink, fit=w - 1))
    return ops


def lit(id, name, w, h, lines, colour):
    bitmap(id, name, (w, h), legend_ops(0, 0, w, h, lines, colour, INK))


def lamp(id, name, size, colour, label=None):
    w, h = size
    bitmap(id, name, size,
           circle((w - 1) / 2, (h - 1) / 2, min(w, h) / 2 - 0.5,
                  fill=radial((w - 1) / 2 - 2, (h - 1) / 2 - 2, min(w, h) / 1.4,
                              shade(colour, 1.15), shade(colour, 0.7)),
                  outline=rgb(150, 150, 156)),
           text((w - 1) / 2, (h - 1) / 2, label, size=8, font="sans-bold", colour=INK)
           if label else None)


def dark_lamp(x, y, size, label=None):
    w, h = size
    cx, cy = x + (w - 1) / 2, y + (h - 1) / 2
    return [circle(cx, cy, min(w, h) / 2 - 0.5, fill=rgb(40, 40, 44), outline=rgb(150, 150, 156)),
            text(cx, cy, label, size=8, font="sans-bold", colour=rgb(90, 90, 96)) if label else None]


# ---- AF ------------------------------------------------------------------------

MARKERS = ((0x470, (85, 1), (16, 16), WHITE_LIT, "I"), (0x450, (85, 28), (16, 15), BLUE_LIT, "O"),
           (0x460, (85, 54), (16, 15), AMBER_LIT, "M"))
BETA = ((0x430, (7, 61)), (0x440, (31, 61)), (0x440, (57, 61)))

bitmap(0x400, "af_panel", (104, 79),
       rect(0, 0, 104, 79, fill=PLATE, outline=rgb(90, 92, 98)),
       text(59, 6, "PROP AUTO", size=7, font="condensed-bold", colour=WHITE),
       text(59, 14, "FEATHER", size=7, font="condensed-bold", colour=WHITE),
       legend_ops(35, 29, 31, 11, ["ARM"], UNLIT_FACE, UNLIT_TEXT),
       text(51, 47, "OFF", size=6, font="condensed", colour=rgb(190, 190, 196)),
       text(16, 53.5, "BETA BACKUP", size=5.5, font="condensed-bold", colour=WHITE, fit=32),
       text(16, 58.5, "DISARMED", size=5.5, font="condensed-bold", colour=WHITE, fit=32),
       text(52, 57.5, "BETA RANGE", size=5, font="condensed-bold", colour=WHITE, fit=40),
       [dark_lamp(x, y, (16, 15)) for _, (x, y) in BETA],
       [dark_lamp(x, y, s, label) for _, (x, y), s, _, label in MARKERS])

# The switch seen from the front: lever down (off) and up (on).
for id, name, up in ((0x410, "af_switch_off", False), (0x411, "af_switch_on", True)):
    tip = (17, 10) if up else (17, 44)
    bitmap(id, name, (34, 59),
           # no plate of its own: the legend below it is the panel's
           circle(17, 27, 9, fill=rgb(90, 92, 98), outline=rgb(150, 150, 156)),
           line([(17, 27), tip], rgb(210, 212, 216), width=5),
           circle(tip[0], tip[1], 4, fill=rgb(230, 230, 234)))

lit(0x420, "af_arm_lit", 31, 11, ["ARM"], GREEN_LIT)
lamp(0x430, "beta_backup_disarmed_lamp", (16, 15), YELLOW_LIT)
lamp(0x440, "beta_range_lamp", (16, 15), BLUE_LIT)
for id, _, size, colour, label in MARKERS:
    lamp(id, "marker_%s_lamp" % label.lower(), size, colour, label)

# ---- ANN1, ANN2 ----------------------------------------------------------------

ANN1 = [
    (0x510, (0, 0), (37, 11), ["L FUEL", "PRESS LOW"], RED_LIT),
    (0x520, (49, 0), (37, 11), ["R FUEL", "PRESS LOW"], RED_LIT),
    (0x530, (0, 17), (37, 11), ["L OIL", "PRESS LOW"], RED_LIT),
    (0x540, (49, 17), (37, 11), ["R OIL", "PRESS LOW"], RED_LIT),
    (0x560, (54, 33), (30, 12), ["FWD FUEL", "QTY"], AMBER_LIT),
    (0x550, (5, 33), (31, 13), ["AFT FUEL", "QTY"], AMBER_LIT),
    (0x570, (100, 0), (35, 11), ["AUTOFTHER", "OFF"], AMBER_LIT),
    (0x580, (103, 17), (27, 11), ["PARKING", "BRAKE"], AMBER_LIT),
    (0x590, (101, 39), (36, 5), ["DOOR OPEN"], RED_LIT),
]
ANN2 = [
    (0x610, (0, 0), (37, 5), ["L OIL TEMP"], AMBER_LIT),
    (0x620, (48, 0), (37, 5), ["R OIL TEMP"], AMBER_LIT),
    (0x630, (3, 18), (31, 5), ["L DC GEN"], AMBER_LIT),
    (0x640, (50, 18), (31, 5), ["R DC GEN"], AMBER_LIT),
    (0x650, (97, 0), (36, 5), ["PITOT HEAT"], AMBER_LIT),
    (0x660, (104, 18), (27, 5), ["ANTI ICE"], GREEN_LIT),
]


def panel(id, name, size, legends):
    w, h = size
    bitmap(id, name, size, rect(0, 0, w, h, fill=PLATE),
           [legend_ops(x, y, lw, lh, lines, UNLIT_FACE, UNLIT_TEXT)
            for _, (x, y), (lw, lh), lines, _ in legends])
    for lid, _, (lw, lh), lines, colour in legends:
        lit(lid, "lit_" + "_".join(lines).lower().replace(" ", "_"), lw, lh, lines, colour)


panel(0x500, "annunciator_1_panel", (137, 45), ANN1)
panel(0x600, "annunciator_2_panel", (134, 23), ANN2)
