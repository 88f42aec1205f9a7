# KING_KX155_NAVCOM_1/_2: the digital nav/com. Faceplates 10128 (radio 1) and
# 10240 (radio 2) leave the four frequency windows dark for the text the gauge
# writes; the knobs are painted on the plate, the pictures the gauge switches
# are the pulled ident knob (10256), the lit transfer buttons (10320 COM,
# 10336 NAV) and the power knob off / on / pulled (10272..10274).

FACE = rgb(44, 46, 50)
WINDOW = BLACKISH
LEGEND = rgb(220, 220, 225)


def window(x, y, label):
    return [rect(x - 3, y - 3, 102, 37, fill=rgb(28, 28, 30), outline=rgb(90, 90, 96), radius=3),
            rect(x, y, 96, 31, fill=WINDOW),
            text(x + 48, y + 42, label, size=8, colour=LEGEND)]


def dual_knob(cx, cy, label):
    return [knob(cx, cy, 30, rgb(70, 70, 74), ridges=24),
            knob(cx, cy, 18, rgb(90, 90, 95), ridges=16),
            text(cx, cy + 40, label, size=7, colour=LEGEND)]


def faceplate(radio):
    return [rect(0, 0, 520, 168, fill=linear(0, 0, 0, 168, rgb(60, 62, 66), FACE),
                 outline=rgb(100, 100, 106), width=2, radius=6),
            text(260, 10, "NAV / COMM %d" % radio, size=8, font="sans-bold", colour=LEGEND),
            window(38, 21, "COM USE"), window(145, 21, "COM STBY"),
            window(292, 21, "NAV USE"), window(406, 21, "NAV STBY"),
            rect(96, 84, 31, 19, fill=rgb(30, 30, 32), outline=rgb(110, 110, 116), radius=2),
            rect(358, 84, 32, 19, fill=rgb(30, 30, 32), outline=rgb(110, 110, 116), radius=2),
            dual_knob(192, 117, "COM"), dual_knob(455, 117, "NAV"),
            circle(55, 137, 14, fill=rgb(30, 30, 32)), text(55, 160, "PWR  PULL TEST", size=6,
                                                           colour=LEGEND),
            circle(324, 139, 14, fill=rgb(30, 30, 32)), text(324, 160, "PULL IDENT", size=6,
                                                            colour=LEGEND),
            screw(8, 8), screw(512, 8), screw(8, 160), screw(512, 160)]


def transfer_lit(w):
    return [rect(0, 0, w, 19, fill=rgb(60, 50, 20), outline=AMBER, radius=2),
            text(w / 2, 10, "<>", size=10, font="sans-bold", colour=AMBER)]


def power_knob(size, angle, pulled):
    w, h = size
    r = min(w, h) / 2 - 1
    cx, cy = w / 2, h / 2
    return [knob(cx, cy, r, rgb(150, 150, 156) if pulled else rgb(110, 110, 115), ridges=12),
            line([(cx, cy), polar(cx, cy, r - 1, angle)], WHITE, 1.5)]


bitmap(10128, "kx155_1_face", (520, 168), faceplate(1))
bitmap(10240, "kx155_2_face", (520, 168), faceplate(2))
bitmap(10256, "kx155_ident_pulled", (23, 24),
       knob(11.5, 12, 10.5, rgb(160, 160, 166), ridges=10))
bitmap(10320, "kx155_com_transfer_lit", (31, 19), transfer_lit(31))
bitmap(10336, "kx155_nav_transfer_lit", (32, 19), transfer_lit(32))
bitmap(10272, "kx155_power_off", (20, 20), power_knob((20, 20), -60, False))
bitmap(10273, "kx155_power_on", (20, 20), power_knob((20, 20), 30, False))
bitmap(10274, "kx155_power_pulled", (25, 24), power_knob((25, 24), 30, True))
