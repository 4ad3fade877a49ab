"""The twenty equipment materials, one per level, as the localization names them (wood, stone,
ceramic, bronze, black iron, steel, silver, gold, jade, crystal, glaze, diamond, star, moonlight,
flame, ice, thunder, dragon, phoenix, divine), and the small marks that show each material on a
surface (grain, speckles, rivets, shine, stars...). The quality tier (every four levels) adds
trim, gems, sparkles and an aura on top."""

import math

from . import geom
from .style import QUALITY, dark, glow, light, mix, sparkle


class Material:
    def __init__(self, level, name, base, trim, motif, handle=None, glass=False):
        self.level, self.name, self.base, self.trim, self.motif = level, name, base, trim, motif
        self.handle = handle or "#9a6233"
        self.glass = glass

    @property
    def tier(self):
        """0..4: levels 1-4, 5-8, 9-12, 13-16, 17-20."""
        return min(4, (self.level - 1) // 4)

    @property
    def quality(self):
        return QUALITY[self.tier][1]

    @property
    def hi(self):
        return light(self.base, 0.35)

    @property
    def lo(self):
        return dark(self.base, 0.25)


MATERIALS = [
    Material(1, "wood", "#c98a4b", "#8a5529", "grain", handle="#8a5529"),
    Material(2, "stone", "#a39d93", "#6e6a63", "speckle", handle="#8a5529"),
    Material(3, "ceramic", "#f6f1e6", "#4f7fc8", "flower", handle="#9a6233"),
    Material(4, "bronze", "#c47a3a", "#e8b46a", "rivet", handle="#7a4a22"),
    Material(5, "iron", "#5d6069", "#9298a4", "rivet", handle="#6b3f1e"),
    Material(6, "steel", "#a9b7c6", "#eef3f8", "shine", handle="#3f4a5a"),
    Material(7, "silver", "#d3dae2", "#8e9bab", "shine", handle="#4a4f6a"),
    Material(8, "gold", "#f2b73d", "#fff0b0", "shine", handle="#8a3a2a"),
    Material(9, "jade", "#4fb58a", "#e6fff2", "swirl", handle="#2f6a50"),
    Material(10, "crystal", "#a8e3f5", "#ffffff", "facet", handle="#4f8fb8", glass=True),
    Material(11, "glaze", "#e87aa0", "#7cc3e8", "glaze", handle="#8a3a6a", glass=True),
    Material(12, "diamond", "#d2f0ff", "#ffffff", "facet", handle="#5a7fb8", glass=True),
    Material(13, "star", "#3d4296", "#ffd36e", "stars", handle="#23265a"),
    Material(14, "moon", "#c3cdf3", "#fff6d8", "moons", handle="#5a64a8"),
    Material(15, "flame", "#ff7a2e", "#ffd04d", "flames", handle="#8a2a14"),
    Material(16, "ice", "#9fe0fb", "#ffffff", "frost", handle="#3f8ab8", glass=True),
    Material(17, "thunder", "#7d5cd6", "#ffe14d", "bolts", handle="#3a2a6a"),
    Material(18, "dragon", "#3fae5a", "#f2c23d", "scales", handle="#1f5a30"),
    Material(19, "phoenix", "#f0553a", "#ffc94d", "feathers", handle="#7a1e10"),
    Material(20, "divine", "#fff0c0", "#f2b33d", "halo", handle="#c08a2a"),
]

GLAZE_COLORS = ["#7cc3e8", "#ffd36e", "#9ad67a", "#ffffff"]


def material(level):
    return MATERIALS[max(1, min(20, level)) - 1]


def fill_of(svg, m, horizontal=False):
    """The material's gradient; glassy materials are lighter and more contrasted."""
    if m.glass:
        stops = [(0, light(m.base, 0.6)), (0.45, m.base), (0.5, light(m.base, 0.2)), (1, dark(m.base, 0.18))]
    elif m.name in ("steel", "silver", "gold", "bronze", "iron"):
        stops = [(0, light(m.base, 0.45)), (0.35, m.base), (0.62, light(m.base, 0.18)), (1, dark(m.base, 0.3))]
    else:
        stops = [(0, light(m.base, 0.3)), (0.55, m.base), (1, dark(m.base, 0.22))]
    return svg.lin(stops, 0, 0, 1, 0) if horizontal else svg.lin(stops)


def stroke_of(m):
    return mix(m.base, "#3a1f0e", 0.6 if m.name not in ("star", "iron") else 0.45)


def mark(svg, m, x, y, s, i=0):
    """One small mark of the material at (x, y), about s across; i varies it."""
    t = m.motif
    if t == "grain":
        svg.line(geom.spline([(x - s * 0.1, y - s * 0.7), (x + s * 0.12, y - s * 0.2), (x - s * 0.08, y + s * 0.3), (x + s * 0.06, y + s * 0.7)],
                             5, closed=False), stroke=dark(m.base, 0.3), stroke_width=s * 0.08, stroke_linecap="round", opacity=0.45)
        svg.ellipse(x + s * 0.2, y + s * 0.05, s * 0.12, s * 0.2, fill="none", stroke=dark(m.base, 0.3), stroke_width=s * 0.06, opacity=0.4)
    elif t == "speckle":
        for k, (ox, oy) in enumerate([(-0.3, -0.1), (0.25, 0.2), (0.05, -0.35), (0.35, -0.25)]):
            svg.circle(x + ox * s, y + oy * s, s * (0.09 + 0.04 * (k % 2)), fill=dark(m.base, 0.3) if k % 2 else light(m.base, 0.4))
    elif t == "flower":
        for k in range(5):
            a = math.radians(72 * k - 90 + i * 20)
            svg.circle(x + math.cos(a) * s * 0.25, y + math.sin(a) * s * 0.25, s * 0.17, fill=m.trim)
        svg.circle(x, y, s * 0.12, fill="#ffd36e")
    elif t == "rivet":
        svg.circle(x, y, s * 0.2, fill=m.trim, stroke=dark(m.base, 0.4), stroke_width=s * 0.06)
        svg.circle(x - s * 0.06, y - s * 0.06, s * 0.07, fill="#ffffff", opacity=0.7)
    elif t == "shine":
        svg.line([(x - s * 0.35, y + s * 0.35), (x + s * 0.35, y - s * 0.35)], stroke="#ffffff", stroke_width=s * 0.16,
                 stroke_linecap="round", opacity=0.7)
        svg.circle(x + s * 0.4, y - s * 0.05, s * 0.06, fill="#ffffff", opacity=0.8)
    elif t == "swirl":
        svg.line(geom.arc(x, y, s * 0.38, s * 0.3, 160 + i * 40, 400 + i * 40, 12), stroke=light(m.base, 0.55), stroke_width=s * 0.1,
                 stroke_linecap="round", opacity=0.75)
    elif t == "facet":
        k = s * 0.42
        svg.poly([(x, y - k), (x + k * 0.7, y), (x, y + k), (x - k * 0.7, y)], fill="#ffffff", opacity=0.35)
        svg.line([(x, y - k), (x, y + k)], stroke="#ffffff", stroke_width=s * 0.05, opacity=0.8)
        if m.name == "diamond":
            sparkle(svg, x + s * 0.5, y - s * 0.45, s * 0.3)
    elif t == "glaze":
        svg.circle(x, y, s * 0.28, fill=GLAZE_COLORS[i % len(GLAZE_COLORS)], opacity=0.85)
        svg.circle(x - s * 0.08, y - s * 0.08, s * 0.09, fill="#ffffff", opacity=0.8)
    elif t == "stars":
        svg.poly(geom.star(x, y, s * 0.36, s * 0.15), fill=m.trim)
        svg.circle(x + s * 0.45, y + s * 0.3, s * 0.06, fill="#ffffff")
    elif t == "moons":
        outer = geom.arc(x, y, s * 0.34, s * 0.34, 60, 300, 14)
        inner = geom.arc(x + s * 0.16, y - s * 0.04, s * 0.26, s * 0.26, 260, 100, 12)
        svg.poly(outer + inner, fill=m.trim)
    elif t == "flames":
        pts = geom.spline([(x, y - s * 0.5), (x + s * 0.28, y - s * 0.05), (x + s * 0.2, y + s * 0.35), (x, y + s * 0.42),
                           (x - s * 0.22, y + s * 0.32), (x - s * 0.26, y), (x - s * 0.08, y - s * 0.12)], 5)
        svg.poly(pts, fill=m.trim)
        svg.ellipse(x, y + s * 0.18, s * 0.1, s * 0.16, fill="#ffffff", opacity=0.7)
    elif t == "frost":
        for k in range(3):
            a = math.radians(90 + 60 * k)
            dx, dy = math.cos(a) * s * 0.4, math.sin(a) * s * 0.4
            svg.line([(x - dx, y - dy), (x + dx, y + dy)], stroke="#ffffff", stroke_width=s * 0.08, stroke_linecap="round")
        svg.circle(x, y, s * 0.08, fill="#ffffff")
    elif t == "bolts":
        svg.poly([(x + s * 0.1, y - s * 0.5), (x - s * 0.25, y + s * 0.05), (x, y + s * 0.05), (x - s * 0.12, y + s * 0.5),
                  (x + s * 0.28, y - s * 0.08), (x + s * 0.02, y - s * 0.08)], fill=m.trim, stroke=dark(m.trim, 0.3), stroke_width=s * 0.04,
                 stroke_linejoin="round")
    elif t == "scales":
        for k in (-1, 0, 1):
            cx = x + k * s * 0.3
            cy = y + (0 if k == 0 else s * 0.2)
            svg.line(geom.arc(cx, cy - s * 0.1, s * 0.16, s * 0.18, 0, 180, 8), stroke=m.trim, stroke_width=s * 0.08, stroke_linecap="round")
    elif t == "feathers":
        pts = geom.transform(geom.ellipse(0, 0, s * 0.14, s * 0.42, 16), dx=x, dy=y, rot=30 + i * 25)
        svg.poly(pts, fill=m.trim, opacity=0.9)
        a = math.radians(30 + i * 25 + 90)
        svg.line([(x - math.cos(a) * s * 0.42, y - math.sin(a) * s * 0.42), (x + math.cos(a) * s * 0.42, y + math.sin(a) * s * 0.42)],
                 stroke=dark(m.trim, 0.35), stroke_width=s * 0.05)
    elif t == "halo":
        sparkle(svg, x, y, s * 0.45, color=m.trim)


def gem(svg, x, y, r, color):
    """A round cut gem with a highlight."""
    svg.circle(x, y, r, fill=svg.rad([(0, light(color, 0.6)), (0.6, color), (1, dark(color, 0.3))], 0.4, 0.35, 0.7),
               stroke=dark(color, 0.45), stroke_width=max(1.0, r * 0.22))
    svg.ellipse(x - r * 0.3, y - r * 0.35, r * 0.32, r * 0.2, fill="#ffffff", opacity=0.8)


def aura(svg, m, cx, cy, r):
    """The tier-5 glow behind an item."""
    glow(svg, cx, cy, r, m.trim if m.name != "divine" else "#ffe27a", 0.75)


def tier_sparkles(svg, m, spots, s):
    if m.tier >= 3 or m.name == "diamond":
        for k, (x, y) in enumerate(spots):
            sparkle(svg, x, y, s * (1 - 0.3 * (k % 2)), color="#ffffff" if k % 2 else light(m.trim, 0.5))
