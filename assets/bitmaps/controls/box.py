# BOX: the glove box. The plate (6544) is all black: the closed lid is part
# of the panel picture. The open box (8192) shows the lid let down and the
# inside with a checklist card; the pilot clicks the upper left of the lid.

LID = rgb(64, 62, 60)

bitmap(6544, "glove_box_blank", (266, 170))
bitmap(8192, "glove_box_open", (265, 170),
       # The inside, dark and deep.
       rect(8, 6, 249, 118, fill=linear(0, 6, 0, 124, rgb(22, 22, 24), rgb(40, 40, 42)),
            outline=rgb(80, 80, 84), width=2, radius=6),
       # A checklist card lying in it.
       rect(40, 40, 90, 60, fill=rgb(230, 225, 205), outline=rgb(150, 140, 120), width=1,
            radius=2),
       text(85, 50, "CHECKLIST", size=8, font="sans-bold", colour=rgb(50, 50, 60)),
       [line([(48, y), (122, y)], rgb(120, 120, 130), 1) for y in (60, 68, 76, 84, 92)],
       # The lid let down, seen from above, with its latch.
       polygon([(4, 124), (261, 124), (265, 168), (0, 168)],
               fill=linear(0, 124, 0, 168, shade(LID, 1.3), shade(LID, 0.7)),
               outline=shade(LID, 0.4), width=1),
       rect(118, 150, 30, 8, fill=METAL, outline=rgb(60, 60, 64), radius=2))
