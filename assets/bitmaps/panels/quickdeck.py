# QUICKDECK: the panel window selector, five by three push buttons at the
# boxes its mouse list clicks (16x20 each, columns at x 14, 34, 54, 74, 94 and
# rows at y 11, 33, 55). The fourth button of the last row is blank: it has no
# area. Click spots (5760) are invisible: all black.

COLUMNS = [14, 34, 54, 74, 94]
ROWS = [11, 33, 55]
LABELS = [["L", "R", "LDG", "RADIO", "GPS"],
          ["DME", "PED", "OPT", "OAT", "ADF"],
          ["FLAP", "YK L", "YK R", "", "X"]]


def button(x, y, label):
    face = rgb(72, 74, 80) if label else rgb(52, 54, 58)
    ops = [rect(x, y, 16, 20, fill=rgb(14, 14, 16), radius=2),
           rect(x + 1, y + 1, 14, 18, fill=linear(0, y, 0, y + 20, shade(face, 1.5), shade(face, 0.7)),
                radius=2)]
    if label:
        ops.append(text(x + 8, y + 10.5, label, size=7 if len(label) <= 3 else 6,
                        font="condensed-bold", colour=rgb(245, 245, 245), fit=13.5))
    if label == "X":
        ops[-1] = text(x + 8, y + 10.5, "X", size=9, font="sans-bold", colour=rgb(230, 70, 60))
    return ops


bitmap(22560, "quickdeck", (123, 97),
       rect(0, 0, 123, 97, fill=linear(0, 0, 0, 97, rgb(60, 62, 66), rgb(36, 38, 42)), radius=5),
       rect(1, 1, 121, 95, outline=rgb(96, 98, 104), width=1, radius=5),
       rect(10, 8, 103, 70, fill=rgb(26, 26, 28), radius=3),
       [button(x, y, LABELS[r][c]) for r, y in enumerate(ROWS) for c, x in enumerate(COLUMNS)],
       text(61.5, 86, "QUICKDECK", size=9, font="sans-bold", colour=rgb(225, 225, 230)),
       screw(6, 6), screw(117, 6), screw(6, 91), screw(117, 91))

bitmap(5760, "click_spot", (100, 100))
