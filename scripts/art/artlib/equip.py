"""Equipment: eight slots (1 knife, 2 hat, 3 pot, 4 clothes, 5 wall, 6 floor, 7 chair, 8 table),
twenty levels each. Every slot has one drawing; the level picks the material (colours and surface
marks) and the quality tier adds trim, gems, sparkles and an aura. Each drawing is a function
of (svg, material) in its own local box, so the same drawing makes the square icon
("Sprite/EquipIcon/<Icon>") and the scene picture ("Sprite/EquipSprite/<Icon>")."""

import math

from . import geom
from .materials import aura, fill_of, gem, mark, material, stroke_of, tier_sparkles
from .style import dark, ground_shadow, light, mix, sparkle
from .svg import Svg

SLOT_NAMES = {1: "knife", 2: "head", 3: "pot", 4: "cloth", 5: "wall", 6: "floor", 7: "chair", 8: "desk"}


def _sh(svg, pts, m, sw, horizontal=False, fill=None, **kw):
    svg.poly(pts, fill=fill or fill_of(svg, m, horizontal), stroke=stroke_of(m), stroke_width=sw, stroke_linejoin="round", **kw)


def _plain(svg, pts, color, sw, stroke=None, grad=True, **kw):
    fill = svg.lin([(0, light(color, 0.3)), (0.55, color), (1, dark(color, 0.2))]) if grad else color
    svg.poly(pts, fill=fill, stroke=stroke or mix(color, "#3a1f0e", 0.6), stroke_width=sw, stroke_linejoin="round", **kw)


# ---- slot 1: the table knife (local box 40 x 130, blade up) ----

def knife(svg, m):
    sw = 2.6
    if m.tier >= 4:
        aura(svg, m, 20, 45, 34)
    blade = geom.spline([(11, 72), (10.5, 40), (12, 16), (19, 4), (27, 8), (30.5, 30), (30, 72)], 8, closed=False)
    _sh(svg, blade, m, sw, horizontal=True)
    svg.line([(14, 66), (14, 20)], stroke="#ffffff", stroke_width=2.2, stroke_linecap="round", opacity=0.55)
    for k, y in enumerate((28, 50)):
        mark(svg, m, 21, y, 9, k)
    handle = geom.rrect(9, 78, 22, 50, 9)
    _plain(svg, handle, m.handle, sw)
    svg.line([(14, 84), (14, 120)], stroke="#ffffff", stroke_width=2, stroke_linecap="round", opacity=0.3)
    if m.tier >= 1:
        for y in (92, 112):
            svg.rect(9.5, y, 21, 4, rx=2, fill=m.trim, opacity=0.9)
    bolster = geom.rrect(6, 70, 28, 10, 4)
    _plain(svg, bolster, m.trim if m.tier >= 1 else dark(m.base, 0.1), sw * 0.8)
    if m.tier >= 2:
        gem(svg, 20, 102, 5, m.quality)
    tier_sparkles(svg, m, [(33, 14), (6, 44), (34, 58)], 6)


# ---- slot 2: the hat (local box 100 x 100, brim on y = 90) ----

def hat(svg, m):
    sw = 3
    t = m.tier
    if t >= 4:
        aura(svg, m, 50, 58, 46)
        svg.ellipse(50, 24, 30, 7, fill="none", stroke=m.trim, stroke_width=4, opacity=0.85)
        svg.ellipse(50, 24, 30, 7, fill="none", stroke="#ffffff", stroke_width=1.5, opacity=0.7)
    if t == 0:
        dome = geom.arc(50, 86, 40, 50, 180, 360, 30)
        _sh(svg, dome, m, sw)
        for k, (x, y) in enumerate([(34, 66), (60, 56), (68, 74)]):
            mark(svg, m, x, y, 11, k)
        _plain(svg, geom.rrect(7, 76, 86, 16, 8), dark(m.base, 0.12) if m.name != "ceramic" else m.trim, sw)
        svg.circle(50, 34, 9, fill=light(m.base, 0.45), stroke=stroke_of(m), stroke_width=sw)
    elif t in (1, 2):
        top = 8 if t == 2 else 16
        puff = geom.spline([(20, 66), (8, 46), (18, top + 20), (34, top + 14), (50, top), (66, top + 14), (82, top + 20), (92, 46), (80, 66)], 8)
        svg.poly(puff, fill=svg.lin([(0, "#ffffff"), (0.6, light(m.base, 0.55)), (1, light(m.base, 0.25))]), stroke=stroke_of(m),
                 stroke_width=sw, stroke_linejoin="round")
        svg.line(geom.spline([(34, top + 22), (36, 40), (34, 56)], 5, closed=False), stroke=stroke_of(m), stroke_width=1.8, opacity=0.5)
        svg.line(geom.spline([(66, top + 22), (64, 40), (66, 56)], 5, closed=False), stroke=stroke_of(m), stroke_width=1.8, opacity=0.5)
        band = geom.rrect(14, 58, 72, 32, 7)
        _sh(svg, band, m, sw)
        for k, x in enumerate((28, 72)):
            mark(svg, m, x, 74, 11, k)
        if t == 2:
            svg.rect(14, 62, 72, 4, fill=m.trim, opacity=0.9)
            svg.rect(14, 82, 72, 4, fill=m.trim, opacity=0.9)
            gem(svg, 50, 74, 7, m.quality)
    else:
        spikes = [(10, 74), (10, 34), (28, 54), (38, 28), (50, 48), (62, 28), (72, 54), (90, 34), (90, 74)]
        _sh(svg, spikes, m, sw)
        for x, y in [(10, 34), (38, 28), (62, 28), (90, 34)]:
            svg.circle(x, y, 5.5, fill=m.trim, stroke=dark(m.trim, 0.45), stroke_width=2)
        mark(svg, m, 30, 62, 10, 0)
        mark(svg, m, 70, 62, 10, 1)
        band = geom.rrect(8, 70, 84, 20, 6)
        _sh(svg, band, m, sw, fill=svg.lin([(0, light(m.trim, 0.4)), (0.5, m.trim), (1, dark(m.trim, 0.3))]))
        gem(svg, 50, 80, 7, m.quality)
        gem(svg, 26, 80, 4, light(m.base, 0.2))
        gem(svg, 74, 80, 4, light(m.base, 0.2))
    tier_sparkles(svg, m, [(88, 16), (10, 20), (94, 60)], 8)


# ---- slot 3: the soup pot (local box 100 x 100) ----

def pot(svg, m):
    sw = 3
    t = m.tier
    if t >= 4:
        aura(svg, m, 50, 58, 48)
    if t >= 1:
        for k, x in enumerate((32, 50, 68)):
            wisp = [(x, 20 - k % 2 * 2), (x - 5, 12), (x + 3, 6), (x - 2, -1)]
            svg.line(geom.spline(wisp, 5, closed=False), stroke="#ffffff", stroke_width=3.2, stroke_linecap="round", opacity=0.75)
    if t >= 3:
        for x in (22, 50, 78):
            _plain(svg, geom.rrect(x - 5, 80, 10, 17, 4), m.trim, 2.2)
    for x in (0, 86):
        _sh(svg, geom.rrect(x, 52, 14, 9, 4.5), m, sw * 0.8)
    body = geom.spline([(12, 48), (50, 47), (88, 48), (90, 64), (80, 84), (50, 91), (20, 84), (10, 64)], 8)
    _sh(svg, body, m, sw, horizontal=True)
    svg.line(geom.spline([(20, 58), (18, 68), (24, 78)], 5, closed=False), stroke="#ffffff", stroke_width=3, stroke_linecap="round", opacity=0.5)
    for k, x in enumerate((34, 66)):
        mark(svg, m, x, 68, 12, k)
    if t >= 2:
        gem(svg, 50, 70, 7, m.quality)
    _plain(svg, geom.rrect(6, 42, 88, 10, 5), m.trim if t >= 1 else dark(m.base, 0.12), sw * 0.8)
    lid = geom.arc(50, 43, 35, 20, 180, 360, 24)
    _sh(svg, lid, m, sw)
    svg.line(geom.arc(50, 43, 26, 13, 205, 250, 8), stroke="#ffffff", stroke_width=2.5, stroke_linecap="round", opacity=0.6)
    svg.circle(50, 22, 6, fill=m.trim if t >= 1 else dark(m.base, 0.15), stroke=stroke_of(m), stroke_width=2.4)
    tier_sparkles(svg, m, [(90, 30), (8, 30), (94, 80)], 8)


# ---- slot 4: the clothes (local box 100 x 100) ----

def cloth_decor(svg, m, cx, neck_y, bottom, half_w, sw):
    """What the tier puts on a garment: bib/belt, apron, collar and buttons, royal coat."""
    t = m.tier
    if t == 0:
        h = bottom - neck_y
        bib = geom.spline([(cx - half_w * 0.3, neck_y + 1), (cx + half_w * 0.3, neck_y + 1), (cx + half_w * 0.52, neck_y + h * 0.3),
                           (cx + half_w * 0.42, neck_y + h * 0.52), (cx, neck_y + h * 0.62), (cx - half_w * 0.42, neck_y + h * 0.52),
                           (cx - half_w * 0.52, neck_y + h * 0.3)], 6)
        svg.poly(bib, fill="#fffaf0", stroke="#f08a9a", stroke_width=sw * 0.8, stroke_linejoin="round")
        hx, hy, hs = cx, neck_y + h * 0.33, half_w * 0.1
        svg.poly(geom.spline([(hx, hy + hs * 1.2), (hx - hs * 1.4, hy), (hx - hs * 0.8, hy - hs), (hx, hy - hs * 0.3),
                              (hx + hs * 0.8, hy - hs), (hx + hs * 1.4, hy)], 5), fill="#f05a6a")
    elif t == 1:
        ay = neck_y + (bottom - neck_y) * 0.18
        apron = [(cx - half_w * 0.42, ay), (cx + half_w * 0.42, ay), (cx + half_w * 0.5, bottom - 2), (cx - half_w * 0.5, bottom - 2)]
        svg.poly(apron, fill=light(m.base, 0.6), stroke=dark(m.base, 0.35), stroke_width=sw * 0.7, stroke_linejoin="round")
        svg.line([(cx - half_w * 0.42, ay), (cx - half_w * 0.2, neck_y)], stroke=light(m.base, 0.6), stroke_width=sw)
        svg.line([(cx + half_w * 0.42, ay), (cx + half_w * 0.2, neck_y)], stroke=light(m.base, 0.6), stroke_width=sw)
        py = ay + (bottom - ay) * 0.45
        svg.rect(cx - half_w * 0.22, py, half_w * 0.44, half_w * 0.3, rx=3, fill="none", stroke=dark(m.base, 0.3), stroke_width=sw * 0.6)
        svg.rect(cx - half_w * 0.5, ay + (bottom - ay) * 0.1, half_w, half_w * 0.09, fill=m.trim, opacity=0.9)
    else:
        # collar wings, a placket with buttons
        cy = neck_y + 2
        svg.poly([(cx - half_w * 0.38, cy - 2), (cx, cy + half_w * 0.2), (cx - half_w * 0.12, cy + half_w * 0.42)],
                 fill=m.trim, stroke=dark(m.trim, 0.4), stroke_width=sw * 0.6, stroke_linejoin="round")
        svg.poly([(cx + half_w * 0.38, cy - 2), (cx, cy + half_w * 0.2), (cx + half_w * 0.12, cy + half_w * 0.42)],
                 fill=m.trim, stroke=dark(m.trim, 0.4), stroke_width=sw * 0.6, stroke_linejoin="round")
        for k in range(3):
            y = cy + half_w * 0.5 + k * (bottom - cy - half_w * 0.6) / 3
            svg.circle(cx, y, half_w * 0.07, fill=m.trim, stroke=dark(m.trim, 0.4), stroke_width=sw * 0.4)
        if t >= 3:
            sash = [(cx - half_w * 0.95, neck_y + (bottom - neck_y) * 0.15), (cx - half_w * 0.7, neck_y + (bottom - neck_y) * 0.05),
                    (cx + half_w * 0.95, bottom - (bottom - neck_y) * 0.2), (cx + half_w * 0.75, bottom - (bottom - neck_y) * 0.06)]
            svg.poly([sash[0], sash[1], sash[3], sash[2]][::1], fill=m.quality, opacity=0.85)
            gem(svg, cx + half_w * 0.05, neck_y + (bottom - neck_y) * 0.52, half_w * 0.14, m.trim)


def cloth(svg, m):
    sw = 3
    t = m.tier
    if t >= 4:
        aura(svg, m, 50, 54, 48)
        cape = [(26, 18), (74, 18), (94, 92), (6, 92)]
        svg.poly(cape, fill=dark(m.quality, 0.2), stroke=dark(m.quality, 0.55), stroke_width=sw, stroke_linejoin="round")
    shirt = [(31, 14), (42, 19), (58, 19), (69, 14), (92, 30), (84, 48), (76, 43), (76, 90), (24, 90), (24, 43), (16, 48), (8, 30)]
    _sh(svg, shirt, m, sw)
    svg.line(geom.arc(50, 14, 10, 9, 20, 160, 10), stroke=stroke_of(m), stroke_width=2.2)
    for k, (x, y) in enumerate([(34, 60), (66, 76), (62, 40)]):
        mark(svg, m, x, y, 10, k)
    if t >= 3:
        for x in (16, 68):
            svg.rect(x, 18, 16, 7, rx=3.5, fill=m.trim, stroke=dark(m.trim, 0.4), stroke_width=1.6, transform=None)
    cloth_decor(svg, m, 50, 18, 90, 26, sw)
    tier_sparkles(svg, m, [(92, 14), (8, 70), (92, 84)], 8)


# ---- the torso of the character in clothes of a level (local box 260 x 230) ----

def torso(svg, m):
    sw = 4
    t = m.tier
    if t >= 4:
        cape = [(40, 46), (220, 46), (256, 230), (4, 230)]
        svg.poly(cape, fill=dark(m.quality, 0.2), stroke=dark(m.quality, 0.55), stroke_width=sw, stroke_linejoin="round")
    body = geom.spline([(100, 36), (160, 36), (206, 54), (232, 96), (240, 160), (242, 232), (18, 232), (20, 160), (28, 96), (54, 54)], 8)
    _sh(svg, body, m, sw)
    svg.poly(geom.arc(130, 36, 26, 16, 0, 180, 12), fill="#f2b48e", stroke=dark("#f2b48e", 0.45), stroke_width=2.5)
    for k, (x, y) in enumerate([(70, 110), (190, 120), (80, 170), (182, 176)]):
        mark(svg, m, x, y, 22, k)
    if t >= 3:
        for x in (36, 188):
            svg.rect(x, 54, 36, 14, rx=7, fill=m.trim, stroke=dark(m.trim, 0.4), stroke_width=2.5)
    cloth_decor(svg, m, 130, 40, 232, 70, sw)
    tier_sparkles(svg, m, [(30, 70), (232, 80), (236, 150)], 14)


# ---- slot 5: the wall ----

def wall_pattern(svg, m, x, y, w, h, u):
    """Fills the rectangle with the material's wall surface; u is the pattern's unit size."""
    lvl = m.level
    svg.rect(x, y, w, h, fill=fill_of(svg, m))
    if lvl == 1:  # planks
        n = max(2, int(round(w / u)))
        pw = w / n
        for i in range(n):
            shade = [m.base, light(m.base, 0.08), dark(m.base, 0.06)][i % 3]
            svg.rect(x + i * pw, y, pw, h, fill=svg.lin([(0, light(shade, 0.12)), (1, dark(shade, 0.1))]))
            svg.line([(x + i * pw, y), (x + i * pw, y + h)], stroke=dark(m.base, 0.35), stroke_width=u * 0.05)
            for k in range(int(h / (u * 1.6))):
                mark(svg, m, x + i * pw + pw / 2, y + u * 0.8 + k * u * 1.6 + (i % 2) * u * 0.6, u * 0.5, k)
    elif lvl == 2:  # stone blocks
        rows = max(2, int(round(h / (u * 0.6))))
        rh = h / rows
        for r in range(rows):
            cols = max(2, int(round(w / (u * 1.1))))
            bw = w / cols
            off = (bw / 2) if r % 2 else 0
            for c in range(-1, cols + 1):
                bx0 = max(x, x + c * bw + off + u * 0.03)
                bx1 = min(x + w, x + (c + 1) * bw + off - u * 0.03)
                if bx1 - bx0 < u * 0.2:
                    continue
                shade = [m.base, light(m.base, 0.1), dark(m.base, 0.08)][(r * 3 + c) % 3]
                svg.rect(bx0, y + r * rh + u * 0.03, bx1 - bx0, rh - u * 0.06, rx=u * 0.08, fill=svg.lin([(0, light(shade, 0.12)), (1, dark(shade, 0.1))]),
                         stroke=dark(m.base, 0.3), stroke_width=u * 0.03)
                if (r + c) % 2 == 0:
                    mark(svg, m, (bx0 + bx1) / 2, y + r * rh + rh / 2, u * 0.4, c)
    elif lvl == 3:  # tiles
        cols = max(2, int(round(w / u)))
        rows = max(2, int(round(h / u)))
        tw, th = w / cols, h / rows
        for r in range(rows):
            for c in range(cols):
                svg.rect(x + c * tw + u * 0.03, y + r * th + u * 0.03, tw - u * 0.06, th - u * 0.06, rx=u * 0.06, fill="#fffdf8",
                         stroke="#d8d0c0", stroke_width=u * 0.03)
                if (r + c) % 2 == 0:
                    mark(svg, m, x + c * tw + tw / 2, y + r * th + th / 2, u * 0.5, r + c)
    elif lvl <= 8:  # metal panels with rivets
        cols = max(1, int(round(w / (u * 2))))
        rows = max(1, int(round(h / (u * 2))))
        pw, ph = w / cols, h / rows
        for r in range(rows):
            for c in range(cols):
                px, py = x + c * pw + u * 0.06, y + r * ph + u * 0.06
                svg.rect(px, py, pw - u * 0.12, ph - u * 0.12, rx=u * 0.1, fill=fill_of(svg, m, horizontal=(r + c) % 2 == 1),
                         stroke=dark(m.base, 0.35), stroke_width=u * 0.04)
                for (ox, oy) in [(0.15, 0.15), (0.85, 0.15), (0.15, 0.85), (0.85, 0.85)]:
                    svg.circle(px + (pw - u * 0.12) * ox, py + (ph - u * 0.12) * oy, u * 0.07, fill=m.trim, stroke=dark(m.base, 0.4), stroke_width=u * 0.02)
                svg.line([(px + pw * 0.25, py + ph * 0.62), (px + pw * 0.55, py + ph * 0.3)], stroke="#ffffff", stroke_width=u * 0.1,
                         stroke_linecap="round", opacity=0.35)
    elif lvl <= 12:  # gem lattice
        cols = max(2, int(round(w / u)))
        rows = max(2, int(round(h / (u * 0.8))))
        tw, th = w / cols, h / rows
        for r in range(rows):
            for c in range(cols):
                cx, cy = x + c * tw + tw / 2, y + r * th + th / 2
                color = m.base if (r + c) % 2 == 0 else light(m.base, 0.3)
                if m.name == "glaze":
                    color = ["#e87aa0", "#7cc3e8", "#ffd36e", "#9ad67a"][(r * 2 + c) % 4]
                svg.poly([(cx, cy - th / 2 + u * 0.03), (cx + tw / 2 - u * 0.03, cy), (cx, cy + th / 2 - u * 0.03), (cx - tw / 2 + u * 0.03, cy)],
                         fill=svg.lin([(0, light(color, 0.4)), (0.5, color), (1, dark(color, 0.12))]), stroke=dark(m.base, 0.25), stroke_width=u * 0.03)
                svg.line([(cx - tw * 0.18, cy - th * 0.08), (cx, cy - th * 0.3)], stroke="#ffffff", stroke_width=u * 0.05, opacity=0.7,
                         stroke_linecap="round")
                if m.name == "diamond" and (r * 3 + c) % 5 == 0:
                    sparkle(svg, cx + tw * 0.2, cy - th * 0.15, u * 0.15)
    else:  # wallpaper with the motif
        stripes = max(2, int(round(w / (u * 1.2))))
        sw_ = w / stripes
        for i in range(0, stripes, 2):
            svg.rect(x + i * sw_, y, sw_, h, fill=light(m.base, 0.1) if m.name != "star" else dark(m.base, 0.1), opacity=0.6)
        cols = max(1, int(round(w / (u * 1.2))))
        rows = max(1, int(round(h / (u * 1.2))))
        for r in range(rows):
            for c in range(cols):
                mx = x + (c + 0.5 + (0.5 if r % 2 else 0)) * w / cols
                my = y + (r + 0.5) * h / rows
                if mx < x + w - u * 0.3:
                    mark(svg, m, mx, my, u * 0.5, r + c)


def wall(svg, m, W=820, H=940, horizon=690):
    """The room's back wall, seen whole: pattern, wainscot, window, picture, tier décor."""
    u = 90
    wall_pattern(svg, m, 0, 0, W, horizon, u)
    # wainscot and skirting
    svg.rect(0, horizon - 150, W, 150, fill=dark(m.base, 0.18), opacity=0.45)
    svg.rect(0, horizon - 158, W, 14, fill=m.trim if m.tier >= 1 else dark(m.base, 0.3), stroke=dark(m.base, 0.45), stroke_width=3)
    svg.rect(0, horizon - 34, W, 34, fill=dark(m.base, 0.35), stroke=dark(m.base, 0.5), stroke_width=3)
    # soft light from the window
    svg.rect(0, 0, W, horizon, fill=svg.lin([(0, "#ffffff", 0.0), (0.5, "#ffffff", 0.0), (1, "#3a1f0e", 0.18)]))
    # window
    wx, wy, ww, wh = 70, 230, 210, 240
    svg.rect(wx - 14, wy - 14, ww + 28, wh + 28, rx=18, fill=fill_of(svg, m), stroke=dark(m.base, 0.5), stroke_width=5)
    sky = "#8fd0f0" if m.name not in ("star", "moon") else "#2a2f6a"
    svg.rect(wx, wy, ww, wh, rx=10, fill=svg.lin([(0, light(sky, 0.1)), (1, light(sky, 0.55))]), stroke=dark(m.base, 0.45), stroke_width=4)
    if m.name in ("star", "moon"):
        svg.circle(wx + 150, wy + 60, 26, fill="#fff6d8")
        for k, (sx, sy) in enumerate([(40, 40), (90, 90), (60, 170), (170, 160), (120, 30)]):
            sparkle(svg, wx + sx, wy + sy, 8 - k % 2 * 3)
    else:
        svg.circle(wx + 160, wy + 56, 24, fill="#fff3b0", opacity=0.9)
        for cx, cy, s in [(70, 120, 1.0), (150, 170, 0.8)]:
            for ox, oy, r in [(-22, 6, 18), (0, -6, 24), (24, 6, 18)]:
                svg.circle(wx + cx + ox * s, wy + cy + oy * s, r * s, fill="#ffffff", opacity=0.9)
    svg.rect(wx + ww / 2 - 5, wy, 10, wh, fill=dark(m.base, 0.2), stroke=dark(m.base, 0.5), stroke_width=2)
    svg.rect(wx, wy + wh / 2 - 5, ww, 10, fill=dark(m.base, 0.2), stroke=dark(m.base, 0.5), stroke_width=2)
    svg.line([(wx + 20, wy + 90), (wx + 70, wy + 30)], stroke="#ffffff", stroke_width=8, stroke_linecap="round", opacity=0.45)
    svg.rect(wx - 24, wy + wh + 10, ww + 48, 18, rx=6, fill=dark(m.base, 0.15), stroke=dark(m.base, 0.5), stroke_width=4)
    # the picture of a meal on the right
    px, py, pw, ph = 560, 250, 180, 150
    frame_color = m.trim if m.tier >= 1 else dark(m.base, 0.3)
    svg.rect(px - 14, py - 14, pw + 28, ph + 28, rx=8, fill=svg.lin([(0, light(frame_color, 0.35)), (1, dark(frame_color, 0.2))]),
             stroke=dark(frame_color, 0.5), stroke_width=4)
    svg.rect(px, py, pw, ph, fill="#fff4e0", stroke=dark(frame_color, 0.4), stroke_width=3)
    svg.ellipse(px + pw / 2, py + ph * 0.7, 62, 18, fill="#ffffff", stroke="#9ec3ea", stroke_width=4)
    svg.ellipse(px + pw / 2, py + ph * 0.6, 40, 28, fill="#e8553f", stroke="#8a2a18", stroke_width=3)
    svg.ellipse(px + pw / 2 - 12, py + ph * 0.52, 12, 6, fill="#ffffff", opacity=0.5)
    svg.circle(px + pw / 2, py + ph * 0.34, 6, fill="#7cc46a")
    if m.tier >= 3:  # two pendant lamps above the character
        for lx in (300, 520):
            svg.line([(lx, 0), (lx, 176)], stroke=dark(m.base, 0.5), stroke_width=4)
            svg.circle(lx, 222, 60, fill=svg.rad([(0, "#fff3b0", 0.7), (1, "#fff3b0", 0)]))
            svg.circle(lx, 214, 12, fill="#fffbe0")
            svg.poly([(lx - 40, 214), (lx + 40, 214), (lx + 18, 172), (lx - 18, 172)], fill=svg.lin([(0, light(m.trim, 0.3)), (1, m.trim)]),
                     stroke=dark(m.trim, 0.45), stroke_width=4, stroke_linejoin="round")
    if m.tier >= 2:  # bunting across the top
        flags = 9
        for i in range(flags):
            x0 = 20 + i * (W - 40) / flags
            x1 = x0 + (W - 40) / flags
            sag = 40 * math.sin(math.pi * (i + 0.5) / flags)
            color = ["#e8553f", "#ffd36e", "#7cc46a", "#7cc3e8", "#b05ce0"][i % 5]
            svg.poly([(x0 + 6, 60 + sag), (x1 - 6, 60 + sag), ((x0 + x1) / 2, 110 + sag)], fill=color, stroke=dark(color, 0.45), stroke_width=3,
                     stroke_linejoin="round")
        svg.line(geom.spline([(10, 56), (W / 2, 102), (W - 10, 56)], 10, closed=False), stroke=dark(m.base, 0.5), stroke_width=4)
    if m.tier >= 4:
        svg.circle(W / 2, 500, 300, fill=svg.rad([(0, light(m.trim, 0.5), 0.45), (0.6, light(m.trim, 0.5), 0.15), (1, light(m.trim, 0.5), 0)]))


def wall_icon(svg, m):
    svg.rect(6, 6, 88, 88, rx=10, fill=fill_of(svg, m))
    wall_pattern(svg, m, 11, 11, 78, 62, 20)
    svg.rect(11, 73, 78, 16, fill=dark(m.base, 0.35))
    svg.rect(56, 20, 26, 30, rx=4, fill="#8fd0f0" if m.name not in ("star", "moon") else "#2a2f6a", stroke=dark(m.base, 0.5), stroke_width=2.5)
    svg.line([(69, 20), (69, 50)], stroke=dark(m.base, 0.4), stroke_width=2)
    svg.line([(56, 35), (82, 35)], stroke=dark(m.base, 0.4), stroke_width=2)
    if m.tier >= 4:
        sparkle(svg, 24, 22, 7, color=m.trim)
    svg.rect(6, 6, 88, 88, rx=10, fill="none", stroke=stroke_of(m), stroke_width=3.5)


# ---- slot 6: the floor ----

def _persp(W, top, H, vp_y, cols, rows):
    """Cells of a floor grid in perspective: returns a list of (row, col, quad)."""
    cx = W / 2
    ys = [top + (H - top) * (i / rows) ** 1.5 for i in range(rows + 1)]

    def x_at(j, y):
        xb = -W * 0.35 + (W * 1.7) * j / cols  # spread at the bottom edge
        return cx + (xb - cx) * (y - vp_y) / (H - vp_y)
    cells = []
    for r in range(rows):
        for c in range(cols):
            y0, y1 = ys[r], ys[r + 1]
            cells.append((r, c, [(x_at(c, y0), y0), (x_at(c + 1, y0), y0), (x_at(c + 1, y1), y1), (x_at(c, y1), y1)]))
    return cells


def floor_surface(svg, m, W, top, H, scale=1.0, x0=0.0):
    """The floor grid between y = top and H, cut to x0 .. W - x0."""
    svg.rect(x0, top, W - 2 * x0, H - top, fill=fill_of(svg, m))
    lvl = m.level
    if lvl == 1:
        cols, rows = 14, 6
    elif lvl == 2:
        cols, rows = 8, 6
    elif lvl <= 8:
        cols, rows = 8, 5
    else:
        cols, rows = 10, 6
    vp = top - (H - top) * 0.9
    for r, c, q in _persp(W, top, H, vp, cols, rows):
        q = geom.clip_rect(q, x0, top, W - x0, H)
        if len(q) < 3:
            continue
        if lvl == 1:
            color = [m.base, light(m.base, 0.1), dark(m.base, 0.08)][(c * 2 + r) % 3]
        elif lvl in (3,) or lvl >= 9:
            color = m.base if (r + c) % 2 == 0 else (light(m.base, 0.35) if m.name not in ("star",) else dark(m.base, 0.2))
            if m.name == "glaze":
                color = ["#e87aa0", "#7cc3e8", "#ffd36e", "#9ad67a"][(r + c * 3) % 4]
            if lvl == 3:
                color = "#fffdf8" if (r + c) % 2 == 0 else light(m.trim, 0.55)
        else:
            color = [m.base, light(m.base, 0.12), dark(m.base, 0.08)][(r + c) % 3]
        svg.poly(q, fill=svg.lin([(0, light(color, 0.1)), (1, dark(color, 0.08))]), stroke=dark(m.base, 0.35), stroke_width=2.2 * scale,
                 stroke_linejoin="round")
        bx0, by0, bx1, by1 = geom.bbox(q)
        cxq, cyq = (bx0 + bx1) / 2, (by0 + by1) / 2
        size = min(by1 - by0, bx1 - bx0) * 0.55
        if size > 6 * scale and (r * 3 + c) % 3 == 0:
            if lvl in (4, 5):
                for p in ((bx0 + 6 * scale, by1 - 5 * scale), (bx1 - 6 * scale, by1 - 5 * scale)):
                    svg.circle(p[0], p[1], 4 * scale, fill=m.trim)
            elif lvl == 1:
                mark(svg, m, cxq, cyq, size * 0.7, c)
            else:
                mark(svg, m, cxq, cyq, min(size, 60 * scale), r + c)
    # depth shading: darker far away
    svg.rect(x0, top, W - 2 * x0, H - top, fill=svg.lin([(0, "#3a1f0e", 0.28), (0.35, "#3a1f0e", 0.05), (1, "#3a1f0e", 0)]))


def floor(svg, m, W=820, H=800, top=50):
    floor_surface(svg, m, W, top, H)
    svg.rect(0, top - 6, W, 10, fill=dark(m.base, 0.45))
    if m.tier >= 1:  # a rug under the table
        rx, ry, cy = 360 + m.tier * 10, 95 + m.tier * 5, 430
        svg.ellipse(W / 2, cy, rx, ry, fill=svg.lin([(0, light(m.quality, 0.2)), (1, dark(m.quality, 0.15))]), stroke=dark(m.quality, 0.45), stroke_width=5)
        svg.ellipse(W / 2, cy, rx - 28, ry - 14, fill="none", stroke=m.trim, stroke_width=6, opacity=0.9)
        if m.tier >= 3:
            for k in range(10):
                a = math.radians(36 * k)
                mark(svg, m, W / 2 + math.cos(a) * (rx - 60), cy + math.sin(a) * (ry - 30), 28, k)
    if m.tier >= 4:
        svg.ellipse(W / 2, 420, 400, 200, fill=svg.rad([(0, light(m.trim, 0.5), 0.45), (1, light(m.trim, 0.5), 0)]))


def floor_icon(svg, m):
    floor_surface(svg, m, 100, 18, 92, scale=0.3, x0=6)
    svg.rect(6, 18, 88, 74, rx=3, fill="none", stroke=stroke_of(m), stroke_width=3.5)


# ---- slot 7: the chair (local box 300 x 400) ----

def chair(svg, m, W=300, H=400):
    sw = 5
    t = m.tier
    if t >= 4:
        aura(svg, m, W / 2, H * 0.4, W * 0.55)
    top = 10 if t < 3 else 0
    # back legs and the backrest
    for x in (48, 232):
        _sh(svg, geom.rrect(x, 150, 22, 240, 8), m, sw)
    if t >= 3:
        back = [(40, 200), (40, 50), (80, 20), (112, 44), (150, top), (188, 44), (220, 20), (260, 50), (260, 200)]
    else:
        back = geom.rrect(40, top + 10, 220, 190, 40)
    _sh(svg, back, m, sw)
    if t == 0:
        for k in range(3):
            svg.rect(64, 50 + k * 44, 172, 22, rx=10, fill=dark(m.base, 0.15), stroke=stroke_of(m), stroke_width=3)
    else:
        svg.rect(70, 54, 160, 120, rx=26, fill=svg.lin([(0, light(m.quality, 0.35)), (1, m.quality)]), stroke=dark(m.quality, 0.45), stroke_width=4)
        svg.line([(150, 70), (150, 160)], stroke=dark(m.quality, 0.3), stroke_width=3, opacity=0.6)
    for k, (x, y) in enumerate([(60, 40), (240, 40), (150, 190)]):
        mark(svg, m, x, y, 26, k)
    if t >= 2:
        gem(svg, 150, 40 if t < 3 else 48, 12, m.quality if t < 3 else m.trim)
    # seat and front legs
    seat = [(20, 230), (280, 230), (292, 268), (8, 268)]
    _sh(svg, seat, m, sw)
    if t >= 1:
        svg.poly([(34, 222), (266, 222), (276, 246), (24, 246)], fill=svg.lin([(0, light(m.quality, 0.35)), (1, m.quality)]),
                 stroke=dark(m.quality, 0.45), stroke_width=4, stroke_linejoin="round")
    for x in (20, 258):
        _sh(svg, geom.rrect(x, 266, 24, 128, 8), m, sw)
        if t >= 3:
            svg.rect(x - 4, 300, 32, 12, rx=6, fill=m.trim, stroke=dark(m.trim, 0.4), stroke_width=3)
    tier_sparkles(svg, m, [(280, 30), (20, 120), (150, 300)], 18)


# ---- slot 8: the table (local box W x H; the top surface is in perspective) ----

def desk(svg, m, W=680, H=300):
    s = W / 680
    sw = 5 * s
    t = m.tier
    if t >= 4:
        svg.ellipse(W / 2, H * 0.45, W * 0.52, H * 0.55, fill=svg.rad([(0, light(m.trim, 0.4), 0.5), (1, light(m.trim, 0.4), 0)]))
    back_y, front_y, band_y, leg_y = 30 * s, 180 * s, 214 * s, H
    # legs
    for x in (34 * s, W - 74 * s):
        leg = geom.rrect(x, band_y - 10 * s, 40 * s, leg_y - band_y + 8 * s, 12 * s)
        if t >= 3:
            leg = geom.spline([(x + 4 * s, band_y - 8 * s), (x + 36 * s, band_y - 8 * s), (x + 44 * s, band_y + 30 * s), (x + 30 * s, leg_y - 12 * s),
                               (x + 34 * s, leg_y - 2 * s), (x + 6 * s, leg_y - 2 * s), (x + 10 * s, leg_y - 12 * s), (x - 4 * s, band_y + 30 * s)], 6)
        _sh(svg, leg, m, sw, horizontal=True)
    # front band (the apron of the table)
    band = [(10 * s, front_y), (W - 10 * s, front_y), (W - 14 * s, band_y), (14 * s, band_y)]
    _sh(svg, band, m, sw, fill=svg.lin([(0, dark(m.base, 0.05)), (1, dark(m.base, 0.3))]))
    # top surface
    topq = [(70 * s, back_y), (W - 70 * s, back_y), (W - 10 * s, front_y), (10 * s, front_y)]
    _sh(svg, topq, m, sw, fill=svg.lin([(0, dark(m.base, 0.12)), (0.4, m.base), (1, light(m.base, 0.18))]))
    for k, (x, y) in enumerate([(120, 60), (560, 60), (470, 150), (210, 150), (340, 45)]):
        mark(svg, m, x * s, y * s, 26 * s, k)
    svg.line([(80 * s, back_y + 10 * s), (W - 80 * s, back_y + 10 * s)], stroke="#ffffff", stroke_width=4 * s, opacity=0.3)
    if t >= 1:  # a table runner
        svg.poly([(270 * s, back_y + 2 * s), (410 * s, back_y + 2 * s), (430 * s, front_y - 2 * s), (250 * s, front_y - 2 * s)],
                 fill=svg.lin([(0, dark(m.quality, 0.1)), (1, light(m.quality, 0.15))]), opacity=0.9)
        svg.poly([(250 * s, front_y), (430 * s, front_y), (426 * s, band_y + 14 * s), (340 * s, band_y + 26 * s), (254 * s, band_y + 14 * s)],
                 fill=m.quality, stroke=dark(m.quality, 0.4), stroke_width=3 * s, stroke_linejoin="round")
    if t >= 2:
        gem(svg, 340 * s, (front_y + band_y) / 2 + 4 * s, 11 * s, m.trim if t >= 3 else m.quality)
        for x in (120 * s, W - 120 * s):
            svg.circle(x, (front_y + band_y) / 2, 6 * s, fill=m.trim, stroke=dark(m.trim, 0.4), stroke_width=2 * s)
    if t >= 3:
        svg.line([(12 * s, front_y + 3 * s), (W - 12 * s, front_y + 3 * s)], stroke=m.trim, stroke_width=5 * s, opacity=0.9)
    tier_sparkles(svg, m, [(40 * s, 40 * s), (W - 40 * s, 30 * s), (W * 0.3, 250 * s)], 18 * s)


# ---- pictures by slot ----

def _fit(svg, draw, m, box_w, box_h, W, H, pad=6, rot=0):
    k = min((W - 2 * pad) / box_w, (H - 2 * pad) / box_h)
    tf = f"translate({W / 2:.2f} {H / 2:.2f})"
    if rot:
        tf += f" rotate({rot})"
    tf += f" scale({k:.4f}) translate({-box_w / 2:.2f} {-box_h / 2:.2f})"
    svg.open(transform=tf)
    draw(svg, m)
    svg.close()


def icon(slot, level, size=128):
    m = material(level)
    svg = Svg(size, size)
    if slot == 1:
        ground_shadow(svg, 64, 112, 34, 6)
        _fit(svg, knife, m, 40, 130, size, size, pad=-8, rot=40)
    elif slot == 2:
        ground_shadow(svg, 64, 114, 44, 6)
        _fit(svg, hat, m, 100, 100, size, size, pad=8)
    elif slot == 3:
        ground_shadow(svg, 64, 112, 44, 6)
        _fit(svg, pot, m, 100, 100, size, size, pad=8)
    elif slot == 4:
        _fit(svg, cloth, m, 100, 100, size, size, pad=8)
    elif slot == 5:
        _fit(svg, wall_icon, m, 100, 100, size, size, pad=6)
    elif slot == 6:
        _fit(svg, floor_icon, m, 100, 100, size, size, pad=6)
    elif slot == 7:
        ground_shadow(svg, 64, 116, 40, 6)
        _fit(svg, chair, m, 300, 400, size, size, pad=8)
    elif slot == 8:
        ground_shadow(svg, 64, 104, 56, 7)
        _fit(svg, desk, m, 680, 300, size, size, pad=6)
    return svg


# Scene pictures: native sizes in pixels (100 px = one world unit).
SCENE_SIZE = {1: (100, 200), 2: (160, 160), 3: (170, 150), 4: (160, 160), 5: (820, 940), 6: (820, 800), 7: (300, 400), 8: (680, 300)}


def scene(slot, level):
    m = material(level)
    W, H = SCENE_SIZE[slot]
    svg = Svg(W, H)
    if slot == 1:
        ground_shadow(svg, 50, 190, 30, 6)
        _fit(svg, knife, m, 40, 130, W, H, pad=14, rot=12)
    elif slot == 3:
        ground_shadow(svg, 85, 140, 70, 8)
        _fit(svg, pot, m, 100, 100, W, H, pad=4)
    elif slot == 5:
        wall(svg, m, W, H)
    elif slot == 6:
        floor(svg, m, W, H)
    elif slot == 7:
        chair(svg, m, W, H)
    elif slot == 8:
        desk(svg, m, W, H)
    else:
        _fit(svg, hat if slot == 2 else cloth, m, 100, 100, W, H, pad=8)
    return svg
