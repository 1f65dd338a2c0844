"""The twenty scene decorations: five themes in four colour variants.

A decoration is placed at the level's origin with no colliders: scenery only, kept outside the
box KEEP_OUT that holds every course of every level (their turns, rises and finish towers), and
the camera behind the runner. Below the course it may sit freely once it is deep enough
(everything under KEEP_OUT's floor is far below the height at which a fall loses the run).

Variant n of every theme shares one palette, the mood of that scene look's sky and fog:
1 purple, 2 blue, 3 pink, 4 green. Meshes are shared by all variants (their vertex colours are
greys that the variant's materials tint), so a decoration draws a few meshes many times.
"""

import math
import random

from build import material, mesh, node, part, visual

# Nothing of a decoration reaches into this box (world units: x, y, z ranges).
KEEP_OUT = ((-40.0, 40.0), (-12.0, 60.0), (-30.0, 240.0))
MAX_OBJECTS = 150

THEMES = ("chengshi", "jianzhu", "shandi", "xingqiu", "yuzhou")

PALETTES = {
    1: {"main": (0.55, 0.38, 0.95), "light": (0.8, 0.68, 1.0), "dark": (0.27, 0.16, 0.55),
        "glow": (1.0, 0.84, 0.55)},
    2: {"main": (0.32, 0.5, 0.98), "light": (0.65, 0.85, 1.0), "dark": (0.12, 0.2, 0.5),
        "glow": (0.95, 0.98, 0.62)},
    3: {"main": (0.98, 0.45, 0.72), "light": (1.0, 0.78, 0.9), "dark": (0.55, 0.18, 0.42),
        "glow": (1.0, 0.95, 0.7)},
    4: {"main": (0.25, 0.78, 0.52), "light": (0.62, 0.96, 0.78), "dark": (0.08, 0.38, 0.3),
        "glow": (1.0, 0.95, 0.55)},
}

MESH = "Mesh/Scene/"
MAT = "Material/Scene/"
GREY = (0.8, 0.8, 0.8)
DARK_GREY = (0.55, 0.55, 0.55)
WHITE = (1.0, 1.0, 1.0)
COMMENT = "Scene decoration, written by tools/levelgen/levelgen.py (scenery.py); edit it there."


def _meshes():
    ring = [part("torus", (1.0, 0.05, 1.0), color=WHITE, segments=32)]
    return {
        "city_block_a": mesh([part("box", (8, 16, 8), (0, 8, 0)),
                              part("box", (6, 1.5, 6), (0, 16.75, 0), color=GREY)]),
        "city_block_b": mesh([part("box", (10, 20, 7), (0, 10, 0)),
                              part("box", (7, 6, 5), (0, 23, 0)),
                              part("box", (0.3, 4, 0.3), (2, 28, 0), color=DARK_GREY)]),
        "city_block_c": mesh([part("box", (6, 34, 6), (0, 17, 0)),
                              part("box", (6.6, 1, 6.6), (0, 34.5, 0), color=GREY),
                              part("cone", (0.6, 7, 0.6), (0, 38.5, 0), color=DARK_GREY)]),
        "ground": mesh([part("box", (1, 1, 1), (0, -0.5, 0))]),
        "tower_box": mesh([part("box", (9, 60, 9), (0, 30, 0)),
                           part("box", (7, 8, 7), (0, 64, 0), color=GREY),
                           part("cone", (1, 14, 1), (0, 75, 0), color=DARK_GREY)]),
        "tower_hex": mesh([part("hexPrism", (10, 70, 10), (0, 35, 0)),
                           part("hexPrism", (7, 10, 7), (0, 75, 0), color=GREY),
                           part("cone", (7, 8, 7), (0, 84, 0), color=DARK_GREY)]),
        "tower_round": mesh([part("cylinder", (8, 50, 8), (0, 25, 0), segments=16),
                             part("cylinder", (10, 2, 10), (0, 35, 0), color=GREY, segments=16),
                             part("sphere", (7, 7, 7), (0, 52, 0), color=GREY, segments=12)]),
        "ring": mesh(ring, normals="smooth"),
        "mountain_a": mesh([part("cone", (60, 45, 60), (0, 22.5, 0), segments=7),
                            part("cone", (20.1, 15, 20.1), (0, 37.5, 0), color=WHITE,
                                 segments=7)]),
        "mountain_b": mesh([part("cone", (50, 35, 44), (-8, 17.5, 0), segments=6),
                            part("cone", (40, 28, 36), (14, 14, 6), segments=6),
                            part("cone", (14.3, 10, 12.6), (-8, 30, 0), color=WHITE,
                                 segments=6)]),
        "hill": mesh([part("sphere", (40, 16, 34), segments=9)]),
        "tree": mesh([part("cylinder", (0.8, 3, 0.8), (0, 1.5, 0), color=DARK_GREY, segments=6),
                      part("cone", (4, 7, 4), (0, 6.5, 0), segments=7)]),
        "crater": mesh([part("torus", (14, 2, 14), color=GREY, segments=18),
                        part("cylinder", (11, 0.2, 11), (0, -0.3, 0), color=DARK_GREY,
                             segments=18)]),
        "rock": mesh([part("sphere", (3, 2.2, 2.6), segments=5)]),
        "crystal": mesh([part("hexPrism", (1.6, 8, 1.6), (0, 4, 0)),
                         part("cone", (1.6, 2.4, 1.6), (0, 9.2, 0), segments=6)]),
        "planet": mesh([part("sphere", (1, 1, 1), segments=24)], normals="smooth"),
        "asteroid": mesh([part("sphere", (1, 0.8, 0.9), segments=6)]),
        "star_dot": mesh([part("sphere", (1, 1, 1), segments=6)]),
    }


def _materials():
    out = {}
    for v, pal in PALETTES.items():
        out["v%d_main" % v] = material(pal["main"], glossiness=0.15)
        out["v%d_light" % v] = material(pal["light"], glossiness=0.15)
        out["v%d_dark" % v] = material(pal["dark"], glossiness=0.1)
        out["v%d_glow" % v] = material(pal["glow"], emission=[c * 0.6 for c in pal["glow"]],
                                       glossiness=0.3)
        out["v%d_windows" % v] = material(pal["main"], pattern="grid",
                                          patternColor=list(pal["glow"]), patternScale=0.7,
                                          glossiness=0.25)
        out["v%d_windows_dark" % v] = material(pal["dark"], pattern="grid",
                                               patternColor=list(pal["light"]), patternScale=0.6,
                                               glossiness=0.25)
        out["v%d_ground" % v] = material([c * 0.55 for c in pal["dark"]], glossiness=0.05)
        out["v%d_sky_glow" % v] = material(pal["light"], unlit=True)
    return out


# --- Bounds, shared with the content test's own check ------------------------------------------

def _part_bounds(p):
    """The part's box in its mesh; a turned part counts as the cube around its diagonal."""
    size = p["size"]
    pos = p.get("position", [0, 0, 0])
    if p.get("rotation"):
        r = math.sqrt(sum(s * s for s in size)) / 2
        half = (r, r, r)
    else:
        half = tuple(s / 2 for s in size)
    return [pos[i] - half[i] for i in range(3)], [pos[i] + half[i] for i in range(3)]


def mesh_bounds(value):
    lows, highs = zip(*(_part_bounds(p) for p in value["parts"]))
    return [min(l[i] for l in lows) for i in range(3)], [max(h[i] for h in highs) for i in range(3)]


def _rotate(v, rot):
    """R = Ry * Rx * Rz applied to v (Euler degrees), the game's convention."""
    x, y, z = v
    rx, ry, rz = (math.radians(a) for a in rot)
    x, y = x * math.cos(rz) - y * math.sin(rz), x * math.sin(rz) + y * math.cos(rz)
    y, z = y * math.cos(rx) - z * math.sin(rx), y * math.sin(rx) + z * math.cos(rx)
    x, z = x * math.cos(ry) + z * math.sin(ry), -x * math.sin(ry) + z * math.cos(ry)
    return x, y, z


def world_box(bounds, position, rotation, scale):
    low, high = bounds
    corners = [(a, b, c) for a in (low[0], high[0]) for b in (low[1], high[1])
               for c in (low[2], high[2])]
    pts = [_rotate([corner[i] * scale[i] for i in range(3)], rotation) for corner in corners]
    pts = [[p[i] + position[i] for i in range(3)] for p in pts]
    return [min(p[i] for p in pts) for i in range(3)], [max(p[i] for p in pts) for i in range(3)]


def _intrudes(box):
    low, high = box
    return all(low[i] < KEEP_OUT[i][1] and high[i] > KEEP_OUT[i][0] for i in range(3))


# --- Layouts ----------------------------------------------------------------------------------

class _Layout:
    """Collects the objects of one decoration, refusing any that reach into KEEP_OUT."""

    def __init__(self, meshes, variant):
        self.meshes = meshes
        self.variant = variant
        self.groups = {}

    def add(self, group, mesh_name, mat, position, rotation=(0, 0, 0), scale=(1, 1, 1),
            shadows=False):
        box = world_box(mesh_bounds(self.meshes[mesh_name]), position, rotation, scale)
        if _intrudes(box):
            return False
        items = self.groups.setdefault(group, [])
        name = "%s%d" % (mesh_name.title().replace("_", ""), len(items))
        items.append(visual(name, MESH + mesh_name, MAT + "v%d_%s" % (self.variant, mat),
                            position, rotation, scale, shadows))
        return True

    def count(self):
        return sum(len(v) for v in self.groups.values())

    def node_count(self):
        """Every object the decoration places: the root, its groups and their contents."""
        return 1 + len(self.groups) + self.count()

    def root(self, name):
        children = [node(group, children=items) for group, items in self.groups.items()]
        return node(name, children=children)


def _sides(rng, x_from, x_to, z_from, z_to, step, jitter):
    """Lots on both sides of the course: (x, z) pairs on a jittered grid."""
    lots = []
    for side in (-1, 1):
        x = x_from
        while x <= x_to:
            z = z_from
            while z <= z_to:
                lots.append((side * (x + rng.uniform(-jitter, jitter)),
                             z + rng.uniform(-jitter, jitter)))
                z += step
            x += step
    return lots


def _ground(lay, y, mat="ground"):
    lay.add("Ground", "ground", mat, (0, y, 105), scale=(320, 1, 420))


def _under_course(rng, count):
    """Lots under the course itself, where the camera looks down past the road's edges: without
    them a look shows only its ground or an empty sky below the runner."""
    return [(rng.uniform(-38, 38), rng.uniform(-20, 140)) for _ in range(count)]


def _chengshi(lay, rng):
    _ground(lay, -22)
    blocks = ("city_block_a", "city_block_b", "city_block_c")
    mats = ("windows", "windows_dark", "windows", "light")
    for x, z in _sides(rng, 46, 82, -40, 250, 18, 2.5):
        kind = rng.choice(blocks)
        s = rng.uniform(0.8, 1.3)
        lay.add("Blocks", kind, rng.choice(mats), (x, -22, z), (0, rng.choice((0, 90)), 0),
                (s, s, s))
    # A skyline ahead, beyond the finish towers.
    for i in range(12):
        s = rng.uniform(1.0, 1.6)
        lay.add("Skyline", rng.choice(blocks), rng.choice(mats),
                (-130 + i * 23 + rng.uniform(-4, 4), -22, rng.uniform(265, 320)),
                (0, rng.choice((0, 90)), 0), (s, s, s))
    # Low roofs under the road, far enough down to read as the city it crosses.
    for x, z in _under_course(rng, 16):
        lay.add("Below", "city_block_a", "windows_dark", (x, -34, z), (0, rng.choice((0, 90)), 0))


def _jianzhu(lay, rng):
    _ground(lay, -30)
    towers = ("tower_box", "tower_hex", "tower_round")
    for x, z in _sides(rng, 48, 90, -30, 250, 20, 3):
        kind = rng.choice(towers)
        s = rng.uniform(0.7, 1.15)
        lay.add("Towers", kind, rng.choice(("windows", "windows_dark", "main")), (x, -30, z),
                (0, rng.uniform(0, 90), 0), (s, s, s))
    for i in range(8):
        s = rng.uniform(0.9, 1.3)
        lay.add("Ahead", rng.choice(towers), rng.choice(("windows", "windows_dark")),
                (-120 + i * 34 + rng.uniform(-5, 5), -30, rng.uniform(270, 330)),
                (0, rng.uniform(0, 90), 0), (s, s, s))
    for x, z in _under_course(rng, 18):
        s = rng.uniform(0.14, 0.2)
        lay.add("Below", rng.choice(towers), rng.choice(("windows", "windows_dark")),
                (x, -30, z), (0, rng.uniform(0, 90), 0), (s, s, s))
    for i in range(12):
        side = -1 if i % 2 else 1
        lay.add("Rings", "ring", "glow", (side * rng.uniform(60, 100), rng.uniform(5, 40),
                                          rng.uniform(-20, 240)), (rng.uniform(-20, 20), 0, 0),
                (18, 18, 18))


def _shandi(lay, rng):
    _ground(lay, -26, "dark")
    for x, z in _sides(rng, 100, 180, -40, 260, 38, 8):
        kind = rng.choice(("mountain_a", "mountain_b"))
        s = rng.uniform(0.9, 2.0)
        lay.add("Mountains", kind, rng.choice(("main", "dark", "light")), (x, -26, z),
                (0, rng.uniform(0, 360), 0), (s, s, s))
    # A range across the far end, where the runner looks along the course.
    for i in range(11):
        s = rng.uniform(1.6, 3.0)
        lay.add("Range", rng.choice(("mountain_a", "mountain_b")), rng.choice(("main", "dark")),
                (-250 + i * 50 + rng.uniform(-10, 10), -26, rng.uniform(320, 400)),
                (0, rng.uniform(0, 360), 0), (s, s, s))
    for i in range(16):
        x, z = rng.uniform(-120, 120), rng.uniform(-30, 250)
        lay.add("Hills", "hill", "main", (x, -26, z), (0, rng.uniform(0, 180), 0))
    for i in range(40):
        x = rng.choice((-1, 1)) * rng.uniform(42, 70)
        s = rng.uniform(0.8, 1.6)
        lay.add("Trees", "tree", rng.choice(("light", "dark")), (x, -26, rng.uniform(-30, 250)),
                (0, rng.uniform(0, 360), 0), (s, s, s))
    for x, z in _under_course(rng, 24):
        s = rng.uniform(0.8, 1.3)
        lay.add("Below", "tree", rng.choice(("light", "main")), (x, -26, z),
                (0, rng.uniform(0, 360), 0), (s, s, s))


def _xingqiu(lay, rng):
    _ground(lay, -18, "dark")
    for i in range(26):
        s = rng.uniform(0.6, 2.2)
        x, z = rng.uniform(-140, 140), rng.uniform(-40, 260)
        lay.add("Craters", "crater", "main", (x, -18, z), scale=(s, s, s))
    for i in range(30):
        s = rng.uniform(0.8, 3.0)
        x, z = rng.choice((-1, 1)) * rng.uniform(42, 130), rng.uniform(-40, 260)
        lay.add("Rocks", "rock", rng.choice(("light", "main")), (x, -18, z),
                (rng.uniform(0, 40), rng.uniform(0, 360), 0), (s, s, s))
    for i in range(18):
        s = rng.uniform(0.8, 2.0)
        x, z = rng.choice((-1, 1)) * rng.uniform(44, 90), rng.uniform(-20, 250)
        lay.add("Crystals", "crystal", "glow", (x, -18, z),
                (rng.uniform(-15, 15), rng.uniform(0, 60), rng.uniform(-15, 15)), (s, s, s))
    for x, z in _under_course(rng, 36):
        if rng.random() < 0.4:
            s = rng.uniform(0.35, 0.55)
            lay.add("Below", "crystal", "glow", (x, -18, z),
                    (rng.uniform(-15, 15), rng.uniform(0, 60), rng.uniform(-15, 15)), (s, s, s))
        else:
            s = rng.uniform(1.4, 2.6)
            lay.add("Below", "rock", rng.choice(("light", "main")), (x, -18, z),
                    (rng.uniform(0, 40), rng.uniform(0, 360), 0), (s, s, s))
    # A ringed giant rising ahead, and two moons over the sides.
    lay.add("Sky", "planet", "light", (-60, 90, 460), scale=(170, 170, 170))
    lay.add("Sky", "ring", "glow", (-60, 90, 460), (-16, 0, 14), (300, 90, 300))
    lay.add("Sky", "planet", "main", (150, 95, 160), scale=(34, 34, 34))
    lay.add("Sky", "planet", "glow", (-170, 60, 90), scale=(18, 18, 18))


def _yuzhou(lay, rng):
    tries = 0
    while lay.count() < 60 and tries < 2000:
        tries += 1
        s = rng.uniform(2.0, 12.0)
        pos = (rng.choice((-1, 1)) * rng.uniform(45, 140), rng.uniform(-50, 70),
               rng.uniform(-60, 330))
        lay.add("Asteroids", "asteroid", rng.choice(("main", "dark", "light")), pos,
                (rng.uniform(0, 360), rng.uniform(0, 360), rng.uniform(0, 360)),
                (s, s * rng.uniform(0.6, 1.0), s * rng.uniform(0.7, 1.1)))
    for x, z in _under_course(rng, 45):
        s = rng.uniform(3.0, 7.0)
        top = KEEP_OUT[1][0] - 0.9 * s
        lay.add("Below", "asteroid", rng.choice(("main", "light")),
                (x, rng.uniform(top - 12, top), z),
                (rng.uniform(0, 360), rng.uniform(0, 360), rng.uniform(0, 360)),
                (s, s * rng.uniform(0.6, 1.0), s * rng.uniform(0.7, 1.1)))
    lay.add("Planets", "planet", "main", (110, 50, 400), scale=(120, 120, 120))
    lay.add("Planets", "ring", "glow", (110, 50, 400), (20, 0, -10), (220, 70, 220))
    lay.add("Planets", "planet", "light", (-140, 110, 120), scale=(40, 40, 40))
    lay.add("Planets", "planet", "dark", (-90, -70, 280), scale=(60, 60, 60))
    while lay.count() < 140:
        a, b = rng.uniform(0, 2 * math.pi), rng.uniform(-0.4, 1.2)
        r = rng.uniform(260, 320)
        pos = (math.cos(a) * math.cos(b) * r, math.sin(b) * r, 100 + math.sin(a) * math.cos(b) * r)
        s = rng.uniform(1.0, 2.5)
        lay.add("Stars", "star_dot", "sky_glow", pos, scale=(s, s, s))


LAYOUTS = {"chengshi": _chengshi, "jianzhu": _jianzhu, "shandi": _shandi, "xingqiu": _xingqiu,
           "yuzhou": _yuzhou}


def decorations():
    """pfbName -> template root, for the 20 decorations, and the meshes they use."""
    meshes = _meshes()
    out = {}
    for t, theme in enumerate(THEMES):
        for variant in range(1, 5):
            lay = _Layout(meshes, variant)
            LAYOUTS[theme](lay, random.Random(1000 * t + variant))
            if lay.node_count() > MAX_OBJECTS:
                raise SystemExit("%s%d: %d objects, more than %d" % (theme, variant,
                                                                     lay.node_count(), MAX_OBJECTS))
            out["%s%d" % (theme, variant)] = lay.root("%s%d" % (theme, variant))
    return out, meshes


def write_all(out):
    scenes, meshes = decorations()
    for name, value in meshes.items():
        out.asset(MESH + name, value)
    for name, value in _materials().items():
        out.asset(MAT + name, value)
    for name, value in scenes.items():
        out.template("Scene/" + name, value, COMMENT)
    return {name: 1 + sum(1 + len(g.get("children", [])) for g in value["children"])
            for name, value in scenes.items()}
