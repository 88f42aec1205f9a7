# The flight instruments around the altimeter: ASI and VC_ASI (face 6176,
# needle 6160, cover 6144), DG and VC_DG (bezel 21568, card 21584, bug 21520,
# aircraft and lubber marks 21504, bug knob 21632-21639, adjust knob
# 21600-21607, cover 21552), TURN (face 6240, ball 6208, tube 6224, flag
# cover 6256, aircraft 6192, cover 6272), ADI (bezel 21376, bank card 21392,
# horizon 21344, miniature aircraft 21296, lower bezel 21312, bank index
# 21328, cover 21360), VSI (face 4464, needle 4480, cover 4496), VACUUM
# (face 4432, needle 4448), COMPASS (backing 17184, card strip 17216, housing
# 17200), CLOCK (backing 16448, face 16512, hands 16464, 16496, 16480) and
# OAT (backing 21808, needle 21824).
#
# Dial marks stand where the needles' tables put each value: `dial_angle`
# reads a table the way the host turns a needle through it.
import math

FACE = rgb(20, 20, 22)
RIM = rgb(96, 98, 104)
BEZEL = rgb(44, 46, 50)
COVER_INNER = rgb(70, 72, 76)
COVER_OUTER = rgb(40, 42, 46)
SKY = rgb(40, 120, 200)
GROUND = rgb(130, 82, 40)
ORANGE = rgb(235, 120, 20)


def angle_to(cx, cy, x, y):
    """Clockwise from twelve o'clock, degrees, of the point (x, y) seen from the pivot."""
    return math.degrees(math.atan2(x - cx, -(y - cy))) % 360


def dial_angle(table, cx, cy):
    """The angle of a value on a dial given by its needle table (points in order of travel),
    interpolated between points the way the needle turns, and held at the ends."""
    angles = [angle_to(cx, cy, x, y) for x, y, _ in table]
    steps = []
    for a, b in zip(angles, angles[1:]):
        d = (b - a) % 360
        steps.append(d if d <= 180 else d - 360)
    clockwise = sum(1 if s > 0 else -1 for s in steps) >= 0
    if len(table) == 2:
        clockwise = True
    unwrapped = [angles[0]]
    for a, b in zip(angles, angles[1:]):
        d = (b - a) % 360
        unwrapped.append(unwrapped[-1] + (d if clockwise else d - 360))
    values = [v for _, _, v in table]

    def at(v):
        if v <= values[0]:
            return unwrapped[0]
        for i in range(1, len(values)):
            if v <= values[i]:
                t = (v - values[i - 1]) / (values[i] - values[i - 1])
                return unwrapped[i - 1] + t * (unwrapped[i] - unwrapped[i - 1])
        return unwrapped[-1]

    return at


def round_face(cx, cy, r, fill=FACE):
    return [circle(cx, cy, r, fill=fill, outline=RIM, width=3)]


def cover_plate(size, r=None):
    w, h = size
    cx, cy = (w - 1) / 2, (h - 1) / 2
    r = r or min(w, h) / 2 - 1
    d = r * 0.8
    return [circle(cx, cy, r, fill=radial(cx, cy, r, COVER_INNER, COVER_OUTER), outline=RIM,
                   width=3),
            screw(cx, cy - d, 3), screw(cx, cy + d, 3), screw(cx - d, cy, 3), screw(cx + d, cy, 3)]


def needle_right(length, height, pivot, tail, colour=WHITE, hub=None):
    """A pointer from its pivot pixel to the right, with a short tail behind it."""
    px, py = pivot
    half = max(1.0, height / 2 - 0.5)
    ops = [polygon([(px - tail, py - half * 0.6), (px + length * 0.75, py - half),
                    (px + length, py), (px + length * 0.75, py + half),
                    (px - tail, py + half * 0.6)], fill=colour)]
    if hub:
        ops.append(circle(px, py, hub, fill=rgb(60, 60, 64)))
    return ops


def marks_on(at, cx, cy, r_in, r_out, values, colour=WHITE, width=1):
    return [line([polar(cx, cy, r_in, at(v)), polar(cx, cy, r_out, at(v))], colour, width)
            for v in values]


def band(at, cx, cy, r, v0, v1, colour, width):
    a0, a1 = at(v0), at(v1)
    if a1 < a0:
        a0, a1 = a1, a0
    return [arc(cx, cy, r, a0, a1, colour, width)]


# ---- ASI --------------------------------------------------------------------

ASI_PIVOT = (77, 76)
ASI_TABLE = [(83, 38, 30), (100, 43, 40), (109, 53, 50), (119, 69, 60), (112, 90, 70),
             (100, 107, 80), (82, 114, 90), (66, 115, 100), (52, 109, 110), (44, 99, 120),
             (39, 89, 130), (37, 76, 140), (39, 60, 150), (45, 49, 160), (57, 39, 170)]


def airspeed_face():
    cx, cy = ASI_PIVOT
    at = dial_angle(ASI_TABLE, cx, cy)
    ops = round_face(76, 76, 75)
    # White flap range, green normal range, yellow caution range, red never-exceed line.
    ops += band(at, cx, cy, 58, 40, 85, WHITE, 4)
    ops += band(at, cx, cy, 63, 48, 128, GREEN, 5)
    ops += band(at, cx, cy, 63, 128, 160, rgb(235, 200, 30), 5)
    ops += marks_on(at, cx, cy, 56, 68, [160], RED, 3)
    ops += marks_on(at, cx, cy, 60, 68, range(30, 171, 5), WHITE, 1)
    ops += marks_on(at, cx, cy, 55, 68, range(40, 171, 10), WHITE, 2)
    for v in range(40, 161, 20):
        x, y = polar(cx, cy, 45, at(v))
        ops.append(text(x, y, str(v), size=12, font="sans-bold"))
    ops += [text(cx, cy - 22, "AIRSPEED", size=7, font="sans-bold"),
            text(cx, cy + 24, "KNOTS", size=8, font="sans-bold")]
    return ops


bitmap(6176, "asi_face", (153, 153), airspeed_face())
bitmap(6160, "asi_needle", (64, 11), needle_right(62, 9, (7, 5), 6, hub=4))
bitmap(6144, "asi_cover", (153, 153), cover_plate((153, 153)))

# ---- DG ---------------------------------------------------------------------


def gyro_bezel():
    ops = [rect(0, 0, 200, 200, fill=BEZEL, radius=14),
           circle(94, 95, 82, fill=rgb(14, 14, 16), outline=RIM, width=4)]
    ops += [screw(12, 12, 4), screw(188, 12, 4), screw(12, 188, 4), screw(188, 188, 4)]
    ops += [text(24, 150, "PUSH", size=7, font="sans-bold"),
            text(170, 150, "HDG", size=7, font="sans-bold"),
            # The readout's window below the card.
            rect(62, 174, 58, 26, fill=rgb(10, 10, 10), outline=RIM, radius=3)]
    return ops


def compass_card(size, c, r, number_size):
    """A card with north at the top, figures every 30 degrees upright toward the centre."""
    ops = [circle(c, c, r, fill=rgb(16, 16, 18))]
    ops += ticks(c, c, r - 6, r - 1, 0, 355, 72, WHITE, 1)
    ops += ticks(c, c, r - 11, r - 1, 0, 350, 36, WHITE, 2)
    labels = {0: "N", 90: "E", 180: "S", 270: "W"}
    for a in range(0, 360, 30):
        s = labels.get(a, str(a // 10))
        x, y = polar(c, c, r - 22, a)
        ops.append(group(text(x, y, s, size=number_size, font="sans-bold"), rotate=a,
                         about=(x, y)))
    return ops


bitmap(21568, "dg_bezel", (200, 200), gyro_bezel())
bitmap(21584, "dg_card", (152, 152), compass_card(152, 74, 74, 15))
# The bug points up from its pivot just below the bitmap, on the card's rim.
bitmap(21520, "dg_heading_bug", (11, 76),
       polygon([(0, 0), (3.5, 0), (5.5, 4), (7.5, 0), (11, 0), (11, 11), (0, 11)], fill=ORANGE))


def gyro_aircraft():
    cx, cy = 47, 47  # the pivot, in the icon
    ops = [
        # Fuselage, wings, tail.
        polygon([(cx - 3, cy - 26), (cx + 3, cy - 26), (cx + 4, cy + 24), (cx - 4, cy + 24)],
                fill=WHITE),
        polygon([(cx - 30, cy - 2), (cx + 30, cy - 2), (cx + 30, cy + 4), (cx - 30, cy + 4)],
                fill=WHITE),
        polygon([(cx - 12, cy + 20), (cx + 12, cy + 20), (cx + 12, cy + 25), (cx - 12, cy + 25)],
                fill=WHITE),
    ]
    # The lubber marks: a wedge at the top and short marks every 45 degrees.
    ops.append(polygon([(cx - 6, 0), (cx + 6, 0), (cx, 10)], fill=ORANGE))
    for a in (45, 90, 135, 180, 225, 270, 315):
        ops.append(line([polar(cx, cy, 38, a), polar(cx, cy, 46, a)], WHITE, 2))
    return ops


bitmap(21504, "dg_aircraft", (95, 104), gyro_aircraft())


def turning_knob(w, h, k, legend_colour):
    cx, cy, r = (w - 1) / 2, (h - 1) / 2, min(w, h) / 2 - 1
    return [knob(cx, cy, r, rgb(58, 58, 62), ridges=16),
            group(line([(cx, cy - r * 0.85), (cx, cy - r * 0.3)], legend_colour, 2),
                  rotate=45 * k, about=(cx, cy))]


for k in range(8):
    bitmap(21632 + k, f"dg_bug_knob_{k}", (37, 35), turning_knob(37, 35, k, ORANGE))
    # The adjust knob's pictures alternate a pixel in width, as it turns.
    w = 33 if k % 2 == 0 else 34
    bitmap(21600 + k, f"dg_adjust_knob_{k}", (w, 39), turning_knob(w, 39, k, WHITE))

bitmap(21552, "dg_cover", (200, 200), cover_plate((200, 200), 92))

# ---- TURN -------------------------------------------------------------------

TURN_PIVOT = (89, 88)
TURN_TABLE = [(122, 55, -900), (132, 69, -546), (131, 105, 546), (121, 119, 900)]


def turn_face():
    cx, cy = TURN_PIVOT
    at = dial_angle(TURN_TABLE, cx, cy)
    ops = round_face(89.5, 89.5, 88)
    # Wings-level and standard-rate marks on both sides.
    # The right wing's tip on the right, the left wing's opposite it.
    for a in (at(0), at(546), at(0) + 180, at(-546) + 180):
        ops.append(line([polar(cx, cy, 62, a), polar(cx, cy, 80, a)], WHITE, 3))
    ops += [text(cx - 58, cy + 32, "L", size=12, font="sans-bold"),
            text(cx + 58, cy + 32, "R", size=12, font="sans-bold"),
            text(cx, 30, "TURN COORDINATOR", size=8, font="sans-bold"),
            text(cx, 150, "2 MIN", size=8, font="sans-bold"),
            text(cx, 162, "NO PITCH", size=6), text(cx, 169, "INFORMATION", size=6)]
    # The inclinometer tube the ball rolls in, with its fluid.
    ops.append(rect(39, 108, 104, 25, fill=rgb(210, 200, 150), outline=RIM, radius=12))
    # The red power flag that shows while the bus is dead.
    ops.append(rect(127, 75, 8, 11, fill=RED))
    return ops


bitmap(6240, "turn_face", (180, 180), turn_face())
bitmap(6208, "turn_ball", (19, 27), circle(9, 13, 9, fill=BLACKISH, outline=rgb(60, 60, 60)))
bitmap(6224, "turn_tube", (19, 25),
       line([(2, 0), (2, 24)], BLACKISH, 2), line([(16, 0), (16, 24)], BLACKISH, 2))
bitmap(6256, "turn_flag_cover", (8, 11), rect(0, 0, 8, 11, fill=FACE))
# Level at 0: the wings along +x from the pivot (44,16), fin above.
bitmap(6192, "turn_aircraft", (88, 23),
       polygon([(0, 14), (88, 14), (88, 18), (0, 18)], fill=WHITE),
       circle(44, 16, 6, fill=WHITE),
       polygon([(42, 2), (46, 2), (46, 12), (42, 12)], fill=WHITE))
bitmap(6272, "turn_cover", (180, 180), cover_plate((180, 180)))

# ---- ADI --------------------------------------------------------------------

ADI_C = 90  # the bitmaps' middle sits on the texture centre (91,91)


def adi_bezel():
    ops = [rect(0, 0, 181, 181, fill=BEZEL, radius=12),
           circle(91, 91, 78, fill=rgb(14, 14, 16), outline=RIM, width=4)]
    ops += [screw(10, 10, 3.5), screw(171, 10, 3.5), screw(10, 171, 3.5), screw(171, 171, 3.5)]
    ops += knob(90, 160, 14, rgb(58, 58, 62), ridges=14)
    return ops


def bank_card():
    c = ADI_C
    ops = [pie(c, c, 68, 270, 450, SKY), pie(c, c, 68, 90, 270, GROUND)]
    # Bank marks at 10, 20, 30, 60 and 90 degrees each side of the top.
    for a in (10, 20):
        ops += [line([polar(c, c, 60, s * a), polar(c, c, 67, s * a)], WHITE, 1) for s in (1, -1)]
    for a in (30, 60):
        ops += [line([polar(c, c, 56, s * a), polar(c, c, 67, s * a)], WHITE, 2) for s in (1, -1)]
    ops += [line([polar(c, c, 56, s * 90), polar(c, c, 67, s * 90)], WHITE, 2) for s in (1, -1)]
    ops.append(polygon([polar(c, c, 67, 0), polar(c, c, 58, -4), polar(c, c, 58, 4)],
                       fill=WHITE))
    return ops


def horizon():
    c = ADI_C
    ops = [pie(c, c, 55, 270, 450, SKY), pie(c, c, 55, 90, 270, GROUND),
           line([(c - 55, c), (c + 55, c)], WHITE, 2)]
    # 1.1 pixels per degree of pitch: marks every 5 degrees, figures at 10 and 20.
    for deg in (-25, -20, -15, -10, -5, 5, 10, 15, 20, 25):
        y = c - deg * 1.1
        half = 14 if deg % 10 == 0 else 7
        ops.append(line([(c - half, y), (c + half, y)], WHITE, 1))
        if deg % 10 == 0:
            ops += [text(c - half - 7, y, str(abs(deg)), size=7),
                    text(c + half + 7, y, str(abs(deg)), size=7)]
    return ops


def miniature_aircraft():
    # The wings at y 4, where the centre lies with the aircraft at 20.
    return [polygon([(2, 3), (30, 3), (34, 6), (2, 6)], fill=ORANGE),
            polygon([(87, 3), (59, 3), (55, 6), (87, 6)], fill=ORANGE),
            circle(44.5, 4.5, 3, fill=ORANGE),
            polygon([(44.5, 8), (60, 45), (29, 45)], fill=rgb(60, 60, 64))]


bitmap(21376, "adi_bezel", (181, 181), adi_bezel())
bitmap(21392, "adi_bank_card", (181, 181), bank_card())
bitmap(21344, "adi_horizon", (181, 181), horizon())
bitmap(21296, "adi_miniature_aircraft", (89, 46), miniature_aircraft())
bitmap(21312, "adi_lower_bezel", (49, 51),
       pie(24.5, -20, 70, 150, 210, BEZEL), text(24.5, 30, "VACUUM", size=7, font="sans-bold"))
bitmap(21328, "adi_bank_index", (29, 32), polygon([(14.5, 4), (8, 18), (21, 18)], fill=ORANGE))
bitmap(21360, "adi_cover", (181, 181), cover_plate((181, 181), 86))

# ---- VSI --------------------------------------------------------------------

VSI_PIVOT = (86, 87)
VSI_TABLE = [(148, 93, -2000), (127, 133, -1500), (77, 145, -1000), (37, 121, -500), (23, 87, 0),
             (35, 51, 500), (76, 27, 1000), (127, 39, 1500), (149, 78, 2000)]


def vsi_face():
    cx, cy = VSI_PIVOT
    at = dial_angle(VSI_TABLE, cx, cy)
    ops = round_face(87, 87, 86)
    ops += marks_on(at, cx, cy, 70, 80, range(-2000, 2001, 100), WHITE, 1)
    ops += marks_on(at, cx, cy, 64, 80, range(-2000, 2001, 500), WHITE, 3)
    for v in (-1500, -1000, -500, 0, 500, 1000, 1500):
        x, y = polar(cx, cy, 52, at(v))
        ops.append(text(x, y, str(abs(v) // 100), size=15, font="sans-bold"))
    # Both ends of the scale meet at the stop: one figure for the two.
    x, y = polar(cx, cy, 50, (at(2000) + at(-2000) + 360) / 2)
    ops.append(text(x - 2, y, "20", size=13, font="sans-bold"))
    ops += [text(cx + 6, cy - 28, "UP", size=9, font="sans-bold"),
            text(cx + 6, cy + 28, "DOWN", size=9, font="sans-bold"),
            text(cx - 18, cy - 14, "VERTICAL", size=6), text(cx - 18, cy - 7, "SPEED", size=6),
            text(cx - 14, cy + 12, "100 FT", size=6), text(cx - 14, cy + 19, "PER MIN", size=6)]
    return ops


bitmap(4464, "vsi_face", (175, 175), vsi_face())
bitmap(4480, "vsi_needle", (81, 13), needle_right(79, 10, (31, 6), 14, hub=6))
bitmap(4496, "vsi_cover", (175, 175), cover_plate((175, 175)))

# ---- VACUUM -----------------------------------------------------------------

VACUUM_PIVOT = (24, 31)
VACUUM_TABLE = [(0, 31, 0), (8, 16, 4), (24, 7, 5), (41, 14, 6)]


def vacuum_face():
    cx, cy = VACUUM_PIVOT
    at = dial_angle(VACUUM_TABLE, cx, cy)
    ops = [rect(0, 0, 49, 49, fill=FACE, outline=RIM, radius=5)]
    ops += band(at, cx, cy, 19, 4.5, 5.5, GREEN, 3)
    ops += marks_on(at, cx, cy, 17, 22, [0, 4, 5, 6], WHITE, 1)
    for v in (4, 6):
        x, y = polar(cx, cy, 12, at(v))
        ops.append(text(x, y + 2, str(v), size=7, font="sans-bold"))
    ops += [text(24, 40, "SUCTION", size=5, font="condensed-bold")]
    return ops


bitmap(4432, "vacuum_face", (49, 49), vacuum_face())
bitmap(4448, "vacuum_needle", (24, 9), needle_right(23, 6, (8, 4), 5, hub=2.5))

# ---- COMPASS ----------------------------------------------------------------

# The strip moves a pixel a degree; the lubber line at x 38 of the gauge reads
# the figure at strip x = 397 - heading, so headings fall from left to right.


def compass_strip():
    ops = [rect(0, 0, 470, 18, fill=rgb(230, 226, 210))]
    labels = {0: "N", 90: "E", 180: "S", 270: "W"}
    for h in range(395, -74, -5):
        x = 397 - h
        tall = h % 10 == 0
        ops.append(line([(x, 0), (x, 4 if tall else 2)], BLACKISH, 1))
        if h % 30 == 0:
            s = labels.get(h % 360, str((h % 360) // 10))
            ops.append(text(x, 11, s, size=10, font="sans-bold", colour=BLACKISH))
    return ops


bitmap(17184, "compass_backing", (76, 49))
bitmap(17216, "compass_card", (470, 18), compass_strip())
bitmap(17200, "compass_housing", (76, 49),
       rect(0, 0, 76, 49, fill=rgb(36, 37, 40), radius=6),
       rect(1, 14, 74, 18, fill=TRANSPARENT),
       line([(38, 10), (38, 36)], ORANGE, 2),
       text(38, 42, "COMPASS", size=6, font="sans-bold"))

# ---- CLOCK ------------------------------------------------------------------


def clock_face():
    cx, cy = 73, 71
    ops = [circle(cx, cy, 66, fill=FACE, outline=RIM, width=3)]
    ops += ticks(cx, cy, 58, 63, 0, 354, 60, WHITE, 1)
    ops += ticks(cx, cy, 54, 63, 0, 330, 12, WHITE, 2)
    for hour in range(1, 13):
        x, y = polar(cx, cy, 45, hour * 30)
        ops.append(text(x, y, str(hour), size=12, font="sans-bold"))
    ops += knob(136, 132, 9, rgb(90, 90, 94), ridges=10)
    return ops


bitmap(16448, "clock_backing", (150, 144))
bitmap(16512, "clock_face", (150, 144), clock_face())
bitmap(16464, "clock_hour_hand", (26, 5), polygon([(0, 0.5), (25, 1.5), (25, 3.5), (0, 4.5)],
                                                   fill=WHITE))
bitmap(16496, "clock_second_hand", (34, 5), polygon([(0, 1.5), (33, 2), (33, 3), (0, 3.5)],
                                                     fill=RED))
bitmap(16480, "clock_minute_hand", (40, 15), polygon([(0, 6), (39, 6.5), (39, 8.5), (0, 9)],
                                                      fill=WHITE), circle(7, 7, 4, fill=WHITE))

# ---- OAT --------------------------------------------------------------------

# The dial is the panel's (the backing is transparent): only the pointer is the gauge's.
bitmap(21808, "oat_backing", (93, 77))
# Dark, to read on the pale dial.
bitmap(21824, "oat_needle", (67, 15),
       needle_right(33, 8, (33, 7), 12, colour=rgb(30, 30, 34), hub=5))
