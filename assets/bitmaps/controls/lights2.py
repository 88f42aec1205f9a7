# LIGHTS2: the second row of light switches, paddle switches whose picture 0
# is the paddle up (on) and picture 1 the paddle down (off): white paddles
# for the lights (4400, 4401), red ones for the heat and the strobes (4416,
# 4417). The plate (4384) carries the legends.

PLATE = rgb(46, 48, 52)
LEGENDS = [(12.5, "DOME"), (37.5, "PITOT"), (64.5, "NAV"), (89.5, "STROBE"), (114.5, "BCN"),
           (158.5, "LAND")]


def paddle(colour, up):
    cx = 7.5
    y0, y1 = (2, 15) if up else (16, 29)
    return [rect(1, 1, 13, 29, fill=BLACKISH, radius=2),
            rect(2, 3, 11, 25, fill=rgb(28, 28, 30), radius=1),
            rect(cx - 5, y0, 10, y1 - y0, fill=linear(0, y0, 0, y1, shade(colour, 1.2),
                                                       shade(colour, 0.6)),
                 outline=shade(colour, 0.35), width=0.7, radius=1.5)]


WHITE_PADDLE = rgb(225, 225, 225)
RED_PADDLE = rgb(190, 35, 30)

bitmap(4384, "lights2_plate", (170, 46),
       rect(0, 0, 170, 46, fill=linear(0, 0, 0, 46, shade(PLATE, 1.15), shade(PLATE, 0.8)),
            radius=3),
       [text(x, 42, name, size=5, font="condensed-bold", colour=WHITE, fit=24)
        for x, name in LEGENDS])
bitmap(4400, "paddle_white_on", (15, 31), paddle(WHITE_PADDLE, True))
bitmap(4401, "paddle_white_off", (15, 31), paddle(WHITE_PADDLE, False))
bitmap(4416, "paddle_red_on", (15, 31), paddle(RED_PADDLE, True))
bitmap(4417, "paddle_red_off", (15, 31), paddle(RED_PADDLE, False))
