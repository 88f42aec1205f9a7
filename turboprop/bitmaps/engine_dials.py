# tr_gx55_t1's engine indications: TRQ, PRPM, TGT, GRPM, FF, OILP, OILT, FQ
# and ASI. Each dial's marks stand where its needle table points, so the
# needle a value turns to lands on that value's mark. Needles point right
# from their pivot pixel, as the renderer turns them.
import math

FACE = rgb(22, 22, 24)
RIM = rgb(96, 98, 104)
MARK = WHITE
NEEDLE = rgb(235, 235, 235)


def bearing(pivot, point):
    """Clockwise degrees from twelve o'clock of a table point seen from the pivot."""
    return math.degrees(math.atan2(point[0] - pivot[0], pivot[1] - point[1])) % 360


def face(size, pivot):
    w, h = size
    r = min(w, h) / 2 - 0.5
    cx, cy = (w - 1) / 2, (h - 1) / 2
    return [circle(cx, cy, r, fill=FACE, outline=RIM, width=2),
            circle(pivot[0], pivot[1], 2.5, fill=rgb(60, 60, 64))]


def marks(pivot, radius, points, labels=True, size=7, colour=MARK):
    ops = []
    for x, y, label in points:
        a = bearing(pivot, (x, y))
        ops.append(line([polar(pivot[0], pivot[1], radius - 5, a),
                         polar(pivot[0], pivot[1], radius - 1, a)], colour, width=1.5))
        if labels and label is not None:
            # A label beside a mark at three or nine o'clock lies in line with
            # it, and a mark close to its digits reads as a minus sign ("-80").
            inset = 13 if abs(math.sin(math.radians(a))) > 0.95 else 11
            tx, ty = polar(pivot[0], pivot[1], radius - inset, a)
            ops.append(text(tx, ty, label, size=size, font="condensed-bold", colour=colour))
    return ops


def dial(id, name, size, pivot, points, legend, legend_y=None, extra=()):
    w, h = size
    r = min(w, h) / 2 - 1
    ly = legend_y if legend_y is not None else pivot[1] + r * 0.45
    bitmap(id, name, size, face(size, pivot), marks(pivot, r, points),
           text(pivot[0], ly, legend, size=6, font="condensed-bold", colour=rgb(200, 200, 205)),
           list(extra))


def needle(id, name, size, pivot, colour=NEEDLE):
    w, h = size
    px, py = pivot
    return bitmap(id, name, size,
                  polygon([(0, py - 1), (px, py - h / 2), (w - 1, py), (px, py + h / 2),
                           (0, py + 1)], fill=colour),
                  circle(px, py, min(h / 2, 2.5), fill=rgb(90, 90, 94)))


# Vernier sub-dial of the two speed gauges: one turn per ten percent, so it
# reads the units of percent that the long needle's tens leave out; its
# legend says so, or its amber pointer is a mark nobody can place.
VERNIER = (22, 48)


def vernier_face():
    return [circle(VERNIER[0], VERNIER[1], 9, fill=rgb(34, 34, 38), outline=RIM),
            ticks(VERNIER[0], VERNIER[1], 6.5, 8.5, 0, 324, 10, MARK, 1),
            text(VERNIER[0] - 9, VERNIER[1] + 11, "x1", size=6, font="condensed-bold",
                 colour=AMBER)]


dial(0x110, "torque_dial", (75, 75), (37, 37),
     [(40, 3, "0"), (37, 70, "50"), (3, 36, "80")], "TORQUE PRESS", legend_y=50)
dial(0x130, "propeller_dial", (75, 75), (37, 37),
     [(3, 29, "0"), (65, 15, "50"), (36, 71, "100")], "PROP %", legend_y=24,
     extra=vernier_face())
dial(0x150, "turbine_dial", (75, 75), (37, 37),
     [(60, 8, "0"), (69, 18, "3"), (73, 34, "5"), (17, 66, "8"), (2, 45, "12")], "TGT",
     legend_y=50)
dial(0x170, "gas_generator_dial", (75, 75), (37, 37),
     [(2, 37, "0"), (44, 72, "100")], "NG %", legend_y=24, extra=vernier_face())
dial(0x180, "fuel_flow_dial", (65, 64), (33, 32),
     [(33, 2, "0"), (48, 4, "1"), (3, 41, "5")], "FF x100", legend_y=46)
dial(0x200, "oil_pressure_dial", (65, 65), (33, 32),
     # Low in the face: at 46 the legend runs into the "120" beside it.
     [(4, 22, "0"), (8, 49, "120")], "OIL PSI", legend_y=54)
dial(0x210, "oil_temperature_dial", (65, 64), (33, 32),
     [(29, 1, "-70"), (7, 48, "150")], "OIL \u00b0C", legend_y=54)
for id, legend in ((0x220, "FWD"), (0x230, "AFT")):
    dial(id, "fuel_quantity_%s_dial" % legend.lower(), (75, 75), (38, 38),
         [(22, 71, "0"), (1, 37, "3"), (37, 2, "7"), (73, 37, "11"), (51, 73, "14")],
         # Above the pivot and clear of the needle's tail: at empty the needle
         # lies across the middle of the face and would cover the first letter.
         legend, legend_y=20)
dial(0x250, "airspeed_dial", (121, 121), (60, 60),
     [(58, 2, "0"), (96, 17, "60"), (113, 78, "100"), (55, 115, "140"), (9, 86, "170"),
      (5, 35, "200"), (36, 4, "240")], "KNOTS", legend_y=82)

needle(0x100, "torque_needle", (31, 5), (2, 2))
needle(0x120, "long_needle", (47, 5), (13, 2))
# A slim pointer: the bitmap's full height as a diamond reads as a blob.
bitmap(0x140, "vernier_needle", (13, 9),
       polygon([(0, 3.5), (4, 2.5), (12, 4), (4, 5.5), (0, 4.5)], fill=AMBER),
       circle(4, 4, 1.5, fill=rgb(90, 90, 94)))
needle(0x160, "turbine_needle", (33, 5), (3, 2))
needle(0x190, "small_needle", (36, 7), (8, 3))
needle(0x260, "airspeed_needle", (71, 11), (19, 5))
