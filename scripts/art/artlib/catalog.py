"""Every sprite the generator draws, by sprite name (the asset path the game asks for, e.g.
"Sprite/UI/gold"; the file is data/<name>.svg). Equipment and food names follow the designers'
tables in data/tables/, so a renamed Icon in tbequip.tsv renames the pictures too."""

import os

from . import actor, equip, foods, texture, ui


def read_tsv(path):
    """Rows of a designers' table as dicts (comment lines start with #; the first other line is
    the header)."""
    if not os.path.exists(path):
        return []
    rows, header = [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n").rstrip("\r")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                header = cells
                continue
            rows.append(dict(zip(header, cells)))
    return rows


def _equip_rows(tables_dir):
    rows = []
    for r in read_tsv(os.path.join(tables_dir, "tbequip.tsv")):
        try:
            rows.append((int(r["Type"]), int(r["Lv"]), r["Icon"]))
        except (KeyError, ValueError):
            continue
    if not rows:  # no table: the names the table uses today
        rows = [(slot, lv, f"{equip.SLOT_NAMES[slot]}_{lv:02d}") for slot in range(1, 9) for lv in range(1, 21)]
    return rows


def _food_icons(tables_dir):
    out = {}
    for r in read_tsv(os.path.join(tables_dir, "tbfood.tsv")):
        try:
            out[int(r["Id"])] = r["Icon"]
        except (KeyError, ValueError):
            continue
    return out


def build(tables_dir):
    """name -> (maker, group). A maker returns an Svg."""
    c = {}

    def add(name, maker, group):
        c[name] = (maker, group)

    for slot, lv, icon in _equip_rows(tables_dir):
        add(f"Sprite/EquipIcon/{icon}", (lambda s, l: lambda: equip.icon(s, l))(slot, lv), "equipment icon")
        add(f"Sprite/EquipSprite/{icon}", (lambda s, l: lambda: equip.scene(s, l))(slot, lv), "equipment in the scene")
    for slot in range(1, 9):  # layouts show the first item of each slot by id until the screen loads the real one
        add(f"Sprite/EquipIcon/{slot * 100 + 1}", (lambda s: lambda: equip.icon(s, 1))(slot), "equipment icon")

    for lv in range(1, 21):
        add(f"Sprite/Actor/tou_lv{lv}", (lambda l: lambda: actor.head(l))(lv), "character")
        add(f"Sprite/Actor/shenti_lv{lv}", (lambda l: lambda: actor.body(l))(lv), "character")
        add(f"Sprite/Actor/shou_lv{lv}", (lambda l: lambda: actor.hand(l))(lv), "character")
    add("Sprite/Actor/yanjing", actor.eyes, "character")
    add("Sprite/Actor/zuiba", actor.mouth, "character")

    table_icons = _food_icons(tables_dir)
    for fid, (fname, _) in foods.FOODS.items():
        for k in range(4):
            add(f"Sprite/Food/{fid}_{fname}_{k}", (lambda f, kk: lambda: foods.frame(f, kk))(fid, k), "food in the hand")
        add(f"Sprite/Food/{fid}_{fname}", (lambda f: lambda: foods.frame(f, 0))(fid), "food on the table")
        add(f"Sprite/Food/{fid}", (lambda f: lambda: foods.icon(f))(fid), "food icon")
        if fid in table_icons and table_icons[fid]:
            add(f"Sprite/Food/{table_icons[fid]}", (lambda f: lambda: foods.icon(f))(fid), "food icon")
    add("Sprite/Food/gold", foods.gold_badge, "food icon")

    for n in range(1, 11):
        add(f"Sprite/Age/{n}", (lambda k: lambda: ui.age(k))(n), "age icon")
    for n in range(1, 6):
        add(f"Sprite/Age/age_icon_{n}", (lambda k: lambda: ui.age(k))(n), "age icon")
    for n in range(1, 9):
        add(f"Sprite/Attribute/{n}", (lambda k: lambda: ui.attribute(k))(n), "attribute icon")
    for n in range(1, 4):
        add(f"Sprite/Achieve/{n}", (lambda k: lambda: ui.achieve(k))(n), "achievement medal")
    for n in range(1, 5):
        add(f"Sprite/Chest/{n}", (lambda k: lambda: ui.chest(k))(n), "chest")
    for n in range(1, 6):
        add(f"Sprite/Shop/diamond{n}", (lambda k: lambda: ui.shop_diamonds(k))(n), "shop")
    add("Sprite/Shop/autoeat", ui.autoeat, "shop")
    add("Sprite/Effect/star", ui.star_effect, "effect")
    for name, maker in ui.UI.items():
        add(f"Sprite/UI/{name}", maker, "screen")
    for lang in texture.TITLE:  # built-in resources, not bundles: the file is data/Resources/...
        add(f"Resources/Texture/{lang}/logo", (lambda k: lambda: texture.logo(k))(lang), "localized picture")
    return c
