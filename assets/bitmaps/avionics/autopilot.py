# AP (Century 21), NAVOMATIC_300_AP and NAVGPS. The AP faceplate leaves the
# five annunciator windows dark for the text the gauge writes; the button
# lamps and the rocker's three positions are separate pictures. The Navomatic
# buttons share one released / pressed pair.

FACE = rgb(40, 42, 46)
LEGEND = rgb(220, 220, 225)
WINDOW = BLACKISH


def ap_button(x, label):
    return [rect(x, 60, 52, 80, fill=rgb(30, 30, 33), outline=rgb(95, 95, 100), radius=4),
            rect(x + 3, 105, 46, 32, fill=rgb(55, 55, 58), outline=rgb(120, 120, 125), radius=3),
            text(x + 26, 80, label, size=10, font="sans-bold", colour=LEGEND)]


def ap_faceplate():
    ops = [rect(0, 0, 520, 150, fill=linear(0, 0, 0, 150, rgb(56, 58, 62), FACE),
                outline=rgb(100, 100, 106), width=2, radius=6),
           rect(20, 24, 58, 102, fill=rgb(24, 24, 26), radius=4),
           text(49, 138, "AP ON/OFF", size=7, colour=LEGEND)]
    for x in (136, 182, 239, 295, 342):
        ops.append(rect(x, 25, 53, 27, fill=WINDOW, outline=rgb(80, 80, 86)))
    for x, label in ((133, "HDG"), (200, "NAV"), (268, "APR"), (335, "BC")):
        ops.append(ap_button(x, label))
    ops += [text(455, 75, "CENTURY 21", size=9, font="sans-bold", colour=LEGEND),
            screw(8, 8), screw(512, 8), screw(8, 142), screw(512, 142)]
    return ops


def rocker(tilt):
    # tilt: -1 top pressed (engaged), +1 bottom pressed (disengaged), 0 neutral
    top = rgb(150, 150, 155) if tilt >= 0 else rgb(90, 90, 95)
    bottom = rgb(150, 150, 155) if tilt <= 0 else rgb(90, 90, 95)
    return [rect(0, 0, 47, 92, fill=rgb(20, 20, 22), radius=5),
            rect(5, 4, 37, 42, fill=top, outline=rgb(60, 60, 64), radius=4),
            rect(5, 46, 37, 42, fill=bottom, outline=rgb(60, 60, 64), radius=4),
            text(23.5, 25, "ON", size=9, font="sans-bold", colour=BLACKISH),
            text(23.5, 67, "OFF", size=9, font="sans-bold", colour=BLACKISH)]


def nm_faceplate():
    ops = [rect(0, 0, 433, 176, fill=linear(0, 0, 0, 176, rgb(60, 60, 64), FACE),
                outline=rgb(100, 100, 106), width=2, radius=6),
           text(216, 160, "NAVOMATIC 300", size=10, font="sans-bold", colour=LEGEND),
           rect(90, 95, 42, 50, fill=rgb(24, 24, 26), radius=4),
           text(111, 88, "MASTER", size=7, colour=LEGEND)]
    for x, label in ((121, "HDG"), (164, "INTCP"), (199, "TRK"), (242, "HI"), (281, "BC")):
        ops += [rect(x - 2, 33, 43, 31, fill=rgb(24, 24, 26), radius=3),
                text(x + 19.5, 24, label, size=7, colour=LEGEND)]
    ops += [screw(8, 8), screw(425, 8), screw(8, 168), screw(425, 168)]
    return ops


def nm_master(on):
    return [rect(0, 0, 34, 42, fill=rgb(30, 30, 32), radius=4),
            rect(4, 3 if on else 19, 26, 20, fill=rgb(160, 160, 165), radius=3),
            text(17, 13 if on else 29, "ON" if on else "OFF", size=7, font="sans-bold",
                 colour=BLACKISH)]


def nm_button(pressed):
    face = rgb(120, 120, 125) if pressed else rgb(190, 190, 195)
    return [rect(0, 0, 39, 27, fill=rgb(30, 30, 32), radius=3),
            rect(3 if pressed else 1, 3 if pressed else 1, 35, 23, fill=face,
                 outline=rgb(70, 70, 74), radius=3)]


def nav_gps(toward_gps):
    lever_x = 52 if toward_gps else 25
    return [rect(0, 0, 77, 24, fill=rgb(36, 36, 40), outline=rgb(90, 90, 96), radius=3),
            text(12, 12, "NAV", size=7, font="sans-bold",
                 colour=LEGEND if not toward_gps else rgb(110, 110, 115)),
            text(65, 12, "GPS", size=7, font="sans-bold",
                 colour=LEGEND if toward_gps else rgb(110, 110, 115)),
            rect(lever_x - 6, 4, 12, 16, fill=METAL, outline=rgb(60, 60, 64), radius=2)]


bitmap(13072, "ap_face", (520, 150), ap_faceplate())
bitmap(13056, "ap_rocker_engaged", (47, 92), rocker(-1))
bitmap(13057, "ap_rocker_disengaged", (47, 92), rocker(1))
bitmap(13058, "ap_rocker_neutral", (47, 92), rocker(0))
bitmap(13088, "ap_button_lamp", (46, 32),
       rect(0, 0, 46, 32, fill=rgb(90, 200, 90), outline=rgb(40, 120, 40), radius=3))
bitmap(21856, "navomatic_face", (433, 176), nm_faceplate())
bitmap(21840, "navomatic_master_off", (34, 42), nm_master(False))
bitmap(21841, "navomatic_master_on", (34, 42), nm_master(True))
bitmap(21872, "navomatic_button_released", (39, 27), nm_button(False))
bitmap(21873, "navomatic_button_pressed", (39, 27), nm_button(True))
bitmap(21760, "navgps_plate", (77, 24), rect(0, 0, 77, 24, fill=rgb(36, 36, 40)))
bitmap(21792, "navgps_toward_nav", (77, 24), nav_gps(False))
bitmap(21776, "navgps_toward_gps", (77, 24), nav_gps(True))
