"""Checks the level templates as shipped (assets/Level/*.json), whoever wrote them last.

A runner can only climb a step by laying bricks, and one that stands before a step with none
is lost. So before every step that only bricks can climb (a rise of the floor, a gap whose far
side is higher, the finish tower's first layer) the course must offer, on the line the runner
runs, the bricks of that step and of every such step and gap before it. A gap or step that a
bounce pad throws the runner over costs nothing. Bricks count from where they lie (loose ones
within reach of the line) or where a dispenser's slide ends, before the climb has to start.

The check reads only the template files and the piece templates they name; the needs are the
level tool's own (course.py).
"""

import json
import math
import os
import re

from course import CLEARANCE, CLIMB, LAYER_STEP, RADIUS, _climb_bricks, tower_bricks

REACH = 0.85       # a brick this far from the line (capsule radius + half a brick) is picked up
PAD_REACH = 6.5    # a bounce pad carries the runner over what starts this soon after it
STEP_UP = 0.5      # a rise of the floor above this needs bricks
SAMPLE = 0.05      # course distance between two looks at the floor


def _read(root, path):
    with open(os.path.join(root, path + ".json"), encoding="utf-8") as f:
        text = re.sub(r"^\s*//.*$", "", f.read(), flags=re.M)
    return json.loads(text)


def _child(node, name):
    for c in node.get("children", []):
        if c.get("name") == name:
            return c
    return {"children": []}


def _pos(node):
    return node.get("position", [0.0, 0.0, 0.0])


class Line:
    """The course line: course points joined by straight segments, and distances along it."""

    def __init__(self, points):
        self.points = points
        self.starts = [0.0]
        for a, b in zip(points, points[1:]):
            self.starts.append(self.starts[-1] + math.hypot(b[0] - a[0], b[2] - a[2]))
        self.length = self.starts[-1]

    def place(self, s):
        """(x, z) at course distance s."""
        for i in range(1, len(self.points)):
            if s <= self.starts[i] or i == len(self.points) - 1:
                a, b = self.points[i - 1], self.points[i]
                seg = self.starts[i] - self.starts[i - 1]
                t = 0.0 if seg <= 0 else min(max((s - self.starts[i - 1]) / seg, 0.0), 1.0)
                return a[0] + (b[0] - a[0]) * t, a[2] + (b[2] - a[2]) * t
        return self.points[0][0], self.points[0][2]

    def project(self, x, z):
        """(s, distance from the line) of a place on or beside the course."""
        best = (0.0, float("inf"))
        for i in range(1, len(self.points)):
            a, b = self.points[i - 1], self.points[i]
            dx, dz = b[0] - a[0], b[2] - a[2]
            seg2 = dx * dx + dz * dz
            t = 0.0 if seg2 == 0 else min(max(((x - a[0]) * dx + (z - a[2]) * dz) / seg2, 0.0), 1.0)
            px, pz = a[0] + dx * t, a[2] + dz * t
            d = math.hypot(x - px, z - pz)
            if d < best[1]:
                best = (self.starts[i - 1] + t * math.sqrt(seg2), d)
        return best


def _floors(level):
    """(x0, x1, z0, z1, top) of every floor block."""
    boxes = []
    for n in _child(level, "Road")["children"]:
        if n.get("template") != "Pieces/Floor":
            continue
        (x, y, z), (sx, sy, sz) = _pos(n), n.get("scale", [1, 1, 1])
        if round(n.get("rotation", [0, 0, 0])[1]) % 180 == 90:  # turned across the course
            sx, sz = sz, sx
        boxes.append((x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2, y + sy / 2))
    return boxes


def _surface(floors, x, z):
    tops = [f[4] for f in floors if f[0] <= x <= f[1] and f[2] <= z <= f[3]]
    return max(tops) if tops else None


def _dispenser(root, template, cache):
    """(bricks given, length of the slide) of a dispenser template."""
    if template not in cache:
        star = next(c for c in _read(root, template)["components"] if c["type"] == "Star")
        pile = _read(root, star["blockPile"])
        bricks = sum(1 for c in pile.get("children", []) if c.get("template") == "Pieces/Brick")
        cache[template] = (bricks * star["pileCount"], star["pileDistance"] * star["pileCount"])
    return cache[template]


def _pickups(root, level, line, cache):
    """(s, bricks) of every brick the runner picks up on its line, and the s of every pad."""
    pickups, pads = [], []
    for n in _child(level, "Items")["children"]:
        template = n.get("template", "")
        x, _, z = _pos(n)
        s, off = line.project(x, z)
        if off > REACH:
            continue
        if template == "Pieces/Brick":
            pickups.append((s, 1))
        elif template.startswith("Pieces/BrickDispenser"):
            bricks, slide = _dispenser(root, template, cache)
            pickups.append((s + slide, bricks))
        elif template == "Pieces/BouncePad":
            pads.append(s)
    return pickups, pads


def _climbs(floors, line, end_flower):
    """(label, s where the climb must start, bricks it needs) of the steps and gaps on the
    line, in course order, the finish tower last."""
    climbs = []
    s, last_top, gap_from = 0.0, None, None
    while s <= line.length:
        top = _surface(floors, *line.place(s))
        if top is None:
            if gap_from is None and last_top is not None:
                gap_from = s
        else:
            if gap_from is not None:
                length, dh = s - gap_from, top - last_top
                early = max(0.0, (dh + CLEARANCE) / CLIMB - length)
                start = gap_from - early - RADIUS
                climbs.append(("gap of %.1f at s=%.1f" % (length, gap_from), start,
                               _climb_bricks(s + RADIUS - start)))
                gap_from = None
            elif last_top is not None and top - last_top > STEP_UP:
                h = top - last_top
                start = s - (h + CLEARANCE) / CLIMB - RADIUS
                climbs.append(("rise of %.1f at s=%.1f" % (h, s), start,
                               _climb_bricks(s + RADIUS - start)))
            last_top = top
        s += SAMPLE
    if end_flower >= 1:
        start = line.length - LAYER_STEP / CLIMB - RADIUS
        climbs.append(("tower's first layer", start, tower_bricks(1)))
    return climbs


def check_level(root, number, cache):
    """(rows, faults) of one shipped template. A row: (label, need, needed so far, in hand)."""
    path = "Level/%d" % number
    level = _read(root, path)
    config = next(c for c in level["components"] if c["type"] == "LevelConfig")
    points = [_pos(p) for p in _child(level, "Path")["children"]]
    line = Line(points)
    floors = _floors(level)
    pickups, pads = _pickups(root, level, line, cache)
    rows, faults, needed = [], [], 0
    for label, start, need in _climbs(floors, line, config.get("endFlower", 0)):
        if any(0.0 <= start + RADIUS - pad <= PAD_REACH for pad in pads):
            need = 0  # thrown over by a pad
        needed += need
        have = sum(n for s, n in pickups if s < start)
        rows.append((label, need, needed, have))
        if have < needed:
            faults.append("%s: %s needs %d bricks so far, the line offers %d before it"
                          % (path, label, needed, have))
    return rows, faults


def check_all(root):
    """Prints every shipped level's table; returns the faults found."""
    cache, faults, number = {}, [], 0
    while os.path.exists(os.path.join(root, "Level/%d.json" % number)):
        rows, level_faults = check_level(root, number, cache)
        print("Level/%d" % number)
        for label, need, needed, have in rows:
            print("  %-24s need %3d  so far %4d  on the line before it %4d%s"
                  % (label, need, needed, have, "" if have >= needed else "  SHORT"))
        faults += level_faults
        number += 1
    if number == 0:
        faults.append("no level templates under %s" % root)
    print("%d level templates, %s" % (number, "%d faults" % len(faults) if faults else "all sound"))
    return faults

