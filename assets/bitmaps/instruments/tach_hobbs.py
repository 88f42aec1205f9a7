# TACH / VC_TACH (face 21904, needle 22016, hour drums 22032 and 22048),
# DIGITACH (plate 16928) and HOBBS (plate 17296, face 17264, tenths drum
# 17280, figures 17232-17241). The dial's marks stand where the needle table
# points, so the needle lands on the value's mark.
import math

FACE = rgb(20, 20, 22)
RIM = rgb(96, 98, 104)
PIVOT = (99, 94)
RPM_TABLE = [(42, 146, "0"), (25, 107, "5"), (32, 57, "10"), (71, 22, "15"), (120, 21, "20"),
             (163, 49, "25"), (176, 98, "30"), (157, 143, "35")]
GREEN_ARC = (2100, 2700)


def bearing(point):
    return math.degrees(math.atan2(point[0] - PIVOT[0], PIVOT[1] - point[1])) % 360


def rpm_angle(rpm):
    """The table's bearing for an RPM, between its points."""
    i = min(int(rpm // 500), 6)
    a0 = bearing(RPM_TABLE[i][:2])
    a1 = bearing(RPM_TABLE[i + 1][:2])
    if a1 < a0:
        a1 += 360
    return a0 + (a1 - a0) * (rpm - 500 * i) / 500


def strip(w, h, frames, colour, background, size):
    """Figures 0..9 and 0 again, top to bottom, in equal frames."""
    step = h / frames
    ops = [rect(0, 0, w, h, fill=background)]
    for k in range(frames):
        ops.append(text(w / 2, (k + 0.5) * step, str(k % 10), size=size, font="sans-bold",
                        colour=colour))
    return ops


def tach_face():
    r = 88
    ops = [circle(96.5, 95.5, 95, fill=FACE, outline=RIM, width=3)]
    a0, a1 = rpm_angle(GREEN_ARC[0]), rpm_angle(GREEN_ARC[1])
    ops.append(arc(PIVOT[0], PIVOT[1], r - 3, a0, a1, GREEN, width=4))
    for x, y, label in RPM_TABLE:
        a = bearing((x, y))
        ops.append(line([polar(PIVOT[0], PIVOT[1], r - 10, a), polar(PIVOT[0], PIVOT[1], r, a)],
                        WHITE, width=2))
        tx, ty = polar(PIVOT[0], PIVOT[1], r - 20, a)
        ops.append(text(tx, ty, label, size=12, font="sans-bold", colour=WHITE))
    for rpm in range(250, 3500, 500):
        a = rpm_angle(rpm)
        ops.append(line([polar(PIVOT[0], PIVOT[1], r - 5, a), polar(PIVOT[0], PIVOT[1], r, a)],
                        WHITE, width=1))
    ops += [text(99, 62, "RPM", size=9, font="sans-bold", colour=WHITE),
            text(99, 73, "HUNDREDS", size=7, font="condensed-bold", colour=rgb(200, 200, 205)),
            # The hour window: six drums from x 62 to 138, the last two tenths and hundredths.
            rect(60, 119, 80, 17, fill=BLACKISH, outline=rgb(140, 140, 145)),
            text(120.5, 141, "1/10", size=6, font="condensed", colour=WHITE),
            text(133.5, 148, "1/100", size=6, font="condensed", colour=WHITE),
            text(86, 143, "HOURS", size=7, font="condensed-bold", colour=rgb(200, 200, 205))]
    return ops


bitmap(21904, "tach_face", (194, 192), tach_face())
# At 0 RPM the needle lies across the hour window's first drum: a slim shaft
# leaves that digit readable under it, the broad part stays at the hub.
bitmap(22016, "tach_needle", (101, 15),
       polygon([(0, 5), (24, 4), (36, 5.6), (100, 7), (36, 8.4), (24, 10), (0, 9)],
               fill=rgb(240, 240, 240)),
       circle(30, 7, 5, fill=rgb(70, 70, 74)))
bitmap(22032, "tach_hour_drum", (11, 152), strip(11, 152, 11, WHITE, BLACKISH, 11))
bitmap(22048, "tach_tenth_drum", (11, 152), strip(11, 152, 11, WHITE, rgb(150, 26, 24), 11))

bitmap(16928, "digitach_plate", (106, 31), rect(0, 0, 106, 31, fill=BLACKISH))

bitmap(17296, "hobbs_plate", (128, 76), rect(0, 0, 128, 76, fill=BLACKISH))
bitmap(17264, "hobbs_face", (128, 76),
       rect(0, 0, 128, 76, fill=linear(0, 0, 0, 76, rgb(60, 62, 66), rgb(36, 38, 42)), radius=6),
       screw(7, 7), screw(121, 7), screw(7, 69), screw(121, 69),
       [rect(x - 1, 35, 14, 18, fill=BLACKISH, outline=rgb(150, 150, 155)) for x in (11, 27, 43, 59)],
       rect(73, 35, 15, 15, fill=BLACKISH, outline=rgb(150, 150, 155)),
       text(80.5, 60, "1/10", size=7, font="condensed", colour=WHITE),
       text(64, 21, "HOURS", size=11, font="sans-bold", colour=WHITE))
bitmap(17280, "hobbs_tenth_drum", (13, 143), strip(13, 143, 11, WHITE, rgb(150, 26, 24), 11))
for d in range(10):
    bitmap(17232 + d, "hobbs_figure_%d" % d, (12, 16), rect(0, 0, 12, 16, fill=BLACKISH),
           text(6, 8, str(d), size=13, font="sans-bold", colour=WHITE))
