# PNLTS: the panel lights knob, which lights the radio stack. The plate (4368)
# is all black (the panel picture has the legend); the knob is turned to OFF
# (4352) or to ON (4353).

CX, CY = 21.5, 22


def knob_at(angle):
    return [text(8, 5, "OFF", size=5.5, font="condensed-bold", colour=WHITE),
            text(35, 5, "ON", size=5.5, font="condensed-bold", colour=WHITE),
            knob(CX, CY, 12, rgb(60, 60, 64), ridges=18),
            line([polar(CX, CY, 3, angle), polar(CX, CY, 11, angle)], WHITE, 2)]


bitmap(4368, "panel_lights_blank", (43, 41))
bitmap(4352, "panel_lights_off", (43, 41), knob_at(-45))
bitmap(4353, "panel_lights_on", (43, 41), knob_at(45))
