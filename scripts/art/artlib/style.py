"""The look shared by every drawing: the palette, colour mixing, and the few recurring strokes
(a shaded shape with a soft outline, a highlight, a ground shadow, a sparkle)."""

import math

from . import geom
from .svg import path_d

# The warm base palette (docs/ART.md lists it for artists).
PALETTE = {
    "ink": "#4a2c1a",       # darkest outline brown, never pure black
    "cream": "#fff4e0",
    "paper": "#fbe9c8",
    "butter": "#ffd36e",
    "honey": "#f5a83c",
    "orange": "#f08a3c",
    "tomato": "#e8553f",
    "berry": "#d6406a",
    "leaf": "#7cc46a",
    "mint": "#5cc8a8",
    "sky": "#7cc3e8",
    "ocean": "#4f8fd6",
    "plum": "#9b6bd6",
    "cocoa": "#8a5529",
    "wood": "#c98a4b",
    "skin": "#ffd9b8",
    "skin_shade": "#f2b48e",
    "blush": "#ff9a9a",
    "white": "#ffffff",
}

# Quality colours by selector value (levels 1-4 green, 5-8 blue, 9-12 purple, 13-16 yellow, 17-20 red).
QUALITY = [("green", "#5cc85c"), ("blue", "#4fa3e0"), ("purple", "#b05ce0"), ("yellow", "#f2b33d"), ("red", "#e8553f")]


def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*(x + (y - x) * t for x, y in zip(ra, rb)))


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


def dark(c, t=0.3):
    return mix(c, "#3a1f0e", t)


def outline_of(c):
    """The soft outline of a fill: the fill darkened towards warm brown."""
    return mix(c, "#3a1f0e", 0.62)


def shade(svg, base, top=None, bottom=None, horizontal=False):
    """A three-tone gradient fill: lighter top, base, darker bottom."""
    top = top or light(base, 0.32)
    bottom = bottom or dark(base, 0.22)
    stops = [(0, top), (0.55, base), (1, bottom)]
    return svg.lin(stops, 0, 0, 1, 0) if horizontal else svg.lin(stops)


def shape(svg, points, base, sw=3.0, grad=True, stroke=None, opacity=None, **kw):
    """A filled outline with the house style: gradient fill and a soft darker outline."""
    fill = shade(svg, base) if grad else base
    if sw:
        svg.poly(points, fill=fill, stroke=stroke or outline_of(base), stroke_width=sw,
                 stroke_linejoin="round", opacity=opacity, **kw)
    else:
        svg.poly(points, fill=fill, opacity=opacity, **kw)


def highlight(svg, cx, cy, rx, ry, rot=0, opacity=0.5):
    pts = geom.transform(geom.ellipse(0, 0, rx, ry, 24), dx=cx, dy=cy, rot=rot)
    svg.poly(pts, fill="#ffffff", opacity=opacity)


def ground_shadow(svg, cx, cy, rx, ry, opacity=0.18):
    svg.ellipse(cx, cy, rx, ry, fill="#3a1f0e", opacity=opacity)


def sparkle(svg, cx, cy, r, color="#ffffff", opacity=1.0):
    """A four-pointed twinkle."""
    k = 0.22
    pts = [(cx, cy - r), (cx + r * k, cy - r * k), (cx + r, cy), (cx + r * k, cy + r * k),
           (cx, cy + r), (cx - r * k, cy + r * k), (cx - r, cy), (cx - r * k, cy - r * k)]
    svg.poly(pts, fill=color, opacity=opacity)


def glow(svg, cx, cy, r, color, strength=0.7):
    fill = svg.rad([(0, color, strength), (0.55, color, strength * 0.35), (1, color, 0)])
    svg.circle(cx, cy, r, fill=fill)


def rays(svg, cx, cy, r_in, r_out, count, color, opacity=0.35, width_deg=9, rot=0):
    for i in range(count):
        a = math.radians(rot + 360 * i / count)
        w = math.radians(width_deg / 2)
        p = [(cx + r_in * math.cos(a - w), cy + r_in * math.sin(a - w)),
             (cx + r_out * math.cos(a - w * 1.8), cy + r_out * math.sin(a - w * 1.8)),
             (cx + r_out * math.cos(a + w * 1.8), cy + r_out * math.sin(a + w * 1.8)),
             (cx + r_in * math.cos(a + w), cy + r_in * math.sin(a + w))]
        svg.poly(p, fill=color, opacity=opacity)


def d(points, closed=True):
    return path_d(points, closed)
