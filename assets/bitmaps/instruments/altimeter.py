# Alt, VC_ALT and Alt2: face 5776, blank backing 5984, cover plate 6032,
# barometric knob 6016, pointers 5920 (10,000 ft), 5888 (1000 ft) and 5904
# (100 ft), bugs 5952 (yellow), 5968 (orange) and 5936 (green). The needles
# point right from their pivot; the figures stand every 36 degrees around the
# pivot (156,152), where the 100-ft pointer stands at each hundred feet.
FACE = rgb(22, 22, 24)
RIM = rgb(96, 98, 104)
PIVOT = (156, 152)
R = 140


def altimeter_face():
    cx, cy = PIVOT
    ops = [circle(154.5, 152.5, 150, fill=FACE, outline=RIM, width=4)]
    ops += ticks(cx, cy, R - 8, R, 0, 360 - 7.2, 50, WHITE, width=1)
    ops += ticks(cx, cy, R - 16, R, 0, 360 - 36, 10, WHITE, width=3)
    for k in range(10):
        x, y = polar(cx, cy, R - 32, 36 * k)
        ops.append(text(x, y, str(k), size=28, font="sans-bold", colour=WHITE))
    ops += [
        text(cx, 100, "100 FEET", size=11, font="sans-bold", colour=WHITE),
        # The two barometric window cut-outs.
        rect(32, 140, 55, 31, fill=BLACKISH, outline=rgb(150, 150, 155)),
        rect(226, 140, 55, 31, fill=BLACKISH, outline=rgb(150, 150, 155)),
        # The striped low-altitude flag area.
        rect(132, 176, 48, 14, fill=WHITE),
        [polygon([(132 + 8 * i, 190), (138 + 8 * i, 176), (142 + 8 * i, 176), (136 + 8 * i, 190)],
                 fill=BLACKISH) for i in range(6)],
    ]
    return ops


bitmap(5776, "altimeter_face", (309, 306), altimeter_face())
# Left unpainted, all transparent black: painted black comes out (1,1,1) and
# would frame Alt2's round face in a black square on the panel.
bitmap(5984, "altimeter_blank", (309, 306))
bitmap(6032, "altimeter_cover", (309, 306),
       circle(154.5, 152.5, 150, fill=radial(154, 152, 150, rgb(70, 72, 76), rgb(40, 42, 46)),
              outline=RIM, width=4),
       screw(154, 30), screw(154, 276), screw(30, 152), screw(278, 152))
bitmap(6016, "altimeter_knob", (58, 58), knob(29, 29, 26, rgb(60, 60, 64), ridges=24))

# 10,000 ft: a disc segment about the pivot with a long thin pointer.
bitmap(5920, "altimeter_pointer_10000", (195, 143),
       pie(72, 71, 24, 60, 120, rgb(200, 200, 205)),
       polygon([(72, 70), (192, 70), (194, 71), (192, 72), (72, 72)], fill=WHITE))
bitmap(5888, "altimeter_pointer_1000", (95, 19),
       polygon([(14, 7), (60, 2), (93, 9), (60, 16), (14, 11)], fill=WHITE),
       circle(24, 9, 6, fill=rgb(70, 70, 74)))
bitmap(5904, "altimeter_pointer_100", (156, 13),
       polygon([(30, 5), (100, 3), (154, 6), (100, 9), (30, 7)], fill=WHITE),
       circle(50, 6, 5, fill=rgb(70, 70, 74)))


def bug(h, colour):
    """A wedge on the rim at the far end of an invisible arm."""
    mid = h // 2
    return polygon([(108, mid), (122, mid - 7), (122, mid + 7)], fill=colour)


bitmap(5952, "altimeter_bug_yellow", (123, 72), bug(71, rgb(230, 210, 40)))
bitmap(5968, "altimeter_bug_orange", (123, 17), bug(17, AMBER))
bitmap(5936, "altimeter_bug_green", (123, 17), bug(17, GREEN))
