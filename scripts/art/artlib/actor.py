"""The character's slot pictures ("Sprite/Actor/..."), drawn for the skeleton in
data/Animation/ActorSkeleton.json. Each picture is centred on its slot, so the layout below
follows the slot positions (world units; 100 px per unit):

  tou (head, with the hat of the head level)   0, 1.6   canvas 260 x 340, face centre at (130, 182)
  yanjing (eyes)                               0, 1.7   -> 10 px above the head canvas centre
  zuiba (mouth)                                0, 1.35  -> 25 px below the head canvas centre
  shenti (torso, in the clothes of the level)  0, 0     canvas 260 x 230
  shou_zuo / shou_you (hands, with the cuff)   -0.9 / 0.9, 0.2   canvas 80 x 80
"""

from . import equip, geom
from .materials import material, stroke_of
from .style import PALETTE, dark, light
from .svg import Svg

SKIN = PALETTE["skin"]
SKIN_SHADE = PALETTE["skin_shade"]
SKIN_LINE = dark(SKIN_SHADE, 0.45)
HAIR = "#6b3f22"


def head(level):
    m = material(level)
    svg = Svg(260, 340)
    cx, cy = 130, 182
    # hair behind the face
    svg.poly(geom.ellipse(cx, cy - 14, 96, 88, 60), fill=HAIR, stroke=dark(HAIR, 0.4), stroke_width=4)
    for x in (38, 222):
        svg.circle(x, cy + 10, 21, fill=SKIN, stroke=SKIN_LINE, stroke_width=4)
        svg.circle(x, cy + 10, 10, fill=SKIN_SHADE)
    face = geom.ellipse(cx, cy, 90, 82, 80)
    svg.poly(face, fill=svg.rad([(0, "#ffe6cf"), (0.7, SKIN), (1, SKIN_SHADE)], 0.5, 0.42, 0.6), stroke=SKIN_LINE, stroke_width=4.5,
             stroke_linejoin="round")
    # fringe peeking under the hat
    fringe = geom.spline([(56, 140), (80, 118), (130, 110), (180, 118), (204, 140), (186, 150), (166, 136), (146, 148), (126, 134),
                          (104, 148), (86, 136), (70, 152)], 6)
    svg.poly(fringe, fill=svg.lin([(0, light(HAIR, 0.2)), (1, HAIR)]), stroke=dark(HAIR, 0.4), stroke_width=3.5, stroke_linejoin="round")
    for x in (74, 186):
        svg.ellipse(x, 214, 19, 11, fill=PALETTE["blush"], opacity=0.55)
    svg.ellipse(cx - 42, cy - 36, 14, 7, fill="#ffffff", opacity=0.35)
    svg.open(transform="translate(45 -28) scale(1.7)")
    equip.hat(svg, m)
    svg.close()
    return svg


def eyes():
    svg = Svg(140, 60)
    for x in (40, 100):
        svg.ellipse(x, 30, 11.5, 14.5, fill="#3a2418")
        svg.circle(x - 3.5, 24.5, 4.6, fill="#ffffff")
        svg.circle(x + 4, 35, 2.2, fill="#ffffff", opacity=0.9)
    return svg


def mouth():
    svg = Svg(70, 44)
    shape = geom.spline([(8, 10), (35, 14), (62, 10), (56, 28), (35, 40), (14, 28)], 8)
    svg.poly(shape, fill="#8a2a2a", stroke="#5a1a1a", stroke_width=3, stroke_linejoin="round")
    svg.ellipse(35, 31, 14, 7, fill="#ff7a8a")
    svg.poly([(12, 11), (35, 15), (58, 11), (56, 16), (35, 20), (14, 16)], fill="#ffffff", opacity=0.95)
    return svg


def body(level):
    m = material(level)
    svg = Svg(260, 230)
    # arms held in front, towards the hands at (40, 95) and (220, 95)
    for side in (-1, 1):
        x = 130 + side * 90
        arm = geom.spline([(130 + side * 70, 52), (130 + side * 108, 66), (x + side * 16, 100), (x - side * 14, 112), (130 + side * 62, 84)], 8)
        svg.poly(arm, fill=dark(m.base, 0.12), stroke=stroke_of(m), stroke_width=4, stroke_linejoin="round")
    svg.open()
    equip.torso(svg, m)
    svg.close()
    return svg


def hand(level):
    m = material(level)
    svg = Svg(80, 80)
    svg.rect(14, 50, 52, 20, rx=9, fill=svg.lin([(0, light(m.base, 0.25)), (1, dark(m.base, 0.2))]), stroke=stroke_of(m), stroke_width=3)
    if m.tier >= 1:
        svg.rect(14, 62, 52, 5, fill=m.trim, opacity=0.9)
    svg.poly(geom.ellipse(40, 36, 23, 21, 40), fill=svg.rad([(0, "#ffe6cf"), (0.7, SKIN), (1, SKIN_SHADE)], 0.45, 0.4, 0.65),
             stroke=SKIN_LINE, stroke_width=3.5)
    for x in (32, 40, 48):
        svg.line([(x, 17), (x, 25)], stroke=SKIN_LINE, stroke_width=2.2, stroke_linecap="round", opacity=0.6)
    svg.ellipse(31, 30, 6, 4, fill="#ffffff", opacity=0.4)
    return svg
