#!/usr/bin/env python3
"""Writes Dravnel's animations, assets/lottie/*.json, from the drawings below.

Every animation is a seamless loop on a 400 x 400 canvas at 60 frames per second, drawn on a
transparent background in the program's blues, so it sits on the white and on the dark
pages alike. lottie_kit.py holds the file vocabulary (and the rules of the dialect that Qt
Lottie 6.4 reads). Run it after changing a drawing, check the result with
scripts/check-lottie, and commit both.
"""

import json
import math
import pathlib
import sys

sys.dont_write_bytecode = True  # keep scripts/ free of __pycache__
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from lottie_kit import (Keys, animation, arc_path, cycle, ellipse, fill, gradient,  # noqa: E402
                        group, layer, path, rect, smooth_path, stroke, trim)

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "lottie"

BLUE = "#2979FF"
BLUE_SOFT = "#448AFF"
BLUE_DEEP = "#1E63D6"
SKY = "#40C4FF"
SKY_DEEP = "#00B0FF"
SKY_PALE = "#90CAF9"
PAPER = "#FFFFFF"
PAPER_FOLD = "#BBDEFB"
SLATE = "#546E7A"
MIST = "#B0BEC5"
FACE = "#263B50"
GREEN = "#00C853"


def every(length, times, points, phase=0.0, ease="inout"):
    """A cycle that repeats `times` times within the loop."""
    return cycle(length, points, phase, ease, times)


def circle(r, p=(0, 0)):
    return ellipse((2 * r, 2 * r), p)


def polyline(points):
    return path(points, closed=False)


# ---- share: a phone broadcasting waves ----------------------------------------------------


def share():
    length = 120
    waves = []
    for i in range(3):
        phase = i / 3
        waves.append(group(f"wave {i}", [
            ellipse(cycle(length, [(0, [120, 120], "out"), (0.97, [370, 370], "linear"),
                                   (1, [120, 120])], phase)),
            stroke(SKY, cycle(length, [(0, 9, "out"), (0.97, 2, "linear"), (1, 9)], phase)),
        ], o=cycle(length, [(0, 0, "out"), (0.12, 90, "soft"), (0.97, 0, "linear"), (1, 0)],
                   phase)))
    glow = group("glow", [circle(100), fill(SKY, o=18)],
                 s=every(length, 2, [(0, [96, 96]), (0.5, [106, 106]), (1, [96, 96])]))
    arrow = group("arrow", [
        polyline([(0, 26), (0, -26)]),
        polyline([(-20, -6), (0, -26), (20, -6)]),
        stroke(BLUE, 12),
    ], p=cycle(length, [(0, [0, 6]), (0.5, [0, -8]), (1, [0, 6])]))
    phone = group("phone", [
        arrow,
        group("speaker", [rect((30, 6), r=3), fill(PAPER, o=75)], p=(0, -88)),
        group("screen", [rect((98, 150), r=12), fill(PAPER, o=95)], p=(0, 4)),
        group("body", [rect((124, 200), r=24),
                       gradient([(0, BLUE), (1, SKY_DEEP)], (-60, -100), (60, 100))]),
    ], s=every(length, 3, [(0, [100, 100]), (0.15, [103, 103], "out"), (0.5, [100, 100]),
                            (1, [100, 100])]))
    return animation("share", length, [
        layer("glow", [glow], length),
        layer("waves", waves, length),
        layer("phone", [phone], length),
    ])


# ---- searching: a radar sweep finding blips -----------------------------------------------


def wedge(radius, start_deg, end_deg):
    arc = arc_path(radius, start_deg, end_deg)["ks"]["k"]
    return path([(0, 0)] + arc["v"], True, [(0, 0)] + arc["i"], [(0, 0)] + arc["o"])


def searching():
    length = 150
    grid = group("grid", [
        group("rings", [circle(150), circle(100), circle(50), stroke(SKY, 3, o=40)]),
        group("cross", [polyline([(-150, 0), (150, 0)]), polyline([(0, -150), (0, 150)]),
                        stroke(SKY, 2, o=30)]),
        group("disc", [circle(150), fill(BLUE, o=12)]),
    ])
    sweep = group("sweep", [
        group("edge", [polyline([(0, 0), (150, 0)]), stroke(SKY, 5)]),
        group("trail 1", [wedge(150, -22, 0), fill(SKY, o=45)]),
        group("trail 2", [wedge(150, -45, -22), fill(SKY, o=28)]),
        group("trail 3", [wedge(150, -75, -45), fill(SKY, o=14)]),
    ], r=Keys((0, 0), (length, 360), ease="linear"))
    blips = []
    for name, angle, distance in (("a", 40, 95), ("b", 155, 120), ("c", 260, 62),
                                  ("d", 320, 128)):
        x = distance * math.cos(math.radians(angle))
        y = distance * math.sin(math.radians(angle))
        phase = angle / 360
        blips.append(group(f"blip {name}", [
            group("halo", [circle(16), fill(SKY, o=35)],
                  s=cycle(length, [(0, [40, 40], "out"), (0.3, [150, 150], "linear"),
                                   (1, [40, 40])], phase)),
            group("dot", [circle(8), fill(BLUE_SOFT)]),
        ], p=(round(x, 2), round(y, 2)),
            o=cycle(length, [(0, 100, "soft"), (0.55, 0, "linear"), (0.99, 0, "linear"),
                             (1, 100)], phase)))
    centre = group("centre", [circle(11), fill(BLUE)])
    return animation("searching", length, [
        layer("grid", [grid], length),
        layer("sweep", [sweep], length),
        layer("blips", blips, length),
        layer("centre", [centre], length),
    ])


# ---- sender not found: a puzzled little cloud ---------------------------------------------


def sender_not_found():
    length = 180
    float_y = cycle(length, [(0, [0, 0]), (0.5, [0, -14]), (1, [0, 0])], ease="soft")
    blink = cycle(length, [(0, [100, 100]), (0.62, [100, 100], "in"), (0.66, [100, 10], "out"),
                           (0.7, [100, 100]), (1, [100, 100])])
    cloud_body = group("cloud", [
        circle(62, (-50, 10)), circle(80, (15, -18)), circle(55, (78, 18)),
        rect((250, 90), p=(12, 40), r=45),
        fill(SKY_PALE),
    ])
    face = group("face", [
        group("eye left", [ellipse((16, 22)), fill(FACE)], p=(-18, 12), s=blink),
        group("eye right", [ellipse((16, 22)), fill(FACE)], p=(38, 12), s=blink),
        group("mouth", [arc_path(16, 215, 325, (10, 62)), stroke(FACE, 6)]),
        group("cheeks", [ellipse((20, 10), (-38, 40)), ellipse((20, 10), (58, 40)),
                         fill("#F48FB1", o=70)]),
    ])
    question = group("question", [
        group("hook", [smooth_path([(-14, -10), (0, -24), (14, -10), (0, 4), (0, 14)],
                                   closed=False, tension=0.3), stroke(BLUE_SOFT, 9)]),
        group("dot", [circle(5.5, (0, 32)), fill(BLUE_SOFT)]),
    ], p=cycle(length, [(0, [128, -92]), (0.5, [136, -104]), (1, [128, -92])], ease="soft"),
        r=cycle(length, [(0, -8), (0.5, 10), (1, -8)], ease="soft"),
        o=cycle(length, [(0, 100), (0.5, 55), (1, 100)], ease="soft"))
    cloud = group("cloud and face", [face, cloud_body], p=float_y)
    shadow = group("shadow", [ellipse((200, 22), (12, 150)), fill(SLATE, o=22)],
                   s=cycle(length, [(0, [100, 100]), (0.5, [84, 84]), (1, [100, 100])],
                           ease="soft"), a=(12, 150), p=(12, 150))
    rings = []
    for i in range(2):
        rings.append(group(f"ring {i}", [
            ellipse(cycle(length, [(0, [180, 180], "out"), (0.97, [400, 400], "linear"),
                                   (1, [180, 180])], i / 2), (12, 10)),
            stroke(MIST, 3),
        ], o=cycle(length, [(0, 0), (0.2, 60), (0.97, 0, "linear"), (1, 0)], i / 2)))
    return animation("sender_not_found", length, [
        layer("rings", rings, length),
        layer("shadow", [shadow], length),
        layer("cloud", [cloud], length),
        layer("question", [question], length),
    ])


# ---- fire: a flickering flame -------------------------------------------------------------


def flame_shape(width, height, lean, belly):
    """A flame standing on y = 0: tip up (at -height), round bottom."""
    w, h = width / 2, height
    vertices = [(lean, -h), (w, -h * 0.3), (0, 0), (-w, -h * 0.3)]
    ins = [(-w * 0.25, h * 0.3), (w * belly * 0.1 - w * 0.05, -h * 0.35),
           (w * 0.62, 0), (0, h * 0.18)]
    outs = [(w * 0.3, h * 0.32), (0, h * 0.18), (-w * 0.62, 0),
            (w * 0.05, -h * 0.35 * belly)]
    return {"c": True, "v": [list(map(lambda c: round(c, 2), v)) for v in vertices],
            "i": [list(map(lambda c: round(c, 2), t)) for t in ins],
            "o": [list(map(lambda c: round(c, 2), t)) for t in outs]}


def flickering(length, shapes):
    """An animated path that moves through `shapes` and back to the first."""
    frames = [round(length * i / len(shapes)) for i in range(len(shapes))]
    keys = []
    for i in range(len(shapes)):
        start, end = shapes[i], shapes[(i + 1) % len(shapes)]
        keys.append({"t": frames[i], "s": [start], "e": [end],
                     "o": {"x": [0.42], "y": [0]}, "i": {"x": [0.58], "y": [1]}})
    keys.append({"t": length})
    return {"ty": "sh", "ks": {"a": 1, "k": keys}, "nm": "Path"}


def fire():
    length = 120
    base = (0, 140)
    outer = group("outer", [
        flickering(length, [flame_shape(200, 300, 8, 1.0), flame_shape(190, 320, -14, 1.2),
                            flame_shape(210, 290, 16, 0.9), flame_shape(196, 312, -6, 1.1)]),
        gradient([(0, "#FF3D00"), (0.55, "#FF6D00"), (1, "#FFAB00")], (0, 0), (0, -300)),
    ], p=base)
    middle = group("middle", [
        flickering(length, [flame_shape(130, 200, -6, 1.1), flame_shape(136, 220, 10, 0.9),
                            flame_shape(124, 190, -12, 1.2), flame_shape(134, 214, 6, 1.0)]),
        gradient([(0, "#FF9100"), (1, "#FFD740")], (0, 0), (0, -210)),
    ], p=base)
    core = group("core", [
        flickering(length, [flame_shape(70, 110, 4, 1.0), flame_shape(66, 124, -6, 1.1),
                            flame_shape(74, 104, 8, 0.9), flame_shape(68, 118, -4, 1.0)]),
        fill("#FFF3C4"),
    ], p=base)
    sway = every(length, 2, [(0, 0), (0.25, 2.5), (0.75, -2.5), (1, 0)], ease="soft")
    flame = group("flame", [core, middle, outer], a=base, p=base, r=sway,
                  s=every(length, 4, [(0, [100, 100]), (0.5, [97, 104]), (1, [100, 100])],
                          ease="soft"))
    glow = group("glow", [ellipse((300, 120), (0, 132)), fill("#FF9100", o=18)],
                 s=every(length, 2, [(0, [100, 100]), (0.5, [90, 90]), (1, [100, 100])]),
                 a=(0, 132), p=(0, 132))
    sparks = []
    for i, (x, drift, size, phase) in enumerate(((-40, -24, 14, 0.0), (30, 20, 11, 0.27),
                                                 (-8, 10, 12, 0.55), (52, 28, 10, 0.78))):
        sparks.append(group(f"spark {i}", [circle(size / 2), fill("#FFC400")],
                            p=cycle(length, [(0, [x, -70], "out"), (0.97, [x + drift, -190],
                                                                     "linear"),
                                             (1, [x, -70])], phase),
                            o=cycle(length, [(0, 0), (0.1, 100), (0.8, 0, "linear"),
                                             (1, 0)], phase)))
    return animation("fire", length, [
        layer("glow", [glow], length),
        layer("flame", [flame], length),
        layer("sparks", sparks, length),
    ])


# ---- text received: a page writing itself -------------------------------------------------


def check_mark(size, colour, width):
    s = size / 2
    return group("check", [polyline([(-s * 0.5, 0), (-s * 0.1, s * 0.4), (s * 0.55, -s * 0.35)]),
                           stroke(colour, width)])


def text_received():
    length = 180
    sheet = path([(-110, -140), (58, -140), (110, -88), (110, 140), (-110, 140)])
    page = [
        group("fold", [path([(58, -140), (58, -88), (110, -88)]), fill(PAPER_FOLD),
                       stroke(BLUE_SOFT, 6)]),
        group("sheet", [sheet, stroke(BLUE_SOFT, 6), fill(PAPER)]),
    ]
    lines = []
    rows = ((-96, -82, 20, BLUE, 14), (-52, -82, 70, SKY_PALE, 12), (-16, -82, 76, SKY_PALE, 12),
            (20, -82, 52, SKY_PALE, 12), (56, -82, 76, SKY_PALE, 12), (92, -82, 30, SKY_PALE, 12))
    for i, (y, x0, x1, colour, width) in enumerate(rows):
        start = 0.1 + i * 0.075
        lines.append(group(f"line {i}", [
            polyline([(x0, y), (x1, y)]),
            trim(0, Keys((0, 0.01), (start * length, 0.01, "out"), ((start + 0.09) * length, 100),
                         (0.93 * length, 100, "linear"), (0.95 * length, 0.01),
                         (length, 0.01))),
            stroke(colour, width),
        ], o=Keys((0, 0), (start * length, 0, "linear"), (start * length + 1, 100),
                  (length, 100))))
    badge = group("badge", [
        check_mark(44, PAPER, 8),
        group("disc", [circle(30), fill(GREEN)]),
    ], p=(100, 128), s=Keys((0, [0, 0]), (0.6 * length, [0, 0], "back"), (0.7 * length, [100, 100]),
                          (length, [100, 100])))
    document = group("document", [badge] + lines[::-1] + page,
                     s=Keys((0, [82, 82]), (0.1 * length, [100, 100], "linear"),
                            (0.82 * length, [100, 100], "in"), (0.92 * length, [92, 92]),
                            (length, [82, 82])),
                     o=Keys((0, 0), (0.1 * length, 100, "linear"), (0.82 * length, 100),
                            (0.92 * length, 0, "linear"), (length, 0)))
    drift = cycle(length, [(0, [0, 4]), (0.5, [0, -6]), (1, [0, 4])], ease="soft")
    return animation("text_received", length, [
        layer("shadow", [group("shadow", [ellipse((200, 18), (0, 176)), fill(SLATE, o=18)])],
              length),
        layer("document", [group("float", [document], p=drift)], length),
    ])


# ---- rocket send: a rocket lifting off ----------------------------------------------------


def rocket_send():
    length = 120
    body = group("body", [
        smooth_path([(0, -150), (46, -60), (44, 40), (30, 84), (-30, 84), (-44, 40), (-46, -60)],
                    tension=0.18),
        stroke(BLUE_DEEP, 6),
        gradient([(0, PAPER), (1, "#DCEBFF")], (-46, 0), (46, 0)),
    ])
    window = group("window", [
        group("shine", [circle(7, (-7, -7)), fill(PAPER, o=85)]),
        group("glass", [circle(22), stroke(BLUE_DEEP, 6), fill(SKY)]),
    ], p=(0, -44))
    fins = group("fins", [
        group("fin left", [path([(-40, 10), (-80, 66), (-80, 100), (-36, 74)]),
                           stroke(BLUE_DEEP, 6, join=2), fill(BLUE)]),
        group("fin right", [path([(40, 10), (80, 66), (80, 100), (36, 74)]),
                            stroke(BLUE_DEEP, 6, join=2), fill(BLUE)]),
    ])
    nozzle = group("nozzle", [rect((44, 18), r=6), fill(SLATE)], p=(0, 92))
    flame = group("flame", [
        group("inner", [smooth_path([(0, 0), (14, 18), (0, 60), (-14, 18)], tension=0.25),
                        fill("#FFE57F")], p=(0, 2)),
        group("outer", [smooth_path([(0, -4), (26, 22), (0, 100), (-26, 22)], tension=0.28),
                        gradient([(0, "#FFAB00"), (1, "#FF3D00")], (0, 0), (0, 100))]),
    ], p=(0, 98), a=(0, 0),
        s=every(length, 4, [(0, [100, 100]), (0.3, [86, 122]), (0.65, [104, 92]),
                             (1, [100, 100])], ease="soft"))
    shake = every(length, 6, [(0, [0, -26]), (0.25, [1.6, -26]), (0.75, [-1.6, -26]),
                              (1, [0, -26])])
    rocket = group("rocket", [window, body, fins, nozzle, flame],
                   p=cycle(length, [(0, [0, -10]), (0.5, [0, -26]), (1, [0, -10])], ease="soft"))
    rocket = group("rocket shake", [rocket], p=shake, r=-6, s=(88, 88))
    streaks = []
    for i, (x, tall, phase) in enumerate(((-118, 70, 0.0), (-78, 46, 0.45), (92, 60, 0.2),
                                          (128, 40, 0.7), (-150, 36, 0.82), (150, 54, 0.35))):
        streaks.append(group(f"streak {i}", [polyline([(0, 0), (0, tall)]),
                                             stroke(SKY, 7, o=70)],
                             p=cycle(length, [(0, [x, -230], "linear"), (0.99, [x, 200],
                                                                         "linear"),
                                              (1, [x, -230])], phase)))
    puffs = []
    for i, (dx, phase) in enumerate(((-1, 0.0), (1, 0.33), (-1, 0.66))):
        puffs.append(group(f"puff {i}", [circle(22), fill(MIST)],
                           p=cycle(length, [(0, [0, 146], "out"), (0.97, [dx * 70, 176],
                                                                   "linear"),
                                            (1, [0, 146])], phase),
                           s=cycle(length, [(0, [40, 40], "out"), (0.97, [150, 150], "linear"),
                                            (1, [40, 40])], phase),
                           o=cycle(length, [(0, 0), (0.15, 70), (0.97, 0, "linear"), (1, 0)],
                                   phase)))
    return animation("rocket-send", length, [
        layer("streaks", streaks, length),
        layer("puffs", puffs, length),
        layer("rocket", [rocket], length),
    ])


# ---- receive file: a page dropping into a tray --------------------------------------------


def small_page(name):
    return group(name, [
        group("lines", [polyline([(-24, -18), (8, -18)]), polyline([(-24, 2), (24, 2)]),
                        polyline([(-24, 22), (16, 22)]), stroke(SKY_PALE, 8)]),
        group("fold", [path([(22, -56), (22, -34), (44, -34)]), fill(PAPER_FOLD),
                       stroke(BLUE_SOFT, 5)]),
        group("sheet", [path([(-44, -56), (22, -56), (44, -34), (44, 56), (-44, 56)]),
                        stroke(BLUE_SOFT, 5), fill(PAPER)]),
    ])


def receive_file():
    length = 150
    f = length
    page = group("falling page", [small_page("page")],
                 p=Keys((0, [0, -150]), (0.3 * f, [0, -60], "linear"), (0.45 * f, [0, -60], "in"),
                        (0.66 * f, [0, 92]), (f, [0, 92]), ease="back"),
                 r=Keys((0, -14), (0.3 * f, 0), (0.45 * f, 0), (0.66 * f, 4), (f, 4)),
                 o=Keys((0, 0), (0.14 * f, 100, "linear"), (0.62 * f, 100, "linear"),
                        (0.68 * f, 0), (f, 0)))
    arrow = group("arrow", [polyline([(0, -22), (0, 22)]), polyline([(-18, 6), (0, 24), (18, 6)]),
                            stroke(SKY, 10)],
                  p=Keys((0, [0, -8]), (0.68 * f, [0, -8]), (0.76 * f, [0, 6]), (0.88 * f, [0, -8]),
                         (f, [0, -8])),
                  o=Keys((0, 0), (0.66 * f, 0), (0.72 * f, 100), (0.9 * f, 100), (0.98 * f, 0),
                         (f, 0)))
    tray_front = group("tray front", [
        path([(-140, 62), (-66, 62), (-48, 98), (48, 98), (66, 62), (140, 62), (140, 150),
              (-140, 150)]),
        stroke(BLUE_DEEP, 6, join=2),
        gradient([(0, BLUE), (1, SKY_DEEP)], (-140, 0), (140, 0)),
    ])
    tray_back = group("tray back", [
        path([(-112, 16), (112, 16), (140, 62), (-140, 62)]),
        stroke(BLUE_DEEP, 6, join=2),
        fill(PAPER_FOLD),
    ])
    squash = Keys((0, [100, 100]), (0.64 * f, [100, 100], "out"), (0.7 * f, [104, 92]),
                  (0.8 * f, [98, 103]), (0.9 * f, [100, 100]), (f, [100, 100]))
    ripple = group("ripple", [ellipse(Keys((0, [100, 24]), (0.66 * f, [100, 24], "out"),
                                           (0.9 * f, [300, 70]), (f, [300, 70]))),
                              stroke(SKY, 5)], p=(0, 40),
                    o=Keys((0, 0), (0.66 * f, 0, "linear"), (0.68 * f, 80, "out"), (0.9 * f, 0),
                           (f, 0)))
    return animation("receive-file", length, [
        layer("ripple", [ripple], length),
        layer("tray back", [tray_back], length, p=(200, 360), a=(0, 150), s=squash),
        layer("page", [page], length, p=(200, 210)),
        layer("tray front", [tray_front], length, p=(200, 360), a=(0, 150), s=squash),
        layer("arrow", [arrow], length, p=(200, 110)),
    ])


# ---- setting up: two gears turning --------------------------------------------------------


def gear_path(teeth, outer, root):
    pitch = 2 * math.pi / teeth
    vertices = []
    for k in range(teeth):
        a = k * pitch
        for angle, radius in ((a - pitch * 0.5, root), (a - pitch * 0.25, root),
                              (a - pitch * 0.13, outer), (a + pitch * 0.13, outer),
                              (a + pitch * 0.25, root)):
            vertices.append((round(radius * math.cos(angle), 2), round(radius * math.sin(angle), 2)))
    return path(vertices)


def gear(name, teeth, outer, root, hub, colours, start, turn, length):
    return group(name, [
        group("axle", [circle(hub * 0.4), fill(colours[0])]),
        group("hub", [circle(hub), fill(PAPER)]),
        group("teeth", [gear_path(teeth, outer, root), stroke(colours[0], 4, join=2),
                        gradient([(0, colours[0]), (1, colours[1])], (-outer, -outer),
                                 (outer, outer))]),
    ], r=Keys((0, start), (length, start + turn), ease="linear"))


def setting_up():
    length = 120
    big_centre = (-52, 34)
    distance = 86 + 57
    angle = math.radians(-40)
    small_centre = (round(big_centre[0] + distance * math.cos(angle), 2),
                    round(big_centre[1] + distance * math.sin(angle), 2))
    big = gear("big gear", 12, 96, 78, 34, (BLUE, SKY_DEEP), 5, 90, length)
    small = gear("small gear", 8, 66, 50, 22, (SKY_DEEP, "#80D8FF"), 5 + 22.5, -135, length)
    dots = []
    for i in range(3):
        dots.append(group(f"dot {i}", [circle(9), fill(BLUE_SOFT)], p=(-30 + 30 * i, 168),
                          s=every(length, 2, [(0, [70, 70]), (0.2, [120, 120]), (0.45, [70, 70]),
                                               (1, [70, 70])], i * 0.15)))
    return animation("setting_up", length, [
        layer("big gear", [big], length, p=(200 + big_centre[0], 180 + big_centre[1])),
        layer("small gear", [small], length, p=(200 + small_centre[0], 180 + small_centre[1])),
        layer("dots", dots, length),
    ])


# ---- wifi intro: wifi arcs lighting up ----------------------------------------------------


def wifi_intro():
    length = 120
    centre = (0, 96)
    arcs_back, arcs_lit = [], []
    for i, radius in enumerate((62, 116, 170)):
        arcs_back.append(group(f"arc {i}", [arc_path(radius, 225, 315, centre),
                                            stroke(SKY_PALE, 26, o=35)]))
        on = 0.08 + 0.14 * i
        arcs_lit.append(group(f"lit arc {i}", [
            arc_path(radius, 225, 315, centre),
            stroke(BLUE_SOFT if i < 2 else SKY, 26),
        ], o=Keys((0, 0), (on * length, 0, "out"), ((on + 0.1) * length, 100),
                  (0.74 * length, 100), (0.9 * length, 0), (length, 0))))
    dot = group("dot", [circle(22, centre), fill(BLUE)],
                s=Keys((0, [100, 100]), (0.04 * length, [118, 118]), (0.16 * length, [100, 100]),
                       (length, [100, 100])), a=centre, p=centre)
    pulse = group("pulse", [ellipse(cycle(length, [(0, [40, 40], "out"), (0.6, [380, 380]),
                                                   (0.99, [380, 380], "linear"), (1, [40, 40])])),
                            stroke(SKY, 4)],
                  p=centre, o=cycle(length, [(0, 70, "out"), (0.6, 0), (0.99, 0, "linear"),
                                             (1, 70)]))
    return animation("wifi_intro", length, [
        layer("pulse", [pulse], length, p=(200, 190)),
        layer("arcs", arcs_back, length, p=(200, 190)),
        layer("lit arcs", arcs_lit, length, p=(200, 190)),
        layer("dot", [dot], length, p=(200, 190)),
    ])


ANIMATIONS = {
    "share": share,
    "searching": searching,
    "sender_not_found": sender_not_found,
    "fire": fire,
    "text_received": text_received,
    "rocket-send": rocket_send,
    "receive-file": receive_file,
    "setting_up": setting_up,
    "wifi_intro": wifi_intro,
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    wanted = sys.argv[1:] or list(ANIMATIONS)
    for name in wanted:
        data = ANIMATIONS[name]()
        text = json.dumps(data, separators=(",", ":")) + "\n"
        (OUT / f"{name}.json").write_text(text, encoding="utf-8")
        print(f"make-lottie: {name}.json ({len(text)} bytes)")


if __name__ == "__main__":
    main()
