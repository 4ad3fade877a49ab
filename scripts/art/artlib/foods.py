"""The foods: one drawing per food, as layers (outlines with colours) and details (chips, seeds,
toppings). Frame k of the hand sprite list shows the food with k quarters eaten: the edible
layers are cut from the side facing the mouth (left for flat foods, top for upright ones) with a
scalloped bite edge, details in the eaten part are dropped, and where a layer has an inner colour
a rim of it shows along the bite."""

import math

from . import geom
from .style import glow, ground_shadow, outline_of, shade, sparkle
from .svg import Svg

EATEN = [0.0, 0.2, 0.4, 0.6]  # share of the edible extent gone in frames 0..3


class Layer:
    def __init__(self, points, color, inner=None, edible=True, sw=3.0, grad=True, opacity=None, stroke=None):
        self.points, self.color, self.inner = points, color, inner
        self.edible, self.sw, self.grad, self.opacity, self.stroke = edible, sw, grad, opacity, stroke


class Detail:
    """A small shape drawn over the layers; `kind` circle/ellipse/poly/line. It disappears once a
    bite reaches its centre (when edible)."""

    def __init__(self, kind, center, color, edible=True, **geo):
        self.kind, self.center, self.color, self.edible, self.geo = kind, center, color, edible, geo


class Food:
    def __init__(self, w, h, axis, layers, details=(), under=None, over=None):
        self.w, self.h, self.axis = w, h, axis  # axis 0: eaten from the left, 1: from the top
        self.layers, self.details = list(layers), list(details)
        self.under, self.over = under, over  # extra painters (glow behind, sparkle on top)


def _bite_plan(food, frame):
    """The cut line and the bite discs of a frame."""
    if frame == 0:
        return None
    edible = [p for layer in food.layers if layer.edible for p in layer.points]
    x0, y0, x1, y1 = geom.bbox(edible)
    a = food.axis
    lo, hi = (x0, x1) if a == 0 else (y0, y1)
    c0, c1 = (y0, y1) if a == 0 else (x0, x1)
    cut = lo + (hi - lo) * EATEN[frame]
    r = max(6.0, (c1 - c0) * 0.16)
    discs = []
    n = int(math.ceil((c1 - c0 + 2 * r) / (1.5 * r))) + 1
    for i in range(n):
        cc = c0 - r + i * (c1 - c0 + 2 * r) / (n - 1)
        wiggle = r * 0.18 * math.sin(i * 2.3 + frame)
        discs.append(((cut + wiggle, cc) if a == 0 else (cc, cut + wiggle), r))
    return a, cut, discs


def _cut(points, plan, grow=0.0):
    a, cut, discs = plan
    poly = geom.clip_half(geom.densify(points, 4), a, cut + grow * 0.5)
    for c, r in discs:
        if len(poly) < 3:
            return []
        poly = geom.subtract_disc(poly, c, r + grow)
    return poly


def _eaten(detail, plan, margin):
    if plan is None or not detail.edible:
        return False
    a, cut, discs = plan
    p = detail.center
    if p[a] < cut + margin:
        return True
    return any(math.dist(p, c) < r + margin for c, r in discs)


def _draw_detail(svg, det):
    g = det.geo
    stroke = g.get("stroke")
    sw = g.get("sw")
    common = dict(fill=det.color if det.kind != "line" else "none", opacity=g.get("opacity"))
    if stroke:
        common.update(stroke=stroke, stroke_width=sw or 1.5, stroke_linejoin="round", stroke_linecap="round")
    if det.kind == "circle":
        svg.circle(det.center[0], det.center[1], g["r"], **common)
    elif det.kind == "ellipse":
        pts = geom.transform(geom.ellipse(0, 0, g["rx"], g["ry"], 20), dx=det.center[0], dy=det.center[1], rot=g.get("rot", 0))
        svg.poly(pts, **common)
    elif det.kind == "poly":
        svg.poly(g["points"], **common)
    elif det.kind == "line":
        svg.line(g["points"], stroke=det.color, stroke_width=g.get("sw", 2), stroke_linecap="round",
                 stroke_linejoin="round", opacity=g.get("opacity"))


def render(food, frame, svg=None, dx=0, dy=0, scale=1.0):
    """Draws frame `frame` (0 whole .. 3) of the food; into a new SVG of the food's size unless one
    is given (then at offset/scale)."""
    own = svg is None
    if own:
        svg = Svg(food.w, food.h)
    else:
        svg.open(transform=f"translate({dx:.2f} {dy:.2f}) scale({scale:.4f})")
    plan = _bite_plan(food, frame)
    if food.under:
        food.under(svg, frame)
    for layer in food.layers:
        if plan is None or not layer.edible:
            polys = [(layer.points, layer.color)]
        else:
            polys = []
            if layer.inner:
                polys.append((_cut(layer.points, plan), layer.inner))
                polys.append((_cut(layer.points, plan, grow=6.0), layer.color))
            else:
                polys.append((_cut(layer.points, plan), layer.color))
        for i, (poly, color) in enumerate(polys):
            if len(poly) < 3:
                continue
            rim = layer.inner is not None and plan is not None and layer.edible and i == 0
            over_rim = layer.inner is not None and plan is not None and layer.edible and i == 1
            fill = color if rim or not layer.grad else shade(svg, color)
            if not layer.sw:
                svg.poly(poly, fill=fill, opacity=layer.opacity)
                continue
            svg.poly(poly, fill=fill, stroke=layer.stroke or outline_of(layer.color),
                     stroke_width=layer.sw * (0.5 if over_rim else 1), stroke_linejoin="round", opacity=layer.opacity)
    for det in food.details:
        if _eaten(det, plan, margin=det.geo.get("size", 3)):
            continue
        _draw_detail(svg, det)
    if food.over:
        food.over(svg, frame)
    if not own:
        svg.close()
    return svg


# ---- the foods ----

def cookie():
    body = geom.ellipse(50, 52, 44, 42, 90, wobble=0.025, lobes=7)
    chips = [(30, 36), (58, 28), (74, 48), (40, 60), (64, 70), (26, 68), (50, 46), (80, 64), (46, 82)]
    dets = [Detail("ellipse", c, "#5a3420", rx=5.5, ry=4.5, rot=(i * 37) % 180, size=5) for i, c in enumerate(chips)]
    dets += [Detail("ellipse", (32, 30), "#ffffff", rx=9, ry=4, rot=-35, opacity=0.35, size=4)]
    return Food(100, 100, 0, [Layer(body, "#d9964f", inner="#eac08a")], dets)


def _apple_outline(cx=50, cy=56, s=1.0):
    ctrl = [(50, 20), (66, 12), (86, 20), (94, 44), (88, 76), (70, 96), (50, 92), (30, 96), (12, 76), (6, 44), (14, 20), (34, 12)]
    return geom.transform(geom.spline(ctrl, 8), dx=(cx - 50), dy=(cy - 56), sx=s, ox=50, oy=56)


def apple(gold=False):
    skin, inner = ("#f0b429", "#fff3c4") if gold else ("#e8463c", "#fff1cf")
    body = _apple_outline()
    dets = [Detail("poly", (50, 14), "#7a4a22", points=[(48, 20), (46, 4), (52, 3), (53, 20)], stroke="#4a2c1a", sw=1.5, size=2),
            Detail("poly", (64, 10), "#8fd16a" if not gold else "#ffe27a",
                   points=geom.spline([(54, 14), (64, 4), (80, 6), (70, 16)], 6), stroke="#3f7a2a" if not gold else "#b07a10", sw=1.5, size=2),
            Detail("ellipse", (30, 40), "#ffffff", rx=10, ry=6, rot=-50, opacity=0.45, size=4)]
    under = over = None
    if gold:
        def under(svg, frame):
            glow(svg, 50, 54, 50, "#ffe27a", 0.85)

        def over(svg, frame):
            sparkle(svg, 82, 26, 9)
            sparkle(svg, 18, 78, 6)
            sparkle(svg, 76, 84, 5, opacity=0.8)
    return Food(100, 105, 0, [Layer(body, skin, inner=inner)], dets, under, over)


def icecream():
    cone = [(14, 66), (66, 66), (40, 128)]
    scoop2 = geom.spline([(10, 68), (8, 52), (24, 40), (40, 38), (56, 40), (72, 52), (70, 68), (58, 72), (46, 66), (34, 72), (22, 72)], 6)
    scoop1 = geom.ellipse(40, 32, 25, 23, 60, wobble=0.03, lobes=5)
    layers = [Layer(cone, "#e0a458", inner="#f3d29c"), Layer(scoop2, "#fff1d6", inner="#fff8ea"), Layer(scoop1, "#ff9fb8", inner="#ffc9d6")]
    dets = []
    for i in range(4):
        y = 76 + i * 11
        half = (128 - y) * 26 / 62
        dets.append(Detail("line", (40, y), "#b97a35", points=[(40 - half + 2, y), (40 + half - 2, y)], sw=1.6, size=1))
    dets += [Detail("line", (32, 92), "#b97a35", points=[(26, 74), (44, 116)], sw=1.6, size=1),
             Detail("line", (48, 92), "#b97a35", points=[(54, 74), (36, 116)], sw=1.6, size=1)]
    dets += [Detail("circle", (40, 8), "#e23a4a", r=6, stroke="#8a1e28", sw=1.5, size=4),
             Detail("ellipse", (30, 24), "#ffffff", rx=7, ry=4, rot=-30, opacity=0.5, size=3)]
    for i, (x, y) in enumerate([(28, 36), (48, 26), (52, 42), (34, 46), (20, 56), (58, 58)]):
        dets.append(Detail("ellipse", (x, y), ["#7cc46a", "#ffd36e", "#4fa3e0"][i % 3], rx=3, ry=1.3, rot=i * 50, size=2))
    return Food(80, 130, 1, layers, dets)


def corn():
    husk_l = geom.spline([(34, 138), (8, 120), (4, 92), (16, 84), (30, 110), (36, 132)], 6)
    husk_r = geom.spline([(36, 138), (62, 120), (66, 92), (54, 84), (40, 110), (34, 132)], 6)
    cob = geom.spline([(35, 6), (52, 14), (58, 50), (56, 100), (46, 124), (24, 124), (14, 100), (12, 50), (18, 14)], 8)
    layers = [Layer(cob, "#f5c83d", inner="#f4e3a8"), Layer(husk_l, "#7cc46a", edible=False), Layer(husk_r, "#8fd16a", edible=False)]
    dets = []
    for row in range(11):
        y = 18 + row * 9.5
        half = 19 if 16 < y < 110 else 13
        for col in range(4):
            x = 35 - half + 5 + col * ((2 * half - 10) / 3)
            dets.append(Detail("ellipse", (x, y), "#ffe07a", rx=4, ry=3.6, stroke="#d9a020", sw=1, size=3))
    dets.append(Detail("ellipse", (24, 30), "#ffffff", rx=3, ry=12, rot=8, opacity=0.4, size=2))
    return Food(70, 140, 1, layers, dets)


def burger():
    bun_bottom = geom.rrect(10, 72, 100, 20, 9)
    patty = geom.rrect(8, 58, 104, 17, 8)
    cheese = [(8, 54), (112, 54), (112, 60), (96, 70), (84, 60), (62, 72), (46, 60), (24, 70), (8, 60)]
    lettuce = [(6, 50)] + [(6 + i * 9, 54 + (4 if i % 2 else -1)) for i in range(13)] + [(114, 50), (114, 46), (6, 46)]
    tomato = geom.rrect(12, 40, 96, 10, 5)
    top = geom.spline([(8, 44), (14, 22), (36, 9), (60, 6), (84, 9), (106, 22), (112, 44), (60, 46)], 8)
    layers = [Layer(bun_bottom, "#e09a4a", inner="#f6dcaa"), Layer(patty, "#8a4b2a", inner="#a8653f"),
              Layer(cheese, "#ffc93c", inner="#ffd86a"), Layer(lettuce, "#6cc04a", inner="#9ad67a"),
              Layer(tomato, "#e8503f", inner="#f38a74"), Layer(top, "#eda24e", inner="#f8e0b0")]
    seeds = [(30, 22), (48, 14), (66, 18), (84, 14), (92, 28), (40, 32), (72, 30), (56, 26), (22, 34)]
    dets = [Detail("ellipse", c, "#fff6dc", rx=3, ry=1.8, rot=(i * 40) % 180, size=3) for i, c in enumerate(seeds)]
    dets.append(Detail("ellipse", (34, 16), "#ffffff", rx=12, ry=4, rot=-15, opacity=0.35, size=4))
    return Food(120, 100, 0, layers, dets)


def drumstick():
    bone = geom.rrect(33, 80, 14, 36, 6)
    knobs = [geom.ellipse(32, 118, 9, 8, 30), geom.ellipse(48, 118, 9, 8, 30)]
    meat = geom.spline([(40, 6), (62, 14), (72, 36), (68, 62), (54, 84), (40, 90), (26, 84), (12, 62), (8, 36), (18, 14)], 8)
    layers = [Layer(bone, "#fbf1dc", edible=False), Layer(knobs[0], "#fbf1dc", edible=False), Layer(knobs[1], "#fbf1dc", edible=False),
              Layer(meat, "#c8702e", inner="#f1d2a8")]
    dets = [Detail("ellipse", (26, 30), "#ffffff", rx=5, ry=12, rot=20, opacity=0.35, size=3),
            Detail("line", (50, 40), "#9a4e1c", points=[(46, 30), (54, 44)], sw=2, size=2),
            Detail("line", (34, 58), "#9a4e1c", points=[(30, 52), (38, 64)], sw=2, size=2),
            Detail("line", (56, 62), "#9a4e1c", points=[(54, 56), (60, 66)], sw=2, size=2)]
    return Food(80, 130, 1, layers, dets)


def pizza():
    crust = geom.spline([(6, 46), (98, 6), (112, 16), (116, 46), (112, 76), (98, 86)], 8)
    cheese = [(12, 46), (96, 14), (100, 30), (104, 46), (100, 62), (96, 78)]
    drips = geom.spline([(40, 60), (44, 70), (48, 62)], 4, closed=False)
    layers = [Layer(crust, "#d98e45", inner="#f0c487"), Layer(cheese, "#ffd25e", inner="#ffe08a", sw=2.2)]
    dets = []
    for (x, y) in [(44, 44), (70, 32), (72, 60), (90, 46), (56, 54)]:
        dets.append(Detail("circle", (x, y), "#c73b2f", r=6.5, stroke="#8a2018", sw=1.3, size=6))
    for (x, y) in [(60, 38), (84, 58), (34, 48)]:
        dets.append(Detail("circle", (x, y), "#3a3a3a", r=2.6, stroke="#2a2a2a", sw=0, size=3))
    for (x, y, r) in [(80, 40, 20), (50, 60, -30)]:
        dets.append(Detail("ellipse", (x, y), "#5aa84a", rx=4, ry=2, rot=r, size=3))
    dets.append(Detail("poly", (44, 64), "#ffd25e", points=drips + [(40, 60)], size=2))
    return Food(120, 92, 0, layers, dets)


def fish():
    body = geom.spline([(4, 36), (18, 18), (46, 10), (80, 16), (100, 30), (100, 42), (80, 56), (46, 62), (18, 54)], 8)
    tail = geom.spline([(96, 34), (124, 12), (128, 20), (118, 36), (128, 52), (124, 60)], 6)
    layers = [Layer(tail, "#d98c4a", edible=False), Layer(body, "#e39a55", inner="#fff2dc")]
    dets = [Detail("circle", (20, 30), "#ffffff", r=5.5, stroke="#6a3a1a", sw=1.5, size=4),
            Detail("circle", (19, 30), "#3a2010", r=2.6, size=4),
            Detail("line", (30, 34), "#a35a2a", points=[(30, 22), (34, 34), (30, 46)], sw=2.2, size=2)]
    for x in (44, 58, 72, 86):
        dets.append(Detail("line", (x, 36), "#7a3c18", points=[(x - 6, 18 + (x - 44) * 0.1), (x + 4, 54 - (x - 44) * 0.1)], sw=3, opacity=0.7, size=3))
    dets.append(Detail("ellipse", (50, 20), "#ffffff", rx=14, ry=3.5, rot=-4, opacity=0.35, size=3))
    dets.append(Detail("poly", (56, 8), "#d98c4a", points=[(46, 12), (58, 2), (68, 13)], stroke="#8a4b1e", sw=1.5, edible=True, size=3))
    return Food(130, 66, 0, layers, dets)


def watermelon():
    rind = geom.arc(60, 18, 56, 60, 0, 180, 40)
    white = geom.arc(60, 18, 50, 53, 0, 180, 40)
    red = geom.arc(60, 18, 45, 47, 0, 180, 40)
    layers = [Layer(rind, "#4f9e3a"), Layer(white, "#eaf5d0", sw=0, grad=False), Layer(red, "#f0504a", sw=2)]
    dets = []
    for (x, y, r) in [(36, 30, 20), (52, 44, 0), (70, 32, -10), (86, 40, -30), (60, 26, 5), (44, 52, 15), (76, 52, -20), (28, 40, 30), (94, 28, -35)]:
        dets.append(Detail("ellipse", (x, y), "#3a2418", rx=2.2, ry=3.6, rot=r, size=3))
    dets.append(Detail("ellipse", (40, 24), "#ffffff", rx=12, ry=3, rot=0, opacity=0.3, size=3))
    return Food(120, 82, 0, layers, dets)


def cake():
    side = geom.rrect(12, 44, 86, 56, 10)
    top = geom.ellipse(55, 46, 43, 14, 60)
    stripe = geom.rrect(12, 68, 86, 8, 3)
    drip = [(12, 46)] + [(12 + i * 7.2, 52 + (8 if i % 2 else 0) + (i % 3)) for i in range(13)] + [(98, 46), (55, 60)]
    layers = [Layer(side, "#f7b6c4", inner="#fbe3b0"), Layer(stripe, "#ffffff", inner="#ffffff", sw=0, grad=False),
              Layer(drip, "#fff3e6", inner="#fff8ee", sw=2), Layer(top, "#fff3e6", inner="#fff8ee", sw=2)]
    dets = [Detail("poly", (55, 24), "#7cc3e8", points=geom.rrect(51, 14, 8, 28, 2), stroke="#3d7fa8", sw=1.5, size=4),
            Detail("poly", (55, 8), "#ffb020", points=geom.spline([(55, 0), (60, 8), (55, 13), (50, 8)], 5), stroke="#e0601a", sw=1.2, size=4),
            Detail("circle", (30, 44), "#e23a4a", r=6, stroke="#8a1e28", sw=1.4, size=5),
            Detail("circle", (80, 44), "#e23a4a", r=6, stroke="#8a1e28", sw=1.4, size=5),
            Detail("circle", (55, 52), "#e23a4a", r=5, stroke="#8a1e28", sw=1.4, size=5),
            Detail("ellipse", (26, 84), "#ffffff", rx=4, ry=10, rot=0, opacity=0.3, size=3)]
    for i, x in enumerate([22, 40, 70, 88]):
        dets.append(Detail("circle", (x, 88 + (i % 2) * 4), "#ffffff", r=2.2, opacity=0.8, size=2))
    return Food(110, 104, 0, layers, dets)


def chicken():
    body = geom.spline([(8, 66), (14, 42), (40, 26), (74, 24), (100, 36), (114, 58), (104, 82), (70, 94), (36, 92), (14, 82)], 8)
    leg1 = geom.spline([(80, 36), (100, 14), (114, 16), (112, 30), (96, 50)], 6)
    leg2 = geom.spline([(30, 40), (18, 18), (6, 16), (4, 30), (18, 52)], 6)
    layers = [Layer(leg1, "#c8702e", inner="#f1d2a8"), Layer(leg2, "#c8702e", inner="#f1d2a8"), Layer(body, "#d9822b", inner="#f6dcb6")]
    dets = [Detail("circle", (116, 12), "#fbf1dc", r=5, stroke="#b8a688", sw=1.4, size=3),
            Detail("circle", (110, 6), "#fbf1dc", r=5, stroke="#b8a688", sw=1.4, size=3),
            Detail("circle", (4, 12), "#fbf1dc", r=5, stroke="#b8a688", sw=1.4, size=3),
            Detail("circle", (10, 6), "#fbf1dc", r=5, stroke="#b8a688", sw=1.4, size=3),
            Detail("ellipse", (50, 38), "#ffffff", rx=18, ry=5, rot=-8, opacity=0.35, size=4),
            Detail("line", (60, 70), "#a8561c", points=[(44, 66), (60, 74), (78, 68)], sw=2.4, opacity=0.7, size=3)]
    for (x, y) in [(34, 60), (70, 52), (88, 72), (52, 84)]:
        dets.append(Detail("circle", (x, y), "#6cc04a", r=2, size=2))
    return Food(124, 100, 0, layers, dets)


def feast():
    plate = geom.ellipse(75, 66, 72, 30, 80)
    plate_in = geom.ellipse(75, 64, 58, 22, 80)
    duck = geom.spline([(40, 58), (54, 38), (84, 32), (108, 40), (116, 56), (100, 70), (66, 74), (46, 70)], 8)
    buns = [geom.ellipse(24 + i * 15, 62 + (i % 2) * 6, 12, 10, 40) for i in range(3)]
    greens = geom.spline([(104, 66), (122, 56), (138, 62), (130, 78), (110, 80)], 6)
    layers = [Layer(plate, "#ffffff", edible=False, sw=3, stroke="#4f8fd6"), Layer(plate_in, "#eaf2fb", edible=False, sw=1.5, grad=False, stroke="#9ec3ea")]
    layers += [Layer(b, "#fff8ea", inner="#ffffff", sw=2.2) for b in buns]
    layers += [Layer(greens, "#5cb84a", inner="#8fd16a"), Layer(duck, "#c2621e", inner="#f1d2a8")]
    dets = [Detail("ellipse", (76, 42), "#ffffff", rx=16, ry=4, rot=-6, opacity=0.4, size=4),
            Detail("circle", (116, 48), "#e8503f", r=4.5, stroke="#8a2018", sw=1.2, size=3),
            Detail("circle", (126, 66), "#e8503f", r=4, stroke="#8a2018", sw=1.2, size=3),
            Detail("line", (78, 56), "#8a3a10", points=[(60, 56), (78, 60), (98, 54)], sw=2.2, opacity=0.7, size=3)]
    for i in range(3):
        dets.append(Detail("line", (24 + i * 15, 58 + (i % 2) * 6), "#e8dcc0",
                           points=[(20 + i * 15, 56 + (i % 2) * 6), (24 + i * 15, 60 + (i % 2) * 6), (28 + i * 15, 56 + (i % 2) * 6)], sw=1.5, size=2))
    return Food(150, 100, 0, layers, dets)


# id -> (name used in sprite names, maker)
FOODS = {
    1: ("cookie", cookie), 2: ("apple", apple), 3: ("icecream", icecream), 4: ("corn", corn),
    5: ("burger", burger), 6: ("drumstick", drumstick), 7: ("pizza", pizza), 8: ("fish", fish),
    9: ("watermelon", watermelon), 10: ("cake", cake), 11: ("chicken", chicken), 12: ("feast", feast),
    999: ("goldapple", lambda: apple(gold=True)),
}


def icon(food_id, size=128):
    """The whole food fitted into a square icon."""
    food = FOODS[food_id][1]()
    svg = Svg(size, size)
    k = (size - 12) / max(food.w, food.h)
    ground_shadow(svg, size / 2, size / 2 + food.h * k / 2 - 2, food.w * k * 0.38, 5)
    render(food, 0, svg, dx=(size - food.w * k) / 2, dy=(size - food.h * k) / 2, scale=k)
    return svg


def frame(food_id, k):
    return render(FOODS[food_id][1](), k)


def gold_badge(size=128):
    """The gold food's charge picture: the golden apple alone (the main screen fills it upwards)."""
    food = apple(gold=True)
    food.under = None
    svg = Svg(size, size)
    k = (size - 8) / max(food.w, food.h)
    render(food, 0, svg, dx=(size - food.w * k) / 2, dy=(size - food.h * k) / 2, scale=k)
    return svg

