# LIGHTS: the row of light and heat switches. The plate (18832) carries the
# legends under each switch; over it stand small toggles (20544 down/off,
# 20545 up/on), the avionics master toggle (20512, 20513), and two round
# rocker knobs for the avionics lights and the dome light (20480, 20481).

PLATE = rgb(50, 52, 56)
LEGENDS = [(22, "DOME"), (69, "AVN LTS"), (107, "AVN MSTR"), (135, "PITOT"), (161, "NAV"),
           (185, "BCN"), (208, "STROBE"), (232, "TAXI"), (252, "LAND")]


def toggle(w, h, up, tip=METAL):
    cx, cy = w / 2, h / 2
    end = 3 if up else h - 3
    return [circle(cx, cy, w * 0.42, fill=radial(cx - 1, cy - 1, w * 0.6, rgb(200, 200, 205),
                                                 rgb(70, 72, 76)), outline=rgb(30, 30, 32)),
            line([(cx, cy), (cx, end)], shade(tip, 0.8), w * 0.3),
            circle(cx, end, w * 0.22, fill=radial(cx - 1, end - 1, w * 0.3, shade(tip, 1.4),
                                                 shade(tip, 0.6)))]


def rocker_knob(lit):
    cx = cy = 21.5
    return [knob(cx, cy, 17, rgb(54, 54, 58), ridges=24),
            circle(cx, cy, 6, fill=rgb(255, 190, 60) if lit else rgb(60, 50, 30),
                   outline=rgb(25, 25, 25), width=1),
            line([polar(cx, cy, 8, 45 if lit else -45), polar(cx, cy, 15, 45 if lit else -45)],
                 WHITE, 2)]


bitmap(18832, "lights_plate", (263, 44),
       rect(0, 0, 263, 44, fill=linear(0, 0, 0, 44, shade(PLATE, 1.15), shade(PLATE, 0.8)),
            radius=3),
       [text(x, 40, name, size=5, font="condensed-bold", colour=WHITE, fit=24)
        for x, name in LEGENDS],
       screw(4, 4, 2), screw(259, 4, 2))
bitmap(20544, "light_toggle_off", (13, 26), toggle(13, 26, False))
bitmap(20545, "light_toggle_on", (13, 26), toggle(13, 26, True))
bitmap(20512, "avionics_master_off", (18, 30), toggle(18, 30, False, tip=rgb(200, 40, 35)))
bitmap(20513, "avionics_master_on", (18, 30), toggle(18, 30, True, tip=rgb(200, 40, 35)))
bitmap(20480, "light_knob_off", (43, 43), rocker_knob(False))
bitmap(20481, "light_knob_on", (43, 43), rocker_knob(True))
