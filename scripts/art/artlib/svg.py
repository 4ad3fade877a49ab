"""A tiny SVG writer that only emits what the game's rasteriser (nanosvg in SDL2_image 2.6) draws:
paths, rects, circles, ellipses, polygons, groups with transforms, linear and radial gradients,
opacity. No text, filters, masks, clip paths, CSS or external references.

Output is deterministic: numbers are rounded to two decimals, attributes keep their given order
and gradient ids are numbered in order of first use within one file.
"""


def num(v):
    """A number as short SVG text: 2 decimals at most, no trailing zeros, no negative zero."""
    s = f"{float(v):.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "", "-") else s


def pc(v):
    """A bounding-box fraction as a percentage: nanosvg reads plain numbers in gradients as
    user-space units, so 0..1 must be written 0%..100%."""
    return num(float(v) * 100) + "%"


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


def path_d(points, closed=True):
    """Polyline path data for a list of points."""
    if not points:
        return ""
    head = f"M{num(points[0][0])} {num(points[0][1])}"
    rest = "".join(f"L{num(x)} {num(y)}" for x, y in points[1:])
    return head + rest + ("Z" if closed else "")


def _attr_name(key):
    key = key.rstrip("_")  # class_ -> class (never used, but keeps Python keywords usable)
    return key.replace("_", "-")


def _attr_value(v):
    if isinstance(v, (int, float)):
        return num(v)
    return str(v)


class Svg:
    """One SVG document. `w` x `h` is its declared size in pixels, which is also the picture's
    native size in the game (a world sprite of N pixels is N/100 world units wide)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self._defs = []
        self._body = []
        self._grads = {}
        self._depth = 0

    # ---- gradients ----

    def _gradient(self, key, text_for_id):
        if key in self._grads:
            return f"url(#{self._grads[key]})"
        gid = f"g{len(self._grads) + 1}"
        self._grads[key] = gid
        self._defs.append(text_for_id(gid))
        return f"url(#{gid})"

    @staticmethod
    def _stops(stops):
        out = []
        for stop in stops:
            offset, color = stop[0], stop[1]
            opacity = stop[2] if len(stop) > 2 else 1
            extra = "" if opacity == 1 else f' stop-opacity="{num(opacity)}"'
            out.append(f'<stop offset="{num(offset)}" stop-color="{color}"{extra}/>')
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        """A linear gradient over the shape's bounding box (0..1); default top to bottom."""
        stops = tuple(tuple(s) for s in stops)
        key = ("lin", stops, x1, y1, x2, y2)
        return self._gradient(key, lambda gid: (
            f'<linearGradient id="{gid}" x1="{pc(x1)}" y1="{pc(y1)}" x2="{pc(x2)}" y2="{pc(y2)}">'
            f"{self._stops(stops)}</linearGradient>"))

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        """A radial gradient over the shape's bounding box (0..1)."""
        stops = tuple(tuple(s) for s in stops)
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        key = ("rad", stops, cx, cy, r, fx, fy)
        return self._gradient(key, lambda gid: (
            f'<radialGradient id="{gid}" cx="{pc(cx)}" cy="{pc(cy)}" r="{pc(r)}" fx="{pc(fx)}" fy="{pc(fy)}">'
            f"{self._stops(stops)}</radialGradient>"))

    # ---- elements ----

    def el(self, tag, **attrs):
        parts = [f'{_attr_name(k)}="{_attr_value(v)}"' for k, v in attrs.items() if v is not None]
        self._body.append("  " * (self._depth + 1) + f"<{tag} {' '.join(parts)}/>")

    def open(self, transform=None, opacity=None):
        parts = []
        if transform:
            parts.append(f'transform="{transform}"')
        if opacity is not None:
            parts.append(f'opacity="{num(opacity)}"')
        self._body.append("  " * (self._depth + 1) + ("<g " + " ".join(parts) + ">" if parts else "<g>"))
        self._depth += 1

    def close(self):
        self._depth -= 1
        self._body.append("  " * (self._depth + 1) + "</g>")

    def path(self, d, **attrs):
        self.el("path", d=d, **attrs)

    def poly(self, points, **attrs):
        self.el("path", d=path_d(points), **attrs)

    def line(self, points, **attrs):
        attrs.setdefault("fill", "none")
        self.el("path", d=path_d(points, closed=False), **attrs)

    def circle(self, cx, cy, r, **attrs):
        self.el("circle", cx=cx, cy=cy, r=r, **attrs)

    def ellipse(self, cx, cy, rx, ry, **attrs):
        self.el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **attrs)

    def rect(self, x, y, w, h, rx=None, **attrs):
        self.el("rect", x=x, y=y, width=w, height=h, rx=rx, **attrs)

    def text(self):
        assert self._depth == 0, "unbalanced groups"
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{num(self.w)}" height="{num(self.h)}" '
                f'viewBox="0 0 {num(self.w)} {num(self.h)}">')
        lines = [head]
        if self._defs:
            lines.append("  <defs>")
            lines.extend("    " + d for d in self._defs)
            lines.append("  </defs>")
        lines.extend(self._body)
        lines.append("</svg>")
        return "\n".join(lines) + "\n"
