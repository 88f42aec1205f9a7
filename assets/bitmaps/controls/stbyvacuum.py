# STBYVACUUM: the standby vacuum pump switch with its low-suction lamp. The
# plate (22416) is all black; 22528 is the switch turned on (at (0,28)) and
# 22544 the lit red lamp (at (20,1)), shown while the bus is powered and the
# suction is low.

bitmap(22416, "standby_vacuum_blank", (45, 76))
bitmap(22528, "standby_vacuum_on", (45, 47),
       rect(6, 2, 33, 40, fill=linear(0, 2, 0, 42, rgb(70, 72, 76), rgb(40, 42, 46)),
            outline=rgb(90, 92, 98), radius=3),
       rect(15, 6, 15, 18, fill=linear(0, 6, 0, 24, rgb(240, 240, 240), rgb(150, 150, 155)),
            outline=rgb(60, 60, 64), width=0.8, radius=2),
       text(22.5, 33, "STBY VAC", size=5, font="condensed-bold", colour=WHITE),
       text(22.5, 39, "ON", size=5, font="condensed", colour=rgb(240, 200, 60)))
bitmap(22544, "low_suction_lamp", (10, 10),
       circle(5, 5, 4.5, fill=radial(4, 4, 6, rgb(255, 120, 100), rgb(170, 20, 15)),
              outline=rgb(60, 10, 8), width=0.6))
