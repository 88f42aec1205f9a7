# Engine instruments: FUEL (4736 face, 4752 needle, 4864 strip), OIL (4896,
# 4912, 4928), the edgewise gauges LFUEL (20736, 20624, 20608), RFUEL (20784,
# 20768, 20752), OILTEMP (20832, 20816, 20800), OILPRESS (20880, 20864,
# 20848), CHT (21024, 21008, 20992) and AMPS (16896, 16912, 16784), MAP
# (18816 face, 18800 needle), FPRESS (18784, 18768), EGT (18752 backing,
# 18720 face, 18704 needle, 18736 reference, 18688 bezel with the knob) and
# FPUMP (20576 plate, 20592/20593 switch down and up).
#
# Every scale mark stands where the gauge's needle table points, measured from
# the needle's pivot, so a needle lands on the mark of its value.
import math

FACE = rgb(18, 18, 20)
BEZEL = rgb(70, 72, 78)
MARK = rgb(236, 236, 236)
RED_LINE = rgb(214, 40, 32)


def bearing(pivot, point):
    """Degrees clockwise from twelve o'clock from the pivot to the point."""
    return math.degrees(math.atan2(point[0] - pivot[0], pivot[1] - point[1])) % 360


def short_way(d):
    while d > 180:
        d -= 360
    while d < -180:
        d += 360
    return d


def value_angle(pivot, table, value):
    """The bearing of a value between the table's points, as the host turns it."""
    for (x0, y0, v0), (x1, y1, v1) in zip(table, table[1:]):
        if v0 <= value <= v1:
            a0 = bearing(pivot, (x0, y0))
            step = short_way(bearing(pivot, (x1, y1)) - a0)
            if len(table) == 2 and step < 0:
                step += 360
            return a0 + step * (value - v0) / (v1 - v0)
    last = table[-1] if value > table[-1][2] else table[0]
    return bearing(pivot, last[:2])


def scale(pivot, table, values, r_in, r_out, colour=MARK, width=1):
    return [line([polar(pivot[0], pivot[1], r_in, value_angle(pivot, table, v)),
                  polar(pivot[0], pivot[1], r_out, value_angle(pivot, table, v))], colour, width)
            for v in values]


def labels(pivot, table, marks, r, size, colour=MARK, font="condensed-bold"):
    out = []
    for v, s in marks:
        x, y = polar(pivot[0], pivot[1], r, value_angle(pivot, table, v))
        out.append(text(x, y, s, size=size, font=font, colour=colour))
    return out


def band(pivot, table, v0, v1, r, colour, width):
    return arc(pivot[0], pivot[1], r, value_angle(pivot, table, v0),
               value_angle(pivot, table, v1), colour, width)


def pointer(length, thickness, pivot, colour=MARK):
    """A needle pointing right from its pivot pixel, tapered to the tip."""
    px, py = pivot
    half = thickness / 2
    return [polygon([(0, py - half), (length - 1, py - 0.6), (length, py), (length - 1, py + 0.6),
                     (0, py + half)], fill=colour)]


def strip(w, h, title):
    """The lower bezel that covers the needles' pivots, with the gauge's name."""
    ops = [rect(0, 0, w, h, fill=linear(0, 0, 0, h, shade(BEZEL, 1.3), shade(BEZEL, 0.7)))]
    if title:
        ops.append(text(w / 2, h / 2 + 0.5, title, size=min(h, 9), font="condensed-bold",
                        colour=WHITE, fit=w - 4))
    return ops


# ---- the edgewise gauges: (id of the face, size, pivot, table, marks, labels, bands)

EDGEWISE = {
    "lfuel": (20736, (56, 31), (29, 28), [(9, 6, 0), (46, 6, 24)],
              [0, 6, 12, 18, 24], [(0, "E"), (12, "1/2"), (24, "F")], [(0, 2, RED_LINE)]),
    "rfuel": (20784, (47, 29), (25, 28), [(7, 4, 0), (39, 5, 24)],
              [0, 6, 12, 18, 24], [(0, "E"), (12, "1/2"), (24, "F")], [(0, 2, RED_LINE)]),
    "oiltemp": (20832, (49, 30), (25, 28), [(11, 4, 0), (42, 5, 245)],
                [0, 60, 100, 150, 200, 245], [(100, "100"), (245, "245")],
                [(100, 245, GREEN), (240, 245, RED_LINE)]),
    "oilpress": (20880, (56, 31), (25, 28), [(3, 6, 0), (33, 7, 17873), (47, 7, 29789)],
                 [0, 5957, 11915, 17873, 23831, 29789], [(0, "0"), (17873, "60"), (29789, "100")],
                 [(7447, 17873, GREEN), (29000, 29789, RED_LINE)]),
    "cht": (21024, (50, 31), (26, 30), [(9, 7, 200), (43, 7, 500)],
            [200, 250, 300, 350, 400, 450, 500], [(200, "200"), (500, "500")],
            [(300, 460, GREEN), (460, 500, RED_LINE)]),
    "amps": (16896, (49, 28), (26, 26), [(9, 3, -60), (26, 3, 0), (42, 3, 60)],
             [-60, -30, 0, 30, 60], [(-60, "DIS"), (0, "0"), (60, "CHG")], []),
}


def edgewise_face(key):
    id, (w, h), pivot, table, marks, words, bands = EDGEWISE[key]
    reach = min(math.hypot(x - pivot[0], y - pivot[1]) for x, y, _ in table)
    ops = [rect(0, 0, w, h, fill=FACE, radius=2)]
    for v0, v1, colour in bands:
        ops.append(band(pivot, table, v0, v1, reach - 1.5, colour, 2))
    ops += scale(pivot, table, marks, reach - 4, reach - 0.5)
    ops += labels(pivot, table, words, reach - 10, 5)
    return ops


bitmap(20736, "lfuel_face", (56, 31), edgewise_face("lfuel"))
bitmap(20624, "lfuel_needle", (24, 4), pointer(24, 2.4, (1, 1)))
bitmap(20608, "lfuel_strip", (56, 7), strip(56, 7, "L FUEL GAL"))
bitmap(20784, "rfuel_face", (47, 29), edgewise_face("rfuel"))
bitmap(20768, "rfuel_needle", (24, 4), pointer(24, 2.4, (1, 1)))
bitmap(20752, "rfuel_strip", (47, 5), strip(47, 5, None))
bitmap(20832, "oiltemp_face", (49, 30), edgewise_face("oiltemp"))
bitmap(20816, "oiltemp_needle", (24, 4), pointer(24, 2.4, (1, 1)))
bitmap(20800, "oiltemp_strip", (49, 7), strip(49, 7, "OIL \u00b0F"))
bitmap(20880, "oilpress_face", (56, 31), edgewise_face("oilpress"))
bitmap(20864, "oilpress_needle", (24, 4), pointer(24, 2.4, (1, 1)))
bitmap(20848, "oilpress_strip", (56, 8), strip(56, 8, "OIL PSI"))
bitmap(21024, "cht_face", (50, 31), edgewise_face("cht"))
bitmap(21008, "cht_needle", (24, 4), pointer(24, 2.4, (1, 1)))
bitmap(20992, "cht_strip", (50, 6), strip(50, 6, "CYL \u00b0F"))
bitmap(16896, "amps_face", (49, 28), edgewise_face("amps"))
bitmap(16912, "amps_needle", (24, 4), pointer(24, 2.4, (1, 1)))
bitmap(16784, "amps_strip", (49, 5), strip(49, 5, None))

# ---- FUEL and OIL: two edgewise dials on one plate

FUEL_LEFT = ((26, 41), [(4, 11, 0), (26, 12, 10), (41, 12, 13)])
FUEL_RIGHT = ((88, 41), [(68, 11, 0), (88, 12, 10), (104, 12, 13)])
OIL_TEMP = ((24, 39), [(7, 11, 0), (41, 12, 245)])
OIL_PRESS = ((85, 39), [(65, 13, 0), (89, 10, 17873), (106, 11, 29789)])


def half_dial(pivot, table, marks, words, title, title_x, bands=()):
    reach = min(math.hypot(x - pivot[0], y - pivot[1]) for x, y, _ in table)
    ops = [band(pivot, table, v0, v1, reach - 2, colour, 3) for v0, v1, colour in bands]
    ops += scale(pivot, table, marks, reach - 4, reach + 2, width=1.3)
    ops += labels(pivot, table, words, reach + 6, 7)
    ops.append(text(title_x, 25, title, size=7, font="condensed-bold", colour=MARK))
    return ops


bitmap(4736, "fuel_face", (114, 44),
       rect(0, 0, 114, 44, fill=FACE, radius=3),
       half_dial(*FUEL_LEFT, [0, 2.5, 5, 7.5, 10, 13], [(0, "E"), (13, "F")], "L FUEL", 26,
                 [(0, 1.5, RED_LINE)]),
       half_dial(*FUEL_RIGHT, [0, 2.5, 5, 7.5, 10, 13], [(0, "E"), (13, "F")], "R FUEL", 88,
                 [(0, 1.5, RED_LINE)]))
bitmap(4752, "fuel_needle", (27, 4), pointer(27, 2.8, (1, 3)))
bitmap(4864, "fuel_strip", (114, 12), strip(114, 12, "FUEL  GALLONS"))
bitmap(4896, "oil_face", (114, 44),
       rect(0, 0, 114, 44, fill=FACE, radius=3),
       half_dial(*OIL_TEMP, [0, 50, 100, 150, 200, 245], [(0, "0"), (245, "245")], "OIL TEMP",
                 24, [(100, 245, GREEN)]),
       half_dial(*OIL_PRESS, [0, 8936, 17873, 23831, 29789], [(0, "0"), (17873, "60"),
                                                             (29789, "100")], "OIL PRESS", 85,
                 [(17873, 29789, GREEN)]))
bitmap(4912, "oil_needle", (27, 4), pointer(27, 2.8, (1, 3)))
bitmap(4928, "oil_strip", (114, 12), strip(114, 12, "\u00b0F    OIL    PSI"))

# ---- MAP and FPRESS: round dials

MAP_PIVOT = (79, 81)
MAP_TABLE = [(30, 120, 5), (14, 91, 10), (22, 46, 15), (56, 18, 20), (101, 17, 25),
             (137, 45, 30), (147, 92, 35)]


def round_face(w, h, centre, r):
    return [circle(centre[0], centre[1], r, fill=FACE, outline=BEZEL, width=3)]


bitmap(18816, "map_face", (162, 163),
       round_face(162, 163, (80.5, 81), 79),
       band(MAP_PIVOT, MAP_TABLE, 15, 25, 62, GREEN, 4),
       scale(MAP_PIVOT, MAP_TABLE, range(10, 36, 5), 56, 70, width=2.5),
       scale(MAP_PIVOT, MAP_TABLE, range(11, 35), 63, 70, width=1.2),
       labels(MAP_PIVOT, MAP_TABLE, [(v, str(v)) for v in range(10, 36, 5)], 46, 13,
              font="sans-bold"),
       text(80, 108, "MANIFOLD PRESS", size=8, font="condensed-bold", colour=MARK),
       text(80, 119, "IN HG", size=8, font="condensed-bold", colour=MARK))
bitmap(18800, "map_needle", (92, 17),
       pointer(92, 6, (32, 8)),
       circle(32, 8, 7, fill=rgb(60, 60, 64)))

FPRESS_PIVOT = (33, 39)
FPRESS_TABLE = [(17, 53, 0), (13, 34, 2), (24, 19, 4), (45, 20, 6), (57, 35, 8), (48, 56, 10)]
bitmap(18784, "fpress_face", (70, 69),
       round_face(70, 69, (34.5, 34.5), 33.5),
       band(FPRESS_PIVOT, FPRESS_TABLE, 0.5, 8, 21, GREEN, 3),
       scale(FPRESS_PIVOT, FPRESS_TABLE, range(0, 11, 2), 21, 28, width=1.6),
       scale(FPRESS_PIVOT, FPRESS_TABLE, range(1, 10, 2), 24, 28),
       labels(FPRESS_PIVOT, FPRESS_TABLE, [(v, str(v)) for v in range(0, 11, 2)], 15, 7),
       text(34, 57, "FUEL PSI", size=6, font="condensed-bold", colour=MARK))
bitmap(18768, "fpress_needle", (37, 17),
       pointer(37, 4, (12, 8)),
       circle(12, 8, 4.5, fill=rgb(60, 60, 64)))

# ---- EGT

EGT_PIVOT = (45, 70)
EGT_TABLE = [(4, 50, 0), (7, 32, 2000), (20, 23, 3000), (36, 18, 4000), (52, 28, 5000),
             (69, 23, 6000), (82, 32, 7000)]
bitmap(18752, "egt_backing", (91, 90), rect(0, 0, 91, 90, fill=BLACKISH))
bitmap(18720, "egt_face", (91, 90),
       circle(45.5, 45, 44.5, fill=FACE, outline=BEZEL, width=3),
       scale(EGT_PIVOT, EGT_TABLE, range(2000, 7001, 1000), 36, 46, width=1.8),
       scale(EGT_PIVOT, EGT_TABLE, range(2500, 7000, 1000), 40, 46),
       text(45.5, 40, "EGT", size=10, font="sans-bold", colour=MARK),
       text(45.5, 50, "25\u00b0F / DIV", size=6, font="condensed", colour=MARK))
bitmap(18704, "egt_needle", (45, 5), pointer(45, 3.5, (0, 2)))
bitmap(18736, "egt_reference", (56, 3), line([(0, 1), (55, 1)], RED_LINE, width=1.2))
bitmap(18688, "egt_bezel", (87, 41),
       pie(43.5, 21, 43, 90, 270, fill=linear(0, 0, 0, 41, shade(BEZEL, 1.2), shade(BEZEL, 0.6))),
       knob(43.5, 28, 9, METAL, ridges=16),
       text(20, 34, "\u25c0", size=7, colour=MARK),
       text(67, 34, "\u25b6", size=7, colour=MARK))

# ---- FPUMP


def pump_switch(up):
    ops = [rect(7, 14, 11, 17, fill=rgb(40, 40, 44), outline=METAL, radius=2),
           circle(12.5, 22.5, 3.5, fill=METAL)]
    tip = 7 if up else 38
    ops.append(line([(12.5, 22.5), (12.5, tip)], METAL, width=4))
    ops.append(circle(12.5, tip, 3, fill=shade(METAL, 1.2)))
    return ops


bitmap(20576, "fpump_plate", (25, 45),
       rect(0, 0, 25, 45, fill=rgb(52, 54, 58), radius=2),
       text(12.5, 3.5, "FUEL", size=5, font="condensed-bold", colour=WHITE),
       text(12.5, 41.5, "PUMP", size=5, font="condensed-bold", colour=WHITE))
bitmap(20592, "fpump_down", (25, 45), pump_switch(False))
bitmap(20593, "fpump_up", (25, 45), pump_switch(True))
