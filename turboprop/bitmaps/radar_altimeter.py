# RALT: bezel with the DH lamp housing (top left) and the decision-height knob
# (bottom right, its two halves the knob's click areas), the dial, the
# pointer, the mask the pointer hides under near 3000, the bug and the lamp.
# The marks stand where the shared needle table turns a value.
import math

PIVOT = (85, 85)
FACE = rgb(20, 20, 22)
BEZEL = rgb(46, 48, 52)
MARK = WHITE
# The needle table: (x, y) points and their heights.
TABLE = [((85, 7), 0), ((85, 165), 500), ((8, 101), 2100), ((62, 10), 3000)]


def bearing(point):
    return math.degrees(math.atan2(point[0] - PIVOT[0], PIVOT[1] - point[1])) % 360


def angle_of(feet):
    """The dial angle the renderer gives a height: clockwise between points."""
    for (p0, v0), (p1, v1) in zip(TABLE, TABLE[1:]):
        if v0 <= feet <= v1:
            a0, a1 = bearing(p0), bearing(p1)
            if a1 < a0:
                a1 += 360
            return a0 + (a1 - a0) * (feet - v0) / (v1 - v0)
    return bearing(TABLE[-1][0])


R = 78

bitmap(0x300, "ralt_bezel", (173, 180),
       rect(0, 0, 173, 180, fill=linear(0, 0, 173, 180, rgb(70, 72, 78), rgb(34, 35, 38)),
            radius=10),
       circle(PIVOT[0], PIVOT[1], R + 5, fill=BEZEL, outline=rgb(110, 112, 118), width=2),
       # lamp housing under the DH lamp
       rect(1, 1, 30, 32, fill=rgb(28, 28, 30), outline=rgb(120, 120, 126), radius=3),
       text(16, 17, "DH", size=11, font="sans-bold", colour=rgb(90, 70, 30)),
       # the knob, its two halves marked
       knob(157, 153, 16, rgb(64, 66, 70), ridges=18),
       text(147, 175, "\u2212", size=9, colour=rgb(200, 200, 205)),
       text(167, 175, "+", size=9, colour=rgb(200, 200, 205)),
       text(157, 129, "DH", size=7, font="condensed-bold", colour=rgb(200, 200, 205)),
       screw(8, 172), screw(165, 8))

dial_ops = [circle(PIVOT[0], PIVOT[1], R, fill=FACE, outline=rgb(90, 92, 98), width=1.5)]
for feet in range(0, 501, 50):
    a = angle_of(feet)
    long = feet % 100 == 0
    dial_ops.append(line([polar(PIVOT[0], PIVOT[1], R - (9 if long else 5), a),
                          polar(PIVOT[0], PIVOT[1], R - 1, a)], MARK, width=2 if long else 1))
    if long:
        x, y = polar(PIVOT[0], PIVOT[1], R - 17, a)
        dial_ops.append(text(x, y, str(feet // 100), size=12, font="sans-bold", colour=MARK))
for feet in range(600, 3001, 100):
    a = angle_of(feet)
    long = feet % 500 == 0
    dial_ops.append(line([polar(PIVOT[0], PIVOT[1], R - (9 if long else 4), a),
                          polar(PIVOT[0], PIVOT[1], R - 1, a)], MARK, width=2 if long else 1))
    if long and feet in (1000, 1500, 2000):
        x, y = polar(PIVOT[0], PIVOT[1], R - 18, a)
        dial_ops.append(text(x, y, str(feet // 100), size=11, font="sans-bold", colour=MARK))
dial_ops += [text(112, 70, "RADIO ALT", size=8, font="condensed-bold", colour=rgb(210, 210, 215)),
             text(112, 100, "x100FEET", size=7, font="condensed", colour=rgb(210, 210, 215)),
             circle(PIVOT[0], PIVOT[1], 6, fill=rgb(50, 50, 54))]
bitmap(0x310, "ralt_dial", (173, 180), dial_ops)

bitmap(0x320, "ralt_pointer", (69, 9),
       polygon([(0, 3), (4, 0.5), (68, 4), (4, 7.5), (0, 5)], fill=rgb(240, 240, 240)),
       circle(4, 4, 3.5, fill=rgb(80, 80, 84)))

# The off-scale shield: a dark plate over the dial beyond 2500 ft, inside the
# mask's own box, so the pointer near 3000 disappears under it.
a0, a1 = angle_of(2550), 355
bitmap(0x330, "ralt_mask", (81, 54),
       pie(PIVOT[0], PIVOT[1], R - 0.5, a0, a1, rgb(44, 45, 50)),
       circle(PIVOT[0], PIVOT[1], 44, fill=TRANSPARENT),  # the dial shows inside it
       arc(PIVOT[0], PIVOT[1], R - 12, a0 + 2, a1 - 2, rgb(200, 60, 40), width=3))

bitmap(0x340, "ralt_bug", (14, 16), polygon([(0, 8), (13, 1), (13, 15)], fill=rgb(240, 200, 20),
                                             outline=rgb(120, 90, 10)))

bitmap(0x350, "ralt_dh_lamp", (32, 34),
       rect(1, 1, 30, 32, fill=radial(16, 17, 18, rgb(255, 200, 70), rgb(210, 120, 20)),
            outline=rgb(120, 120, 126), radius=3),
       text(16, 17, "DH", size=11, font="sans-bold", colour=rgb(60, 25, 0)))
