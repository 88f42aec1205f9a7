# COWLFLAP: the cowl flap lever. The plate (22112) is all black: the panel
# picture has the slot and the OPEN / CLOSED legend. The knob (22128) is a
# slider that stands 150 pixels lower when the flaps are closed.

bitmap(22112, "cowl_flap_blank", (40, 224))
bitmap(22128, "cowl_flap_knob", (34, 34),
       rect(2, 8, 30, 18, fill=linear(0, 8, 0, 26, rgb(235, 235, 238), rgb(120, 122, 128)),
            outline=rgb(50, 50, 54), width=1, radius=4),
       [line([(6, y), (28, y)], rgb(100, 100, 106), 0.8) for y in (13, 17, 21)],
       text(17, 31, "COWL", size=5, font="condensed-bold", colour=WHITE))
