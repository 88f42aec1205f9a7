# MSTR: the split master switch, alternator half on the left (ALT), battery
# half on the right (BAT). The plate (4224) is all black; each picture carries
# both rocker halves: battery up only (4240), both up (4241), both down (4242).

RED_ROCKER = rgb(170, 32, 28)


def half(x, up, label):
    # A rocker lit from above: the raised end is bright, the pressed end dark.
    top, bottom = (shade(RED_ROCKER, 1.35), shade(RED_ROCKER, 0.5)) if up else \
                  (shade(RED_ROCKER, 0.5), shade(RED_ROCKER, 1.25))
    return [rect(x, 2, 15, 52, fill=BLACKISH, radius=2),
            rect(x + 1.5, 4, 12, 48, fill=linear(0, 4, 0, 52, top, bottom),
                 outline=shade(RED_ROCKER, 0.3), width=0.8, radius=2),
            text(x + 7.5, 17 if up else 39, label, size=6, font="condensed-bold",
                 colour=rgb(245, 235, 225)),
            line([(x + 3, 28), (x + 12, 28)], shade(RED_ROCKER, 0.35), 0.8)]


def switch(alternator_up, battery_up):
    return [half(1, alternator_up, "ALT"), half(18, battery_up, "BAT")]


bitmap(4224, "master_blank", (34, 56))
bitmap(4240, "master_battery_on", (34, 56), switch(False, True))
bitmap(4241, "master_both_on", (34, 56), switch(True, True))
bitmap(4242, "master_both_off", (34, 56), switch(False, False))
