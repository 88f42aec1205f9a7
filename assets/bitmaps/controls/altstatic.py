# ALTSTATIC: the alternate static source control. The plate (22400) shows it
# closed (knob pushed in); 22384 open (knob pulled) covers it.

CX = 20.5


def control(open_):
    y = 14 if open_ else 20
    ops = [rect(0, 0, 41, 39, fill=linear(0, 0, 0, 39, rgb(62, 64, 68), rgb(42, 44, 48)), radius=3),
           text(CX, 4.5, "ALT STATIC", size=5, font="condensed-bold", colour=WHITE),
           circle(CX, 22, 7, fill=radial(CX - 2, 20, 10, rgb(200, 200, 205), rgb(70, 72, 76)))]
    if open_:
        ops.append(rect(CX - 2, y, 4, 22 - y, fill=METAL))
    ops += [circle(CX, y + 2, 8 if open_ else 7, fill=radial(CX - 2, y, 11, rgb(90, 90, 96),
                                                             rgb(20, 20, 22))),
            text(CX, 35, "OPEN" if open_ else "CLOSED", size=5, font="condensed",
                 colour=rgb(240, 200, 60) if open_ else rgb(180, 180, 185))]
    return ops


bitmap(22400, "alternate_static_closed", (41, 39), control(False))
bitmap(22384, "alternate_static_open", (41, 39), control(True))
