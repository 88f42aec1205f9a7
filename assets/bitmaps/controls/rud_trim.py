# RUD_TRIM: the rudder trim wheel, seen from above in the floor console, with
# its position mark. The plate (22320, all black) is also the plate of DOOR,
# which draws nothing of its own. The mark (22336) slides 160 pixels per unit
# of trim from the middle; the wheel turns through four phases (22352..22355).

CX, CY = 84.5, 38


def wheel(phase):
    ops = [rect(CX - 50, CY - 14, 100, 28, fill=linear(0, CY - 14, 0, CY + 14, rgb(20, 20, 22),
                                                        rgb(58, 58, 62)), radius=12)]
    # Ridges round the rim, a quarter pitch further on each phase.
    pitch = 10.0
    x = CX - 48 + phase * pitch / 4
    while x < CX + 48:
        t = (x - CX) / 48.0
        bright = int(160 - 110 * abs(t))
        ops.append(line([(x, CY - 12), (x, CY + 12)], rgb(bright, bright, bright + 4), 1.4))
        x += pitch
    ops += [rect(CX - 50, CY - 14, 100, 28, outline=rgb(80, 80, 86), width=1, radius=12),
            text(CX - 62, CY, "L", size=9, font="sans-bold", colour=WHITE),
            text(CX + 62, CY, "R", size=9, font="sans-bold", colour=WHITE),
            text(CX, 58, "RUDDER TRIM", size=6, font="condensed-bold", colour=rgb(200, 200, 205))]
    return ops


bitmap(22320, "rudder_trim_blank", (169, 62))
bitmap(22336, "rudder_trim_mark", (4, 11), rect(0, 0, 4, 11, fill=rgb(245, 245, 245)))
for phase in range(4):
    bitmap(22352 + phase, f"rudder_trim_wheel_{phase}", (169, 62), wheel(phase))
