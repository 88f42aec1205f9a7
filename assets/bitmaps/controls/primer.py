# PRIMR: the engine primer, a plunger knob. The plate (4208) has the bezel and
# the PRIMER legend; over it either the knob pushed in (4192) or pulled out
# (4193), when the pilot sees the chrome plunger shaft below the knob.

CX, CY = 37, 40

bitmap(4208, "primer_plate", (75, 77),
       rect(0, 0, 75, 77, fill=linear(0, 0, 0, 77, rgb(64, 66, 70), rgb(42, 44, 48)), radius=4),
       rect(1, 1, 73, 75, outline=rgb(90, 92, 98), width=1, radius=4),
       text(CX, 9, "PRIMER", size=8, font="sans-bold", colour=WHITE),
       text(CX, 70, "PULL - PUSH", size=5.5, font="condensed", colour=rgb(180, 180, 185)),
       # Bezel nut the plunger comes out of.
       circle(CX, CY, 15, fill=radial(CX - 5, CY - 5, 20, rgb(200, 200, 205), rgb(70, 72, 76)),
              outline=rgb(30, 30, 32)),
       circle(CX, CY, 6, fill=rgb(24, 24, 26)),
       screw(7, 7), screw(68, 7))


def plunger(cx, cy, r):
    return [circle(cx, cy, r, fill=radial(cx - r * 0.4, cy - r * 0.4, r * 1.6, rgb(90, 90, 96),
                                          rgb(18, 18, 20)), outline=rgb(8, 8, 10), width=1),
            circle(cx, cy, r * 0.55, outline=rgb(110, 110, 118), width=0.8),
            [line([polar(cx, cy, r * 0.8, a), polar(cx, cy, r * 0.97, a)], rgb(120, 120, 128), 0.8)
             for a in range(0, 360, 30)]]


bitmap(4192, "primer_in", (75, 77), plunger(CX, CY, 11))
bitmap(4193, "primer_out", (75, 77),
       # Pulled towards the pilot: the knob stands higher and larger, the
       # polished shaft shows between it and the bezel.
       rect(CX - 3.5, CY - 16, 7, 17, fill=linear(CX - 3.5, 0, CX + 3.5, 0, rgb(240, 240, 245),
                                                 rgb(120, 122, 128))),
       plunger(CX, CY - 16, 13.5),
       text(CX + 24, CY + 4, "OUT", size=6, font="sans-bold", colour=rgb(240, 200, 60)))
