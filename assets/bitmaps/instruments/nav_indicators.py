# VOR1, VOR2 and their VC twins: faces 6400 (NAV 1) and 16528 (NAV 2), the
# glideslope flag 6448, TO/FROM flags 6496-6498, the course card 6512, the
# glideslope and deviation needles 6432 and 6480, the course index 6288, the
# OBS knob turning 6464-6471 and the cover 6528.
# ADF_IND and VC_ADF_IND: face 16768, card 16672, needle 16704, HDG knob
# turning 16720-16727, lubber line 21040, cover 16752.
# The knock-out plates 16944, 16960, 16976, 16992 and 17008.
#
# The CDI's card turns about (90,89) of the face, its glideslope needle about
# (40,89) and its deviation needle hangs from (90,40); the dots of the two
# scales lie on the arcs their needle tips sweep.
BEZEL = rgb(34, 35, 38)
PLATE = rgb(58, 60, 64)
DIAL = rgb(16, 16, 18)
RIM = rgb(96, 98, 104)
FLAG_RED = rgb(200, 30, 28)
BEIGE = rgb(206, 190, 160)

CARD_PIVOT = (90, 89)


def dots_on_arc(cx, cy, r, angles, colour, size=2.6):
    return [circle(*polar(cx, cy, r, a), size, fill=colour) for a in angles]


def cdi_face(legend):
    cx, cy = CARD_PIVOT
    ops = [
        rect(0, 0, 180, 181, fill=linear(0, 0, 0, 181, shade(PLATE, 1.15), shade(PLATE, 0.8)),
             radius=10),
        circle(cx, cy, 86, fill=BEZEL, outline=RIM, width=3),
        circle(cx, cy, 76, fill=DIAL),
        screw(10, 10), screw(170, 10), screw(170, 171),
        # Deviation dots on the arc of the needle's tip (radius 70 from (90,40)),
        # glideslope dots on the arc of its tip (radius 80 from (40,89)).
        dots_on_arc(90, 40, 66, [180 + 7.2 * k for k in (-5, -4, -3, -2, -1, 1, 2, 3, 4, 5)],
                    WHITE),
        circle(90, 106, 5, outline=WHITE, width=1.5),
        dots_on_arc(40, 89, 80, [90 + 4 * k for k in (-4, -3, -2, -1, 1, 2, 3, 4)], WHITE, 2.2),
        line([(112, 89), (124, 89)], WHITE, 2),
        text(62, 72, legend, size=11, font="sans-bold", colour=WHITE),
        text(102, 58, "GS", size=9, font="sans-bold", colour=WHITE),
    ]
    return ops


bitmap(6400, "vor1_face", (180, 181), cdi_face("NAV 1"))
bitmap(16528, "vor2_face", (180, 181), cdi_face("NAV 2"))


def stripes(x, y, w, h, n, colour):
    step = w / n
    return [polygon([(x + step * i, y + h), (x + step * i + step / 2, y),
                     (x + step * (i + 1), y), (x + step * (i + 0.5), y + h)], fill=colour)
            for i in range(n)]


bitmap(6448, "vor_glideslope_flag", (20, 12),
       rect(0, 0, 20, 12, fill=WHITE), stripes(0, 0, 20, 12, 4, FLAG_RED))

# TO/FROM: off (striped), TO (a triangle up), FROM (a triangle down).
bitmap(6496, "vor_flag_off", (20, 27),
       rect(0, 0, 20, 27, fill=WHITE), stripes(0, 0, 20, 27, 4, FLAG_RED))
bitmap(6497, "vor_flag_to", (20, 27),
       rect(0, 0, 20, 27, fill=BLACKISH),
       polygon([(10, 2), (18, 13), (2, 13)], fill=WHITE),
       text(10, 20, "TO", size=8, font="sans-bold", colour=WHITE))
bitmap(6498, "vor_flag_from", (20, 27),
       rect(0, 0, 20, 27, fill=BLACKISH),
       polygon([(2, 14), (18, 14), (10, 25)], fill=WHITE),
       text(10, 7, "FR", size=8, font="sans-bold", colour=WHITE))


def card_label(h):
    return {0: "N", 90: "E", 180: "S", 270: "W"}.get(h, str(h // 10))


def obs_card():
    # Drawn as it stands at course 270: the needle points right from the
    # pivot, so the figure for course h sits at dial angle h + 90.
    c = 74
    ops = [circle(c, c, 74, fill=rgb(28, 28, 30)), circle(c, c, 50, fill=TRANSPARENT)]
    ops += ticks(c, c, 66, 73, 0, 355, 72, WHITE, width=1)
    ops += ticks(c, c, 62, 73, 0, 350, 36, WHITE, width=2)
    for h in range(0, 360, 30):
        a = h + 90
        ops.append(group(text(c, c - 56, card_label(h), size=10, font="sans-bold", colour=WHITE),
                         rotate=a, about=(c, c)))
    return ops


bitmap(6512, "vor_course_card", (149, 149), obs_card())

bitmap(6432, "vor_glideslope_needle", (92, 5),
       polygon([(0, 0.5), (88, 1), (91.5, 2.5), (88, 4), (0, 4.5)], fill=WHITE))
bitmap(6480, "vor_deviation_needle", (78, 5),
       polygon([(0, 0.5), (74, 1), (77.5, 2.5), (74, 4), (0, 4.5)], fill=WHITE))

# The index at the top of the card; the rest of the strip lets the needles
# and the TO/FROM flag show.
bitmap(6288, "vor_course_index", (13, 111),
       polygon([(0.5, 0), (12.5, 0), (6.5, 11)], fill=AMBER))


def turning_knob(w, h, step, colour=rgb(54, 54, 58)):
    """A knurled knob whose mark has moved `step` eighths of a turn."""
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 1
    return [knob(cx, cy, r, colour, ridges=16),
            group(knob(cx, cy, r * 0.82, colour, ridges=0),
                  line([(cx, cy - r * 0.75), (cx, cy - r * 0.3)], WHITE, 2.5),
                  rotate=45 * step, about=(cx, cy))]


for i in range(8):
    bitmap(6464 + i, f"vor_obs_knob_{i}", (34 if i % 2 == 0 else 33, 35),
           turning_knob(34 if i % 2 == 0 else 33, 35, i))
    bitmap(16720 + i, f"adf_hdg_knob_{i}", (36 if i % 2 == 0 else 35, 40),
           turning_knob(36 if i % 2 == 0 else 35, 40, i))


def cover_plate(w, h):
    return [rect(0, 0, w, h, fill=linear(0, 0, 0, h, rgb(78, 80, 84), rgb(44, 46, 50)), radius=10),
            circle(w / 2, h / 2, min(w, h) / 2 - 8, fill=radial(w / 2, h / 2, w / 2,
                                                                 rgb(66, 68, 72), rgb(36, 38, 42)),
                   outline=RIM, width=2),
            screw(12, 12, 3.5), screw(w - 12, 12, 3.5), screw(12, h - 12, 3.5),
            screw(w - 12, h - 12, 3.5)]


bitmap(6528, "vor_cover", (180, 181), cover_plate(180, 181))
bitmap(16752, "adf_cover", (200, 200), cover_plate(200, 200))

# ---- ADF indicator ------------------------------------------------------------

ADF_PIVOT = (101, 99)


def adf_face():
    cx, cy = ADF_PIVOT
    ops = [
        rect(0, 0, 200, 200, fill=linear(0, 0, 0, 200, shade(PLATE, 1.15), shade(PLATE, 0.8)),
             radius=10),
        circle(cx, cy, 92, fill=BEZEL, outline=RIM, width=3),
        circle(cx, cy, 78, fill=DIAL),
        screw(12, 12), screw(188, 12), screw(188, 188),
        text(cx, 192, "ADF", size=10, font="sans-bold", colour=WHITE),
    ]
    # Fixed bearing marks on the bezel every 45 degrees, the heading mark
    # left to the lubber line.
    for a in range(45, 360, 45):
        ops.append(polygon([polar(cx, cy, 80, a), polar(cx, cy, 89, a - 3),
                            polar(cx, cy, 89, a + 3)], fill=WHITE))
    return ops


bitmap(16768, "adf_face", (200, 200), adf_face())


def adf_card():
    # North at the top: the card as it stands at a card heading of 0.
    c = 74
    ops = [circle(c, c, 74, fill=rgb(26, 26, 28)), circle(c, c, 44, fill=TRANSPARENT)]
    ops += ticks(c, c, 66, 73, 0, 355, 72, WHITE, width=1)
    ops += ticks(c, c, 61, 73, 0, 350, 36, WHITE, width=2)
    for h in range(0, 360, 30):
        ops.append(group(text(c, c - 54, card_label(h), size=10, font="sans-bold", colour=WHITE),
                         rotate=h, about=(c, c)))
    return ops


bitmap(16672, "adf_card", (149, 149), adf_card())

# The bearing pointer, drawn at 0 (pointing up) about its pivot (10,52): a
# long head and a short tail.
bitmap(16704, "adf_needle", (21, 105),
       polygon([(10, 1), (15, 14), (12, 14), (12, 92), (14.5, 103.5), (5.5, 103.5), (8, 92),
                (8, 14), (5, 14)], fill=rgb(236, 200, 60)),
       circle(10, 52, 6, fill=rgb(70, 70, 74), outline=rgb(140, 140, 146), width=1))

bitmap(21040, "adf_lubber_line", (13, 27),
       polygon([(0.5, 0.5), (12.5, 0.5), (6.5, 26.5)], fill=AMBER))

# ---- knock-out plates -----------------------------------------------------------


def knock_out(w, h):
    return [rect(0, 0, w, h, fill=BEIGE, outline=shade(BEIGE, 0.75), width=2, radius=6)]


bitmap(16944, "adfind_ko_plate", (130, 138), knock_out(130, 138))
bitmap(16960, "clock_ko_plate", (93, 100), knock_out(93, 100))
bitmap(16976, "tach_ko_plate", (131, 132), knock_out(131, 132))
bitmap(16992, "vor1_ko_plate", (131, 133), knock_out(131, 133))
bitmap(17008, "vor2_ko_plate", (126, 136), knock_out(126, 136))
