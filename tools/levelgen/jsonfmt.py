"""Deterministic, diff-friendly JSON text for the files the tool writes.

Numbers are rounded to three decimals with trailing zeros dropped (1.0 -> 1, -0.0 -> 0), so a
file changes only when its content does. An object or array that fits on one line is written on
one line; longer ones put one entry per line.
"""

import json
import os

LINE_WIDTH = 100
LEAF_WIDTH = 150  # a template node without children stays on one line up to this width


def number(value):
    """A float rounded to three decimals, or an int when it is whole."""
    if isinstance(value, bool) or not isinstance(value, float):
        return value
    rounded = round(value, 3)
    if rounded == int(rounded):
        return int(rounded)
    return rounded


def _clean(value):
    if isinstance(value, dict):
        return {k: _clean(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [_clean(v) for v in value]
    return number(value)


def _one_line(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def _dump(value, indent):
    text = _one_line(value)
    width = LEAF_WIDTH if isinstance(value, dict) and "name" in value and \
        "children" not in value else LINE_WIDTH
    if len(text) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return text
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + _dump(v, indent + 2)
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + _dump(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def dumps(value):
    return _dump(_clean(value), 0)


def write(root, path, value, comment):
    """Writes `value` to <root>/<path>.json behind a `//` comment line; returns the file name."""
    file_name = os.path.join(root, path + ".json")
    os.makedirs(os.path.dirname(file_name), exist_ok=True)
    text = "// " + comment + "\n" + dumps(value) + "\n"
    with open(file_name, "w", encoding="utf-8") as out:
        out.write(text)
    return file_name
