# The rest of the radio stack: KING_KR87_ADF, BENDIX_T12D_ADF, CESSNA_300_ADF,
# KING_KT76A_XPNDR, COLLINS_TDR950L_XPNDR, CESSNA_300_XPNDR, KING_KN62A_DME and
# KING_KMA24_ASP. Digital sets leave their windows dark for the text the gauge
# writes; drum sets get one picture per digit; selectors one picture per
# position, the pointer turned to it. The DME and the audio panel draw their
# lit look into the pictures themselves (lit button faces, legends).

FACE = rgb(44, 46, 50)
LEGEND = rgb(220, 220, 225)
DIM = rgb(120, 120, 126)
LIT = rgb(250, 200, 90)
BEZEL = rgb(100, 100, 106)


def plate(w, h, title=None, top=rgb(60, 62, 66), bottom=FACE):
    ops = [rect(0, 0, w, h, fill=linear(0, 0, 0, h, top, bottom), outline=BEZEL, width=2,
                radius=6),
           screw(7, 7), screw(w - 7, 7), screw(7, h - 7), screw(w - 7, h - 7)]
    if title:
        ops.append(text(w / 2, h - 8, title, size=8, font="sans-bold", colour=LEGEND))
    return ops


def window(x, y, w, h):
    return [rect(x - 3, y - 3, w + 6, h + 6, fill=rgb(28, 28, 30), outline=rgb(90, 90, 96),
                 radius=3),
            rect(x, y, w, h, fill=BLACKISH)]


def push_button(x, y, w, h, label):
    return [rect(x, y, w, h, fill=rgb(30, 30, 33), outline=rgb(95, 95, 100), radius=4),
            rect(x + 3, y + 3, w - 6, h - 6, fill=linear(0, y, 0, y + h, rgb(80, 80, 84),
                                                          rgb(50, 50, 54)), radius=3),
            # Where the lit legends (12304, at y 78) put theirs.
            text(x + w / 2, y + 22, label, size=9, font="condensed-bold", colour=DIM, fit=w - 4)]


def dual_knob(cx, cy, r, label=None):
    ops = [knob(cx, cy, r, rgb(70, 70, 74), ridges=20),
           knob(cx, cy, r * 0.6, rgb(92, 92, 96), ridges=14)]
    if label:
        ops.append(text(cx, cy + r + 7, label, size=6, colour=LEGEND))
    return ops


def drum_digit(w, h, d, size, lit=False):
    paper = rgb(245, 240, 220) if lit else rgb(235, 235, 230)
    return [rect(0, 0, w, h, fill=linear(0, 0, 0, h, rgb(70, 70, 70), paper)),
            rect(0, h / 4, w, h / 2, fill=paper),
            text(w / 2, h / 2, str(d), size=size, font="condensed-bold", colour=BLACKISH)]


def selector(w, h, positions, angle, labels=None, colour=rgb(90, 90, 95)):
    # A knob with a white pointer turned to `angle`; the position marks around
    # it show where the other positions are.
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 1
    ops = [knob(cx, cy, r * 0.78, colour, ridges=12),
           line([(cx, cy), polar(cx, cy, r * 0.74, angle)], WHITE, max(1.5, r / 10))]
    for a in positions:
        ops.append(circle(*polar(cx, cy, r * 0.92, a), max(1, r / 14), fill=LEGEND))
    return ops


def lamp(w, h, colour, label=None):
    r = min(w, h) / 2 - 1
    ops = [circle(w / 2, h / 2, r, fill=radial(w / 2 - r / 3, h / 2 - r / 3, r * 1.4,
                                                shade(colour, 1.4), colour))]
    if label:
        ops.append(text(w / 2, h / 2, label, size=r * 1.2, font="sans-bold", colour=BLACKISH))
    return ops


# ---- KING_KR87_ADF ---------------------------------------------------------

KR87_BUTTONS = ((90, "ADF"), (141, "BFO"), (191, "FRQ"), (241, "FLT/ET"), (291, "SET/RST"))


def kr87_face():
    ops = plate(520, 109) + window(87, 11, 96, 36) + window(231, 11, 96, 36)
    ops += [text(135, 56, "USE", size=7, colour=LEGEND), text(279, 56, "STBY / TIMER", size=7,
                                                             colour=LEGEND),
            text(40, 80, "KR 87", size=9, font="sans-bold", colour=LEGEND),
            text(40, 94, "ADF", size=7, colour=LEGEND)]
    for x, label in KR87_BUTTONS:
        ops += push_button(x, 66, 39, 36, label)
    ops += [rect(365, 53, 39, 49, fill=rgb(30, 30, 33), radius=4),
            text(384, 104, "PWR", size=6, colour=LEGEND),
            dual_knob(439, 25, 22, "100"), dual_knob(495, 25, 22, "10"),
            dual_knob(439, 80, 22, "1"), dual_knob(495, 80, 22, ".5")]
    return ops


def kr87_legends():
    # The five button legends, lit, at their buttons' places relative to 93,78.
    ops = []
    for x, label in KR87_BUTTONS:
        ops.append(text(x - 93 + 19.5, 10, label, size=9, font="condensed-bold", colour=LIT,
                        fit=35))
    return ops


bitmap(12288, "kr87_face", (520, 109), kr87_face())
bitmap(12304, "kr87_legends_lit", (233, 21), kr87_legends())
bitmap(12320, "kr87_power_off", (20, 20), selector(20, 20, (), -60))
bitmap(12321, "kr87_power_on", (20, 20), selector(20, 20, (), 30, colour=rgb(130, 130, 136)))

# ---- BENDIX_T12D_ADF and CESSNA_300_ADF ------------------------------------

T12D_MODES = (-60, -20, 20, 60)  # OFF, ADF, ANT, BFO
T12D_BANDS = (-40, 0, 40)


def t12d_face():
    ops = plate(346, 156, "BENDIX T-12D ADF")
    ops += [rect(112, 53, 103, 27, fill=BLACKISH, outline=rgb(150, 150, 156), radius=2),
            text(163, 44, "KILOCYCLES", size=7, colour=LEGEND),
            circle(34, 31, 11, fill=rgb(30, 30, 33), outline=rgb(120, 120, 126)),
            text(34, 10, "BAND", size=6, colour=LEGEND),
            circle(64, 29, 12, fill=rgb(60, 60, 64), outline=rgb(140, 140, 146)),
            text(64, 29, "TEST", size=5, font="sans-bold", colour=LEGEND)]
    for i, label in enumerate(("OFF", "ADF", "ANT", "BFO")):
        ops.append(text(*polar(48, 116, 48, T12D_MODES[i]), label, size=6, colour=LEGEND))
    for i, label in enumerate(("200", "400", "800")):
        ops.append(text(*polar(287, 116, 46, T12D_BANDS[i]), label, size=6, colour=LEGEND))
    for x in (148, 176, 204):
        ops += [knob(x, 118, 11, rgb(80, 80, 84), ridges=10)]
    return ops


bitmap(18240, "t12d_face", (346, 156), t12d_face())
for d in range(10):
    bitmap(18208 + d, "t12d_digit_%d" % d, (11, 19), drum_digit(11, 19, d, 13))
for i, a in enumerate(T12D_MODES):
    bitmap(18272 + i, "t12d_mode_%d" % i, (81, 79), selector(81, 79, T12D_MODES, a))
for i, (a, w) in enumerate(zip(T12D_BANDS, (61, 60, 61))):
    bitmap(18256 + i, "t12d_band_%d" % i, (w, 79), selector(w, 79, T12D_BANDS, a))
bitmap(18288, "t12d_band_lamp", (14, 14), lamp(14, 14, AMBER))

C300_MODES = (-60, -20, 20, 60)  # BFO, ADF, REC, TEST


def c300_adf_face():
    ops = plate(348, 148, "CESSNA 300 ADF", top=rgb(70, 66, 60), bottom=rgb(44, 42, 38))
    ops += [rect(140, 28, 70, 21, fill=BLACKISH, outline=rgb(150, 150, 156), radius=2),
            text(175, 20, "KHz", size=7, colour=LEGEND)]
    for x, label in ((98, "100"), (176, "10"), (252, "1")):
        ops += [knob(x, 82, 20, rgb(80, 78, 74), ridges=14),
                text(x, 110, label, size=6, colour=LEGEND)]
    for i, label in enumerate(("BFO", "ADF", "REC", "TEST")):
        ops.append(text(*polar(305, 123, 30, C300_MODES[i]), label, size=6, colour=LEGEND))
    ops += [text(46, 108, "BAND", size=6, colour=LEGEND), knob(305, 123, 20, rgb(80, 78, 74),
                                                              ridges=12)]
    return ops


bitmap(18480, "c300_adf_face", (348, 148), c300_adf_face())
for d in range(10):
    bitmap(18304 + d, "c300_adf_digit_%d" % d, (16, 15), drum_digit(16, 15, d, 12))
for i, a in enumerate(C300_MODES):
    bitmap(18432 + i, "c300_adf_mode_%d" % i, (15, 15), selector(15, 15, (), a))
for i, a in enumerate((-30, 30)):
    bitmap(18464 + i, "c300_adf_band_%d" % i, (15, 15), selector(15, 15, (), a))

# ---- transponders ----------------------------------------------------------

XPDR_POSITIONS = (-80, -40, 0, 40, 80)  # OFF, SBY, ON, ALT, TST


def kt76a_face():
    ops = plate(520, 131, "KT 76A TRANSPONDER")
    ops += [rect(185, 18, 300, 43, fill=BLACKISH, outline=rgb(90, 90, 96), radius=3)]
    for x in (204, 289, 374, 459):
        ops += [knob(x, 95, 20, rgb(76, 76, 80), ridges=14)]
    for i, label in enumerate(("OFF", "SBY", "ON", "ALT", "TST")):
        ops.append(text(*polar(55, 69, 27, XPDR_POSITIONS[i]), label, size=6, colour=LEGEND))
    ops += [rect(117, 33, 40, 26, fill=rgb(30, 30, 33), radius=3),
            text(137, 66, "REPLY", size=6, colour=LEGEND),
            rect(118, 78, 34, 34, fill=rgb(70, 70, 74), outline=rgb(130, 130, 136), radius=4),
            text(135, 95, "IDT", size=8, font="sans-bold", colour=LEGEND)]
    return ops


def tdr950l_face():
    ops = plate(348, 89, "TDR 950", top=rgb(34, 34, 36), bottom=rgb(20, 20, 22))
    ops += [rect(110, 18, 210, 24, fill=BLACKISH, outline=rgb(90, 90, 96), radius=2)]
    for x in (128, 185, 249, 313):
        ops += [knob(x, 62, 13, rgb(76, 76, 80), ridges=10)]
    ops += [rect(80, 56, 22, 30, fill=rgb(60, 60, 64), radius=3),
            text(91, 50, "IDENT", size=5, colour=LEGEND)]
    return ops


def c300_xpdr_face():
    ops = plate(348, 97, "CESSNA 300 TRANSPONDER", top=rgb(70, 66, 60), bottom=rgb(44, 42, 38))
    ops += [rect(122, 25, 190, 24, fill=BLACKISH, outline=rgb(150, 150, 156), radius=2)]
    for x in (138, 188, 244, 303):
        ops += [knob(x, 70, 14, rgb(80, 78, 74), ridges=10)]
    ops += [rect(80, 5, 27, 27, fill=rgb(70, 70, 74), radius=3),
            text(93, 18, "ID", size=7, font="sans-bold", colour=LEGEND),
            rect(80, 66, 27, 27, fill=rgb(70, 70, 74), radius=3),
            text(93, 79, "TEST", size=6, font="sans-bold", colour=LEGEND)]
    for i, label in enumerate(("OFF", "SBY", "ON", "ALT")):
        ops.append(text(*polar(48, 55, 30, XPDR_POSITIONS[i] + 20), label, size=5,
                        colour=LEGEND))
    return ops


def bar_selector(w, h, n, count):
    # The TDR950L's slide selector: a bright block in one of its slots.
    slot = w / count
    return [rect(0, 0, w, h, fill=rgb(24, 24, 26), outline=rgb(90, 90, 96)),
            rect(n * slot + 1, 2, slot - 2, h - 4, fill=rgb(200, 200, 205), radius=2),
            text(n * slot + slot / 2, h / 2, ("OFF", "SBY", "ON", "ALT", "TST")[n], size=5,
                 font="sans-bold", colour=BLACKISH)]


bitmap(12848, "kt76a_face", (520, 131), kt76a_face())
for i, a in enumerate(XPDR_POSITIONS):
    bitmap(12864 + i, "kt76a_selector_%d" % i, (32, 32), selector(32, 32, (), a))
bitmap(12912, "kt76a_reply_lamp", (32, 18),
       [rect(0, 0, 32, 18, fill=rgb(120, 90, 30), radius=3),
        text(16, 9, "R", size=11, font="sans-bold", colour=LIT)])
for d in range(8):
    bitmap(12624 + d, "kt76a_digit_%d" % d, (17, 21), drum_digit(17, 21, d, 16))

bitmap(18064, "tdr950l_face", (348, 89), tdr950l_face())
for i in range(5):
    bitmap(18176 + i, "tdr950l_selector_%d" % i, (48, 19), bar_selector(48, 19, i, 5))
bitmap(18192, "tdr950l_reply_lamp", (14, 15), lamp(14, 15, AMBER))
for d in range(8):
    bitmap(17536 + d, "tdr950l_digit_%d" % d, (13, 14), drum_digit(13, 14, d, 11))

bitmap(18528, "c300_xpdr_face", (348, 97), c300_xpdr_face())
for i in range(4):
    bitmap(18560 + i, "c300_xpdr_selector_%d" % i, (43, 39),
           selector(43, 39, (), XPDR_POSITIONS[i] + 20))
bitmap(18544, "c300_xpdr_reply_lamp", (20, 23), lamp(20, 23, AMBER))
for d in range(8):
    bitmap(18496 + d, "c300_xpdr_digit_%d" % d, (11, 15), drum_digit(11, 15, d, 11))

# ---- KING_KN62A_DME ------------------------------------------------------------


def toggle(w, h, down):
    return [rect(0, 0, w, h, fill=rgb(24, 24, 26), radius=3),
            rect(w / 2 - 4, h / 2 if down else 1, 8, h / 2 - 1, fill=rgb(200, 200, 205),
                 radius=2)]


def kn62a_face():
    ops = plate(520, 106, "KN 62A DME")
    ops += window(37, 16, 61, 28) + window(131, 16, 107, 28)
    ops += [rect(32, 42, 200, 16, fill=BLACKISH)]
    ops += [rect(335, 28, 47, 20, fill=rgb(24, 24, 26), radius=3)]
    for i, label in enumerate(("RMT", "FREQ", "GS/T")):
        ops.append(text(345 + i * 14, 22, label, size=5, colour=LEGEND))
    ops += [rect(337, 67, 31, 16, fill=rgb(24, 24, 26), radius=3),
            rect(343, 68, 8, 7, fill=rgb(200, 200, 205), radius=2),
            text(352, 93, "OFF   ON", size=6, colour=LEGEND),
            rect(396, 67, 33, 14, fill=rgb(24, 24, 26), radius=3),
            rect(400, 68, 8, 6, fill=rgb(200, 200, 205), radius=2),
            text(412, 93, "N1   N2", size=6, colour=LEGEND)]
    return ops


bitmap(16384, "kn62a_face", (520, 106), kn62a_face())
bitmap(16432, "kn62a_power_off", (31, 16), toggle(31, 16, True))
bitmap(16416, "kn62a_nav2", (33, 14),
       [rect(0, 0, 33, 14, fill=rgb(24, 24, 26), radius=3),
        rect(21, 1, 8, 12, fill=rgb(200, 200, 205), radius=2)])
for i in range(3):
    bitmap(16400 + i, "kn62a_function_%d" % i, (43, 14),
           [rect(0, 0, 43, 14, fill=rgb(24, 24, 26), radius=3),
            rect(2 + i * 14, 1, 11, 12, fill=rgb(200, 200, 205), radius=2)])

# ---- KING_KMA24_ASP --------------------------------------------------------

ASP_BUTTONS = ((97, "BOTH"), (135, "COM1"), (173, "COM2"), (212, "NAV1"), (249, "NAV2"),
               (288, "DME"), (325, "MKR"), (363, "ADF"), (401, "TEL"))


def kma24_face():
    ops = plate(520, 109, "KMA 24 AUDIO")
    ops += [rect(14, 14, 30, 84, fill=rgb(24, 24, 26), radius=4),
            text(60, 60, "TEST", size=6, colour=LEGEND)]
    for x, label in ASP_BUTTONS:
        ops += [rect(x - 5, 12, 22, 74, fill=rgb(30, 30, 33), radius=3),
                text(x + 6, 66, label, size=9, font="condensed-bold", colour=LEGEND, fit=30)]
    ops += [text(464, 96, "MIC", size=6, colour=LEGEND)]
    return ops


def asp_button(lit):
    face = linear(0, 0, 0, 24, rgb(255, 215, 120), rgb(200, 140, 40)) if lit else \
        linear(0, 0, 0, 24, rgb(120, 120, 124), rgb(70, 70, 74))
    return [rect(0, 0, 12, 24, fill=face, outline=rgb(40, 40, 42), radius=2)]


def mic(com1):
    return selector(58, 61, (-40, 40), -40 if com1 else 40) + \
        [text(12, 8, "1", size=8, colour=LEGEND), text(46, 8, "2", size=8, colour=LEGEND)]


bitmap(10000, "kma24_face", (520, 109), kma24_face())
bitmap(9984, "kma24_marker_a", (20, 21), lamp(20, 21, rgb(245, 245, 245), "A"))
bitmap(9985, "kma24_marker_m", (20, 23), lamp(20, 23, AMBER, "M"))
bitmap(9986, "kma24_marker_o", (20, 25), lamp(20, 25, rgb(60, 110, 240), "O"))
bitmap(10016, "kma24_button_unlit", (12, 24), asp_button(False))
bitmap(10032, "kma24_button_lit", (12, 24), asp_button(True))
bitmap(10064, "kma24_mic_com2", (58, 61), mic(False))
bitmap(10048, "kma24_mic_com1", (58, 61), mic(True))
bitmap(10080, "kma24_test_pressed", (20, 16),
       [rect(0, 0, 20, 16, fill=rgb(60, 60, 64), outline=rgb(140, 140, 146), radius=3),
        rect(3, 3, 14, 10, fill=rgb(40, 40, 42), radius=2)])
bitmap(10096, "kma24_test_released", (20, 16),
       [rect(0, 0, 20, 16, fill=rgb(150, 150, 155), outline=rgb(200, 200, 205), radius=3),
        text(10, 8, "T", size=8, font="sans-bold", colour=BLACKISH)])
