#!/usr/bin/env python3
"""Writes the game's sprites as SVG files below data/ (data/<sprite name>.svg), deterministically.

  generate_art.py                  write every sprite (files listed in handmade.txt are left alone)
  generate_art.py --only PREFIX..  write only the sprites whose names start with a prefix
  generate_art.py --list           print the sprite names the generator makes
  generate_art.py --check          list sprite names the project uses that have no picture, and
                                   lint every picture; exit status 1 when anything is missing
  generate_art.py --preview DIR [PREFIX..]  rasterise sprites to PNG with the game's rasteriser
  generate_art.py --sheet FILE [PREFIX..]   one contact sheet of the sprites
  generate_art.py --scene FILE [--level N]  the game scene laid out as the game places it

docs/ART.md describes the naming, sizes, palette and the SVG features the game draws.
Standard library only (the previews use SDL2_image through ctypes).
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from artlib import catalog as catalog_mod  # noqa: E402
from artlib import check as check_mod  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


def handmade(path):
    names = set()
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    names.add(line)
    return names


def write_all(cat, data_dir, prefixes, keep):
    written = same = kept = 0
    for name in sorted(cat):
        if prefixes and not any(name.startswith(p) for p in prefixes):
            continue
        if name in keep:
            kept += 1
            continue
        text = cat[name][0]().text()
        path = os.path.join(data_dir, name + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    same += 1
                    continue
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        written += 1
    print(f"written {written}, unchanged {same}, hand-made kept {kept}")


def selected_files(cat, data_dir, prefixes):
    out = []
    for name in sorted(cat):
        if prefixes and not any(name.startswith(p) for p in prefixes):
            continue
        path = check_mod.picture_for(data_dir, name)
        if path and path.endswith(".svg"):
            out.append((name, path))
    return out


def scene_pieces(data_dir, level, tables_dir):
    """Where the scene template and the skeleton put each picture (world units)."""
    rows = catalog_mod._equip_rows(tables_dir)
    icon = {(s, lv): i for s, lv, i in rows}
    p = lambda name: os.path.join(data_dir, name + ".svg")  # noqa: E731
    actor = (0.0, 0.4)
    pieces = [(p(f"Sprite/EquipSprite/{icon[(5, level)]}"), 0, 2.5), (p(f"Sprite/EquipSprite/{icon[(6, level)]}"), 0, -3.2),
              (p(f"Sprite/EquipSprite/{icon[(7, level)]}"), 0, -0.6)]
    pieces += [(p(f"Sprite/Actor/shenti_lv{level}"), actor[0], actor[1]),
               (p(f"Sprite/Actor/shou_lv{level}"), actor[0] - 0.9, actor[1] + 0.2),
               (p(f"Sprite/Actor/shou_lv{level}"), actor[0] + 0.9, actor[1] + 0.2),
               (p(f"Sprite/Actor/tou_lv{level}"), actor[0], actor[1] + 1.6),
               (p("Sprite/Actor/yanjing"), actor[0], actor[1] + 1.7), (p("Sprite/Actor/zuiba"), actor[0], actor[1] + 1.35),
               (p("Sprite/Food/5_burger_1"), actor[0] + 0.9, actor[1] + 0.5),
               (p(f"Sprite/EquipSprite/{icon[(8, level)]}"), 0, -1.4),
               (p("Sprite/Food/2_apple"), 0, -1.2), (p("Sprite/Food/999_goldapple"), -1.8, -1.3),
               (p(f"Sprite/EquipSprite/{icon[(1, level)]}"), -2.6, -1.0), (p(f"Sprite/EquipSprite/{icon[(3, level)]}"), 2.6, -1.0)]
    return pieces


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("prefixes", nargs="*", help="sprite name prefixes (with --only, --preview, --sheet)")
    ap.add_argument("--data", default=os.path.join(ROOT, "data"), help="the data folder (default: the repository's)")
    ap.add_argument("--only", action="store_true", help="write only the sprites matching the prefixes")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--preview", metavar="DIR")
    ap.add_argument("--sheet", metavar="FILE")
    ap.add_argument("--scene", metavar="FILE")
    ap.add_argument("--level", type=int, default=1)
    ap.add_argument("--cell", type=int, default=128, help="cell size of --sheet")
    args = ap.parse_args()

    tables_dir = os.path.join(args.data, "tables")
    cat = catalog_mod.build(tables_dir)
    if args.list:
        for name in sorted(cat):
            print(name)
        return 0
    if args.check:
        return 0 if check_mod.run(ROOT, args.data, cat.keys()) else 1
    if args.preview or args.sheet or args.scene:
        from artlib import preview
        if args.preview:
            files = selected_files(cat, args.data, args.prefixes)
            preview.write_pngs(files, args.preview)
            print(f"{len(files)} PNGs in {args.preview}")
        if args.sheet:
            files = selected_files(cat, args.data, args.prefixes)
            preview.write_sheet(files, args.sheet, cell=args.cell)
            print(f"{len(files)} sprites on {args.sheet}")
        if args.scene:
            preview.write_scene(scene_pieces(args.data, args.level, tables_dir), args.scene)
            print(f"scene of level {args.level} in {args.scene}")
        return 0
    keep = handmade(os.path.join(HERE, "handmade.txt"))
    write_all(cat, args.data, args.prefixes if args.only or args.prefixes else [], keep)
    return 0


if __name__ == "__main__":
    sys.exit(main())
