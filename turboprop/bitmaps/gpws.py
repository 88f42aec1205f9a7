# GPWS: two push-button lamps side by side, GPWS TEST on the left and
# BELOW G/S on the right. The panel (0x670) shows both unlit; each lit
# picture covers its own button: 0x680 (amber) at x 17, 0x690 (red) at x 0.

CAP_DARK = rgb(38, 36, 34)
LEGEND_DARK = rgb(120, 116, 108)
RED_LIT = rgb(235, 40, 30)
AMBER_LIT = rgb(250, 170, 20)


def button(x, lines, face, legend, glow=None):
    ops = [rect(x, 0, 17, 16, fill=rgb(12, 12, 12)),
           rect(x + 1, 1, 15, 14, fill=face, outline=rgb(70, 68, 64), width=0.8, radius=1.5)]
    if glow:
        ops.append(rect(x + 2, 2, 13, 12, fill=radial(x + 8.5, 8, 9, shade(glow, 1.15),
                                                          shade(glow, 0.8)), radius=1))
    for i, word in enumerate(lines):
        ops.append(text(x + 8.5, 5.2 + 5.6 * i, word, size=5, font="condensed-bold",
                        colour=legend, fit=13))
    return ops


TEST = ("GPWS", "TEST")
BELOW = ("BELOW", "G/S")

bitmap(0x670, "gpws_buttons", (34, 16),
       button(0, TEST, CAP_DARK, LEGEND_DARK), button(17, BELOW, CAP_DARK, LEGEND_DARK))
bitmap(0x680, "gpws_below_gs_lit", (17, 16), button(0, BELOW, AMBER_LIT, rgb(40, 20, 0), AMBER_LIT))
bitmap(0x690, "gpws_test_lit", (17, 16), button(0, TEST, RED_LIT, rgb(255, 235, 225), RED_LIT))
