"""Finds every sprite name the project uses and whether a picture exists for it, and lints the
pictures against what the game's rasteriser can draw.

Where names come from:
  - layouts, scene and food templates and animation data (data/Prefab/**/*.json,
    data/Animation/*.json, data/Resources/**/*.json): every string starting with "Sprite/", and the
    values of sprite-holding members ("sprite", "Sprite", "spriteList", "NumSprite", skin
    "attachments"); the icon lists of CommonConfig ("AgeIconList", "FoodIconList");
  - the designers' tables: tbequip's Icon under "Sprite/EquipIcon/" and "Sprite/EquipSprite/"
    (the paths Tools builds), tbfood's Icon under "Sprite/Food/";
  - the code: string literals "Sprite/..." in src/ (comments left out; prefixes ending in "/"
    are the table paths above);
  - the localized pictures: the resName of every LocalizationRawImage, as the built-in resource
    Resources/Texture/<iso>/<resName> of each shipped language.
"""

import json
import os
import re

from .catalog import read_tsv

IMAGE_EXTENSIONS = (".svg", ".png")
SPRITE_KEYS = {"sprite", "Sprite"}
SPRITE_LIST_KEYS = {"spriteList", "NumSprite"}
BARE_LIST_KEYS = {"AgeIconList", "FoodIconList"}

# What nanosvg (SDL2_image 2.6) does not draw or what the house rules leave out.
FORBIDDEN_TAGS = ["text", "tspan", "filter", "mask", "clipPath", "image", "use", "style", "pattern", "foreignObject", "symbol", "marker", "script"]
FORBIDDEN_ATTRS = ["class", "style", "filter", "mask", "clip-path", "xlink:href", "href"]


class Found:
    def __init__(self):
        self.names = {}   # sprite name -> set of sources
        self.bare = {}    # names without a folder -> set of sources

    def add(self, name, source):
        if not name:
            return
        (self.names if "/" in name else self.bare).setdefault(name, set()).add(source)


# The languages whose localized pictures ship (the folders of data/Resources/Texture/).
TEXTURE_LANGUAGES = ("zh",)


def _walk_json(node, source, found, key=None):
    if isinstance(node, dict):
        if node.get("type") == "LocalizationRawImage" and node.get("resName"):
            for lang in TEXTURE_LANGUAGES:
                found.add(f"Resources/Texture/{lang}/{node['resName']}", source)
        for k, v in node.items():
            if k == "attachments" and isinstance(v, dict):
                for name in v.values():
                    if isinstance(name, str):
                        found.add(name, source)
            _walk_json(v, source, found, k)
    elif isinstance(node, list):
        for v in node:
            if isinstance(v, str) and (key in SPRITE_LIST_KEYS or key in BARE_LIST_KEYS):
                found.add(v, source)
            else:
                _walk_json(v, source, found, key)
    elif isinstance(node, str):
        if node.startswith("Sprite/") or (key in SPRITE_KEYS and node):
            found.add(node, source)


def _json_files(root):
    for sub in ("data/Prefab", "data/Animation", "data/Resources"):
        top = os.path.join(root, sub)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for f in sorted(filenames):
                if f.endswith(".json"):
                    yield os.path.join(dirpath, f)


def _strip_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    out = []
    for line in text.splitlines():
        # drop a // comment unless the // sits inside a string literal
        in_str, i, cut = False, 0, None
        while i < len(line):
            ch = line[i]
            if ch == "\\" and in_str:
                i += 2
                continue
            if ch == '"':
                in_str = not in_str
            elif not in_str and line.startswith("//", i):
                cut = i
                break
            i += 1
        out.append(line if cut is None else line[:cut])
    return "\n".join(out)


def find_names(root):
    found = Found()
    for path in _json_files(root):
        rel = os.path.relpath(path, root)
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            found.add("", rel)
            print(f"warning: {rel}: not readable as JSON ({e}); its sprites are not checked")
            continue
        _walk_json(data, rel, found)
    tables = os.path.join(root, "data/tables")
    for r in read_tsv(os.path.join(tables, "tbequip.tsv")):
        if r.get("Icon"):
            found.add("Sprite/EquipIcon/" + r["Icon"], "data/tables/tbequip.tsv")
            found.add("Sprite/EquipSprite/" + r["Icon"], "data/tables/tbequip.tsv")
    for r in read_tsv(os.path.join(tables, "tbfood.tsv")):
        if r.get("Icon"):
            found.add("Sprite/Food/" + r["Icon"], "data/tables/tbfood.tsv")
    literal = re.compile(r'"(Sprite/[^"\\]*)"')
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, "src")):
        dirnames.sort()
        for f in sorted(filenames):
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, f)
            with open(path, encoding="utf-8", errors="replace") as fh:
                text = _strip_comments(fh.read())
            for m in literal.finditer(text):
                if not m.group(1).endswith("/"):
                    found.add(m.group(1), os.path.relpath(path, root))
    return found


def picture_for(data_dir, name):
    for ext in IMAGE_EXTENSIONS:
        p = os.path.join(data_dir, name + ext)
        if os.path.isfile(p):
            return p
    return None


def lint_svg(text):
    problems = []
    for tag in FORBIDDEN_TAGS:
        if re.search(r"<\s*" + tag + r"[\s>/]", text):
            problems.append(f"<{tag}> is not drawn by the game")
    for attr in FORBIDDEN_ATTRS:
        if re.search(r"\s" + re.escape(attr) + r"\s*=", text):
            problems.append(f"attribute {attr}= is not allowed")
    if re.search(r"url\((?!#)", text):
        problems.append("url() may only point at a gradient of the same file")
    head = re.search(r"<svg\b[^>]*>", text)
    if not head:
        problems.append("no <svg> element")
    else:
        for a in ("width", "height", "viewBox"):
            if not re.search(r"\s" + a + r'="', head.group(0)):
                problems.append(f"<svg> needs {a}= (the native size of the picture)")
    for m in re.finditer(r'<(?:linear|radial)Gradient\b[^>]*>', text):
        g = m.group(0)
        if "userSpaceOnUse" in g:
            continue
        for a in ("x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"):
            v = re.search(r"\s" + a + r'="([^"]*)"', g)
            if v and not v.group(1).endswith("%") and float(v.group(1) or 0) != 0:
                problems.append(f"gradient {a}=\"{v.group(1)}\": write bounding-box values as percentages (nanosvg reads 1 as one pixel)")
                break
    return problems


def sprite_files(data_dir):
    """The pictures: the sprites, then the localized pictures of the built-in resources."""
    for top in (os.path.join(data_dir, "Sprite"), os.path.join(data_dir, "Resources", "Texture")):
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for f in sorted(filenames):
                if f.endswith(IMAGE_EXTENSIONS):
                    yield os.path.join(dirpath, f)


def bundle_layout_problems(data_dir):
    """Folder rules of the packer (docs/ASSETS.md): sprite folders must be leaf folders with
    plain names, and no two files of one folder may share a name."""
    problems = []
    top = os.path.join(data_dir, "Sprite")
    ok = re.compile(r"^[A-Za-z0-9_.-]+$")
    for dirpath, dirnames, filenames in os.walk(top):
        rel = os.path.relpath(dirpath, data_dir)
        if not ok.match(os.path.basename(dirpath)):
            problems.append(f"{rel}: folder name must be letters, digits, _, - or .")
        pictures = [f for f in filenames if f.endswith(IMAGE_EXTENSIONS)]
        if dirnames and pictures and dirpath != top:
            problems.append(f"{rel}: pictures beside subfolders each become a bundle of their own; keep sprite folders leaves")
        stems = {}
        for f in pictures:
            stems.setdefault(os.path.splitext(f)[0], []).append(f)
        for stem, files in stems.items():
            if len(files) > 1:
                problems.append(f"{rel}: {' and '.join(files)} would be one asset named {stem}")
    return problems


def run(root, data_dir, catalog_names):
    found = find_names(root)
    missing = sorted(n for n in found.names if not picture_for(data_dir, n))
    ok = True
    print(f"sprite names used by the project: {len(found.names)}")
    for n in missing:
        print(f"MISSING {n}  (named in {', '.join(sorted(found.names[n]))})")
    if missing:
        ok = False
    for n in sorted(found.bare):
        homes = [os.path.relpath(p, data_dir)[:-4] for p in sprite_files(data_dir) if os.path.splitext(os.path.basename(p))[0] == n]
        where = f"; a picture of that name is {', '.join(homes)}" if homes else ""
        print(f"note: '{n}' (in {', '.join(sorted(found.bare[n]))}) has no folder, so no bundle can hold it{where}")
    files = list(sprite_files(data_dir))
    bad = 0
    for p in files:
        if not p.endswith(".svg"):
            continue
        with open(p, encoding="utf-8") as f:
            problems = lint_svg(f.read())
        for pr in problems:
            print(f"LINT {os.path.relpath(p, root)}: {pr}")
        bad += bool(problems)
    for pr in bundle_layout_problems(data_dir):
        print(f"LAYOUT {pr}")
        ok = False
    names_on_disk = {os.path.relpath(p, data_dir).rsplit(".", 1)[0] for p in files}
    unused = sorted(names_on_disk - set(found.names) - set(catalog_names))
    for n in unused:
        print(f"note: {n} is neither named by the project nor made by the generator")
    print(f"pictures: {len(files)}, made by the generator: {len(catalog_names)}, missing: {len(missing)}, failing the lint: {bad}")
    return ok and bad == 0
