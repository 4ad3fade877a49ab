"""Screen pictures: currencies, menu icons, attribute, age, achievement, chest and shop icons, the
sparkle effect, and a small kit of buttons, panels, quality frames, bars and gauges."""

import math

from . import foods, geom
from .materials import gem as round_gem
from .style import PALETTE, QUALITY, dark, glow, ground_shadow, light, outline_of, rays, shade, sparkle
from .svg import Svg

INK = PALETTE["ink"]
GOLD = "#f5b731"
GOLD_LIGHT = "#ffe58a"
GOLD_DARK = "#c98412"


def top_band(x, y, w, h, r):
    """The top part of a rounded rectangle: both upper corners rounded, the lower edge straight."""
    return geom.arc(x + r, y + r, r, r, 180, 270, 8) + geom.arc(x + w - r, y + r, r, r, 270, 360, 8) + [(x + w, y + h), (x, y + h)]


def _icon(size=128):
    return Svg(size, size)


def _sh(svg, pts, color, sw=3.5, **kw):
    svg.poly(pts, fill=shade(svg, color), stroke=outline_of(color), stroke_width=sw, stroke_linejoin="round", **kw)


# ---- currencies ----

def coin(svg, cx, cy, r, symbol=True):
    svg.circle(cx, cy + r * 0.08, r, fill=GOLD_DARK, stroke=dark(GOLD_DARK, 0.5), stroke_width=r * 0.08)
    svg.circle(cx, cy, r, fill=svg.lin([(0, GOLD_LIGHT), (0.5, GOLD), (1, GOLD_DARK)]), stroke=dark(GOLD_DARK, 0.45), stroke_width=r * 0.08)
    svg.circle(cx, cy, r * 0.74, fill=svg.lin([(0, GOLD_DARK), (1, GOLD_LIGHT)]), opacity=0.9)
    svg.circle(cx, cy, r * 0.66, fill=svg.lin([(0, "#ffd861"), (1, GOLD)]))
    if symbol:
        svg.poly(geom.star(cx, cy + r * 0.03, r * 0.42, r * 0.2), fill=GOLD_DARK, opacity=0.55)
        svg.poly(geom.star(cx, cy - r * 0.02, r * 0.42, r * 0.2), fill="#fff2b8")
    svg.line(geom.arc(cx, cy, r * 0.84, r * 0.84, 200, 250, 10), stroke="#ffffff", stroke_width=r * 0.1, stroke_linecap="round", opacity=0.8)


def gold():
    svg = _icon()
    coin(svg, 64, 62, 50)
    sparkle(svg, 104, 22, 10)
    return svg


def diamond_shape(svg, cx, cy, s, color="#4fc3f7"):
    """A cut gem, s across."""
    w, h = s, s * 0.82
    top, girdle, bottom = cy - h * 0.45, cy - h * 0.12, cy + h * 0.55
    crown = [(cx - w * 0.3, top), (cx + w * 0.3, top), (cx + w * 0.5, girdle), (cx - w * 0.5, girdle)]
    pav = [(cx - w * 0.5, girdle), (cx + w * 0.5, girdle), (cx, bottom)]
    edge = dark(color, 0.55)
    svg.poly(pav, fill=svg.lin([(0, color), (1, dark(color, 0.3))], 0, 0, 1, 1), stroke=edge, stroke_width=s * 0.05, stroke_linejoin="round")
    svg.poly(crown, fill=svg.lin([(0, light(color, 0.65)), (1, light(color, 0.15))]), stroke=edge, stroke_width=s * 0.05, stroke_linejoin="round")
    for poly, op in [([(cx - w * 0.3, top), (cx - w * 0.12, girdle), (cx - w * 0.5, girdle)], 0.5),
                     ([(cx + w * 0.3, top), (cx + w * 0.12, girdle), (cx + w * 0.5, girdle)], 0.25),
                     ([(cx - w * 0.12, girdle), (cx + w * 0.12, girdle), (cx, bottom)], 0.35),
                     ([(cx - w * 0.5, girdle), (cx - w * 0.12, girdle), (cx, bottom)], 0.2)]:
        svg.poly(poly, fill="#ffffff", opacity=op)
    svg.line([(cx - w * 0.3, top), (cx - w * 0.12, girdle), (cx, bottom), (cx + w * 0.12, girdle), (cx + w * 0.3, top)], stroke=edge,
             stroke_width=s * 0.025, opacity=0.6)
    svg.line([(cx - w * 0.5, girdle), (cx + w * 0.5, girdle)], stroke=edge, stroke_width=s * 0.03)


def diamond():
    svg = _icon()
    diamond_shape(svg, 64, 66, 104)
    sparkle(svg, 100, 24, 11)
    sparkle(svg, 26, 36, 6)
    return svg


def ticket_shape(svg, x, y, w, h, color="#ff7a45"):
    """A ticket with a round notch in each short side."""
    notch, cy = h * 0.16, y + h / 2
    pts = [(x, y), (x + w, y)] + geom.arc(x + w, cy, notch, notch, 270, 90, 12) + [(x + w, y + h), (x, y + h)]
    pts += geom.arc(x, cy, notch, notch, 90, -90, 12)
    svg.poly(pts, fill=svg.lin([(0, light(color, 0.3)), (0.6, color), (1, dark(color, 0.2))]), stroke=outline_of(color),
             stroke_width=h * 0.06, stroke_linejoin="round")
    sep = x + w * 0.3
    for k in range(5):
        yy = y + h * 0.14 + k * h * 0.16
        svg.rect(sep - h * 0.025, yy, h * 0.05, h * 0.09, rx=h * 0.02, fill="#ffffff", opacity=0.7)
    return sep


def adcoupon():
    svg = _icon()
    svg.open(transform="rotate(-12 64 64)")
    sep = ticket_shape(svg, 10, 32, 108, 64)
    px = (sep + 118) / 2 + 2
    svg.poly([(px - 12, 48), (px + 16, 64), (px - 12, 80)], fill="#ffffff", stroke="#ffffff", stroke_width=5, stroke_linejoin="round")
    svg.poly(geom.star(26, 64, 10, 4.5), fill="#fff3b0")
    svg.line([(16, 40), (60, 40)], stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.45)
    svg.close()
    return svg


# ---- chests ----

def chest_shape(svg, cx, cy, w, h, body="#c0743a", band="#f2c23d", emblem=None):
    x0, x1 = cx - w / 2, cx + w / 2
    lid_h, body_y = h * 0.42, cy - h / 2 + h * 0.42
    ground_shadow(svg, cx, cy + h / 2, w * 0.48, h * 0.07)
    svg.poly(geom.rrect(x0, body_y, w, h * 0.58, h * 0.08), fill=shade(svg, body), stroke=outline_of(body), stroke_width=w * 0.04, stroke_linejoin="round")
    lid = geom.arc(cx, body_y + 1, w / 2, lid_h, 180, 360, 24)
    svg.poly(lid, fill=svg.lin([(0, light(body, 0.35)), (1, dark(body, 0.05))]), stroke=outline_of(body), stroke_width=w * 0.04, stroke_linejoin="round")
    svg.rect(x0, body_y - h * 0.04, w, h * 0.1, fill=svg.lin([(0, light(band, 0.3)), (1, dark(band, 0.25))]), stroke=outline_of(band), stroke_width=w * 0.03)
    for bx in (x0 + w * 0.18, x1 - w * 0.18):
        svg.rect(bx - w * 0.05, body_y + h * 0.06, w * 0.1, h * 0.5, fill=svg.lin([(0, light(band, 0.3)), (1, dark(band, 0.25))]),
                 stroke=outline_of(band), stroke_width=w * 0.025)
        svg.poly([(bx - w * 0.05, body_y - h * 0.04), (bx - w * 0.05, body_y - lid_h * 0.82), (bx + w * 0.05, body_y - lid_h * 0.86),
                  (bx + w * 0.05, body_y - h * 0.04)],
                 fill=svg.lin([(0, light(band, 0.3)), (1, dark(band, 0.25))]), stroke=outline_of(band), stroke_width=w * 0.025, stroke_linejoin="round")
    svg.rect(cx - w * 0.1, body_y - h * 0.06, w * 0.2, h * 0.24, rx=w * 0.03, fill=svg.lin([(0, light(band, 0.4)), (1, dark(band, 0.2))]),
             stroke=outline_of(band), stroke_width=w * 0.025)
    svg.circle(cx, body_y + h * 0.03, w * 0.025, fill=dark(band, 0.6))
    svg.rect(cx - w * 0.01, body_y + h * 0.03, w * 0.02, h * 0.07, fill=dark(band, 0.6))
    svg.line(geom.arc(cx, body_y + 1, w / 2 - w * 0.1, lid_h - h * 0.08, 200, 240, 8), stroke="#ffffff", stroke_width=w * 0.035,
             stroke_linecap="round", opacity=0.5)
    if emblem:
        svg.circle(cx, body_y + h * 0.36, w * 0.17, fill=svg.rad([(0, light(band, 0.6)), (1, band)]), stroke=outline_of(band), stroke_width=w * 0.025)
        emblem(svg, cx, body_y + h * 0.36, w * 0.26)


def _emblem_utensils(svg, x, y, s):
    svg.open(transform=f"rotate(-30 {x:.2f} {y:.2f})")
    svg.rect(x - s * 0.45, y - s * 0.08, s * 0.9, s * 0.16, rx=s * 0.08, fill="#fff6dc", stroke=INK, stroke_width=s * 0.06)
    svg.close()
    svg.open(transform=f"rotate(30 {x:.2f} {y:.2f})")
    svg.rect(x - s * 0.45, y - s * 0.08, s * 0.9, s * 0.16, rx=s * 0.08, fill="#fff6dc", stroke=INK, stroke_width=s * 0.06)
    svg.close()
    svg.circle(x, y, s * 0.16, fill="#e8553f", stroke=INK, stroke_width=s * 0.05)


def _emblem_hat(svg, x, y, s):
    puff = geom.spline([(x - s * 0.35, y + s * 0.05), (x - s * 0.45, y - s * 0.25), (x - s * 0.15, y - s * 0.42), (x + s * 0.15, y - s * 0.42),
                        (x + s * 0.45, y - s * 0.25), (x + s * 0.35, y + s * 0.05)], 5)
    svg.poly(puff, fill="#ffffff", stroke=INK, stroke_width=s * 0.06, stroke_linejoin="round")
    svg.rect(x - s * 0.32, y, s * 0.64, s * 0.26, rx=s * 0.05, fill="#f0ecff", stroke=INK, stroke_width=s * 0.06)


def _emblem_house(svg, x, y, s):
    svg.poly([(x - s * 0.45, y - s * 0.02), (x, y - s * 0.45), (x + s * 0.45, y - s * 0.02)], fill="#e8553f", stroke=INK, stroke_width=s * 0.06,
             stroke_linejoin="round")
    svg.rect(x - s * 0.32, y - s * 0.04, s * 0.64, s * 0.42, fill="#fff6dc", stroke=INK, stroke_width=s * 0.06)
    svg.rect(x - s * 0.09, y + s * 0.12, s * 0.18, s * 0.26, fill="#8a5529")


def _emblem_chair(svg, x, y, s):
    svg.rect(x - s * 0.28, y - s * 0.45, s * 0.56, s * 0.45, rx=s * 0.1, fill="#fff6dc", stroke=INK, stroke_width=s * 0.06)
    svg.rect(x - s * 0.36, y, s * 0.72, s * 0.14, rx=s * 0.05, fill="#fff6dc", stroke=INK, stroke_width=s * 0.06)
    for lx in (x - s * 0.3, x + s * 0.22):
        svg.rect(lx, y + s * 0.14, s * 0.08, s * 0.3, fill="#fff6dc", stroke=INK, stroke_width=s * 0.04)


CHESTS = {1: ("#c0563a", "#f2c23d", _emblem_utensils), 2: ("#8a5cc8", "#ffd36e", _emblem_hat),
          3: ("#4f9e5a", "#f2c23d", _emblem_house), 4: ("#3f7fc8", "#ffd36e", _emblem_chair)}


def chest(kind):
    svg = _icon(160)
    body, band, emblem = CHESTS[kind]
    glow(svg, 80, 74, 74, light(body, 0.4), 0.35)
    chest_shape(svg, 80, 84, 128, 116, body, band, emblem)
    sparkle(svg, 136, 30, 10)
    return svg


def box():
    svg = _icon()
    chest_shape(svg, 64, 68, 104, 94, "#c0743a", "#f2c23d")
    sparkle(svg, 106, 22, 9)
    return svg


# ---- menu icons ----

def chef_hat(svg, cx, cy, s):
    puff = geom.spline([(cx - s * 0.3, cy + s * 0.1), (cx - s * 0.46, cy - s * 0.14), (cx - s * 0.3, cy - s * 0.38), (cx - s * 0.1, cy - s * 0.36),
                        (cx, cy - s * 0.48), (cx + s * 0.14, cy - s * 0.38), (cx + s * 0.34, cy - s * 0.38), (cx + s * 0.46, cy - s * 0.14),
                        (cx + s * 0.3, cy + s * 0.1)], 7)
    svg.poly(puff, fill=svg.lin([(0, "#ffffff"), (1, "#e8e4f0")]), stroke=INK, stroke_width=s * 0.035, stroke_linejoin="round")
    svg.poly(geom.rrect(cx - s * 0.3, cy + s * 0.02, s * 0.6, s * 0.26, s * 0.06), fill=svg.lin([(0, "#f6f3fb"), (1, "#d8d2e6")]),
             stroke=INK, stroke_width=s * 0.035)
    svg.line([(cx - s * 0.1, cy - s * 0.2), (cx - s * 0.1, cy + s * 0.02)], stroke=INK, stroke_width=s * 0.02, opacity=0.4)
    svg.line([(cx + s * 0.12, cy - s * 0.2), (cx + s * 0.12, cy + s * 0.02)], stroke=INK, stroke_width=s * 0.02, opacity=0.4)


def equip_icon():
    svg = _icon()
    chef_hat(svg, 60, 70, 100)
    svg.poly(geom.star(96, 92, 20, 9), fill=svg.lin([(0, GOLD_LIGHT), (1, GOLD_DARK)]), stroke=dark(GOLD_DARK, 0.4), stroke_width=3, stroke_linejoin="round")
    return svg


def bowl(svg, cx, cy, s, color="#e8553f", content="#ffffff"):
    svg.ellipse(cx, cy - s * 0.05, s * 0.42, s * 0.12, fill=content, stroke=INK, stroke_width=s * 0.03)
    for k, (ox, oy) in enumerate([(-0.2, -0.1), (0, -0.16), (0.2, -0.1), (-0.1, -0.2), (0.1, -0.2)]):
        svg.circle(cx + ox * s, cy + oy * s, s * 0.1, fill=content, stroke="#e8e0d0", stroke_width=s * 0.01)
    b = geom.arc(cx, cy - s * 0.05, s * 0.45, s * 0.4, 0, 180, 24)
    svg.poly(b, fill=shade(svg, color), stroke=outline_of(color), stroke_width=s * 0.035, stroke_linejoin="round")
    svg.rect(cx - s * 0.14, cy + s * 0.33, s * 0.28, s * 0.08, rx=s * 0.03, fill=dark(color, 0.1), stroke=outline_of(color), stroke_width=s * 0.03)
    svg.line(geom.arc(cx, cy - s * 0.05, s * 0.36, s * 0.3, 150, 120, 6), stroke="#ffffff", stroke_width=s * 0.04, stroke_linecap="round", opacity=0.5)
    svg.line([(cx - s * 0.3, cy + s * 0.14), (cx + s * 0.3, cy + s * 0.14)], stroke="#ffd36e", stroke_width=s * 0.03, opacity=0.9)


def food_icon():
    svg = _icon()
    for k, x in enumerate((44, 62, 80)):
        svg.line(geom.spline([(x, 40 - k % 2 * 3), (x - 5, 30), (x + 4, 22), (x - 1, 12)], 5, closed=False), stroke="#c8c0b4",
                 stroke_width=4, stroke_linecap="round", opacity=0.8)
    bowl(svg, 60, 70, 100)
    for dx in (0, 10):
        svg.line([(86 + dx, 20), (106 + dx * 0.4, 62)], stroke="#a8683a", stroke_width=6, stroke_linecap="round")
        svg.line([(86 + dx, 20), (106 + dx * 0.4, 62)], stroke="#d9a066", stroke_width=3, stroke_linecap="round")
    return svg


def info_icon():
    svg = _icon()
    svg.rect(14, 108, 100, 8, rx=4, fill="#c8b8a0")
    for k, (x, h, c) in enumerate([(20, 30, "#7cc46a"), (48, 52, "#4fa3e0"), (76, 76, "#f08a3c")]):
        svg.poly(geom.rrect(x, 108 - h, 24, h, 5), fill=shade(svg, c), stroke=outline_of(c), stroke_width=3.5)
        svg.rect(x + 4, 112 - h, 5, h - 12, rx=2.5, fill="#ffffff", opacity=0.4)
    arrow = [(22, 64), (66, 30), (60, 22), (92, 16), (84, 46), (78, 40), (32, 76)]
    svg.poly(arrow, fill=svg.lin([(0, GOLD_LIGHT), (1, GOLD)]), stroke=dark(GOLD_DARK, 0.4), stroke_width=3.5, stroke_linejoin="round")
    return svg


def shop_icon():
    svg = _icon()
    svg.poly(geom.rrect(18, 56, 92, 56, 6), fill=shade(svg, "#fff1d6"), stroke=INK, stroke_width=3.5)
    svg.rect(54, 78, 22, 34, rx=3, fill=shade(svg, "#c98a4b"), stroke=INK, stroke_width=3)
    svg.rect(26, 72, 22, 18, rx=3, fill="#9fd8f0", stroke=INK, stroke_width=3)
    svg.rect(82, 72, 20, 18, rx=3, fill="#9fd8f0", stroke=INK, stroke_width=3)
    stripes = 6
    for i in range(stripes):
        x0 = 10 + i * 108 / stripes
        x1 = x0 + 108 / stripes
        color = "#e8553f" if i % 2 == 0 else "#fff4e0"
        svg.poly([(x0 + 6, 26), (x1 + 6, 26) if i < stripes - 1 else (x1 - 2, 26), (x1, 56), (x0, 56)], fill=color)
        svg.poly(geom.arc((x0 + x1) / 2, 56, (x1 - x0) / 2, 9, 0, 180, 10), fill=color, stroke=INK, stroke_width=3)
    svg.poly([(16, 26), (110, 26), (118, 56), (10, 56)], fill="none", stroke=INK, stroke_width=3.5, stroke_linejoin="round")
    svg.rect(22, 16, 84, 12, rx=6, fill=shade(svg, "#f5a83c"), stroke=INK, stroke_width=3)
    return svg


# ---- more screen icons (for the buttons and titles) ----

def trophy(svg, cx, cy, s, color=GOLD):
    cup = geom.spline([(cx - s * 0.32, cy - s * 0.4), (cx + s * 0.32, cy - s * 0.4), (cx + s * 0.28, cy - s * 0.05), (cx, cy + s * 0.15),
                       (cx - s * 0.28, cy - s * 0.05)], 8)
    for side in (-1, 1):
        svg.line(geom.arc(cx + side * s * 0.3, cy - s * 0.22, s * 0.14, s * 0.14, -90 if side > 0 else 270, 90, 10), stroke=dark(color, 0.35),
                 stroke_width=s * 0.07, stroke_linecap="round")
    svg.rect(cx - s * 0.06, cy + s * 0.12, s * 0.12, s * 0.16, fill=shade(svg, color), stroke=outline_of(color), stroke_width=s * 0.03)
    svg.poly(geom.rrect(cx - s * 0.24, cy + s * 0.26, s * 0.48, s * 0.16, s * 0.04), fill=shade(svg, "#a8683a"), stroke=INK, stroke_width=s * 0.03)
    svg.poly(cup, fill=svg.lin([(0, light(color, 0.45)), (0.5, color), (1, dark(color, 0.25))], 0, 0, 1, 0), stroke=outline_of(color),
             stroke_width=s * 0.035, stroke_linejoin="round")
    svg.poly(geom.star(cx, cy - s * 0.15, s * 0.12, s * 0.055), fill="#fff6d0")
    svg.line([(cx - s * 0.2, cy - s * 0.34), (cx - s * 0.17, cy - s * 0.1)], stroke="#ffffff", stroke_width=s * 0.04, stroke_linecap="round", opacity=0.6)


def rank_icon():
    svg = _icon()
    trophy(svg, 64, 64, 110)
    return svg


def setting_icon():
    svg = _icon()
    teeth = []
    n = 8
    for i in range(n * 4):
        a = 2 * math.pi * i / (n * 4)
        r = 50 if (i % 4) in (0, 1) else 38
        teeth.append((64 + r * math.cos(a + 0.2), 64 + r * math.sin(a + 0.2)))
    color = "#8fa6bf"
    svg.poly(teeth, fill=shade(svg, color), stroke=outline_of(color), stroke_width=4, stroke_linejoin="round")
    svg.circle(64, 64, 17, fill="#fff4e0", stroke=outline_of(color), stroke_width=4)
    svg.line(geom.arc(64, 64, 30, 30, 200, 250, 8), stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.6)
    return svg


def calendar(svg, x, y, w, h, color="#e8553f", check=True):
    svg.poly(geom.rrect(x, y, w, h, w * 0.1), fill=shade(svg, "#fffaf0"), stroke=INK, stroke_width=w * 0.035)
    svg.poly(top_band(x, y, w, h * 0.28, w * 0.1), fill=shade(svg, color),
             stroke=INK, stroke_width=w * 0.035, stroke_linejoin="round")
    for rx in (x + w * 0.28, x + w * 0.72):
        svg.rect(rx - w * 0.05, y - h * 0.08, w * 0.1, h * 0.2, rx=w * 0.05, fill="#8a95a8", stroke=INK, stroke_width=w * 0.025)
    for r in range(2):
        for c in range(3):
            svg.rect(x + w * (0.16 + c * 0.26), y + h * (0.42 + r * 0.25), w * 0.16, h * 0.14, rx=w * 0.03, fill="#f2e2c8")
    if check:
        svg.line([(x + w * 0.3, y + h * 0.66), (x + w * 0.46, y + h * 0.82), (x + w * 0.78, y + h * 0.46)], stroke="#4fb06a",
                 stroke_width=w * 0.11, stroke_linecap="round", stroke_linejoin="round")


def signin_icon():
    svg = _icon()
    calendar(svg, 18, 22, 92, 90)
    return svg


def medal(svg, cx, cy, s, color, ribbon="#e8553f"):
    svg.poly([(cx - s * 0.3, cy - s * 0.5), (cx - s * 0.08, cy - s * 0.5), (cx + s * 0.08, cy - s * 0.1), (cx - s * 0.12, cy - s * 0.05)],
             fill=ribbon, stroke=outline_of(ribbon), stroke_width=s * 0.03, stroke_linejoin="round")
    svg.poly([(cx + s * 0.3, cy - s * 0.5), (cx + s * 0.08, cy - s * 0.5), (cx - s * 0.08, cy - s * 0.1), (cx + s * 0.12, cy - s * 0.05)],
             fill=light(ribbon, 0.2) if ribbon != "#4f8fd6" else "#7cc3e8", stroke=outline_of(ribbon), stroke_width=s * 0.03, stroke_linejoin="round")
    svg.circle(cx, cy + s * 0.12, s * 0.3, fill=svg.lin([(0, light(color, 0.45)), (0.5, color), (1, dark(color, 0.3))]), stroke=outline_of(color),
               stroke_width=s * 0.035)
    svg.circle(cx, cy + s * 0.12, s * 0.21, fill="none", stroke=light(color, 0.5), stroke_width=s * 0.025)
    svg.poly(geom.star(cx, cy + s * 0.13, s * 0.14, s * 0.06), fill=light(color, 0.6), stroke=dark(color, 0.25), stroke_width=s * 0.015)
    svg.line(geom.arc(cx, cy + s * 0.12, s * 0.25, s * 0.25, 200, 240, 6), stroke="#ffffff", stroke_width=s * 0.03, stroke_linecap="round", opacity=0.7)


def achieve_icon():
    svg = _icon()
    medal(svg, 64, 62, 110, GOLD)
    return svg


ACHIEVE_TIERS = {1: ("#d08850", "#4f8fd6"), 2: ("#c8d2dc", "#9b6bd6"), 3: (GOLD, "#e8553f")}


def achieve(level):
    svg = _icon(140)
    color, ribbon = ACHIEVE_TIERS[level]
    if level == 3:
        rays(svg, 70, 78, 30, 68, 12, "#ffe27a", 0.4)
    medal(svg, 70, 70, 124, color, ribbon)
    if level >= 2:
        sparkle(svg, 112, 40, 9)
    if level == 3:
        sparkle(svg, 26, 92, 7)
    return svg


def stopwatch(svg, cx, cy, r, color="#4fa3e0"):
    svg.rect(cx - r * 0.18, cy - r * 1.28, r * 0.36, r * 0.24, rx=r * 0.06, fill=shade(svg, color), stroke=outline_of(color), stroke_width=r * 0.07)
    svg.rect(cx - r * 0.07, cy - r * 1.08, r * 0.14, r * 0.14, fill=outline_of(color))
    svg.circle(cx, cy, r, fill=shade(svg, color), stroke=outline_of(color), stroke_width=r * 0.08)
    svg.circle(cx, cy, r * 0.78, fill="#fffaf0", stroke=outline_of(color), stroke_width=r * 0.05)
    for k in range(12):
        a = math.radians(30 * k)
        svg.line([(cx + math.cos(a) * r * 0.62, cy + math.sin(a) * r * 0.62), (cx + math.cos(a) * r * 0.7, cy + math.sin(a) * r * 0.7)],
                 stroke=INK, stroke_width=r * 0.05, stroke_linecap="round", opacity=0.6)
    svg.line([(cx, cy), (cx + r * 0.36, cy - r * 0.36)], stroke="#e8553f", stroke_width=r * 0.09, stroke_linecap="round")
    svg.line([(cx, cy), (cx, cy - r * 0.5)], stroke=INK, stroke_width=r * 0.08, stroke_linecap="round")
    svg.circle(cx, cy, r * 0.09, fill=INK)


def challenge_icon():
    svg = _icon()
    stopwatch(svg, 58, 70, 42)
    svg.open(transform="rotate(25 100 70)")
    svg.rect(96, 40, 8, 64, rx=4, fill=shade(svg, "#d2dae2"), stroke=INK, stroke_width=2.5)
    for dx in (-9, -3, 3, 9):
        svg.rect(100 + dx - 1.5, 26, 3, 20, rx=1.5, fill="#d2dae2", stroke=INK, stroke_width=1.5)
    svg.rect(90, 42, 20, 6, rx=3, fill="#d2dae2", stroke=INK, stroke_width=2)
    svg.close()
    return svg


def coin_bag(svg, cx, cy, s):
    color = "#c98a4b"
    bag = geom.spline([(cx - s * 0.12, cy - s * 0.3), (cx + s * 0.12, cy - s * 0.3), (cx + s * 0.4, cy + s * 0.05), (cx + s * 0.36, cy + s * 0.38),
                       (cx, cy + s * 0.45), (cx - s * 0.36, cy + s * 0.38), (cx - s * 0.4, cy + s * 0.05)], 8)
    svg.poly(bag, fill=shade(svg, color), stroke=outline_of(color), stroke_width=s * 0.035, stroke_linejoin="round")
    svg.poly([(cx - s * 0.2, cy - s * 0.48), (cx + s * 0.2, cy - s * 0.48), (cx + s * 0.1, cy - s * 0.3), (cx - s * 0.1, cy - s * 0.3)],
             fill=shade(svg, color), stroke=outline_of(color), stroke_width=s * 0.035, stroke_linejoin="round")
    svg.rect(cx - s * 0.16, cy - s * 0.34, s * 0.32, s * 0.07, rx=s * 0.03, fill="#e8553f", stroke=INK, stroke_width=s * 0.02)
    coin(svg, cx, cy + s * 0.1, s * 0.2)


def dailygold_icon():
    svg = _icon()
    coin_bag(svg, 58, 66, 100)
    coin(svg, 100, 92, 16)
    coin(svg, 96, 106, 14)
    sparkle(svg, 100, 28, 10)
    return svg


def eat_icon():
    svg = _icon()
    food = foods.FOODS[5][1]()
    foods.render(food, 1, svg, dx=14, dy=24, scale=0.86)
    for k in range(3):
        svg.line(geom.arc(34, 62, 8 + k * 7, 12 + k * 7, 140, 220, 6), stroke="#f5a83c", stroke_width=4, stroke_linecap="round", opacity=0.8)
    return svg


def tooth(svg, cx, cy, s, color="#ffffff"):
    pts = geom.spline([(cx - s * 0.4, cy - s * 0.3), (cx - s * 0.2, cy - s * 0.45), (cx, cy - s * 0.36), (cx + s * 0.2, cy - s * 0.45),
                       (cx + s * 0.4, cy - s * 0.3), (cx + s * 0.36, cy + s * 0.05), (cx + s * 0.24, cy + s * 0.45), (cx + s * 0.1, cy + s * 0.42),
                       (cx, cy + s * 0.14), (cx - s * 0.1, cy + s * 0.42), (cx - s * 0.24, cy + s * 0.45), (cx - s * 0.36, cy + s * 0.05)], 6)
    svg.poly(pts, fill=svg.lin([(0, "#ffffff"), (1, "#e4e8f0")]), stroke="#6a7a90", stroke_width=s * 0.04, stroke_linejoin="round")
    svg.ellipse(cx - s * 0.18, cy - s * 0.18, s * 0.08, s * 0.14, fill="#ffffff", stroke="#ffffff", stroke_width=1, opacity=0.9)
    svg.ellipse(cx - s * 0.18, cy + s * 0.0, s * 0.05, s * 0.05, fill="#c8d4e4", opacity=0.6)


def chew_icon():
    svg = _icon()
    tooth(svg, 64, 66, 100)
    return svg


def stomach(svg, cx, cy, s, color="#f58aa0", face=True):
    """A bean-shaped tummy with its food pipe, smiling."""
    u = lambda x, y: (cx + x * s, cy + y * s)
    pipe = [u(0.06, -0.5), u(0.22, -0.5), u(0.22, -0.2), u(0.06, -0.2)]
    svg.poly(pipe, fill=shade(svg, dark(color, 0.08)), stroke=outline_of(color), stroke_width=s * 0.04, stroke_linejoin="round")
    bean = geom.spline([u(0.2, -0.3), u(0.4, -0.14), u(0.42, 0.14), u(0.24, 0.38), u(-0.06, 0.44), u(-0.34, 0.36), u(-0.44, 0.12),
                        u(-0.3, -0.04), u(-0.06, 0.0), u(0.04, -0.2)], 8)
    svg.poly(bean, fill=shade(svg, color), stroke=outline_of(color), stroke_width=s * 0.04, stroke_linejoin="round")
    svg.ellipse(cx + s * 0.24, cy - s * 0.06, s * 0.06, s * 0.12, fill="#ffffff", stroke="#ffffff", stroke_width=1, opacity=0.5)
    if face:
        for x in (-0.06, 0.14):
            svg.circle(cx + x * s, cy + s * 0.16, s * 0.035, fill=INK)
        svg.line(geom.arc(cx + s * 0.04, cy + s * 0.22, s * 0.06, s * 0.05, 20, 160, 8), stroke=INK, stroke_width=s * 0.025, stroke_linecap="round")
        for x in (-0.16, 0.26):
            svg.ellipse(cx + x * s, cy + s * 0.24, s * 0.05, s * 0.03, fill="#ff6a8a", opacity=0.6)


def digest_icon():
    svg = _icon()
    stomach(svg, 64, 64, 110)
    sparkle(svg, 26, 30, 9, color="#ffe27a")
    return svg


def ad_icon():
    svg = _icon()
    svg.poly(geom.rrect(12, 28, 104, 74, 14), fill=shade(svg, "#e8553f"), stroke=outline_of("#e8553f"), stroke_width=4)
    svg.poly([(52, 46), (82, 65), (52, 84)], fill="#ffffff", stroke="#ffffff", stroke_width=6, stroke_linejoin="round")
    svg.rect(20, 34, 40, 5, rx=2.5, fill="#ffffff", opacity=0.45)
    return svg


def tap_account_icon():
    """The stand-in TapTap login's account: a head and shoulders on a teal tile."""
    svg = _icon()
    svg.poly(geom.rrect(12, 12, 104, 104, 24), fill=shade(svg, "#23c4c4"), stroke=outline_of("#23c4c4"), stroke_width=4)
    svg.circle(64, 50, 20, fill="#ffffff")
    svg.poly(geom.rrect(30, 76, 68, 30, 15), fill="#ffffff")
    svg.rect(22, 20, 44, 6, rx=3, fill="#ffffff", opacity=0.45)
    return svg


def lock_icon(size=96):
    svg = _icon(size)
    k = size / 96
    svg.line(geom.arc(48 * k, 44 * k, 20 * k, 24 * k, 180, 360, 16), stroke="#8a95a8", stroke_width=10 * k, stroke_linecap="round")
    svg.line(geom.arc(48 * k, 44 * k, 20 * k, 24 * k, 180, 360, 16), stroke="#c8d2dc", stroke_width=4 * k, stroke_linecap="round")
    svg.poly(geom.rrect(18 * k, 42 * k, 60 * k, 46 * k, 10 * k), fill=shade(svg, GOLD), stroke=outline_of(GOLD), stroke_width=4 * k)
    svg.circle(48 * k, 60 * k, 7 * k, fill=dark(GOLD_DARK, 0.5))
    svg.rect(45 * k, 62 * k, 6 * k, 14 * k, rx=3 * k, fill=dark(GOLD_DARK, 0.5))
    return svg


def close_icon():
    svg = _icon(96)
    svg.circle(48, 48, 40, fill=shade(svg, "#e8553f"), stroke=outline_of("#e8553f"), stroke_width=5)
    for a, b in (((32, 32), (64, 64)), ((64, 32), (32, 64))):
        svg.line([a, b], stroke="#ffffff", stroke_width=10, stroke_linecap="round")
    svg.line(geom.arc(48, 48, 30, 30, 200, 250, 8), stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.5)
    return svg


def check_icon():
    svg = _icon(96)
    svg.circle(48, 48, 40, fill=shade(svg, "#5cc85c"), stroke=outline_of("#5cc85c"), stroke_width=5)
    svg.line([(28, 50), (42, 64), (68, 34)], stroke="#ffffff", stroke_width=10, stroke_linecap="round", stroke_linejoin="round")
    return svg


def plus_icon():
    svg = _icon(96)
    svg.circle(48, 48, 40, fill=shade(svg, "#5cc85c"), stroke=outline_of("#5cc85c"), stroke_width=5)
    svg.line([(48, 26), (48, 70)], stroke="#ffffff", stroke_width=11, stroke_linecap="round")
    svg.line([(26, 48), (70, 48)], stroke="#ffffff", stroke_width=11, stroke_linecap="round")
    return svg


def arrow_up_icon():
    svg = _icon(96)
    color = "#5cc85c"
    svg.poly([(48, 10), (86, 50), (62, 50), (62, 86), (34, 86), (34, 50), (10, 50)], fill=shade(svg, color), stroke=outline_of(color),
             stroke_width=5, stroke_linejoin="round")
    svg.line([(24, 46), (46, 22)], stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=0.5)
    return svg


def reddot():
    svg = _icon(48)
    svg.circle(24, 24, 19, fill=svg.lin([(0, "#ff7a6a"), (1, "#d8302a")]), stroke="#ffffff", stroke_width=5)
    svg.ellipse(19, 17, 6, 3.5, fill="#ffffff", opacity=0.6)
    return svg


def guide_hand():
    svg = _icon()
    skin, line = PALETTE["skin"], dark(PALETTE["skin_shade"], 0.45)
    finger = geom.rrect(52, 14, 22, 58, 11)
    palm = geom.spline([(44, 60), (96, 58), (104, 84), (92, 114), (56, 116), (40, 92)], 8)
    svg.poly(palm, fill=svg.rad([(0, "#ffe6cf"), (1, skin)]), stroke=line, stroke_width=4, stroke_linejoin="round")
    svg.poly(finger, fill=svg.lin([(0, "#ffe6cf"), (1, skin)], 0, 0, 1, 0), stroke=line, stroke_width=4)
    for x in (78, 92):
        svg.line([(x, 66), (x, 78)], stroke=line, stroke_width=3, stroke_linecap="round", opacity=0.6)
    svg.ellipse(60, 24, 4, 6, fill="#ffffff", opacity=0.6)
    for r, op in ((14, 0.6), (22, 0.3)):
        svg.circle(63, 16, r, fill="none", stroke="#ffffff", stroke_width=3, opacity=op)
    return svg


# ---- panels, buttons, frames, bars, gauges ----

BUTTONS = {"yellow": "#f5b731", "green": "#5cc85c", "blue": "#4fa3e0", "red": "#e8553f", "grey": "#a8b0bc", "purple": "#b05ce0"}


def button(color, w=320, h=120):
    svg = Svg(w, h)
    r = h * 0.32
    svg.poly(geom.rrect(4, 10, w - 8, h - 14, r), fill=dark(color, 0.35), stroke=outline_of(color), stroke_width=5)
    svg.poly(geom.rrect(4, 4, w - 8, h - 22, r), fill=svg.lin([(0, light(color, 0.35)), (0.6, color), (1, dark(color, 0.08))]),
             stroke=outline_of(color), stroke_width=5)
    svg.poly(geom.rrect(18, 12, w - 36, (h - 22) * 0.34, r * 0.6), fill="#ffffff", opacity=0.3)
    return svg


def tile(color, size=220):
    """A square push button for the main screen's big buttons: the button's look with smaller corners."""
    svg = Svg(size, size)
    r = size * 0.2
    svg.poly(geom.rrect(4, 12, size - 8, size - 16, r), fill=dark(color, 0.35), stroke=outline_of(color), stroke_width=5)
    svg.poly(geom.rrect(4, 4, size - 8, size - 24, r), fill=svg.lin([(0, light(color, 0.35)), (0.6, color), (1, dark(color, 0.08))]),
             stroke=outline_of(color), stroke_width=5)
    svg.poly(geom.rrect(18, 14, size - 36, (size - 24) * 0.22, r * 0.6), fill="#ffffff", opacity=0.3)
    return svg


def panel(w=600, h=800):
    svg = Svg(w, h)
    svg.poly(geom.rrect(6, 10, w - 12, h - 14, 40), fill="#c9925a", stroke=INK, stroke_width=6)
    svg.poly(geom.rrect(6, 6, w - 12, h - 18, 40), fill=svg.lin([(0, "#fff8ea"), (1, "#fbe6c4")]), stroke=INK, stroke_width=6)
    svg.poly(geom.rrect(24, 24, w - 48, h - 54, 28), fill="none", stroke="#f0c890", stroke_width=4)
    for x, y in ((40, 40), (w - 40, 40), (40, h - 48), (w - 40, h - 48)):
        svg.circle(x, y, 6, fill="#f0c890")
    return svg


def panel_title(w=520, h=110):
    svg = Svg(w, h)
    c = "#e8553f"
    for side in (-1, 1):
        x = w / 2 + side * (w / 2 - 50)
        tail = [(x, 30), (x + side * 46, 30), (x + side * 30, 58), (x + side * 46, 86), (x, 86)]
        svg.poly(tail, fill=dark(c, 0.25), stroke=outline_of(c), stroke_width=5, stroke_linejoin="round")
    svg.poly(geom.rrect(40, 14, w - 80, h - 32, 22), fill=svg.lin([(0, light(c, 0.3)), (1, dark(c, 0.1))]), stroke=outline_of(c), stroke_width=5)
    svg.rect(60, 22, w - 120, 12, rx=6, fill="#ffffff", opacity=0.3)
    return svg


def quality_frame(color, size=160):
    svg = Svg(size, size)
    svg.poly(geom.rrect(6, 6, size - 12, size - 12, 22), fill=svg.rad([(0, light(color, 0.75)), (1, light(color, 0.35))], 0.5, 0.4, 0.7),
             stroke=dark(color, 0.3), stroke_width=7)
    svg.poly(geom.rrect(16, 16, size - 32, size - 32, 14), fill="none", stroke=light(color, 0.55), stroke_width=3)
    svg.poly(geom.rrect(20, 14, size - 40, 18, 9), fill="#ffffff", opacity=0.35)
    return svg


def bar_bg(w=400, h=40):
    svg = Svg(w, h)
    svg.poly(geom.rrect(2, 2, w - 4, h - 4, h / 2 - 2), fill=svg.lin([(0, "#5a3a26"), (1, "#7a5238")]), stroke=INK, stroke_width=3)
    return svg


def bar_fill(w=400, h=40, color="#7cd65c"):
    svg = Svg(w, h)
    svg.poly(geom.rrect(4, 4, w - 8, h - 8, h / 2 - 4), fill=svg.lin([(0, light(color, 0.45)), (0.5, color), (1, dark(color, 0.2))]))
    svg.rect(14, 8, w - 28, (h - 16) * 0.35, rx=(h - 16) * 0.17, fill="#ffffff", opacity=0.4)
    return svg


def gauge_bg(size=160):
    svg = Svg(size, size)
    c = size / 2
    svg.circle(c, c, c - 8, fill="none", stroke="#5a3a26", stroke_width=22)
    svg.circle(c, c, c - 8, fill="none", stroke=INK, stroke_width=2, opacity=0.5)
    svg.circle(c, c, c - 30, fill=svg.rad([(0, "#fff8ea"), (1, "#f2ddb8")]), stroke=INK, stroke_width=3)
    return svg


def gauge_fill(size=160, color="#ffb020"):
    svg = Svg(size, size)
    c = size / 2
    svg.circle(c, c, c - 8, fill="none", stroke=svg.lin([(0, light(color, 0.35)), (1, dark(color, 0.15))]), stroke_width=16)
    return svg


def signin_day(claimed=False, gem=True, band="#f5a83c", body=("#fff8ea", "#fbe6c4"), rim=None):
    svg = Svg(160, 200)
    c = band
    edge = rim or outline_of(c)
    svg.poly(geom.rrect(6, 8, 148, 186, 22), fill=dark(c, 0.3), stroke=edge, stroke_width=5)
    svg.poly(geom.rrect(6, 4, 148, 182, 22), fill=svg.lin([(0, body[0]), (1, body[1])]), stroke=edge, stroke_width=5)
    svg.poly(top_band(6, 4, 148, 44, 22), fill=shade(svg, c))
    if gem:
        diamond_shape(svg, 80, 116, 70)
    if claimed:
        svg.poly(geom.rrect(6, 4, 148, 182, 22), fill="#3a1f0e", opacity=0.35)
        svg.circle(80, 112, 40, fill="#5cc85c", stroke="#ffffff", stroke_width=6)
        svg.line([(60, 114), (74, 128), (102, 96)], stroke="#ffffff", stroke_width=10, stroke_linecap="round", stroke_linejoin="round")
    return svg


def day_card_today():
    """Today's day card: a red band on a warm yellow card, in a glowing gold rim."""
    svg = signin_day(gem=False, band="#e8553f", body=("#fff6c8", "#ffe08a"), rim=GOLD_DARK)
    svg.poly(geom.rrect(12, 50, 136, 134, 16), fill="none", stroke=GOLD, stroke_width=6, opacity=0.8)
    return svg


def tip_bg(w=600, h=120):
    svg = Svg(w, h)
    svg.poly(geom.rrect(2, 2, w - 4, h - 4, h / 2 - 2), fill="#2a1a10", opacity=0.75)
    return svg


# ---- attribute icons (attribute n is boosted by equipment slot n) ----

def _clock_badge(svg, x, y, r):
    svg.circle(x, y, r, fill="#fffaf0", stroke="#4f8fd6", stroke_width=r * 0.22)
    svg.line([(x, y), (x, y - r * 0.55)], stroke=INK, stroke_width=r * 0.18, stroke_linecap="round")
    svg.line([(x, y), (x + r * 0.45, y + r * 0.1)], stroke=INK, stroke_width=r * 0.18, stroke_linecap="round")


def _mouth(svg, cx, cy, s, open_k=1.0):
    lips = "#e8553f"
    shape = geom.spline([(cx - s * 0.45, cy - s * 0.05), (cx, cy - s * 0.28 * open_k), (cx + s * 0.45, cy - s * 0.05), (cx + s * 0.3, cy + s * 0.3 * open_k),
                         (cx, cy + s * 0.42 * open_k), (cx - s * 0.3, cy + s * 0.3 * open_k)], 8)
    svg.poly(shape, fill="#7a2a2a", stroke=dark(lips, 0.35), stroke_width=s * 0.09, stroke_linejoin="round")
    svg.ellipse(cx, cy + s * 0.22 * open_k, s * 0.22, s * 0.1 * open_k + s * 0.04, fill="#ff8a9a")
    svg.poly([(cx - s * 0.34, cy - s * 0.06), (cx, cy - s * 0.18 * open_k), (cx + s * 0.34, cy - s * 0.06), (cx + s * 0.3, cy + s * 0.02), (cx, cy - s * 0.06),
              (cx - s * 0.3, cy + s * 0.02)], fill="#ffffff")


def attribute(n):
    svg = _icon()
    if n == 1:  # bite size: an apple with a big bite
        food = foods.FOODS[2][1]()
        foods.render(food, 1, svg, dx=14, dy=12, scale=1.0)
        svg.poly(geom.star(100, 30, 14, 6), fill=GOLD, stroke=dark(GOLD_DARK, 0.4), stroke_width=2.5, stroke_linejoin="round")
    elif n == 2:  # chewing per tap
        tooth(svg, 60, 66, 96)
        svg.poly([(98, 18), (86, 46), (98, 46), (90, 70), (114, 38), (102, 38), (110, 18)], fill=GOLD, stroke=dark(GOLD_DARK, 0.4), stroke_width=2.5,
                 stroke_linejoin="round")
    elif n == 3:  # digesting per tap
        stomach(svg, 60, 66, 100)
        svg.poly([(98, 18), (86, 46), (98, 46), (90, 70), (114, 38), (102, 38), (110, 18)], fill=GOLD, stroke=dark(GOLD_DARK, 0.4), stroke_width=2.5,
                 stroke_linejoin="round")
    elif n == 4:  # mouth capacity
        svg.circle(64, 64, 50, fill=svg.rad([(0, "#ffe6cf"), (1, PALETTE["skin"])]), stroke=dark(PALETTE["skin_shade"], 0.45), stroke_width=4)
        _mouth(svg, 64, 62, 64, 1.2)
        for side in (-1, 1):
            svg.poly([(64 + side * 52, 62), (64 + side * 40, 50), (64 + side * 40, 74)], fill="#4fa3e0", stroke=dark("#4fa3e0", 0.4), stroke_width=2)
    elif n == 5:  # chewing per second
        tooth(svg, 56, 62, 92)
        _clock_badge(svg, 96, 96, 22)
    elif n == 6:  # digesting per second
        stomach(svg, 56, 60, 96)
        _clock_badge(svg, 96, 96, 22)
    elif n == 7:  # stomach capacity
        stomach(svg, 64, 66, 104, "#f58aa0")
        for side in (-1, 1):
            svg.poly([(64 + side * 60, 66), (64 + side * 46, 52), (64 + side * 46, 80)], fill="#4fa3e0", stroke=dark("#4fa3e0", 0.4), stroke_width=2)
    else:  # gold multiplier
        for k in range(4):
            svg.ellipse(52, 104 - k * 14, 34, 11, fill=GOLD_DARK, stroke=dark(GOLD_DARK, 0.45), stroke_width=3)
            svg.ellipse(52, 100 - k * 14, 34, 11, fill=svg.lin([(0, GOLD_LIGHT), (1, GOLD)]), stroke=dark(GOLD_DARK, 0.45), stroke_width=3)
        coin(svg, 52, 40, 24)
        color = "#5cc85c"
        svg.poly([(102, 22), (124, 50), (110, 50), (110, 92), (94, 92), (94, 50), (80, 50)], fill=shade(svg, color), stroke=outline_of(color),
                 stroke_width=3.5, stroke_linejoin="round")
    return svg


# ---- age icons (the age's Type: 1 baby, 2 child, 3 teen, 4 youth, 5 legend; 6-10 for later stages) ----

AGE_RIMS = ["#7cc46a", "#4fa3e0", "#b05ce0", "#f5a83c", "#e8553f", "#5cc8a8", "#d6406a", "#3d4296", "#f2b33d", "#9b6bd6"]


def _badge(svg, cx, cy, r, color):
    svg.circle(cx, cy + 3, r, fill=dark(color, 0.35))
    svg.circle(cx, cy, r, fill=svg.lin([(0, light(color, 0.35)), (1, dark(color, 0.1))]), stroke=outline_of(color), stroke_width=4)
    svg.circle(cx, cy, r - 9, fill=svg.rad([(0, "#fffaf0"), (1, light(color, 0.6))], 0.5, 0.4, 0.65), stroke=dark(color, 0.15), stroke_width=3)


def _bottle(svg, cx, cy, s):
    svg.poly(geom.rrect(cx - s * 0.2, cy - s * 0.12, s * 0.4, s * 0.55, s * 0.12), fill=svg.lin([(0, "#ffffff"), (1, "#dff0fb")], 0, 0, 1, 0),
             stroke="#4f8fd6", stroke_width=s * 0.045)
    svg.rect(cx - s * 0.2, cy + s * 0.12, s * 0.4, s * 0.31, rx=s * 0.1, fill="#fff4e0", opacity=0.9)
    svg.rect(cx - s * 0.23, cy - s * 0.22, s * 0.46, s * 0.12, rx=s * 0.05, fill="#ff9ab0", stroke=dark("#ff9ab0", 0.45), stroke_width=s * 0.035)
    svg.poly(geom.spline([(cx - s * 0.1, cy - s * 0.22), (cx - s * 0.06, cy - s * 0.4), (cx, cy - s * 0.46), (cx + s * 0.06, cy - s * 0.4),
                          (cx + s * 0.1, cy - s * 0.22)], 5), fill="#ffd36e", stroke=dark("#ffd36e", 0.5), stroke_width=s * 0.035)
    for k in range(3):
        svg.line([(cx + s * 0.06, cy + k * s * 0.1), (cx + s * 0.16, cy + k * s * 0.1)], stroke="#4f8fd6", stroke_width=s * 0.025)


def _lollipop(svg, cx, cy, s):
    svg.rect(cx - s * 0.03, cy, s * 0.06, s * 0.45, rx=s * 0.03, fill="#fffaf0", stroke=INK, stroke_width=s * 0.02)
    svg.circle(cx, cy - s * 0.1, s * 0.3, fill=svg.rad([(0, "#ffb0c8"), (1, "#e8557a")]), stroke=dark("#e8557a", 0.4), stroke_width=s * 0.04)
    spiral = [(cx + math.cos(t * 0.35) * s * 0.012 * t, cy - s * 0.1 + math.sin(t * 0.35) * s * 0.012 * t) for t in range(0, 24)]
    svg.line(spiral, stroke="#ffffff", stroke_width=s * 0.05, stroke_linecap="round", opacity=0.85)


def _mic(svg, cx, cy, s):
    svg.line(geom.arc(cx, cy - s * 0.05, s * 0.24, s * 0.24, 0, 180, 12), stroke=INK, stroke_width=s * 0.05, stroke_linecap="round")
    svg.rect(cx - s * 0.03, cy + s * 0.19, s * 0.06, s * 0.16, fill=INK)
    svg.rect(cx - s * 0.16, cy + s * 0.33, s * 0.32, s * 0.06, rx=s * 0.03, fill=INK)
    svg.poly(geom.rrect(cx - s * 0.15, cy - s * 0.45, s * 0.3, s * 0.5, s * 0.15), fill=svg.lin([(0, "#c8d2dc"), (1, "#6a7a90")], 0, 0, 1, 0),
             stroke=INK, stroke_width=s * 0.04)
    for k in range(3):
        svg.line([(cx - s * 0.15, cy - s * 0.3 + k * s * 0.1), (cx + s * 0.15, cy - s * 0.3 + k * s * 0.1)], stroke=INK, stroke_width=s * 0.02, opacity=0.5)
    svg.circle(cx + s * 0.3, cy - s * 0.32, s * 0.06, fill="#e8553f")


def _crown(svg, cx, cy, s, color=GOLD):
    pts = [(cx - s * 0.4, cy + s * 0.2), (cx - s * 0.42, cy - s * 0.2), (cx - s * 0.2, cy), (cx, cy - s * 0.32), (cx + s * 0.2, cy),
           (cx + s * 0.42, cy - s * 0.2), (cx + s * 0.4, cy + s * 0.2)]
    svg.poly(pts, fill=svg.lin([(0, light(color, 0.45)), (1, dark(color, 0.2))]), stroke=outline_of(color), stroke_width=s * 0.04, stroke_linejoin="round")
    svg.poly(geom.rrect(cx - s * 0.42, cy + s * 0.14, s * 0.84, s * 0.16, s * 0.05), fill=shade(svg, dark(color, 0.05)), stroke=outline_of(color),
             stroke_width=s * 0.04)
    for x, y in ((cx - s * 0.42, cy - s * 0.2), (cx, cy - s * 0.32), (cx + s * 0.42, cy - s * 0.2)):
        svg.circle(x, y, s * 0.05, fill="#fff6d0", stroke=outline_of(color), stroke_width=s * 0.02)
    round_gem(svg, cx, cy + s * 0.22, s * 0.06, "#e8553f")


def _planet(svg, cx, cy, s):
    svg.ellipse(cx, cy, s * 0.48, s * 0.14, fill="none", stroke="#ffd36e", stroke_width=s * 0.06, transform=f"rotate(-18 {cx:.2f} {cy:.2f})")
    svg.circle(cx, cy, s * 0.26, fill=svg.rad([(0, "#c8a8ff"), (1, "#6a4ab8")], 0.4, 0.35, 0.7), stroke=dark("#6a4ab8", 0.4), stroke_width=s * 0.03)
    svg.line(geom.transform(geom.arc(cx, cy, s * 0.48, s * 0.14, 0, 180, 16), rot=-18, ox=cx, oy=cy), stroke="#ffd36e", stroke_width=s * 0.06,
             stroke_linecap="round")


def age(n):
    svg = _icon(160)
    color = AGE_RIMS[(n - 1) % len(AGE_RIMS)]
    if n >= 5:
        rays(svg, 80, 80, 40, 78, 16, light(color, 0.3), 0.45, rot=n * 7)
    _badge(svg, 80, 80, 66, color)
    s = 96
    if n == 1:
        _bottle(svg, 80, 84, s)
    elif n == 2:
        _lollipop(svg, 80, 80, s)
    elif n == 3:
        bowl(svg, 80, 86, s * 0.9, "#4fa3e0")
        for dx in (0, 8):
            svg.line([(92 + dx, 36), (106 + dx * 0.4, 66)], stroke="#a8683a", stroke_width=5, stroke_linecap="round")
    elif n == 4:
        _mic(svg, 80, 82, s)
    elif n == 5:
        _crown(svg, 80, 84, s)
    elif n == 6:
        chef_hat(svg, 80, 86, s * 0.95)
    elif n == 7:
        trophy(svg, 80, 82, s)
    elif n == 8:
        foods.render(foods.FOODS[12][1](), 0, svg, dx=26, dy=50, scale=0.72)
    elif n == 9:
        _planet(svg, 80, 80, s)
    else:
        _crown(svg, 80, 90, s * 0.9, "#c8a8ff")
        for k, (x, y) in enumerate([(50, 50), (110, 46), (80, 36)]):
            sparkle(svg, x, y, 9 - k * 2)
    if n >= 5:
        sparkle(svg, 134, 30, 10)
    return svg


# ---- shop ----

def shop_diamonds(k):
    svg = _icon(160)
    if k >= 3:
        glow(svg, 80, 90, 76, "#7fd8ff", 0.5)
    if k == 1:
        diamond_shape(svg, 80, 84, 100)
    elif k == 2:
        diamond_shape(svg, 58, 92, 78)
        diamond_shape(svg, 102, 80, 84)
    elif k == 3:
        for x, y, s in [(44, 104, 62), (116, 104, 62), (80, 76, 84)]:
            diamond_shape(svg, x, y, s)
    elif k == 4:
        svg.ellipse(80, 124, 64, 20, fill=shade(svg, "#c98a4b"), stroke=INK, stroke_width=4)
        for x, y, s in [(40, 100, 54), (120, 100, 54), (60, 80, 60), (100, 78, 62), (80, 58, 70)]:
            diamond_shape(svg, x, y, s)
    else:
        chest_shape(svg, 80, 106, 130, 96, "#3f7fc8", "#ffd36e")
        for x, y, s in [(46, 58, 48), (114, 58, 48), (80, 40, 60)]:
            diamond_shape(svg, x, y, s)
    for i in range(min(k, 3)):
        sparkle(svg, 134 - i * 50, 26 + i * 8, 10 - i * 2)
    return svg


def autoeat():
    svg = _icon(160)
    glow(svg, 80, 80, 76, "#ffe27a", 0.4)
    svg.circle(80, 84, 56, fill=svg.lin([(0, "#9fe0fb"), (1, "#4fa3e0")]), stroke=outline_of("#4fa3e0"), stroke_width=5)
    svg.line(geom.arc(80, 84, 44, 44, 200, 470, 30), stroke="#ffffff", stroke_width=8, stroke_linecap="round")
    svg.poly([(120, 66), (136, 96), (106, 92)], fill="#ffffff")
    bowl(svg, 80, 96, 62, "#e8553f")
    svg.poly([(96, 20), (80, 56), (94, 56), (84, 86), (116, 44), (100, 44), (110, 20)], fill=GOLD, stroke=dark(GOLD_DARK, 0.4), stroke_width=3,
             stroke_linejoin="round")
    return svg


# ---- service screens: list cards and the on/off switch ----

def card(w=880, h=220, fill="#fff4e0", rim="#e0b47a"):
    """A wide list row: a cream card on a darker lip, with an inner line like the panel's."""
    svg = Svg(w, h)
    svg.poly(geom.rrect(4, 10, w - 8, h - 14, 30), fill=dark(rim, 0.2), stroke=dark(rim, 0.45), stroke_width=5)
    svg.poly(geom.rrect(4, 4, w - 8, h - 16, 30), fill=svg.lin([(0, light(fill, 0.4)), (1, fill)]), stroke=dark(rim, 0.45), stroke_width=5)
    svg.poly(geom.rrect(16, 14, w - 32, h - 38, 22), fill="none", stroke=rim, stroke_width=3, opacity=0.7)
    return svg


def switch(on, w=160, h=80):
    """The on/off switch: a pill with its knob on the right and green when on, left and grey when off."""
    svg = Svg(w, h)
    color = "#5cc85c" if on else "#a8b0bc"
    r = (h - 12) / 2
    svg.poly(geom.rrect(4, 8, w - 8, h - 10, r), fill=dark(color, 0.3), stroke=outline_of(color), stroke_width=4)
    svg.poly(geom.rrect(4, 4, w - 8, h - 14, r), fill=svg.lin([(0, light(color, 0.3)), (1, color)]), stroke=outline_of(color), stroke_width=4)
    kx = w - 6 - r if on else 6 + r
    svg.circle(kx, 4 + (h - 14) / 2 + 2, r - 4, fill=dark("#ffffff", 0.12))
    svg.circle(kx, 4 + (h - 14) / 2, r - 4, fill=svg.lin([(0, "#ffffff"), (1, "#eef0f4")]), stroke=outline_of(color), stroke_width=3)
    if on:
        svg.line([(30, h / 2 - 10), (30, h / 2 + 6)], stroke="#ffffff", stroke_width=6, stroke_linecap="round")
    else:
        svg.circle(w - 34, h / 2 - 2, 9, fill="none", stroke="#ffffff", stroke_width=5)
    return svg


# ---- effects ----

def star_effect():
    svg = _icon()
    glow(svg, 64, 64, 62, "#ffe27a", 0.8)
    sparkle(svg, 64, 64, 56, color="#fff6c8")
    sparkle(svg, 64, 64, 34, color="#ffffff")
    return svg


# name -> maker, for the screens' own pictures in Sprite/UI/
UI = {
    "gold": gold, "diamond": diamond, "adcoupon": adcoupon, "box": box, "equip": equip_icon, "food": food_icon, "info": info_icon,
    "shop": shop_icon, "rank": rank_icon, "setting": setting_icon, "signin": signin_icon, "achieve": achieve_icon,
    "challenge": challenge_icon, "dailygold": dailygold_icon, "eat": eat_icon, "chew": chew_icon, "digest": digest_icon, "ad": ad_icon,
    "tap_account": tap_account_icon,
    "lock": lock_icon, "close": close_icon, "check": check_icon, "plus": plus_icon, "arrow_up": arrow_up_icon, "reddot": reddot,
    "guide_hand": guide_hand, "panel": panel, "panel_title": panel_title, "bar_bg": bar_bg, "bar_fill": bar_fill,
    "gauge_bg": gauge_bg, "gauge_fill": gauge_fill, "signin_day": signin_day, "signin_claimed": lambda: signin_day(True), "tip_bg": tip_bg,
    "day_card": lambda: signin_day(gem=False), "day_card_today": day_card_today, "day_shade": lambda: signin_day(gem=False, band="#3a1f0e", body=("#3a1f0e", "#3a1f0e"), rim="#3a1f0e"),
}
for _name, _color in BUTTONS.items():
    UI["btn_" + _name] = (lambda c: (lambda: button(c)))(_color)
    UI["tile_" + _name] = (lambda c: (lambda: tile(c)))(_color)
for _name, _color in QUALITY:
    UI["frame_" + _name] = (lambda c: (lambda: quality_frame(c)))(_color)
UI["card"] = card
UI["card_gold"] = lambda: card(fill="#ffe9a8", rim="#f5a83c")
UI["switch_on"] = lambda: switch(True)
UI["switch_off"] = lambda: switch(False)
