#!/usr/bin/env python3
"""The direction of the game's includes.

The folders of src/ are stacked in layers (docs/engine.md, "The game layer's dependencies"):
a file may include headers of its own folder and of the folders below its layer, never of a
folder above it nor of another folder of the same layer. Folder loops follow from that rule,
and are listed too, so that a report says both what points the wrong way and what it closes.

    tools/check_layers.py [SRC]            check; exit 1 with one line per fault
    tools/check_layers.py --measure [SRC]  print every folder-to-folder include and the loops
"""

import re
import sys
from pathlib import Path

# Top first. A folder may include any folder of a later layer.
LAYERS = [
    ["web"],                 # the browser front end
    ["app"],                 # the desktop front end and the tools
    ["autoplay"],            # the bot, which plays through the screens
    ["ui"],                  # the screens: they call the runner and the level
    ["player"],              # the runner: reads the level, tells the screens through the stack
    ["game"],                # the level, the camera, the session
    ["ads", "services"],     # advertisements; sound, analytics, the screen stack, native calls
    ["data"],                # saved values, settings, economy tables
    ["platform"],            # the engine layer
]

# Files that may include every layer of the game, and why.
ASSEMBLY = {
    "game/game_components.cpp": "the component list names every component type of the game",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z_]+)/[^"]+"', re.M)


def rank_of(folder):
    for rank, layer in enumerate(LAYERS):
        if folder in layer:
            return rank
    return None


def includes(src):
    """(file relative to src, its folder, included folder) for every quoted include."""
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        folder = rel.split("/")[0]
        for match in INCLUDE.finditer(path.read_text(encoding="utf-8", errors="replace")):
            yield rel, folder, match.group(1)


def faults(src):
    out = []
    for rel, folder, target in includes(src):
        if folder == target or rel in ASSEMBLY:
            continue
        mine, theirs = rank_of(folder), rank_of(target)
        if mine is None:
            out.append(f"{rel}: folder {folder}/ has no place in the layers of tools/check_layers.py")
        elif theirs is None:
            if (src / target).is_dir():
                out.append(f"{rel}: includes {target}/, which has no place in the layers")
        elif theirs < mine:
            out.append(f"{rel}: includes {target}/, a layer above {folder}/")
        elif theirs == mine:
            out.append(f"{rel}: includes {target}/, beside {folder}/ in the same layer")
    return sorted(set(out))


def folder_edges(src):
    edges = {}
    for rel, folder, target in includes(src):
        if folder != target and rel not in ASSEMBLY and (src / target).is_dir():
            edges.setdefault((folder, target), []).append(rel)
    return edges


def loops(edges):
    """The folders that reach each other through includes, as sorted groups (Tarjan)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(groups)


def main(argv):
    measure = "--measure" in argv
    args = [a for a in argv if a != "--measure"]
    src = Path(args[0] if args else Path(__file__).resolve().parent.parent / "src")
    edges = folder_edges(src)
    found_loops = loops(edges)
    if measure:
        for (a, b), files in sorted(edges.items()):
            names = sorted(set(files))
            print(f"{a} -> {b}: {len(files)} include(s) in {len(names)} file(s): {', '.join(names)}")
    for group in found_loops:
        print("loop: " + " <-> ".join(group))
    found = faults(src)
    for line in found:
        print(line)
    if found or found_loops:
        print(f"check_layers: {len(found)} include(s) against the layers, {len(found_loops)} loop(s)")
        return 1
    print("check_layers: every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
