#!/usr/bin/env python3
"""Gives every visible label of the window layouts a localization key.

A label is a Text component whose text holds a letter (Chinese or Latin); digits and signs
("0", "0/0", "→") are not words and stay as they are. Each such label gets a LocalizationBehaviour
beside its Text, with the key of its text in data/tables/tblocalizationdata.tsv: an existing key
whose text is the same, or a new key named after the layout and the node, appended to the table.
The authored text stays in the layout (it is what the label shows until the table answers).
Labels that the code writes at run time are listed in scripts/runtime_labels.txt and left alone.

Deterministic and idempotent: a second run changes nothing. The test layouts of the window
manager (data/Prefab/UI/Test/) are fixtures, not game screens, and are skipped.

    scripts/localize_layouts.py           # rewrite the layouts and the table
    scripts/localize_layouts.py --check   # exit 1 if a run would change anything
"""
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PREFABS = ROOT / "data/Prefab"
TABLE = ROOT / "data/tables/tblocalizationdata.tsv"
RUNTIME = ROOT / "scripts/runtime_labels.txt"
SECTION = "# Labels of the window layouts (scripts/localize_layouts.py)"
# Texts shared by many windows get one key of their own rather than the first window's.
SHARED_KEYS = {"X": "ui_close_mark", "确定": "ui_ok", "领取": "ui_claim", "未解锁": "ui_locked"}
LETTER = re.compile(r"[^\W\d_]")
TEXT_LINE = re.compile(r'^(\s*)(\{"type": "Text", .*\})(,?)$')
NAME_LINE = re.compile(r'^(\s*)"name": "((?:[^"\\]|\\.)*)",?$')


def runtime_patterns():
    patterns = []
    for line in RUNTIME.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        layout, path = line.split(":", 1)
        regex = "".join("[^/]*" if ch == "*" else re.escape(ch) for ch in path)
        patterns.append((layout, re.compile(regex + r"\Z")))
    return patterns


def is_runtime(patterns, layout, path):
    return any(name == layout and regex.match(path) for name, regex in patterns)


def needs_key(text):
    return bool(LETTER.search(text))


def read_table():
    lines = TABLE.read_text(encoding="utf-8").splitlines()
    keys, by_text = set(), {}
    for line in lines:
        if not line or line.startswith("#") or line.startswith("KEY\t"):
            continue
        key, text = line.split("\t", 1)
        keys.add(key)
        by_text.setdefault(text, key)
    return lines, keys, by_text


def key_name(layout, path):
    raw = layout + "_" + path.replace("/", "_")
    return "ui_" + re.sub(r"[^a-z0-9]+", "_", raw.lower()).strip("_")


class Keys:
    def __init__(self):
        self.lines, self.keys, self.by_text = read_table()
        self.added = []

    def key_for(self, text, layout, path):
        if text in SHARED_KEYS and SHARED_KEYS[text] not in self.keys:
            self._add(SHARED_KEYS[text], text)
        if text in self.by_text:
            return self.by_text[text]
        key = key_name(layout, path)
        base, n = key, 2
        while key in self.keys:
            key, n = f"{base}_{n}", n + 1
        self._add(key, text)
        return key

    def _add(self, key, text):
        assert "\t" not in text and "\n" not in text, text
        self.keys.add(key)
        self.by_text.setdefault(text, key)
        self.added.append((key, text))

    def table_text(self):
        lines = list(self.lines)
        if self.added:
            if SECTION not in lines:
                lines.append(SECTION)
            lines.extend(f"{k}\t{t}" for k, t in self.added)
        return "\n".join(lines) + "\n"


def localize_tree(node, path, layout, patterns, keys):
    """For layouts written by a plain JSON dump: edit the tree itself."""
    here = f"{path}/{node['name']}" if path is not None else ""
    comps = node.get("components", [])
    has_key = any(c.get("type") == "LocalizationBehaviour" for c in comps)
    for i, c in enumerate(comps):
        if c.get("type") == "Text" and not has_key and path is not None and needs_key(c.get("text", "")):
            if not is_runtime(patterns, layout, here.lstrip("/")):
                key = keys.key_for(c["text"], layout, here.lstrip("/"))
                comps.insert(i + 1, {"type": "LocalizationBehaviour", "key": key})
                break
    for child in node.get("children", []):
        localize_tree(child, here if path is not None else "", layout, patterns, keys)


def localize_lines(source, layout, patterns, keys):
    """For the hand-formatted layouts: insert one line after each one-line Text component."""
    lines = source.split("\n")
    out, stack = [], []  # stack of (indent, node name)
    for index, line in enumerate(lines):
        out.append(line)
        name = NAME_LINE.match(line)
        if name:
            indent = len(name.group(1))
            while stack and stack[-1][0] >= indent:
                stack.pop()
            stack.append((indent, json.loads('"' + name.group(2) + '"')))
            continue
        text_line = TEXT_LINE.match(line)
        if not text_line:
            continue
        component = json.loads(text_line.group(2))
        following = lines[index + 1] if index + 1 < len(lines) else ""
        if '"type": "LocalizationBehaviour"' in following or not needs_key(component.get("text", "")):
            continue
        path = "/".join(n for _, n in stack[1:])
        if is_runtime(patterns, layout, path):
            continue
        key = keys.key_for(component["text"], layout, path)
        indent, body, comma = text_line.groups()
        out[-1] = f"{indent}{body},"
        out.append(f'{indent}{{"type": "LocalizationBehaviour", "key": {json.dumps(key, ensure_ascii=False)}}}{comma}')
    return "\n".join(out)


def main():
    check = "--check" in sys.argv[1:]
    patterns = runtime_patterns()
    keys = Keys()
    changed = []
    for file in sorted(PREFABS.rglob("*.json")):
        if "Test" in file.relative_to(PREFABS).parts[:-1]:
            continue
        source = file.read_text(encoding="utf-8")
        tree = json.loads(source)
        layout = file.stem
        if json.dumps(tree, indent=2, ensure_ascii=False) + "\n" == source:
            localize_tree(tree, None, layout, patterns, keys)
            result = json.dumps(tree, indent=2, ensure_ascii=False) + "\n"
        else:
            result = localize_lines(source, layout, patterns, keys)
            json.loads(result)  # still one valid document
        if result != source:
            changed.append(file)
            if not check:
                file.write_text(result, encoding="utf-8")
    table = keys.table_text()
    if table != TABLE.read_text(encoding="utf-8"):
        changed.append(TABLE)
        if not check:
            TABLE.write_text(table, encoding="utf-8")
    for file in changed:
        print(("would change " if check else "changed ") + str(file.relative_to(ROOT)))
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
