# GAR: the GPS navigator's bezel (4096, 8-bit palette) and its screen (4112).
# Key positions are the gauge's mouse boxes; NRST and WPT are painted keys
# without an area. The screen element covers the window at (49,21), so the
# window here only frames it.

BEZEL = rgb(46, 48, 52)
KEY_FACE = rgb(78, 80, 86)
LEGEND = rgb(235, 235, 235)


def key(x, y, w, h, label, colour=LEGEND, size=8):
    return [rect(x, y, w, h, fill=linear(x, y, x, y + h, rgb(96, 98, 104), rgb(60, 62, 68)),
                 outline=rgb(24, 24, 26), width=1, radius=4),
            text(x + w / 2, y + h / 2, label, size=size, font="condensed-bold", colour=colour,
                 fit=w - 4)]


bitmap(4096, "gar_bezel", (423, 138),
       rect(0, 0, 423, 138, fill=linear(0, 0, 0, 138, rgb(62, 64, 70), rgb(36, 38, 42)), radius=6),
       rect(1, 1, 421, 136, outline=rgb(92, 94, 100), width=1, radius=6),
       # The screen window.
       rect(46, 18, 274, 84, fill=BLACKISH, outline=rgb(20, 20, 22), width=2, radius=2),
       text(183, 11, "VX880", size=9, font="sans-bold", colour=LEGEND),
       # The power knob with its OFF legend.
       knob(27.5, 113.5, 14, METAL, ridges=16),
       text(27.5, 92, "OFF", size=7, font="condensed-bold", colour=LEGEND),
       # Keys along the bottom, left to right.
       key(52, 107, 31, 31, "IN"),
       key(91, 107, 31, 31, "OUT"),
       key(130, 107, 31, 31, "WPT"),
       key(170, 107, 31, 31, "RTE"),
       key(209, 107, 31, 31, "NRST"),
       key(247, 107, 31, 31, "NAV"),
       key(286, 107, 31, 31, "MSG"),
       # Keys at the top right.
       key(335, 9, 22, 35, "D\u2192", size=9),
       key(362, 9, 22, 35, "CLR", size=7),
       key(389, 9, 22, 35, "ENT", size=7),
       key(331, 47, 31, 31, "CRSR", size=7),
       # The dual concentric knob: outer ring and inner knob.
       knob(394, 108, 28, shade(METAL, 0.8), ridges=24),
       knob(394, 108, 15, METAL, ridges=12),
       screw(6, 6), screw(417, 6), screw(6, 132), screw(417, 132),
       palette=True)

# The screen as the host shows it before the module has drawn: the unit's
# dark colour, for which the module also fills it while switched off.
bitmap(4112, "gar_screen", (270, 80),
       rect(0, 0, 270, 80, fill=rgb(21, 21, 21)))
