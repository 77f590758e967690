#!/usr/bin/env python3
"""Draws the sample cheque forms csekk.jpg and sargacsekk_minta.jpg (ImageMagick "convert").

The pictures are placed on the page where the cheque fillers put them (csekk.jpg at 6 mm from
the left and 205 mm from the top, 194 x 86 mm; sargacsekk_minta.jpg at 0 / 191 mm, 210 x 108
mm). Every heading and label below is given in page millimetres and sits in a gap between the
fields the fillers print, so that no printed value falls on the form's own text. Run it again
after moving a field: python3 data/make_cheque_forms.py
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
PX = 10  # pixels per millimetre
REGULAR = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"
BOLD = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"


def draw(name, origin, size, background, ink, lines, labels, extra=()):
    ox, oy = origin
    w, h = size

    def px(v, o):
        return round((v - o) * PX)

    args = ["convert", "-size", "%dx%d" % (w * PX, h * PX), "xc:" + background,
            "-fill", "none", "-stroke", ink, "-strokewidth", "4",
            "-draw", "rectangle 4,4 %d,%d" % (w * PX - 5, h * PX - 5)]
    for (x1, y1, x2, y2) in lines:
        args += ["-draw", "line %d,%d %d,%d" % (px(x1, ox), px(y1, oy), px(x2, ox), px(y2, oy))]
    args += ["-stroke", "none", "-fill", ink]
    for (x, top, height_mm, bold, text) in list(labels) + list(extra):
        size_px = round(height_mm * PX)
        args += ["-font", BOLD if bold else REGULAR, "-pointsize", str(size_px),
                 "-annotate", "+%d+%d" % (px(x, ox), px(top, oy) + round(size_px * 0.8)), text]
    args += ["-quality", "85", os.path.join(HERE, name)]
    subprocess.run(args, check=True)


# Savings-cooperative cheque. Fields (page mm, text tops): amounts at 212 (ending at 37 and
# 100), words at 220 (from 8 and 70), due date at 235 / 10, id barcode at 232 / 70 (7 mm
# high) with "Ügyfélszám" at 105, remark at 217-222 / 150, payer at 250-262 / 8 and
# 256-271 / 135, payee at 251-256 / 70 and 272-276 / 8.
draw("csekk.jpg", (6, 205), (194, 86), "#f3f6fc", "#6b7fa8",
     lines=[(66, 205, 66, 291),        # receipt | order
            (6, 243, 200, 243),        # amounts and ids | names
            (132, 243, 132, 291),      # payee | payer
            (146, 214, 198, 214), (146, 229, 198, 229),  # the remark's box
            (146, 214, 146, 229), (198, 214, 198, 229)],
     labels=[(8, 205.8, 2.6, True, "BEFIZETÉSI CSEKK"),
             (68, 205.8, 2.6, True, "Takarékszövetkezet - befizetési megbízás"),
             (8, 209.6, 1.8, False, "Összeg"),
             (68, 209.6, 1.8, False, "Összeg"),
             (8, 217.8, 1.8, False, "Összeg betűvel"),
             (70, 217.8, 1.8, False, "Összeg betűvel"),
             (10, 232.8, 1.8, False, "Fizetési határidő"),
             (70, 229.8, 1.8, False, "Azonosító"),
             (8, 247.6, 1.8, False, "Befizető neve, címe"),
             (70, 248.6, 1.8, False, "Kedvezményezett"),
             (135, 253.6, 1.8, False, "Befizető neve, címe"),
             (8, 269.8, 1.8, False, "Kedvezményezett")])

# Yellow postal cheque (preview only: paper forms are pre-printed). Fields: amounts at 200.4
# (from 4 and 69, 12 pt), words at 212 and 218 (from 6 and 71), due date at 231 / 36, id at
# 235 / 37, payer identifier at 234 / 69, payer at 248-256 / 8 and 143, postcodes at 260 /
# 10.5 and 264 / 143, "Azon", "Fiz.hat" and "Számlaszám" at 206.3-214.3 / 157.
draw("sargacsekk_minta.jpg", (0, 191), (210, 108), "#fff3a8", "#b89a00",
     lines=[(64, 191, 64, 299),       # receipt | order
            (140, 191, 140, 299),     # order | counterfoil
            (0, 243, 210, 243)],      # amounts and ids | names
     labels=[(4, 192.4, 2.6, True, "FELADÓVEVÉNY"),
             (69, 192.4, 2.6, True, "KÉSZPÉNZ-ÁTUTALÁSI MEGBÍZÁS"),
             (143, 192.4, 2.6, True, "SZELVÉNY"),
             (4, 197.4, 1.8, False, "Összeg"),
             (69, 197.4, 1.8, False, "Összeg"),
             (6, 209.4, 1.8, False, "Összeg betűvel"),
             (71, 209.4, 1.8, False, "Összeg betűvel"),
             (36, 228.4, 1.8, False, "Befizetési határidő"),
             (8, 235.6, 1.8, False, "Azonosító"),
             (69, 231.2, 1.8, False, "Befizetőazonosító"),
             (8, 245.4, 1.8, False, "Befizető neve, címe"),
             (143, 245.4, 1.8, False, "Befizető neve, címe")],
     extra=[(84, 268, 12, True, "MINTA")])
