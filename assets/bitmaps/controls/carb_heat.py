# CARBHT: the carburettor heat push-pull knob. The gauge's plate (4656) is all
# black, so each picture carries the whole control: knob pushed in, heat off
# (4624), and knob pulled out, heat on (4640).

CX = 22.5
KNOB = rgb(150, 30, 28)


def control(pulled):
    y = 31 if not pulled else 22
    ops = [rect(0, 0, 45, 70, fill=linear(0, 0, 0, 70, rgb(62, 64, 68), rgb(42, 44, 48)), radius=3),
           text(CX, 6, "CARB", size=7, font="sans-bold", colour=WHITE),
           text(CX, 13.5, "HEAT", size=7, font="sans-bold", colour=WHITE),
           circle(CX, 38, 10, fill=radial(CX - 3, 35, 14, rgb(200, 200, 205), rgb(70, 72, 76)),
                  outline=rgb(28, 28, 30)),
           text(CX, 63, "PULL ON" if not pulled else "ON", size=6, font="condensed-bold",
                colour=rgb(180, 180, 185) if not pulled else rgb(240, 200, 60))]
    if pulled:
        ops.append(rect(CX - 3, y, 6, 38 - y, fill=linear(CX - 3, 0, CX + 3, 0,
                                                           rgb(240, 240, 245), rgb(120, 122, 128))))
    r = 11 if not pulled else 13
    ops += [rect(CX - r, y + (38 - 31) - r * 0.75, 2 * r, r * 1.5,
                 fill=linear(0, y - r, 0, y + r, shade(KNOB, 1.4), shade(KNOB, 0.55)),
                 outline=shade(KNOB, 0.35), width=1, radius=r * 0.5),
            text(CX, y + 7, "HEAT", size=5 if not pulled else 6, font="condensed-bold",
                 colour=rgb(245, 235, 225))]
    return ops


bitmap(4656, "carb_heat_blank", (45, 70))
bitmap(4624, "carb_heat_in", (45, 70), control(False))
bitmap(4640, "carb_heat_out", (45, 70), control(True))
