# FUELOFF: the fuel shutoff valve, a red push-pull knob. The plate (22144)
# shows it pulled out (fuel off); 22160 pushed in (fuel on) covers it.

CX = 19.5
VALVE_RED = rgb(190, 30, 26)


def valve(pulled):
    y = 20 if pulled else 28
    ops = [rect(0, 0, 39, 54, fill=linear(0, 0, 0, 54, rgb(62, 64, 68), rgb(42, 44, 48)), radius=3),
           text(CX, 5, "FUEL", size=6.5, font="sans-bold", colour=WHITE),
           circle(CX, 31, 9, fill=radial(CX - 3, 28, 13, rgb(200, 200, 205), rgb(70, 72, 76)),
                  outline=rgb(28, 28, 30))]
    if pulled:
        ops.append(rect(CX - 2.5, y, 5, 31 - y, fill=linear(CX - 2.5, 0, CX + 2.5, 0,
                                                             rgb(240, 240, 245), rgb(120, 122, 128))))
    r = 12 if pulled else 10
    ops += [circle(CX, y + 3, r, fill=radial(CX - 3, y, r * 1.5, shade(VALVE_RED, 1.4),
                                             shade(VALVE_RED, 0.5)), outline=shade(VALVE_RED, 0.3)),
            text(CX, 49, "OFF" if pulled else "ON", size=6, font="condensed-bold",
                 colour=rgb(240, 80, 60) if pulled else rgb(120, 220, 120))]
    return ops


bitmap(22144, "fuel_shutoff_off", (39, 54), valve(True))
bitmap(22160, "fuel_shutoff_on", (39, 54), valve(False))
