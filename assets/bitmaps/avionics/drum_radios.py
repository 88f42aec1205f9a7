# The drum-display nav/coms: COLLINS_VHF250_1/_2 and KING_KX175B_NAVCOM_1/_2.
# Each has a faceplate per side, a COM and a NAV window frame, ten digit
# drums (0..9) and the COM / NAV pull knob in and pulled. The lit copies use
# the same pictures; the host lights them.

LEGEND = rgb(220, 220, 225)


def drum_digit(w, h, d, size):
    return [rect(0, 0, w, h, fill=linear(0, 0, 0, h, rgb(70, 70, 70), rgb(235, 235, 230))),
            rect(0, h / 2 - h / 4, w, h / 2, fill=rgb(240, 240, 235)),
            text(w / 2, h / 2, str(d), size=size, font="condensed-bold", colour=BLACKISH)]


def window_frame(w, h):
    return [rect(0, 0, w, h, outline=rgb(150, 150, 156), width=1.5, radius=2)]


def pull_knob(w, h, pulled):
    r = min(w, h) / 2 - 1
    c = rgb(170, 170, 176) if pulled else rgb(110, 110, 115)
    return [knob(w / 2, h / 2, r, c, ridges=12)] + (
        [circle(w / 2, h / 2, r / 3, fill=AMBER)] if pulled else [])


def bar_knob(w, h, pulled):
    c = rgb(170, 170, 176) if pulled else rgb(110, 110, 115)
    return [rect(1, 2, w - 2, h - 4, fill=linear(0, 0, 0, h, shade(c, 1.3), shade(c, 0.6)),
                 outline=shade(c, 0.4), radius=4),
            text(w / 2, h / 2, "PULL" if pulled else "", size=7, colour=BLACKISH)]


def collins_face(side):
    return [rect(0, 0, 349, 138, fill=linear(0, 0, 0, 138, rgb(40, 40, 44), rgb(22, 22, 24)),
                 outline=rgb(90, 90, 96), width=2, radius=5),
            rect(39, 31, 59, 24, fill=BLACKISH), rect(208, 32, 59, 24, fill=BLACKISH),
            text(70, 20, "COMM %d" % side, size=8, colour=LEGEND),
            text(238, 20, "NAV %d" % side, size=8, colour=LEGEND),
            knob(109, 70, 17, rgb(80, 80, 84), ridges=16), knob(150, 70, 17, rgb(80, 80, 84), ridges=16),
            knob(283, 70, 17, rgb(80, 80, 84), ridges=16), knob(324, 70, 17, rgb(80, 80, 84), ridges=16),
            text(175, 128, "VHF 250", size=8, font="sans-bold", colour=LEGEND),
            screw(6, 6), screw(343, 6), screw(6, 132), screw(343, 132)]


def kx175b_face(side):
    return [rect(0, 0, 351, 142, fill=linear(0, 0, 0, 142, rgb(48, 48, 52), rgb(26, 26, 28)),
                 outline=rgb(90, 90, 96), width=2, radius=5),
            rect(15, 34, 60, 26, fill=BLACKISH), rect(179, 34, 60, 26, fill=BLACKISH),
            text(45, 70, "COMM %d" % side, size=8, colour=LEGEND),
            text(209, 70, "NAV %d" % side, size=8, colour=LEGEND),
            knob(96, 84, 19, rgb(80, 80, 84), ridges=16), knob(139, 84, 19, rgb(80, 80, 84), ridges=16),
            knob(271, 84, 19, rgb(80, 80, 84), ridges=16), knob(314, 84, 19, rgb(80, 80, 84), ridges=16),
            text(175, 132, "KX 175B", size=8, font="sans-bold", colour=LEGEND),
            screw(6, 6), screw(345, 6), screw(6, 136), screw(345, 136)]


# COLLINS_VHF250
bitmap(17472, "vhf250_1_face", (349, 138), collins_face(1))
bitmap(17488, "vhf250_2_face", (349, 138), collins_face(2))
bitmap(17504, "vhf250_nav_window", (55, 20), window_frame(55, 20))
bitmap(17440, "vhf250_com_window", (55, 20), window_frame(55, 20))
for d in range(10):
    bitmap(17408 + d, "vhf250_digit_%d" % d, (9, 20), drum_digit(9, 20, d, 13))
bitmap(17456, "vhf250_knob_in", (27, 33), pull_knob(27, 33, False))
bitmap(17457, "vhf250_knob_pulled", (28, 33), pull_knob(28, 33, True))

# KING_KX175B
bitmap(22656, "kx175b_1_face", (351, 142), kx175b_face(1))
bitmap(22672, "kx175b_2_face", (351, 142), kx175b_face(2))
bitmap(22784, "kx175b_nav_window", (56, 22), window_frame(56, 22))
bitmap(22624, "kx175b_com_window", (56, 22), window_frame(56, 22))
for d in range(10):
    bitmap(22592 + d, "kx175b_digit_%d" % d, (9, 16), drum_digit(9, 16, d, 11))
bitmap(22800, "kx175b_nav_knob_in", (52, 22), bar_knob(52, 22, False))
bitmap(22801, "kx175b_nav_knob_pulled", (51, 22), bar_knob(51, 22, True))
bitmap(22640, "kx175b_com_knob_in", (52, 22), bar_knob(52, 22, False))
bitmap(22641, "kx175b_com_knob_pulled", (52, 22), bar_knob(52, 22, True))
