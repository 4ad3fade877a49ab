"""Rasterises sprites with the game's own rasteriser (SDL2_image's IMG_LoadSizedSVG_RW, reached
through ctypes), so a preview shows exactly what the game will draw. Writes one PNG per sprite, or
one contact sheet with every sprite fitted into a cell on a chequered background."""

import ctypes
import ctypes.util
import math
import os


class _Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("w", ctypes.c_int), ("h", ctypes.c_int)]


class _Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int)]


def _load():
    names = [("SDL2-2.0", "libSDL2-2.0.so.0"), ("SDL2_image-2.0", "libSDL2_image-2.0.so.0")]
    libs = []
    for short, fallback in names:
        found = ctypes.util.find_library(short) or fallback
        libs.append(ctypes.CDLL(found))
    sdl, img = libs
    sdl.SDL_RWFromConstMem.restype = ctypes.c_void_p
    sdl.SDL_RWFromConstMem.argtypes = [ctypes.c_void_p, ctypes.c_int]
    img.IMG_LoadSizedSVG_RW.restype = ctypes.POINTER(_Surface)
    img.IMG_LoadSizedSVG_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    img.IMG_SavePNG.argtypes = [ctypes.POINTER(_Surface), ctypes.c_char_p]
    sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(_Surface)]
    sdl.SDL_RWclose.argtypes = [ctypes.c_void_p]
    sdl.SDL_CreateRGBSurfaceWithFormat.restype = ctypes.POINTER(_Surface)
    sdl.SDL_CreateRGBSurfaceWithFormat.argtypes = [ctypes.c_uint32, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_uint32]
    sdl.SDL_FillRect.argtypes = [ctypes.POINTER(_Surface), ctypes.POINTER(_Rect), ctypes.c_uint32]
    sdl.SDL_UpperBlitScaled.argtypes = [ctypes.POINTER(_Surface), ctypes.POINTER(_Rect), ctypes.POINTER(_Surface), ctypes.POINTER(_Rect)]
    sdl.SDL_GetError.restype = ctypes.c_char_p
    return sdl, img


def _rasterise(sdl, img, data, w=0, h=0):
    buf = ctypes.create_string_buffer(data, len(data))
    rw = sdl.SDL_RWFromConstMem(buf, len(data))
    surface = img.IMG_LoadSizedSVG_RW(rw, w, h)
    sdl.SDL_RWclose(rw)
    if not surface:
        raise RuntimeError(sdl.SDL_GetError().decode())
    return surface


def native_size(svg_text):
    import re
    m = re.search(r'<svg[^>]*\bwidth="([\d.]+)"[^>]*\bheight="([\d.]+)"', svg_text)
    return (float(m.group(1)), float(m.group(2))) if m else (100.0, 100.0)


def write_pngs(files, out_dir, scale=1.0):
    """files: list of (name, svg path). Writes out_dir/<name with / as _>.png."""
    sdl, img = _load()
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for name, path in files:
        data = open(path, "rb").read()
        w, h = native_size(data.decode())
        surface = _rasterise(sdl, img, data, int(w * scale), int(h * scale))
        target = os.path.join(out_dir, name.replace("/", "_") + ".png")
        img.IMG_SavePNG(surface, target.encode())
        sdl.SDL_FreeSurface(surface)
        written.append(target)
    return written


RGBA32 = 0x16762004  # SDL_PIXELFORMAT_ABGR8888 on little-endian machines


def write_sheet(files, target, cell=160, columns=None):
    """A contact sheet: every sprite fitted (aspect kept) into a cell, on a light chequer."""
    sdl, img = _load()
    n = len(files)
    columns = columns or max(1, min(n, int(math.ceil(math.sqrt(n * 1.4)))))
    rows = int(math.ceil(n / columns))
    sheet = sdl.SDL_CreateRGBSurfaceWithFormat(0, columns * cell, rows * cell, 32, RGBA32)
    for r in range(rows):
        for c in range(columns):
            shade = 0xFFE8E8E8 if (r + c) % 2 == 0 else 0xFFD4D4D4
            sdl.SDL_FillRect(sheet, ctypes.byref(_Rect(c * cell, r * cell, cell, cell)), shade)
    for i, (name, path) in enumerate(files):
        data = open(path, "rb").read()
        w, h = native_size(data.decode())
        k = (cell - 8) / max(w, h)
        dw, dh = max(1, int(w * k)), max(1, int(h * k))
        surface = _rasterise(sdl, img, data, dw, dh)
        x = (i % columns) * cell + (cell - dw) // 2
        y = (i // columns) * cell + (cell - dh) // 2
        sdl.SDL_UpperBlitScaled(surface, None, sheet, ctypes.byref(_Rect(x, y, dw, dh)))
        sdl.SDL_FreeSurface(surface)
    img.IMG_SavePNG(sheet, target.encode())
    sdl.SDL_FreeSurface(sheet)
    return target


def write_scene(pieces, target, width=1080, height=1920, ppu=135.0, background=0xFF303030):
    """Lays world sprites out as the game does: each (svg path, x, y) is centred at world (x, y),
    one world unit = ppu reference pixels, a picture N px wide is N/100 units; origin at the centre."""
    sdl, img = _load()
    sheet = sdl.SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, RGBA32)
    sdl.SDL_FillRect(sheet, None, background)
    for path, x, y in pieces:
        data = open(path, "rb").read()
        w, h = native_size(data.decode())
        dw, dh = int(round(w / 100 * ppu)), int(round(h / 100 * ppu))
        surface = _rasterise(sdl, img, data, dw, dh)
        cx, cy = width / 2 + x * ppu, height / 2 - y * ppu
        sdl.SDL_UpperBlitScaled(surface, None, sheet, ctypes.byref(_Rect(int(cx - dw / 2), int(cy - dh / 2), dw, dh)))
        sdl.SDL_FreeSurface(surface)
    img.IMG_SavePNG(sheet, target.encode())
    sdl.SDL_FreeSurface(sheet)
    return target
