# FLAP2: a flap lever laid over the panel picture, which has the slot and
# the scale. Only the moving parts are ours: the flap position pointer (5744,
# a slider running down the scale at x 4) and the lever handle in its four
# positions from up (5664, 5680: whole-gauge pictures) to fully down (5696
# at (13,45), 5712 at (18,69)). The plate (5728) is all black.

HANDLE = linear(0, 0, 0, 1, rgb(250, 250, 250), rgb(150, 152, 158))


def handle(cx, cy, w, h, arm_to):
    # A flat white flap-shaped handle on a dark arm that runs down into the slot.
    return [rect(cx - 1.5, cy, 3, arm_to - cy, fill=rgb(70, 70, 76)),
            polygon([(cx - w / 2, cy - h * 0.2), (cx + w / 2 - 3, cy - h / 2), (cx + w / 2, cy),
                     (cx + w / 2 - 3, cy + h / 2), (cx - w / 2, cy + h * 0.3)],
                    fill=linear(0, cy - h / 2, 0, cy + h / 2, rgb(250, 250, 250), rgb(150, 152, 158)),
                    outline=rgb(60, 60, 66), width=0.8),
            line([(cx - w / 2 + 3, cy), (cx + w / 2 - 4, cy)], rgb(110, 110, 118), 0.8)]


bitmap(5728, "flap2_blank", (46, 117))
bitmap(5744, "flap2_pointer", (7, 11),
       polygon([(0, 0.5), (6.5, 5.5), (0, 10.5)], fill=rgb(245, 245, 245), outline=rgb(80, 80, 80),
               width=0.6))
bitmap(5664, "flap2_up", (46, 117), handle(29, 12, 30, 13, 40))
bitmap(5680, "flap2_10", (46, 117), handle(29, 36, 28, 12, 62))
bitmap(5696, "flap2_20", (35, 38), handle(17, 16, 28, 12, 38))
bitmap(5712, "flap2_down", (39, 48), handle(12, 26, 24, 12, 48))
