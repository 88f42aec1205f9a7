# KEY: the ignition switch. The plate (4096) carries the switch positions; the
# six pictures over it (4128..4133) are the key turned to OFF, L, R, BOTH,
# START, and the empty keyhole once the key is taken out. The lower strip of
# the plate (y 59..83) is where the pilot clicks to take the key or put it
# back, so the key's ring and tag hang there.

CX, CY = 34, 31  # centre of the lock cylinder
POSITIONS = [("OFF", -70), ("R", -36), ("L", 0), ("BOTH", 36), ("START", 67)]
ANGLE = dict(POSITIONS)

bitmap(4096, "key_plate", (68, 83),
       rect(0, 0, 68, 83, fill=linear(0, 0, 0, 83, rgb(64, 66, 70), rgb(40, 42, 46)), radius=4),
       rect(1, 1, 66, 81, outline=rgb(90, 92, 98), width=1, radius=4),
       # Position marks and legends round the cylinder.
       [line([polar(CX, CY, 14, a), polar(CX, CY, 17, a)], WHITE, 1) for _, a in POSITIONS],
       [text(*polar(CX, CY, 24 if n in ("OFF", "START") else 23, a), n,
             size=6.5 if n != "START" else 6, font="condensed-bold", fit=18,
             colour=rgb(235, 235, 235) if n != "START" else rgb(240, 200, 60))
        for n, a in POSITIONS],
       # The lock cylinder with its chrome ring.
       circle(CX, CY, 13, fill=radial(CX - 4, CY - 4, 18, rgb(215, 215, 220), rgb(90, 92, 96)),
              outline=rgb(30, 30, 32), width=1),
       circle(CX, CY, 9.5, fill=radial(CX + 2, CY + 2, 12, rgb(70, 72, 76), rgb(28, 28, 30))),
       # The strip where the key hangs, clicked to take it out or put it back.
       line([(6, 58), (62, 58)], rgb(80, 82, 88), 1),
       screw(6, 6), screw(62, 6))


def keyhole():
    # The slot of an empty cylinder, upright at OFF like the key left it.
    return group(rect(CX - 1.3, CY - 6, 2.6, 12, fill=BLACKISH),
                 circle(CX, CY - 6, 1.8, fill=BLACKISH),
                 rotate=ANGLE["OFF"], about=(CX, CY))


def key(angle):
    bow = group(
        # The bow of the key, long across the cylinder, pointing to its position.
        rect(CX - 6, CY - 14, 12, 24, fill=linear(CX - 6, 0, CX + 6, 0, rgb(230, 230, 232),
                                                  rgb(140, 142, 146)),
             outline=rgb(60, 60, 64), width=0.8, radius=5),
        polygon([(CX - 3.5, CY - 13), (CX, CY - 17.5), (CX + 3.5, CY - 13)], fill=rgb(210, 210, 214),
                outline=rgb(60, 60, 64), width=0.6),
        circle(CX, CY + 5, 2.2, fill=rgb(40, 40, 44)),
        line([(CX, CY - 11), (CX, CY - 1)], rgb(90, 90, 96), 1),
        rotate=angle, about=(CX, CY))
    ring_top = polar(CX, CY, 6, angle + 180)
    ring = [line([ring_top, (CX, 62)], rgb(190, 190, 195), 1.2),
            circle(CX, 66, 4.5, outline=rgb(200, 200, 205), width=1.2),
            rect(CX - 7, 70, 14, 12, fill=linear(0, 70, 0, 82, rgb(150, 90, 40), rgb(100, 55, 25)),
                 outline=rgb(60, 35, 15), width=0.8, radius=2),
            text(CX, 76, "KEY", size=5, font="condensed-bold", colour=rgb(240, 220, 180))]
    return [ring, bow]


# Picture order is the icon's: OFF, L, R, BOTH, START, then the empty keyhole.
for offset, position in enumerate(["OFF", "L", "R", "BOTH", "START"]):
    bitmap(4128 + offset, f"key_{position.lower()}", (68, 83), key(ANGLE[position]))
bitmap(4133, "key_removed", (68, 83), keyhole())
