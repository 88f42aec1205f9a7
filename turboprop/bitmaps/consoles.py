# MOH (the power-lever quadrant seen from the pilot's seat), OH (the centre
# console from above) and GPS (the NAV/GPS source switch). Every lever picture
# is drawn in its icon's own box at the place the gauge puts it, so a handle
# stands over the slot the quadrant or console draws for it.
import math

PEDESTAL = rgb(44, 46, 50)
SLOT = rgb(14, 14, 16)
LABEL = rgb(225, 225, 230)
POWER_KNOB = rgb(200, 200, 205)
PROP_KNOB = rgb(60, 110, 210)
FUEL_KNOB = rgb(200, 40, 35)


def slot(x, y0, y1, w=6):
    return rect(x - w / 2, y0, w, y1 - y0, fill=SLOT, radius=w / 2)


def handle_front(cx, cy, w, h, colour, shaft_to):
    """A lever handle seen from behind the quadrant: a grip on a shaft."""
    return [rect(cx - 2.5, cy, 5, shaft_to - cy, fill=rgb(120, 122, 128)),
            rect(cx - w / 2, cy - h / 2, w, h, fill=linear(0, cy - h / 2, 0, cy + h / 2,
                                                           shade(colour, 1.25),
                                                           shade(colour, 0.6)),
                 outline=shade(colour, 0.4), radius=h / 3)]


def toggle(w, h, up, label=None, plate=True):
    """A toggle switch from the front or above: lever tip up or down."""
    cx, cy = (w - 1) / 2, (h - 1) / 2
    tip = (cx, h * 0.18) if up else (cx, h * 0.82)
    return [rect(0, 0, w, h, fill=rgb(36, 37, 40)) if plate else None,
            circle(cx, cy, min(min(w, h) * 0.3, 9), fill=rgb(100, 102, 108),
                   outline=rgb(160, 160, 166)),
            line([(cx, cy), tip], rgb(215, 217, 220), width=min(max(2, w / 5), 5)),
            circle(tip[0], tip[1], min(max(1.5, w / 6), 4.5), fill=rgb(235, 235, 238)),
            text(cx, h - 3, label, size=6, font="condensed-bold", colour=LABEL) if label else None]


# ---- MOH -----------------------------------------------------------------------

# Handle centres in quadrant pixels; travel from the top of the slot.
POWER_X = (200, 275)
PROP_X = (360, 405)
COND_X = (460, 510)


def power_y(picture):
    """Handle height of a power-lever picture: 0 idle ... 10 full, 11 reverse."""
    return 146 if picture == 11 else 120 - picture * 10.5


bitmap(0x700, "quadrant", (576, 248),
       rect(0, 0, 576, 248, fill=linear(0, 0, 0, 248, rgb(58, 60, 64), rgb(32, 33, 36))),
       rect(140, 0, 150, 248, fill=PEDESTAL, outline=rgb(80, 82, 88)),
       rect(330, 0, 210, 150, fill=PEDESTAL, outline=rgb(80, 82, 88)),
       [slot(x, 4, 170) for x in POWER_X],
       [slot(x, 4, 95) for x in PROP_X],
       [slot(x, 4, 75) for x in COND_X],
       # the reverse range beyond idle
       rect(150, 132, 140, 26, fill=rgb(70, 30, 26)),
       text(220, 145, "REVERSE", size=11, font="sans-bold", colour=rgb(240, 120, 90)),
       text(176, 122, "IDLE", size=8, font="condensed-bold", colour=LABEL),
       text(220, 188, "POWER", size=12, font="sans-bold", colour=LABEL),
       text(382, 112, "PROP", size=11, font="sans-bold", colour=LABEL),
       text(382, 126, "FEATHER", size=7, font="condensed", colour=LABEL),
       text(485, 92, "CONDITION", size=10, font="sans-bold", colour=LABEL),
       text(485, 106, "CUT OFF", size=7, font="condensed", colour=LABEL),
       text(43, 62, "LDG LT", size=9, font="sans-bold", colour=LABEL),
       text(109, 40, "TAXI", size=8, font="sans-bold", colour=LABEL),
       text(361, 246, "FLAPS", size=9, font="sans-bold", colour=LABEL, anchor="mb"))

FLAP_MARKS = ((0, "UP"), (5, "5"), (10, "10"), (20, "20"), (30, "30"), (40, "40"))
scale_ops = [rect(0, 0, 50, 94, fill=rgb(26, 27, 30), outline=rgb(90, 92, 98))]
for degrees, label in FLAP_MARKS:
    f = degrees / 40
    x, y = 18 - 12 * f, 10 + 56 * f
    scale_ops += [line([(x + 10, y + 1.5), (x + 14, y + 1.5)], LABEL, width=1),
                  text(x + 16, y + 1.5, label, size=7, font="condensed-bold", colour=LABEL,
                       anchor="lm")]
scale_ops.append(text(22, 82, "DOWN", size=8, font="condensed-bold", colour=LABEL))
bitmap(0x710, "flap_scale", (50, 94), scale_ops)
bitmap(0x720, "flap_pointer", (10, 3), rect(0, 0, 10, 3, fill=rgb(250, 200, 30)))

for picture in range(12):
    y = power_y(picture)
    for id, x0, width, n in ((0x730, 143, 121, 1), (0x790, 231, 143, 2)):
        cx = POWER_X[n - 1] - x0
        bitmap(id + picture, "power_lever_%d_%d" % (n, picture), (width, 156),
               handle_front(cx, y, 40, 16, POWER_KNOB, 156))

for id, x0, width, height, cx_abs, colour, name in (
        (0x780, 329, 88, 85, PROP_X[0], PROP_KNOB, "propeller_lever_1"),
        (0x770, 383, 99, 85, PROP_X[1], PROP_KNOB, "propeller_lever_2"),
        (0x760, 438, 99, 67, COND_X[0], FUEL_KNOB, "condition_lever_1"),
        (0x750, 466, 104, 67, COND_X[1], FUEL_KNOB, "condition_lever_2")):
    for picture, y in ((0, height - 16), (1, 14)):
        bitmap(id + picture, "%s_%d" % (name, picture), (width, height),
               handle_front(cx_abs - x0, y, 28, 14, colour, height))

for id, up, state in ((0x800, True, "on"), (0x801, False, "off")):
    bitmap(id, "landing_light_switch_" + state, (86, 52), toggle(86, 52, up))
for id, up, state in ((0x810, True, "on"), (0x811, False, "off")):
    bitmap(id, "taxi_light_switch_" + state, (18, 30), toggle(18, 30, up))

# ---- OH ------------------------------------------------------------------------

OAT_PIVOT = (37, 85)
OAT_POINTS = (((17, 108), None), ((11, 99), "-40"), ((30, 62), "0"), ((62, 85), "40"),
              ((53, 108), "60"))


def bearing(pivot, point):
    return math.degrees(math.atan2(point[0] - pivot[0], pivot[1] - point[1])) % 360


oat_ops = [circle(OAT_PIVOT[0], OAT_PIVOT[1], 33, fill=rgb(20, 20, 22), outline=rgb(120, 122, 128),
                  width=2)]
for point, label in OAT_POINTS:
    a = bearing(OAT_PIVOT, point)
    oat_ops.append(line([polar(OAT_PIVOT[0], OAT_PIVOT[1], 25, a),
                         polar(OAT_PIVOT[0], OAT_PIVOT[1], 31, a)], LABEL, width=1.5))
    tx, ty = polar(OAT_PIVOT[0], OAT_PIVOT[1], 18, a)
    if label:
        oat_ops.append(text(tx, ty, label, size=6, font="condensed-bold", colour=LABEL))
oat_ops.append(text(OAT_PIVOT[0], OAT_PIVOT[1] - 40, "OAT \u00b0C", size=7,
                    font="condensed-bold", colour=LABEL))

bitmap(0x900, "console", (512, 384),
       rect(0, 0, 512, 384, fill=linear(0, 0, 512, 384, rgb(60, 62, 66), rgb(36, 37, 40))),
       rect(100, 150, 290, 234, fill=PEDESTAL, outline=rgb(84, 86, 92)),
       oat_ops,
       # flap lever gate
       slot(225, 12, 126, w=8),
       [line([(214, 14 + i * 26), (236, 14 + i * 26)], rgb(150, 150, 156), width=1)
        for i in range(5)],
       text(225, 140, "FLAPS", size=10, font="sans-bold", colour=LABEL),
       # throttle, propeller and fuel slots along the knobs' travel
       slot(137, 200, 372, w=10), slot(201, 200, 372, w=10),
       rect(118, 227, 102, 16, fill=rgb(70, 30, 26)),
       text(169, 235, "REVERSE", size=7, font="condensed-bold", colour=rgb(240, 120, 90)),
       text(169, 162, "THROTTLE", size=10, font="sans-bold", colour=LABEL),
       knob(169, 190, 9, rgb(90, 92, 98), ridges=12),
       text(169, 208, "FRICTION", size=6, font="condensed-bold", colour=LABEL),
       slot(252, 190, 376, w=8), slot(291, 190, 376, w=8),
       text(272, 172, "PROP", size=10, font="sans-bold", colour=LABEL),
       slot(332, 205, 374, w=8), slot(352, 205, 374, w=8),
       text(342, 190, "FUEL", size=10, font="sans-bold", colour=LABEL),
       # switch rows
       text(66, 250, "ENG START", size=8, font="condensed-bold", colour=LABEL),
       text(22, 306, "GEN", size=8, font="condensed-bold", colour=LABEL),
       text(49, 364, "LAND LT", size=8, font="condensed-bold", colour=LABEL),
       text(96, 352, "TAXI", size=7, font="condensed-bold", colour=LABEL),
       text(427, 282, "ANTI-ICE", size=6, font="condensed-bold", colour=LABEL),
       text(427, 290, "WING", size=6, font="condensed-bold", colour=LABEL),
       text(459, 290, "PITOT", size=6, font="condensed-bold", colour=LABEL),
       text(416, 352, "NAV", size=7, font="condensed-bold", colour=LABEL),
       text(445, 352, "BCN", size=7, font="condensed-bold", colour=LABEL),
       text(472, 352, "PANEL", size=7, font="condensed-bold", colour=LABEL))

for id in (0x910, 0x920):
    bitmap(id, "power_knob_%d" % (id // 16 - 0x90), (59, 48),
           rect(4, 10, 51, 28, fill=linear(0, 10, 0, 38, shade(POWER_KNOB, 1.2),
                                           shade(POWER_KNOB, 0.55)),
                outline=rgb(90, 90, 96), radius=8),
           text(29.5, 24, "%d" % (id // 16 - 0x90), size=10, font="sans-bold",
                colour=rgb(40, 40, 44)))
for id in (0x930, 0x940):
    bitmap(id, "propeller_knob_%d" % (id // 16 - 0x92), (19, 44),
           rect(1, 4, 17, 36, fill=linear(0, 4, 0, 40, shade(PROP_KNOB, 1.3),
                                          shade(PROP_KNOB, 0.55)),
                outline=rgb(30, 50, 100), radius=5))
# Fuel levers: the handle near the top (run, picture 1) or the bottom (cut off).
for id, width, cx in ((0x960, 18, 9), (0x950, 19, 9)):
    for picture, y in ((0, 140), (1, 6)):
        bitmap(id + picture, "fuel_lever_%s_%d" % ("1" if id == 0x960 else "2", picture),
               (width, 172),
               rect(cx - 8, y, 16, 26, fill=linear(0, y, 0, y + 26, shade(FUEL_KNOB, 1.3),
                                                   shade(FUEL_KNOB, 0.55)),
                    outline=rgb(90, 20, 18), radius=4))
for picture in range(5):
    y = 14 + picture * 26
    bitmap(0x970 + picture, "flap_lever_%d" % picture, (44, 124),
           rect(4, y - 8, 36, 16, fill=linear(0, y - 8, 0, y + 8, rgb(235, 235, 238),
                                              rgb(130, 132, 138)),
                outline=rgb(80, 80, 86), radius=4),
           rect(6, y - 2, 32, 4, fill=rgb(150, 152, 158)))
for id, up, state in ((0x980, True, "on"), (0x981, False, "off")):
    bitmap(id, "start_switch_" + state, (14, 28), toggle(14, 28, up))
for id, up, state in ((0x990, True, "on"), (0x991, False, "off")):
    bitmap(id, "small_switch_" + state, (11, 16), toggle(11, 16, up))
for id, up, state in ((0x1000, False, "off"), (0x1001, True, "on")):
    bitmap(id, "landing_lights_pair_" + state, (59, 33),
           rect(0, 0, 59, 33, fill=rgb(36, 37, 40)),
           group(toggle(20, 33, up, plate=False), offset=(6, 0)),
           group(toggle(20, 33, up, plate=False), offset=(33, 0)))
for id, up, state in ((0x1010, True, "on"), (0x1011, False, "off")):
    bitmap(id, "rocker_switch_" + state, (11, 17), toggle(11, 17, up))
bitmap(0x1020, "oat_needle", (37, 5),
       polygon([(0, 1.5), (14, 0), (36, 2), (14, 4), (0, 3.5)], fill=rgb(240, 240, 240)),
       circle(14, 2, 2, fill=rgb(90, 90, 94)))

# ---- GPS -----------------------------------------------------------------------

bitmap(0x1100, "nav_gps_plate", (42, 39),
       rect(0, 0, 42, 39, fill=rgb(30, 31, 34), outline=rgb(90, 92, 98)),
       text(21, 3.5, "GPS", size=6, font="condensed-bold", colour=LABEL),
       text(21, 35.5, "NAV", size=6, font="condensed-bold", colour=LABEL))
for id, up, state in ((0x1110, False, "nav"), (0x1111, True, "gps")):
    bitmap(id, "nav_gps_toggle_" + state, (23, 27), toggle(23, 27, up, plate=False))
