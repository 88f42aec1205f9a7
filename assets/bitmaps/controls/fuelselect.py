# FUELSELECT: the fuel tank selector, a pointer handle over a LEFT / BOTH /
# RIGHT dial. The plate (22272) shows it at BOTH; the pictures at RIGHT
# (22304) and LEFT (22288) cover it whole.

CX, CY = 45, 40
ANGLES = {"LEFT": -60, "BOTH": 0, "RIGHT": 60}


def selector(position):
    ops = [rect(0, 0, 90, 67, fill=linear(0, 0, 0, 67, rgb(60, 62, 66), rgb(38, 40, 44)), radius=4),
           circle(CX, CY, 24, fill=rgb(30, 30, 32), outline=rgb(90, 92, 98)),
           text(CX, 62, "FUEL SELECTOR", size=5.5, font="condensed-bold",
                colour=rgb(200, 200, 205))]
    for name, a in ANGLES.items():
        x, y = polar(CX, CY, 31, a)
        ops.append(text(x, y, name, size=6, font="condensed-bold", colour=WHITE))
    a = ANGLES[position]
    ops.append(group(
        polygon([(CX - 6, CY + 14), (CX - 4, CY - 20), (CX, CY - 24), (CX + 4, CY - 20),
                 (CX + 6, CY + 14)],
                fill=linear(CX - 6, 0, CX + 6, 0, rgb(200, 40, 35), rgb(110, 20, 16)),
                outline=rgb(60, 12, 10), width=0.8),
        circle(CX, CY, 4, fill=METAL),
        rotate=a, about=(CX, CY)))
    return ops


bitmap(22272, "fuel_selector_both", (90, 67), selector("BOTH"))
bitmap(22304, "fuel_selector_right", (90, 67), selector("RIGHT"))
bitmap(22288, "fuel_selector_left", (90, 67), selector("LEFT"))
