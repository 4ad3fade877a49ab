"""Plane geometry for the drawings: outlines sampled as polygons, and the cuts that make bitten
food (a half-plane clip and disc subtraction), since the rasteriser has no masks or clip paths."""

import math


def ellipse(cx, cy, rx, ry, n=72, wobble=0.0, lobes=0, phase=0.0):
    out = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + wobble * math.sin(lobes * a + phase) if lobes else 1
        out.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return out


def rrect(x, y, w, h, r, n=8):
    """A rounded rectangle outline, clockwise from the top-left corner's end."""
    r = min(r, w / 2, h / 2)
    corners = [(x + w - r, y + r, -90), (x + w - r, y + h - r, 0), (x + r, y + h - r, 90), (x + r, y + r, 180)]
    out = []
    for cx, cy, start in corners:
        for i in range(n + 1):
            a = math.radians(start + 90 * i / n)
            out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def spline(ctrl, steps=10, closed=True):
    """A Catmull-Rom curve through the control points."""
    out = []
    n = len(ctrl)
    count = n if closed else n - 1
    for i in range(count):
        p0 = ctrl[(i - 1) % n] if closed or i > 0 else ctrl[0]
        p1 = ctrl[i]
        p2 = ctrl[(i + 1) % n]
        p3 = ctrl[(i + 2) % n] if closed or i + 2 < n else ctrl[-1]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in (0, 1)))
    if not closed:
        out.append(ctrl[-1])
    return out


def arc(cx, cy, rx, ry, a0, a1, n=24):
    """Points along an elliptic arc from angle a0 to a1 (degrees, y down)."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def star(cx, cy, r_out, r_in, spikes=5, rot=-90):
    out = []
    for i in range(spikes * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180 * i / spikes)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def transform(points, dx=0, dy=0, sx=1, sy=None, rot=0, ox=0, oy=0):
    """Scale about (ox, oy), rotate (degrees) about it, then move by (dx, dy)."""
    sy = sx if sy is None else sy
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for x, y in points:
        x, y = (x - ox) * sx, (y - oy) * sy
        out.append((ox + x * c - y * s + dx, oy + x * s + y * c + dy))
    return out


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def densify(poly, max_len):
    out = []
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        d = math.dist(a, b)
        k = max(1, int(math.ceil(d / max_len)))
        for j in range(k):
            out.append((a[0] + (b[0] - a[0]) * j / k, a[1] + (b[1] - a[1]) * j / k))
    return out


def inside(poly, p):
    x, y = p
    n = len(poly)
    hit = False
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xc = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if xc > x:
                hit = not hit
    return hit


def clip_half(poly, axis, value):
    """Keeps the part of the polygon where coordinate `axis` (0 x, 1 y) >= value."""
    out = []
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        ain, bin_ = a[axis] >= value, b[axis] >= value
        if ain:
            out.append(a)
        if ain != bin_:
            t = (value - a[axis]) / (b[axis] - a[axis])
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out


def clip_rect(poly, x0, y0, x1, y1):
    """The part of the polygon inside the rectangle."""
    poly = clip_half(poly, 0, x0)
    poly = clip_half(poly, 1, y0)
    poly = [(-x, -y) for x, y in clip_half(clip_half([(-x, -y) for x, y in poly], 0, -x1), 1, -y1)]
    return poly


def _circle_cross(a, b, c, r):
    """Parameter t in [0, 1] where segment a-b crosses the circle (c, r)."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    fx, fy = a[0] - c[0], a[1] - c[1]
    qa = dx * dx + dy * dy
    qb = 2 * (fx * dx + fy * dy)
    qc = fx * fx + fy * fy - r * r
    disc = max(0.0, qb * qb - 4 * qa * qc)
    root = math.sqrt(disc)
    for t in sorted(((-qb - root) / (2 * qa), (-qb + root) / (2 * qa))):
        if -1e-9 <= t <= 1 + 1e-9:
            return min(1.0, max(0.0, t))
    return 0.5


def subtract_disc(poly, c, r, step_deg=8):
    """The polygon less the disc: inside runs of the outline are replaced by the arc of the circle
    that runs through the shape. Works for the bites here (a disc crossing the outline once)."""
    if len(poly) < 3:
        return poly
    poly = densify(poly, max(1.0, r / 4))
    flags = [math.dist(p, c) < r for p in poly]
    if not any(flags):
        return poly
    if all(flags):
        return []
    n = len(poly)
    start = flags.index(False)
    out = []
    entry = None
    for k in range(n):
        i = (start + k) % n
        j = (i + 1) % n
        a, b = poly[i], poly[j]
        if not flags[i]:
            out.append(a)
        if flags[i] != flags[j]:
            t = _circle_cross(a, b, c, r)
            x = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            if not flags[i]:
                entry = x
                out.append(x)
            else:
                out.extend(_arc_through(poly, c, r, entry, x, step_deg))
                out.append(x)
    return out


def _arc_through(poly, c, r, p0, p1, step_deg):
    if p0 is None:
        return []
    a0 = math.atan2(p0[1] - c[1], p0[0] - c[0])
    a1 = math.atan2(p1[1] - c[1], p1[0] - c[0])
    sweep_ccw = (a1 - a0) % (2 * math.pi)
    sweep_cw = sweep_ccw - 2 * math.pi
    best = []
    for sweep in (sweep_ccw, sweep_cw):
        mid = a0 + sweep / 2
        m = (c[0] + r * math.cos(mid) * 0.98, c[1] + r * math.sin(mid) * 0.98)
        if inside(poly, m):
            steps = max(2, int(abs(math.degrees(sweep)) / step_deg))
            best = [(c[0] + r * math.cos(a0 + sweep * s / steps), c[1] + r * math.sin(a0 + sweep * s / steps))
                    for s in range(1, steps)]
            break
    return best
