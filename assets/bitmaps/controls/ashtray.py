# ASHTRAY: the ashtray in the lower panel. The plate (22832) is all black;
# 22848 shows the tray pulled open.

bitmap(22832, "ashtray_blank", (201, 85))
bitmap(22848, "ashtray_open", (201, 85),
       rect(20, 10, 161, 65, fill=linear(0, 10, 0, 75, rgb(180, 182, 188), rgb(90, 92, 98)),
            outline=rgb(50, 50, 54), width=1.5, radius=6),
       rect(30, 18, 141, 46, fill=linear(0, 18, 0, 64, rgb(60, 60, 64), rgb(35, 35, 38)),
            radius=5),
       rect(80, 68, 41, 8, fill=rgb(50, 50, 54), radius=2),
       line([(50, 48), (90, 40)], rgb(230, 225, 215), 3),  # a stub left behind
       line([(88, 40.4), (92, 39.6)], rgb(200, 110, 40), 3))
