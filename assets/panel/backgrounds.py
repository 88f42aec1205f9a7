"""Draws the background pictures of the aircraft's panel windows.

    backgrounds.py PANEL_CFG OUT_DIR

Every window of the panel configuration that names a file= gets that file,
drawn at its size_mm: the painted panel face, the plates that the controls sit
on, engraved legends, and what the panel shows where a gauge draws nothing (the
standby vacuum switch when it is off, the door handle under the invisible door
gauge). Positions come from the gauge lines, so moving a gauge in the
configuration moves what is drawn for it.
"""

import math
import os
import random
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SS = 3  # drawn three times larger, then scaled down: smooth edges

FACE_TOP = (74, 78, 84)
FACE_BOTTOM = (52, 55, 60)
PLATE = (40, 42, 46)
PLATE_EDGE = (96, 100, 106)
QUADRANT = (30, 31, 34)
LEGEND = (214, 214, 202)


def read_panel(path):
    """The windows of a panel configuration: {number: {key: value, 'gauges': [...]}}."""
    titles, windows, section = {}, {}, None
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = raw.split("//", 1)[0].strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("["):
                section = line[1:line.find("]")].strip().lower() if "]" in line else None
                continue
            if "=" not in line or section is None:
                continue
            key, value = (s.strip() for s in line.split("=", 1))
            key = key.lower()
            if section == "window titles":
                m = re.fullmatch(r"window(\d+)", key)
                if m:
                    titles.setdefault(int(m.group(1)), value)
                continue
            m = re.fullmatch(r"window(\d+)", section)
            if not m:
                continue
            w = windows.setdefault(int(m.group(1)), {"gauges": []})
            g = re.fullmatch(r"gauge(\d+)", key)
            if g:
                parts = [p.strip() for p in value.split(",")]
                if len(parts) >= 3 and "!" in parts[0]:
                    try:
                        x, y = int(parts[1]), int(parts[2])
                    except ValueError:
                        continue
                    w["gauges"].append((parts[0].split("!", 1)[1].upper(), x, y))
            else:
                w.setdefault(key, value)
    return {n: windows.get(n, {"gauges": []}) | {"title": t} for n, t in titles.items()}


def font(size, bold=True):
    name = "DejaVuSansCondensed-Bold.ttf" if bold else "DejaVuSansCondensed.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size * SS)


class Panel:
    def __init__(self, width, height, seed):
        self.w, self.h = width, height
        self.img = Image.new("RGB", (width * SS, height * SS))
        self.d = ImageDraw.Draw(self.img)
        rng = random.Random(seed)
        # Painted metal: a soft top-to-bottom shade with faint brushed streaks.
        for y in range(height * SS):
            t = y / max(1, height * SS - 1)
            streak = rng.uniform(-2.5, 2.5) if y % SS == 0 else streak
            c = tuple(int(a + (b - a) * t + streak) for a, b in zip(FACE_TOP, FACE_BOTTOM))
            self.d.line([(0, y), (width * SS, y)], fill=c)
        # The window's edge: lit from above.
        self.d.rectangle([0, 0, width * SS - 1, 2 * SS], fill=(96, 100, 106))
        self.d.rectangle([0, height * SS - 2 * SS, width * SS - 1, height * SS - 1],
                         fill=(30, 32, 35))
        for x, y in ((8, 8), (width - 8, 8), (8, height - 8), (width - 8, height - 8)):
            self.screw(x, y)

    def box(self, x, y, w, h):
        return [x * SS, y * SS, (x + w) * SS - 1, (y + h) * SS - 1]

    def plate(self, x, y, w, h, fill=PLATE, screws=True):
        self.d.rounded_rectangle(self.box(x + 1, y + 1, w, h), radius=5 * SS, fill=(24, 25, 28))
        self.d.rounded_rectangle(self.box(x, y, w, h), radius=5 * SS, fill=fill,
                                 outline=PLATE_EDGE, width=SS)
        if screws and w > 40 and h > 30:
            for sx, sy in ((x + 6, y + 6), (x + w - 6, y + 6), (x + 6, y + h - 6),
                           (x + w - 6, y + h - 6)):
                self.screw(sx, sy, 2.2)

    def screw(self, x, y, r=3.0):
        self.d.ellipse([(x - r) * SS, (y - r) * SS, (x + r) * SS, (y + r) * SS],
                       fill=(128, 132, 138), outline=(34, 35, 38), width=SS)
        self.d.line([(x - r * 0.7) * SS, y * SS, (x + r * 0.7) * SS, y * SS],
                    fill=(50, 52, 56), width=SS)

    def legend(self, x, y, text, size=8, anchor="la", colour=LEGEND):
        self.d.text((x * SS, y * SS), text, font=font(size), fill=colour, anchor=anchor)

    def save(self, path):
        img = self.img.resize((self.w, self.h), Image.LANCZOS)
        # Pure black would be the gauges' transparent colour; the panel never is.
        px = img.load()
        for y in range(self.h):
            for x in range(self.w):
                if px[x, y] == (0, 0, 0):
                    px[x, y] = (1, 1, 1)
        img.save(path, "BMP")


def standby_vacuum_off(p, x, y):
    # The gauge shows only the switch turned on; off, the panel shows it down.
    p.d.rounded_rectangle(p.box(x + 6, y + 30, 33, 40), radius=3 * SS, fill=(52, 54, 58),
                          outline=(90, 92, 98), width=SS)
    p.d.rounded_rectangle(p.box(x + 15, y + 46, 15, 18), radius=2 * SS, fill=(150, 150, 155),
                          outline=(60, 60, 64), width=SS)
    p.legend(x + 22.5, y + 37, "STBY VAC", size=5, anchor="mm", colour=(235, 235, 235))
    p.legend(x + 22.5, y + 67, "OFF", size=5, anchor="mm", colour=(170, 170, 170))
    # The lamp above it (the gauge lights it) lights on low suction.
    p.legend(x + 25, y + 20, "LOW VAC", size=5, anchor="mm", colour=(200, 200, 190))


def door_handle(p, x, y, w, h):
    cx, cy = x + w / 2, y + h / 2
    p.legend(cx, y + 8, "CABIN DOOR", size=7, anchor="mm")
    p.d.rounded_rectangle([(cx - 46) * SS, (cy - 6) * SS, (cx + 46) * SS, (cy + 6) * SS],
                          radius=6 * SS, fill=(150, 154, 160), outline=(36, 38, 42), width=SS)
    p.d.rounded_rectangle([(cx - 40) * SS, (cy - 2) * SS, (cx + 40) * SS, (cy + 2) * SS],
                          radius=2 * SS, fill=(110, 114, 120))
    p.legend(cx, y + h - 6, "PULL TO OPEN", size=6, anchor="mm", colour=(180, 180, 170))


# The six-pack and the instruments beside it stand on the upper part of the
# pilot's panel, each in a hole of this size (their gauge lines' width).
INSTRUMENT = 100
PANEL_INSTRUMENTS = ("ASI", "ADI", "ALT", "TURN", "DG", "VSI")
# The navigation indicators beside the six-pack.
NAV_INSTRUMENTS = ("VOR1", "VOR2", "ADF_IND")
CONTROLS = 250  # the lower strip of the pilot's window that holds the controls


def instrument_hole(p, x, y, size):
    c, r = size / 2, size / 2 + 2
    p.d.ellipse([(x + c - r) * SS, (y + c - r) * SS, (x + c + r) * SS, (y + c + r) * SS],
                fill=(16, 17, 19), outline=PLATE_EDGE, width=SS)


def instrument_panel(p, at, height):
    # It stops short of the engine instruments' column where there is one.
    engine_x = [at[n][0] for n in ENGINE_GAUGES if n in at]
    width = min(engine_x) - 24 if engine_x else 812
    p.plate(14, 4, width, height - 8, fill=(46, 48, 53))
    for name in PANEL_INSTRUMENTS + NAV_INSTRUMENTS:
        if name in at:
            instrument_hole(p, *at[name], INSTRUMENT)
    if "CLOCK" in at:
        x, y = at["CLOCK"]
        p.legend(x + 35, y + 76, "CLOCK", size=6, anchor="mm")
    if "VACUUM" in at:
        x, y = at["VACUUM"]
        p.legend(x + 20, y + 48, "SUCTION", size=6, anchor="mm")


# The engine instruments stand in a column of their own, on a plate of their own.
ENGINE_GAUGES = ("MAP", "FPRESS", "FPUMP", "EGT", "AMPS", "CHT", "FUEL", "OIL", "LFUEL", "RFUEL",
                 "OILTEMP", "OILPRESS")


def engine_plate(p, at, names):
    placed = [at[n] for n in names if n in at]
    if not placed:
        return
    x0 = min(x for x, _ in placed) - 6
    y0 = max(4, min(y for _, y in placed) - 6)
    y1 = max(y for _, y in placed) + 44
    p.plate(x0, y0, min(p.w - 50, x0 + 156) - x0, min(p.h - 4, y1) - y0, fill=(40, 42, 46))


def left_seat(p, at):
    # The controls keep their plates along the lower strip; above it, the
    # instrument panel.
    top = p.h - CONTROLS
    if top > 0:
        instrument_panel(p, at, top)
    engine_plate(p, at, ENGINE_GAUGES)
    p.plate(14, top + 12, 574, 80)
    p.legend(24, top + 14, "ELECTRICAL", size=7)
    p.plate(14, top + 94, 400, 110)
    p.plate(420, top + 106, 200, 106, fill=QUADRANT)
    p.legend(520, top + 200, "POWER", size=8, anchor="mm")
    p.plate(622, top + 90, 160, 140)
    if "TRIM" in at:
        x, y = at["TRIM"]
        p.legend(x + 18, y + 112, "ELEV TRIM", size=7, anchor="mm")
        p.legend(x + 18, y - 2, "NOSE DN", size=5, anchor="ms", colour=(180, 180, 170))
    if "FLAPS" in at:
        x, y = at["FLAPS"]
        p.legend(x + 42, y + 128, "WING FLAPS", size=7, anchor="mm")
    if "STBYVACUUM" in at:
        standby_vacuum_off(p, *at["STBYVACUUM"])
    # Names for the controls whose pictures carry none.
    if "MSTR" in at:
        x, y = at["MSTR"]
        p.legend(x + 17, y + 63, "MASTER", size=6, anchor="mm")
    if "RADIOMSTR" in at:
        x, y = at["RADIOMSTR"]
        p.legend(x + 17, y - 5, "AVIONICS", size=6, anchor="mm")
    if "PNLTS" in at:
        x, y = at["PNLTS"]
        p.legend(x + 21, y + 49, "PANEL LTS", size=6, anchor="mm")
    if "HEAT" in at:
        x, y = at["HEAT"]
        p.legend(x + 66, y + 34, "CABIN", size=7, anchor="mm")
    if "PARKBRAKE" in at:
        x, y = at["PARKBRAKE"]
        p.legend(x, y - 4, "PARKING BRAKE", size=7, anchor="ls")


def glove_box_closed(p, x, y):
    # The gauge shows only the open box; closed, its lid is the panel's.
    p.d.rounded_rectangle(p.box(x + 4, y + 4, 206, 122), radius=6 * SS, fill=(62, 65, 70),
                          outline=(24, 25, 28), width=SS)
    p.d.rounded_rectangle(p.box(x + 10, y + 10, 194, 110), radius=4 * SS, outline=(88, 92, 98),
                          width=SS)
    p.d.rounded_rectangle(p.box(x + 87, y + 96, 40, 12), radius=3 * SS, fill=(150, 154, 160),
                          outline=(36, 38, 42), width=SS)
    p.legend(x + 107, y + 102, "PUSH", size=6, anchor="mm", colour=(40, 42, 46))


def ash_tray_closed(p, x, y):
    p.d.rounded_rectangle(p.box(x + 20, y + 22, 161, 44), radius=5 * SS, fill=(58, 61, 66),
                          outline=(22, 23, 26), width=SS)
    p.d.rounded_rectangle(p.box(x + 80, y + 56, 41, 8), radius=3 * SS, fill=(160, 164, 170),
                          outline=(36, 38, 42), width=SS)


def right_seat(p, at):
    if "ASHTRAY" in at:
        x, y = at["ASHTRAY"]
        p.plate(x - 20, y - 20, 241, 120)
        ash_tray_closed(p, x, y)
        p.legend(x + 100, y + 106, "ASH TRAY", size=8, anchor="mm")
    if "BOX" in at:
        x, y = at["BOX"]
        p.plate(x - 14, y - 10, 294, 190)
        glove_box_closed(p, x, y)
        p.legend(x + 133, y + 186, "GLOVE BOX", size=8, anchor="mm")
    if "DOOR" in at:
        x, y = at["DOOR"]
        door_handle(p, x, y, 169, 62)


def groove(p, x, y, h, top, bottom):
    p.d.rounded_rectangle(p.box(x - 3, y, 6, h), radius=3 * SS, fill=(14, 15, 17),
                          outline=(90, 94, 100), width=SS)
    p.legend(x + 8, y + 4, top, size=6, colour=(190, 190, 180))
    p.legend(x + 8, y + h - 4, bottom, size=6, anchor="ls", colour=(190, 190, 180))


def landing(p, at):
    p.plate(14, 8, 812, 134)
    p.legend(24, 10, "LANDING", size=7)
    if "FLAP2" in at:
        x, y = at["FLAP2"]
        groove(p, x + 23, y + 8, 104, "UP", "DN")
        p.legend(x + 23, y + 124, "FLAPS", size=7, anchor="mm")
    if "THROT" in at:
        x, y = at["THROT"]
        p.legend(x + 90, y + 84, "POWER", size=7, anchor="mm")
    if "TRIM" in at:
        x, y = at["TRIM"]
        p.legend(x + 18, y + 112, "ELEV TRIM", size=7, anchor="mm")


def pedestal(p, at):
    p.plate(10, 10, 300, 280, fill=(36, 37, 41))
    if "FUELOFF" in at:
        x, y = at["FUELOFF"]
        p.legend(x + 20, y + 62, "FUEL SHUTOFF", size=6, anchor="mm")
    if "COWLFLAP" in at:
        x, y = at["COWLFLAP"]
        groove(p, x + 20, y + 10, 190, "OPEN", "CLOSED")
        p.legend(x + 20, y - 10, "COWL FLAPS", size=6, anchor="mm")
    if "TRIM" in at:
        x, y = at["TRIM"]
        p.legend(x + 18, y + 112, "ELEV TRIM", size=6, anchor="mm")


def flaps(p, at):
    p.plate(4, 6, 102, 138)


# Design sizes of the gauges these windows hold (their own widths, the height
# from their faceplates' proportions).
KX155 = (313, 101)
# The rest of the radio stack, each slot's models by name.
STACK = {"KING_KMA24_ASP": (313, 66), "KING_KR87_ADF": (313, 66),
         "BENDIX_T12D_ADF": (233, 105), "CESSNA_300_ADF": (234, 100),
         "KING_KN62A_DME": (313, 64), "KING_KT76A_XPNDR": (313, 79),
         "COLLINS_TDR950L_XPNDR": (234, 60), "CESSNA_300_XPNDR": (215, 60)}
TACH = (103, 102)
DIGITACH = (106, 31)
HOBBS = (90, 53)
GAR = (423, 138)


def radio_stack(p, at):
    p.plate(2, 2, p.w - 4, p.h - 4, fill=(34, 35, 39), screws=False)
    for number in (1, 2):
        name = f"KING_KX155_NAVCOM_{number}"
        if name in at:
            x, y = at[name]
            # The rack's tray: a dark slot a little larger than the radio.
            p.d.rectangle(p.box(x - 3, y - 3, KX155[0] + 6, KX155[1] + 6), fill=(18, 19, 21),
                          outline=(90, 94, 100), width=SS)
            p.legend(x + KX155[0] + 2, y + KX155[1] / 2, str(number), size=7, anchor="lm")
    for name, (w, h) in STACK.items():
        if name in at:
            x, y = at[name]
            p.d.rectangle(p.box(x - 3, y - 3, w + 6, h + 6), fill=(18, 19, 21),
                          outline=(90, 94, 100), width=SS)


def meters(p, at):
    p.plate(8, 8, p.w - 16, p.h - 16)
    if "TACH" in at:
        x, y = at["TACH"]
        cx, cy = x + TACH[0] / 2, y + TACH[1] / 2
        # The face is round: the bezel ring behind it fills the corners.
        r = TACH[0] / 2 + 3
        p.d.ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS],
                    fill=(22, 23, 26), outline=PLATE_EDGE, width=SS)
        p.legend(cx, y + TACH[1] + 14, "TACHOMETER", size=7, anchor="mm")
    if "DIGITACH" in at:
        # The readout draws only while it is switched on; off, a dark window.
        x, y = at["DIGITACH"]
        w, h = DIGITACH
        p.d.rounded_rectangle(p.box(x - 3, y - 3, w + 6, h + 6), radius=3 * SS,
                              fill=(40, 42, 46), outline=PLATE_EDGE, width=SS)
        p.d.rectangle(p.box(x, y, w, h), fill=(10, 12, 10))
        p.legend(x + w / 2, y + h + 12, "DIGITAL RPM", size=7, anchor="mm")
        p.legend(x + w / 2, y + h + 22, "PUSH ON / OFF", size=5, anchor="mm",
                 colour=(180, 180, 170))
    if "HOBBS" in at:
        x, y = at["HOBBS"]
        w, h = HOBBS
        p.d.rounded_rectangle(p.box(x - 2, y - 2, w + 4, h + 4), radius=4 * SS,
                              fill=(26, 27, 30), outline=PLATE_EDGE, width=SS)
        p.legend(x + w / 2, y + h + 12, "HOBBS", size=7, anchor="mm")


def gps_panel(p, at):
    p.plate(1, 1, p.w - 2, p.h - 2, fill=(34, 35, 39), screws=False)
    if "GAR" in at:
        x, y = at["GAR"]
        p.d.rectangle(p.box(x - 1, y - 1, GAR[0] + 2, GAR[1] + 2), fill=(18, 19, 21))
        p.legend(x + 4, y - 2, "GPS", size=6, anchor="ls")


OAT_PIVOT = (46, 38)
OAT_TABLE = [(18, 61, -40), (12, 46, -30), (11, 29, -20), (20, 16, -10), (35, 7, 0), (51, 5, 10),
             (68, 11, 20), (79, 26, 30), (81, 43, 40), (76, 59, 50), (63, 72, 60)]


def oat_dial(p, x, y):
    """The thermometer's dial, its figures where the pointer's table puts each value."""
    cx, cy = x + OAT_PIVOT[0], y + OAT_PIVOT[1]
    p.d.ellipse([(cx - 40) * SS, (cy - 40) * SS, (cx + 40) * SS, (cy + 40) * SS],
                fill=(236, 234, 224), outline=PLATE_EDGE, width=SS)
    for tx, ty, value in OAT_TABLE:
        a = math.atan2(ty - OAT_PIVOT[1], tx - OAT_PIVOT[0])
        ux, uy = math.cos(a), math.sin(a)
        p.d.line([(cx + 33 * ux) * SS, (cy + 33 * uy) * SS, (cx + 39 * ux) * SS,
                  (cy + 39 * uy) * SS], fill=(20, 20, 22), width=SS)
        if value % 20 == 0:
            p.legend(cx + 26 * ux, cy + 26 * uy, str(value), size=6, anchor="mm",
                     colour=(20, 20, 22))
    p.legend(cx, cy + 16, "\u00b0C", size=6, anchor="mm", colour=(20, 20, 22))


def oat_compass(p, at):
    p.plate(4, 4, p.w - 8, p.h - 8)
    if "OAT" in at:
        oat_dial(p, *at["OAT"])


# The twin turboprop's windows: plates behind its instrument groups.
def turboprop_main(p, at):
    if "TRQ1" in at and "GRPM2" in at:
        x, y = at["TRQ1"]
        x2, y2 = at["GRPM2"]
        p.plate(x - 8, y - 8, x2 - x + 91, y2 - y + 91)
        p.legend(x + 37, y2 + 80, "ENG 1", size=7, anchor="mm")
        p.legend(x2 + 37, y2 + 80, "ENG 2", size=7, anchor="mm")
    if "FF1" in at and "FQ2" in at:
        x, y = at["FF1"]
        x2, y2 = at["FQ2"]
        p.plate(x - 10, y - 8, x2 - x + 91, y2 - y + 91)
    if "ASI" in at:
        x, y = at["ASI"]
        p.plate(x - 6, y - 6, 133, 133)
    if "RALT" in at:
        x, y = at["RALT"]
        p.plate(x - 6, y - 6, 185, 192)
    if "ANN1" in at:
        x, y = at["ANN1"]
        p.plate(x - 6, y - 6, 149, 96, screws=False)
        p.legend(x + 68, y + 84, "ANNUNCIATORS", size=6, anchor="mm")


def turboprop_quadrant(p, at):
    p.plate(2, 2, p.w - 4, p.h - 4, fill=QUADRANT, screws=False)


def turboprop_console(p, at):
    p.plate(2, 2, p.w - 4, p.h - 4, fill=QUADRANT, screws=False)


DRAWERS = {
    "tp_main_panel.bmp": turboprop_main,
    "tp_quadrant.bmp": turboprop_quadrant,
    "tp_console.bmp": turboprop_console,
    "left_seat.bmp": left_seat,
    "right_seat.bmp": right_seat,
    "landing.bmp": landing,
    "pedestal.bmp": pedestal,
    "flaps.bmp": flaps,
    "radio_stack.bmp": radio_stack,
    "meters.bmp": meters,
    "gps_panel.bmp": gps_panel,
    "oat_compass.bmp": oat_compass,
}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cfg, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for number, w in sorted(read_panel(cfg).items()):
        name = w.get("file", "").replace("\\", "/")
        if not name:
            continue
        try:
            width, height = (int(v) for v in w.get("size_mm", "").split(","))
        except ValueError:
            sys.exit(f"window {number:02d} names {name} but has no size_mm")
        at = {}
        for gauge, x, y in w["gauges"]:
            at.setdefault(gauge, (x, y))
        p = Panel(width, height, seed=number)
        DRAWERS.get(os.path.basename(name), lambda *_: None)(p, at)
        p.save(os.path.join(out, name))


if __name__ == "__main__":
    main()
