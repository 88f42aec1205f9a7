# THROT: the three engine knobs, each a slider that moves up as the lever is
# pushed in: throttle (4976, black), propeller (4992, blue, ridged) and
# mixture (4960, red, ridged). The plate (4944) is all black: the panel
# picture has the slots.


def knob_picture(w, h, colour, legend, ridged):
    cx, cy, r = w / 2, h / 2 - 2, min(w, h) / 2 - 3
    ops = [rect(cx - 3, cy + r - 4, 6, h - (cy + r - 4), fill=linear(cx - 3, 0, cx + 3, 0,
                                                                     rgb(230, 230, 235),
                                                                     rgb(110, 112, 118)))]
    if ridged:
        # Crenellated rim so a pilot tells it from the throttle by touch.
        ops += [circle(*polar(cx, cy, r - 1, a), 2.6, fill=shade(colour, 0.7)) for a in range(0, 360, 24)]
    ops += knob(cx, cy, r - 1, colour, ridges=0, light=1.6 if colour[0] < 60 else 1.35)
    ops += [circle(cx, cy, r * 0.62, outline=shade(colour, 1.8 if colour[0] < 60 else 1.3), width=0.8),
            text(cx, cy + 0.5, legend, size=8, font="condensed-bold", colour=rgb(245, 245, 245),
                 fit=r * 1.15)]
    return ops


bitmap(4944, "throttle_blank", (180, 73))
bitmap(4976, "throttle_knob", (45, 46), knob_picture(45, 46, rgb(34, 34, 36), "THR", False))
bitmap(4992, "propeller_knob", (45, 46), knob_picture(45, 46, rgb(40, 70, 170), "PROP", True))
bitmap(4960, "mixture_knob", (46, 50), knob_picture(46, 50, rgb(190, 28, 24), "MIX", True))
