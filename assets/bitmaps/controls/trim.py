# TRIM: the elevator trim wheel seen edge-on through its panel slot, in four
# turning phases (5632..5635: the ridges move a quarter pitch each), and the
# trim position pointer beside it (5520, a slider). The plate (5504) is all
# black: the panel picture has the slot and the NOSE DN / UP legend.

PITCH = 8.0


def wheel(phase):
    ops = [rect(0, 0, 15, 100, fill=linear(0, 0, 15, 0, rgb(30, 30, 32), rgb(30, 30, 32)), radius=2),
           # Rounded rim: light in the middle, dark at the ends where it curves away.
           rect(1, 1, 13, 98, fill=linear(0, 0, 0, 100, rgb(24, 24, 26), rgb(24, 24, 26)), radius=2)]
    y = -PITCH + phase * PITCH / 4
    while y < 100 + PITCH:
        # Ridges bunch up toward the ends, as on a curved rim seen edge-on.
        t = (y - 50) / 55.0
        yy = 50 + 55 * (t if abs(t) < 1 else (1 if t > 0 else -1)) * (1 - 0.25 * abs(t))
        if 2 < yy < 98:
            bright = int(150 - 100 * min(1.0, abs(t)))
            ops.append(line([(2, yy), (13, yy)], rgb(bright, bright, bright + 4), 1.3))
        y += PITCH
    # A white index stripe painted on the wheel makes the turning plain.
    mark = 50 - 35 + phase * 23.0
    ops.append(rect(2, mark - 1.5, 11, 3, fill=rgb(235, 235, 235)))
    ops.append(rect(0, 0, 15, 100, outline=rgb(70, 70, 76), width=1, radius=2))
    return ops


bitmap(5504, "trim_blank", (37, 103))
bitmap(5520, "trim_pointer", (8, 9),
       polygon([(0, 0.5), (7.5, 4.5), (0, 8.5)], fill=rgb(245, 245, 245), outline=rgb(80, 80, 80),
               width=0.6))
for phase in range(4):
    bitmap(5632 + phase, f"trim_wheel_{phase}", (15, 100), wheel(phase))
