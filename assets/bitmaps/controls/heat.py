# HEAT: the cabin air knob (left) and cabin heat knob (right), push-pull
# knobs that only change their picture. The plate (8272) is all black; each
# knob is pulled (heat 8256, air 8224) or pushed (heat 8240, air 8208).

CX = 21.5


def knob_picture(label, colour, pulled):
    y = 20 if pulled else 30
    ops = [text(CX, 6, label, size=9, font="sans-bold", colour=WHITE),
           circle(CX, 34, 9, fill=radial(CX - 3, 31, 13, rgb(200, 200, 205), rgb(70, 72, 76)),
                  outline=rgb(28, 28, 30))]
    if pulled:
        ops.append(rect(CX - 2.5, y, 5, 34 - y, fill=linear(CX - 2.5, 0, CX + 2.5, 0,
                                                             rgb(240, 240, 245), rgb(120, 122, 128))))
    r = 13 if pulled else 11
    ops += [rect(CX - r, y + 4 - r * 0.7, 2 * r, r * 1.4,
                 fill=linear(0, y - r, 0, y + r, shade(colour, 1.4), shade(colour, 0.55)),
                 outline=shade(colour, 0.35), radius=r * 0.5),
            text(CX, 49, "PULL" if not pulled else "OPEN", size=8, font="sans-bold",
                 colour=rgb(180, 180, 185) if not pulled else rgb(240, 200, 60))]
    return ops


HEAT_RED = rgb(160, 40, 32)
AIR_BLUE = rgb(40, 70, 150)

bitmap(8272, "cabin_heat_blank", (132, 62))
bitmap(8256, "cabin_heat_pulled", (43, 55), knob_picture("HEAT", HEAT_RED, True))
bitmap(8240, "cabin_heat_pushed", (43, 55), knob_picture("HEAT", HEAT_RED, False))
bitmap(8224, "cabin_air_pulled", (43, 55), knob_picture("AIR", AIR_BLUE, True))
bitmap(8208, "cabin_air_pushed", (43, 55), knob_picture("AIR", AIR_BLUE, False))
