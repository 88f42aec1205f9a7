# PARKBRAKE: the parking brake handle under the panel edge. Picture 4176, the
# handle pulled out (brake set), is also the gauge's plate; 4177 is the
# handle pushed in (released). The whole strip is where the pilot clicks.
#
# The strip is exactly as wide as the gauge and its click area (117 pixels),
# so every part of the handle answers the mouse.

W, H = 117, 11
RED_HANDLE = rgb(175, 35, 30)


def handle(pulled):
    length = 104 if pulled else 58
    x0 = W - length
    # Each picture covers the whole strip, so the pushed-in handle hides the
    # pulled-out one that the plate shows.
    return [rect(0, 0, W, H, fill=linear(0, 0, 0, H, rgb(52, 54, 58), rgb(34, 36, 40))),
            rect(x0, 3.5, length - 8, 4, fill=linear(0, 3.5, 0, 7.5, rgb(230, 230, 235),
                                                         rgb(110, 112, 118))),
            rect(0, 0.5, 26, 10, fill=linear(0, 0, 0, 11, shade(RED_HANDLE, 1.3),
                                              shade(RED_HANDLE, 0.55)),
                 outline=shade(RED_HANDLE, 0.35), width=0.8, radius=3)
            if pulled else
            rect(x0 - 22, 0.5, 26, 10, fill=linear(0, 0, 0, 11, shade(RED_HANDLE, 1.3),
                                                    shade(RED_HANDLE, 0.55)),
                 outline=shade(RED_HANDLE, 0.35), width=0.8, radius=3),
            text(13 if pulled else x0 - 9, 5.5, "BRAKE", size=5, font="condensed-bold",
                 colour=rgb(245, 235, 225)),
            rect(W - 8, 1, 8, 9, fill=rgb(40, 40, 44))]


bitmap(4176, "parking_brake_pulled", (W, H), handle(True))
bitmap(4177, "parking_brake_pushed", (W, H), handle(False))
