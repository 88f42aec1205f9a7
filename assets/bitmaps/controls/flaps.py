# FLAPS: the flap selector with its legends. The plate (4688) is all black;
# the five pictures (4672..4676) each show the whole control with the lever
# in one detent: 0°, TO, 10°, 20°, 30°. The legends stand on the left; the
# lever, which the pilot clicks, on the right (x 34..85).

DETENTS = [("0°", 14), ("TO", 36), ("10°", 58), ("20°", 81), ("30°", 104)]
SLOT_X = 59


def selector(index):
    ops = [rect(0, 0, 85, 120, fill=linear(0, 0, 85, 0, rgb(58, 60, 64), rgb(44, 46, 50)), radius=4),
           rect(1, 1, 83, 118, outline=rgb(86, 88, 94), width=1, radius=4),
           # The slot the lever runs in.
           rect(SLOT_X - 3, 8, 6, 106, fill=rgb(14, 14, 16), outline=rgb(90, 92, 98), width=0.8,
                radius=3)]
    for i, (legend, y) in enumerate(DETENTS):
        lit = i == index
        ops += [line([(31, y), (SLOT_X - 6, y)], WHITE if lit else rgb(130, 130, 136), 1),
                text(17, y, legend, size=9 if lit else 8, font="sans-bold",
                     colour=rgb(250, 250, 250) if lit else rgb(150, 150, 156))]
    y = DETENTS[index][1]
    # The lever: a flat airfoil-shaped handle on its arm.
    ops += [rect(SLOT_X - 1.5, y - 2, 3, 8, fill=rgb(110, 110, 116)),
            polygon([(SLOT_X - 20, y - 5), (SLOT_X + 18, y - 7), (SLOT_X + 22, y - 3),
                     (SLOT_X + 18, y + 6), (SLOT_X - 20, y + 5), (SLOT_X - 22, y)],
                    fill=linear(0, y - 7, 0, y + 6, rgb(250, 250, 250), rgb(160, 162, 168)),
                    outline=rgb(60, 60, 66), width=0.8),
            line([(SLOT_X - 18, y), (SLOT_X + 18, y)], rgb(110, 110, 118), 0.8),
            polygon([(SLOT_X - 25, y), (SLOT_X - 21, y - 3), (SLOT_X - 21, y + 3)],
                    fill=rgb(240, 200, 60))]
    return ops


bitmap(4688, "flaps_blank", (85, 120))
for i, name in enumerate(["up", "to", "10", "20", "30"]):
    bitmap(4672 + i, f"flaps_{name}", (85, 120), selector(i))
