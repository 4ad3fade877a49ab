"""Letters as shapes: the outlines of a TrueType font's glyphs as SVG path data, for pictures with
words in them (the game's rasteriser draws no <text>).

Reads the font file itself (standard library only): a .ttf, or the first font of a .ttc, with
quadratic outlines in a 'glyf' table. The font is the game's Chinese font, the setting
fonts.chinese (environment NOMLET_FONTS_CHINESE), by default WenQuanYi Micro Hei; the same font
file gives the same picture.
"""

import os
import struct

DEFAULT_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# Composite glyph flags.
_ARG_1_AND_2_ARE_WORDS = 0x0001
_ARGS_ARE_XY_VALUES = 0x0002
_WE_HAVE_A_SCALE = 0x0008
_MORE_COMPONENTS = 0x0020
_WE_HAVE_AN_X_AND_Y_SCALE = 0x0040
_WE_HAVE_A_TWO_BY_TWO = 0x0080


def font_path():
    return os.environ.get("NOMLET_FONTS_CHINESE") or DEFAULT_FONT


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        base = 0
        if self.data[:4] == b"ttcf":
            base = struct.unpack_from(">I", self.data, 12)[0]  # the first font of the collection
        count = struct.unpack_from(">H", self.data, base + 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, base + 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (offset, length)
        for needed in ("head", "maxp", "cmap", "loca", "glyf", "hhea", "hmtx"):
            if needed not in self.tables:
                raise ValueError(f"{path}: no '{needed}' table (only TrueType outlines are read)")
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack_from(">H", self.data, head + 18)[0]
        self.ascent, self.descent = struct.unpack_from(">hh", self.data, self.tables["hhea"][0] + 4)
        long_loca = struct.unpack_from(">h", self.data, head + 50)[0] == 1
        glyphs = struct.unpack_from(">H", self.data, self.tables["maxp"][0] + 4)[0]
        loca = self.tables["loca"][0]
        if long_loca:
            self.loca = list(struct.unpack_from(f">{glyphs + 1}I", self.data, loca))
        else:
            self.loca = [2 * v for v in struct.unpack_from(f">{glyphs + 1}H", self.data, loca)]
        self.metrics = struct.unpack_from(">H", self.data, self.tables["hhea"][0] + 34)[0]
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        cmap = self.tables["cmap"][0]
        count = struct.unpack_from(">H", self.data, cmap + 2)[0]
        best = None
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, cmap + 4 + 8 * i)
            fmt = struct.unpack_from(">H", self.data, cmap + offset)[0]
            if platform in (0, 3) and fmt in (4, 12) and (best is None or fmt > best[0]):
                best = (fmt, cmap + offset)
        if best is None:
            raise ValueError("no Unicode character map")
        fmt, at = best
        out = {}
        if fmt == 12:
            groups = struct.unpack_from(">I", self.data, at + 12)[0]
            for g in range(groups):
                start, end, glyph = struct.unpack_from(">III", self.data, at + 16 + 12 * g)
                for code in range(start, end + 1):
                    out[code] = glyph + code - start
            return out
        segs = struct.unpack_from(">H", self.data, at + 6)[0] // 2
        ends = struct.unpack_from(f">{segs}H", self.data, at + 14)
        starts = struct.unpack_from(f">{segs}H", self.data, at + 16 + 2 * segs)
        deltas = struct.unpack_from(f">{segs}h", self.data, at + 16 + 4 * segs)
        range_at = at + 16 + 6 * segs
        ranges = struct.unpack_from(f">{segs}H", self.data, range_at)
        for s in range(segs):
            for code in range(starts[s], ends[s] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    glyph = (code + deltas[s]) & 0xFFFF
                else:
                    glyph_at = range_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                    glyph = struct.unpack_from(">H", self.data, glyph_at)[0]
                    glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                out[code] = glyph
        return out

    def advance(self, glyph):
        index = min(glyph, self.metrics - 1)
        return struct.unpack_from(">H", self.data, self.tables["hmtx"][0] + 4 * index)[0]

    def glyph_id(self, char):
        glyph = self.cmap.get(ord(char), 0)
        if glyph == 0:
            raise ValueError(f"the font has no glyph for {char!r}")
        return glyph

    def contours(self, glyph, depth=0):
        """The glyph's contours in font units (y up): lists of (x, y, on_curve)."""
        if depth > 8:
            raise ValueError("composite glyphs nest too deeply")
        start, end = self.loca[glyph], self.loca[glyph + 1]
        if start == end:
            return []
        at = self.tables["glyf"][0] + start
        n = struct.unpack_from(">h", self.data, at)[0]
        if n < 0:
            return self._composite(at + 10, depth)
        ends = struct.unpack_from(f">{n}H", self.data, at + 10)
        points = ends[-1] + 1 if n else 0
        p = at + 10 + 2 * n
        p += 2 + struct.unpack_from(">H", self.data, p)[0]  # skip the instructions
        flags = []
        while len(flags) < points:
            flag = self.data[p]
            p += 1
            flags.append(flag)
            if flag & 8:
                flags.extend([flag] * self.data[p])
                p += 1
        xs, p = self._coords(flags, p, 0x02, 0x10)
        ys, p = self._coords(flags, p, 0x04, 0x20)
        out, first = [], 0
        for last in ends:
            out.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(first, last + 1)])
            first = last + 1
        return out

    def _coords(self, flags, p, short_bit, same_bit):
        values, v = [], 0
        for flag in flags:
            if flag & short_bit:
                d = self.data[p]
                p += 1
                v += d if flag & same_bit else -d
            elif not flag & same_bit:
                v += struct.unpack_from(">h", self.data, p)[0]
                p += 2
            values.append(v)
        return values, p

    def _composite(self, p, depth):
        out = []
        while True:
            flags, glyph = struct.unpack_from(">HH", self.data, p)
            p += 4
            if flags & _ARG_1_AND_2_ARE_WORDS:
                dx, dy = struct.unpack_from(">hh", self.data, p)
                p += 4
            else:
                dx, dy = struct.unpack_from(">bb", self.data, p)
                p += 2
            if not flags & _ARGS_ARE_XY_VALUES:
                dx = dy = 0  # point matching: not used by the fonts we ship
            a, b, c, d = 1.0, 0.0, 0.0, 1.0
            f2dot14 = lambda at: struct.unpack_from(">h", self.data, at)[0] / 16384.0  # noqa: E731
            if flags & _WE_HAVE_A_SCALE:
                a = d = f2dot14(p)
                p += 2
            elif flags & _WE_HAVE_AN_X_AND_Y_SCALE:
                a, d = f2dot14(p), f2dot14(p + 2)
                p += 4
            elif flags & _WE_HAVE_A_TWO_BY_TWO:
                a, b, c, d = f2dot14(p), f2dot14(p + 2), f2dot14(p + 4), f2dot14(p + 6)
                p += 8
            for contour in self.contours(glyph, depth + 1):
                out.append([(a * x + c * y + dx, b * x + d * y + dy, on) for x, y, on in contour])
            if not flags & _MORE_COMPONENTS:
                return out


def _contour_d(contour, place, num):
    """Path data of one quadratic contour, with the implied on-curve points between two
    off-curve ones."""
    pts = [(place(x, y), on) for x, y, on in contour]
    if not any(on for _, on in pts):
        (x0, y0), _ = pts[0]
        (x1, y1), _ = pts[-1]
        pts.insert(0, (((x0 + x1) / 2, (y0 + y1) / 2), True))
    while not pts[0][1]:
        pts.append(pts.pop(0))
    (sx, sy), _ = pts[0]
    d = [f"M{num(sx)} {num(sy)}"]
    control = None
    for (x, y), on in pts[1:] + [pts[0]]:
        if on:
            d.append(f"Q{num(control[0])} {num(control[1])} {num(x)} {num(y)}" if control else f"L{num(x)} {num(y)}")
            control = None
        elif control:
            mx, my = (control[0] + x) / 2, (control[1] + y) / 2
            d.append(f"Q{num(control[0])} {num(control[1])} {num(mx)} {num(my)}")
            control = (x, y)
        else:
            control = (x, y)
    return "".join(d) + "Z"


def text_path(text, x, baseline, size, num, spacing=0.0, font=None):
    """Path data for `text` set on one line from `x` at `baseline` (pixels, y down), `size`
    pixels to the em, with `spacing` ems added between letters. Returns (d, width)."""
    font = font or Font(font_path())
    scale = size / font.units_per_em
    parts, pen = [], 0.0
    for i, char in enumerate(text):
        glyph = font.glyph_id(char)
        origin = x + pen

        def place(gx, gy, origin=origin):
            return origin + gx * scale, baseline - gy * scale

        parts.extend(_contour_d(c, place, num) for c in font.contours(glyph))
        pen += font.advance(glyph) * scale + (spacing * size if i + 1 < len(text) else 0)
    return "".join(parts), pen
