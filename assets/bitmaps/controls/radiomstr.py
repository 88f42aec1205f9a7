# RADIOMSTR: the avionics master switch. The plate (10384) is all black; the
# lever is shown down (10368, off) or up (10352, on); the panel picture has
# the AVIONICS legend. The pilot clicks the
# lever itself, in the upper left of the gauge.

CX, CY = 11, 14


def lever(up):
    end = 2 if up else 26
    return [rect(0, 0, 22, 28, fill=rgb(40, 40, 44), outline=rgb(80, 80, 86), radius=2),
            circle(CX, CY, 6, fill=radial(CX - 2, CY - 2, 8, rgb(210, 210, 215), rgb(80, 80, 85))),
            line([(CX, CY), (CX, end)], rgb(150, 150, 155), 3),
            rect(CX - 4, end - 2.5, 8, 5, fill=rgb(200, 40, 35), outline=rgb(90, 20, 15),
                 width=0.6, radius=1.5),
            text(11, 34, "ON" if up else "OFF", size=7, font="sans-bold",
                 colour=rgb(240, 200, 60) if up else rgb(200, 200, 205))]


bitmap(10384, "radio_master_blank", (35, 41))
bitmap(10368, "radio_master_down", (35, 41), lever(False))
bitmap(10352, "radio_master_up", (35, 41), lever(True))
