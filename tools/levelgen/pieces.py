"""The course pieces: their meshes, materials, animators and templates, and the two effects.

Every piece stands on its origin at the road surface (y = 0 is where the runner's feet are) and
faces +z, the running direction; the level tool turns it to the segment's heading. The sizes
that the completability check needs (hazard heights, platform length, pad force) live here
beside the shapes that have them, so the two cannot drift apart.
"""

import math
import random

from build import (box_collider, clip, comp, material, mesh, node, part, renderer, spin_track,
                   track, visual)

# --- Road -----------------------------------------------------------------------------------
ROAD_WIDTH = 2.6        # across the segment; the runner is held on the centre line
FLOOR_DEPTH = 1.0       # a floor block reaches this far below the surface
RAIL_INSET = 0.08       # edge rails sit this far inside the road's edge

# --- Hazards: (height of the top above the surface, depth along the course) ----------------
SPIKE_BAR = (0.6, 0.4)
LASER_GATE = (0.72, 0.3)
SAW = (1.15, 0.3)

# --- Active pieces ----------------------------------------------------------------------------
PLATFORM_LENGTH = 3.0       # along the course
PLATFORM_THICKNESS = 0.3
PAD_FORCE = 350.0           # Trampoline.elasticForce: an impulse of 350 x 0.02 = 7 N s
PAD_LENGTH = 1.6
DISPENSER_PILE_DISTANCE = 1.6
DISPENSER_SPEED = 10.0      # faster than the runner, so every pile lands ahead of it
PILE_BRICKS = 7             # bricks in one Pieces/BrickPile

# --- Palette (vertex colours; the materials tint or pass them through) -----------------------
ROAD_TOP = (0.34, 0.36, 0.45)
ROAD_SIDE = (0.2, 0.21, 0.28)
ROAD_LINE = (0.99, 0.8, 0.25)
RAIL_BODY = (0.12, 0.13, 0.18)
RAIL_CAP = (0.98, 0.98, 1.0)
HAZARD_RED = (0.93, 0.08, 0.12)
HAZARD_BLACK = (0.1, 0.1, 0.12)
STEEL = (0.86, 0.88, 0.92)
GOLD = (1.0, 0.8, 0.14)
GOLD_LIGHT = (1.0, 0.93, 0.55)
PAD_GREEN = (0.45, 1.0, 0.18)
DISPENSER = (1.0, 0.47, 0.05)
WHITE = (1.0, 1.0, 1.0)

MESH = "Mesh/Course/"
MAT = "Material/Course/"
ANIM = "Anim/Course/"

PIECE_COMMENT = "Course piece, written by tools/levelgen/levelgen.py (pieces.py); edit it there."


def _meshes():
    w = ROAD_WIDTH
    line = 0.06 / w  # the edge lines' width on the unit floor mesh, which is scaled by w
    spikes = [part("cone", (0.28, 0.36, 0.28), (x, 0.42, 0), color=STEEL)
              for x in (-1.0, -0.6, -0.2, 0.2, 0.6, 1.0)]
    stripes = [part("box", (0.2, 0.242, 0.36), (x, 0.12, 0), color=HAZARD_RED)
               for x in (-0.9, -0.3, 0.3, 0.9)]
    arch_posts = [part("box", (0.22, 3.2, 0.22), (x, 1.6, 0), color=RAIL_BODY) for x in (-1.6, 1.6)]
    return {
        # A unit box, scaled per segment to (width, depth, length); its top is y = 0.5.
        "floor": mesh([
            part("box", (1, 0.95, 1), (0, -0.025, 0), color=ROAD_SIDE),
            part("box", (1, 0.05, 1), (0, 0.475, 0), color=ROAD_TOP),
            part("box", (line, 0.052, 1), (-0.5 + 0.14 / w, 0.475, 0), color=ROAD_LINE),
            part("box", (line, 0.052, 1), (0.5 - 0.14 / w, 0.475, 0), color=ROAD_LINE),
        ]),
        # One unit of edge rail along z, scaled in z to its length.
        "rail": mesh([
            part("box", (0.12, 0.16, 1), (0, 0.08, 0), color=RAIL_BODY),
            part("box", (0.14, 0.04, 1), (0, 0.18, 0), color=RAIL_CAP),
        ]),
        "start_plate": mesh([part("box", (w - 0.4, 0.03, 1.8), (0, 0.015, 0))]),
        "start_arch": mesh(arch_posts + [
            part("box", (3.6, 0.5, 0.18), (0, 3.0, 0), color=ROAD_LINE),
            part("box", (3.3, 0.3, 0.2), (0, 3.0, 0), color=WHITE),
        ]),
        # A chevron lying on the road, pointing along +z.
        "arrow": mesh([
            part("box", (0.18, 0.03, 0.9), (-0.27, 0.015, -0.05), (0, 45, 0)),
            part("box", (0.18, 0.03, 0.9), (0.27, 0.015, -0.05), (0, -45, 0)),
        ]),
        # A five-pointed star standing up, facing the runner.
        "coin": mesh([
            part("starPrism", (0.7, 0.14, 0.7), rotation=(90, 0, 0), color=GOLD, innerRadius=0.48),
            part("starPrism", (0.42, 0.18, 0.42), rotation=(90, 0, 0), color=GOLD_LIGHT,
                 innerRadius=0.48),
        ]),
        "spike_bar": mesh([
            part("box", (2.4, 0.24, 0.34), (0, 0.12, 0), color=HAZARD_BLACK),
        ] + stripes + spikes),
        "saw_housing": mesh([
            part("box", (2.0, 0.22, 0.5), (0, 0.11, 0), color=HAZARD_BLACK),
            part("box", (2.02, 0.08, 0.52), (0, 0.2, 0), color=HAZARD_RED),
        ]),
        # Blade in the x-y plane (its axis along z), centred on its origin.
        "saw_blade": mesh([
            part("starPrism", (2.0, 0.06, 2.0), rotation=(90, 0, 0), color=STEEL, points=16,
                 innerRadius=0.86),
            part("cylinder", (0.5, 0.12, 0.5), rotation=(90, 0, 0), color=HAZARD_RED),
        ]),
        "laser_posts": mesh([
            part("box", (0.24, 1.1, 0.24), (x, 0.55, 0), color=HAZARD_BLACK) for x in (-1.58, 1.58)
        ] + [
            part("box", (0.3, 0.24, 0.3), (x, 0.45, 0), color=HAZARD_RED) for x in (-1.58, 1.58)
        ]),
        "laser_beam": mesh([part("box", (3.0, 0.1, 0.1))]),
        "laser_glow": mesh([part("box", (3.0, 0.3, 0.3))]),
        "pad_base": mesh([
            part("cylinder", (1.7, 0.1, 1.7), (0, 0.05, 0), color=HAZARD_BLACK, segments=20),
            part("cylinder", (1.2, 0.12, 1.2), (0, 0.12, 0), color=STEEL, segments=20),
        ], normals="smooth"),
        "pad_top": mesh([
            part("cylinder", (1.5, 0.1, 1.5), color=PAD_GREEN, segments=20),
            part("box", (0.16, 0.02, 0.7), (-0.18, 0.06, 0), (0, 35, 0), color=WHITE),
            part("box", (0.16, 0.02, 0.7), (0.18, 0.06, 0), (0, -35, 0), color=WHITE),
        ]),
        "dispenser_star": mesh([
            part("starPrism", (1.3, 0.34, 1.3), rotation=(90, 0, 0), color=DISPENSER,
                 innerRadius=0.5),
            part("box", (0.5, 0.22, 0.46), (0, 0, 0), color=WHITE),
        ]),
        "dispenser_ring": mesh([part("torus", (1.8, 0.08, 1.8), color=WHITE, segments=24)],
                               normals="smooth"),
        "dispenser_base": mesh([
            part("cylinder", (1.1, 0.08, 1.1), (0, 0.04, 0), color=DISPENSER, segments=16)]),
        "platform_slab": mesh([
            part("box", (w, PLATFORM_THICKNESS, PLATFORM_LENGTH)),
        ]),
        "platform_top": mesh([
            part("box", (w - 0.1, 0.04, PLATFORM_LENGTH - 0.1), (0, 0.02, 0)),
        ]),
    }


def _materials():
    return {
        "floor": material(WHITE, glossiness=0.1),
        "rail": material(WHITE, glossiness=0.3),
        "start_plate": material(WHITE, pattern="checker", patternColor=list(HAZARD_BLACK),
                                patternScale=2.5, glossiness=0.2),
        "arrow": material(ROAD_LINE, emission=[0.35, 0.25, 0.05], glossiness=0.2),
        "coin": material(WHITE, emission=[0.3, 0.22, 0.02], glossiness=0.85),
        "hazard": material(WHITE, glossiness=0.6),
        "laser": material(HAZARD_RED, unlit=True),
        "laser_glow": material((1.0, 0.25, 0.3, 0.35), unlit=True, transparent=True),
        "pad": material(WHITE, glossiness=0.5),
        "dispenser": material(WHITE, emission=[0.25, 0.1, 0.0], glossiness=0.6),
        # A trap platform hangs over the road the runner may pass beneath: its slab and the
        # yellow of its stripes let the runner show through, the black bands stay solid.
        "trap_body": material((0.62, 0.07, 0.1, 0.45), glossiness=0.3, transparent=True),
        "trap_top": material((1.0, 0.82, 0.1, 0.55), pattern="stripes",
                             patternColor=list(HAZARD_BLACK) + [1.0], patternScale=1.6,
                             glossiness=0.3, transparent=True),
        "safe_body": material((0.35, 0.85, 1.0), emission=[0.05, 0.15, 0.2], glossiness=0.5),
        "safe_top": material((0.85, 0.98, 1.0), pattern="grid", patternColor=[0.35, 0.85, 1.0],
                             patternScale=2.0, glossiness=0.5),
    }


def _animators():
    return {
        # A coin turns about its vertical axis.
        "coin": {
            "states": [{"name": "Spin", "clip": clip(1.6, [spin_track("y", 1.6, "Shape")], True)}],
        },
        "saw": {
            "states": [{"name": "Spin", "clip": clip(0.5, [spin_track("z", 0.5, "Blade")], True)}],
        },
        # State 0: waiting, bobbing and turning slowly; 1: sliding and dropping piles, spinning
        # fast; 2: done, the star shrinks away.
        "dispenser": {
            "parameters": [{"name": "State", "type": "int", "default": 0}],
            "states": [
                {"name": "Idle", "clip": clip(2.4, [
                    spin_track("y", 2.4, "Body"),
                    track("position", [0, 1.2, 2.4], [(0, 1.0, 0), (0, 1.2, 0), (0, 1.0, 0)],
                          "Body", "smooth"),
                ], True)},
                {"name": "Open", "clip": clip(0.45, [spin_track("y", 0.45, "Body")], True)},
                {"name": "Done", "clip": clip(0.4, [
                    track("scale", [0, 0.4], [(1, 1, 1), (0.01, 0.01, 0.01)], "Body", "smooth"),
                    track("scale", [0, 0.3], [(1, 1, 1), (0.01, 0.01, 0.01)], "Ring"),
                ])},
            ],
            "defaultState": "Idle",
            "transitions": [
                {"to": "Open", "conditions": [{"parameter": "State", "mode": "equals", "value": 1}]},
                {"to": "Done", "conditions": [{"parameter": "State", "mode": "equals", "value": 2}]},
            ],
        },
        # "Bounce" squashes the pad and springs it up; it is never set back, so it plays once.
        "pad": {
            "parameters": [{"name": "Bounce", "type": "bool", "default": False}],
            "states": [
                {"name": "Idle"},
                {"name": "Bounce", "clip": clip(0.45, [
                    track("scale", [0, 0.08, 0.22, 0.45],
                          [(1, 1, 1), (1.2, 0.4, 1.2), (0.9, 2.2, 0.9), (1, 1, 1)],
                          "Pad/Top", "smooth"),
                    track("position", [0, 0.08, 0.22, 0.45],
                          [(0, 0.2, 0), (0, 0.12, 0), (0, 0.42, 0), (0, 0.2, 0)],
                          "Pad/Top", "smooth"),
                ])},
            ],
            "defaultState": "Idle",
            "transitions": [
                {"from": "Idle", "to": "Bounce", "conditions": [{"parameter": "Bounce",
                                                                  "mode": "true"}]},
            ],
        },
    }


def _floor():
    return node("Floor", tag="Road", components=renderer(MESH + "floor", MAT + "floor") + [
        box_collider((1, 1, 1))])


def _rail():
    return node("Rail", components=renderer(MESH + "rail", MAT + "rail", shadows=False))


def _start_pad():
    return node("StartPad", children=[
        visual("Plate", MESH + "start_plate", MAT + "start_plate", shadows=False),
        visual("Arch", MESH + "start_arch", MAT + "rail", position=(0, 0, 0.9)),
    ])


def _turn_arrow():
    return node("TurnArrow", components=renderer(MESH + "arrow", MAT + "arrow", shadows=False))


def _coin():
    return node("Coin", tag="Coin", components=[
        box_collider((0.8, 0.8, 0.4), trigger=True),
        comp("Animator", controller=ANIM + "coin"),
    ], children=[visual("Shape", MESH + "coin", MAT + "coin")])


def _guide(kind, text):
    """The prompt the first-run guide shows the first time a hazard of this kind comes into view."""
    return comp("GuidePrompt", lesson=kind, text=text)


def _spike_bar():
    height, depth = SPIKE_BAR
    return node("SpikeBar", tag="Forbid", components=renderer(MESH + "spike_bar", MAT + "hazard") + [
        box_collider((2.4, height, depth), (0, height / 2, 0)),
        _guide("spikes", "SPIKES!\nClimb over them or lose bricks")])


def _saw():
    height, depth = SAW
    return node("Saw", tag="Forbid", components=[
        box_collider((1.9, height, depth), (0, height / 2, 0)),
        comp("Animator", controller=ANIM + "saw"),
        _guide("saw", "SAW!\nHold to climb over the blade"),
    ], children=[
        visual("Housing", MESH + "saw_housing", MAT + "hazard"),
        visual("Blade", MESH + "saw_blade", MAT + "hazard", position=(0, height - 1.0, 0)),
    ])


def _laser_gate():
    height, depth = LASER_GATE
    beam_y = height - 0.27
    return node("LaserGate", tag="Forbid", components=[
        box_collider((ROAD_WIDTH, 0.54, depth), (0, beam_y, 0), trigger=True),
        _guide("laser", "LASER!\nClimb above the beam")], children=[
        visual("Posts", MESH + "laser_posts", MAT + "hazard"),
        visual("Beam", MESH + "laser_beam", MAT + "laser", position=(0, beam_y, 0), shadows=False),
        visual("Glow", MESH + "laser_glow", MAT + "laser_glow", position=(0, beam_y, 0),
               shadows=False),
    ])


def _platform(name, no_hurt, body, top):
    """A slab whose own collider is hit from below; its top surface is the second collider."""
    half = PLATFORM_THICKNESS / 2
    # Only the platform that hurts needs an introduction.
    guide = [] if no_hurt else [_guide("trap", "TRAP!\nHitting it from below costs bricks")]
    return node(name, tag="Road", components=[
        comp("Platform", normalCollider="Surface", upDis=0.45, noHurt=no_hurt),
        box_collider((ROAD_WIDTH, PLATFORM_THICKNESS, PLATFORM_LENGTH)),
    ] + guide, children=[
        visual("Slab", MESH + "platform_slab", MAT + body),
        visual("Top", MESH + "platform_top", MAT + top, position=(0, half, 0), shadows=False),
        node("Surface", position=(0, half + 0.02, 0), tag="Road", components=[
            box_collider((ROAD_WIDTH, 0.04, PLATFORM_LENGTH))]),
    ])


def _bounce_pad():
    return node("BouncePad", components=[
        comp("Trampoline", animator="", elasticForce=PAD_FORCE),
        comp("Animator", controller=ANIM + "pad"),
    ], children=[
        visual("Base", MESH + "pad_base", MAT + "pad"),
        node("Pad", tag="Trampoline", components=[box_collider((PAD_LENGTH, 0.26, PAD_LENGTH),
                                                                (0, 0.13, 0))], children=[
            visual("Top", MESH + "pad_top", MAT + "pad", position=(0, 0.2, 0)),
        ]),
    ])


def _dispenser(piles):
    return node("BrickDispenser", components=[
        comp("Star", pileCount=piles, pileDistance=DISPENSER_PILE_DISTANCE,
             starVelocity=DISPENSER_SPEED, blockPile="Pieces/BrickPile", animator=""),
        box_collider((1.8, 1.6, 1.0), (0, 0.8, 0), trigger=True),
        comp("Animator", controller=ANIM + "dispenser"),
    ], children=[
        visual("Base", MESH + "dispenser_base", MAT + "dispenser", shadows=False),
        visual("Body", MESH + "dispenser_star", MAT + "dispenser", position=(0, 1.0, 0)),
        visual("Ring", MESH + "dispenser_ring", MAT + "dispenser", position=(0, 1.0, 0),
               rotation=(90, 0, 0)),
    ])


# Where the bricks of one pile lie, relative to the spot the dispenser stood on: two short
# stacks of Pieces/Brick (about 1 across, 0.3 high, 0.5 along, centred), a little askew, with one
# brick laid lengthwise across their tops; every one within reach of the runner.
PILE_LAYOUT = [(0.0, 0.15, -0.3, 0), (0.0, 0.15, 0.3, 0), (0.04, 0.45, -0.28, 4),
               (-0.03, 0.45, 0.31, -3), (0.05, 0.75, -0.29, -5), (-0.04, 0.75, 0.29, 6),
               (0.0, 1.05, 0.0, 90)]
assert len(PILE_LAYOUT) == PILE_BRICKS


def _brick_pile():
    children = [node("Brick%d" % i, (x, y, z), (0, yaw, 0), template="Pieces/Brick")
                for i, (x, y, z, yaw) in enumerate(PILE_LAYOUT)]
    return node("BrickPile", children=children)


DISPENSER_PILES = (3, 4, 5)


def dispenser_template(piles):
    return "Pieces/BrickDispenser%d" % piles


def templates():
    """Resource path -> template root, for every piece."""
    out = {
        "Pieces/Floor": _floor(),
        "Pieces/Rail": _rail(),
        "Pieces/StartPad": _start_pad(),
        "Pieces/TurnArrow": _turn_arrow(),
        "Pieces/Coin": _coin(),
        "Pieces/SpikeBar": _spike_bar(),
        "Pieces/Saw": _saw(),
        "Pieces/LaserGate": _laser_gate(),
        "Pieces/TrapPlatform": _platform("TrapPlatform", False, "trap_body", "trap_top"),
        "Pieces/SafePlatform": _platform("SafePlatform", True, "safe_body", "safe_top"),
        "Pieces/BouncePad": _bounce_pad(),
        "Pieces/BrickPile": _brick_pile(),
    }
    for piles in DISPENSER_PILES:
        out[dispenser_template(piles)] = _dispenser(piles)
    return out


# --- Effects ----------------------------------------------------------------------------------

CONFETTI_COLOURS = {
    "red": (1.0, 0.25, 0.3), "gold": (1.0, 0.82, 0.2), "cyan": (0.3, 0.9, 1.0),
    "green": (0.45, 1.0, 0.4), "violet": (0.75, 0.45, 1.0), "white": (1.0, 1.0, 1.0),
}
FX_MESH = "Mesh/Scene/fx_"
FX_MAT = "Material/Scene/fx_"


def _confetti_tracks(name, rng):
    """A piece bursts out from the centre, then drifts down turning and shrinks away."""
    angle = rng.uniform(0, 2 * math.pi)
    reach = rng.uniform(2.5, 5.0)
    burst = (math.cos(angle) * reach, rng.uniform(-0.3, 1.0) * reach * 0.6,
             math.sin(angle) * reach)
    fall = (burst[0] * 1.5 + rng.uniform(-1, 1), burst[1] - rng.uniform(6, 9),
            burst[2] * 1.5 + rng.uniform(-1, 1))
    end = rng.uniform(2.6, 3.2)
    axis = "xyz".index(rng.choice("xyz"))
    # Keys 150 degrees apart about one axis: rotation keys are turned between the short way.
    turns = [tuple(150.0 * k if a == axis else 0.0 for a in range(3)) for k in range(4)]
    return [
        track("position", [0, 0.35, end], [(0, 0, 0), burst, fall], name, "smooth"),
        track("scale", [0, 0.1, end - 0.6, end],
              [(0.2, 0.2, 0.2), (1, 1, 1), (1, 1, 1), (0.01, 0.01, 0.01)], name),
        track("rotation", [0, end / 3, 2 * end / 3, end], turns, name),
    ]


def win_sahua():
    """The celebration above the runner at the finish: a burst of confetti and stars."""
    rng = random.Random(2024)
    colours = list(CONFETTI_COLOURS)
    children, tracks = [], []
    for i in range(28):
        shape = "star" if i % 4 == 0 else ("ribbon" if i % 2 else "flake")
        name = "Piece%d" % i
        colour = colours[i % len(colours)]
        children.append(visual(name, FX_MESH + shape, FX_MAT + colour, shadows=False,
                               scale=(0.2, 0.2, 0.2)))
        tracks += _confetti_tracks(name, rng)
    return node("WinSaHua", components=[comp("Animator", controller="Anim/Effect/win_sahua")],
                children=children), {"states": [{"name": "Burst", "clip": clip(3.2, tracks)}]}


def effect_meshes():
    return {
        "fx_star": mesh([part("starPrism", (0.6, 0.12, 0.6), rotation=(90, 0, 0),
                              innerRadius=0.45)]),
        "fx_ribbon": mesh([part("box", (0.12, 0.5, 0.03))]),
        "fx_flake": mesh([part("box", (0.28, 0.28, 0.03))]),
    }


def effect_materials():
    return {"fx_" + name: material(colour, emission=[c * 0.35 for c in colour], glossiness=0.4)
            for name, colour in CONFETTI_COLOURS.items()}


def coin_fly():
    """The coin image that flies from a picked-up coin to the HUD's coin counter."""
    def disc(name, size, colour, position=None):
        rect = {"type": "RectTransform", "sizeDelta": [size, size]}
        if position:
            rect["anchoredPosition"] = list(position)
        return node(name, components=[rect, comp("Image", color=list(colour),
                                                 cornerRadius=size / 2, raycastTarget=False)])
    root = disc("CoinFly", 80, (0.93, 0.63, 0.05))
    root["children"] = [disc("Face", 62, GOLD), disc("Inner", 40, (0.98, 0.7, 0.08)),
                        disc("Shine", 16, (1.0, 0.97, 0.8), (-14, 15))]
    return root


def write_all(out):
    """Writes every piece, its meshes, materials and animators, and the two effects."""
    for name, value in _meshes().items():
        out.asset(MESH + name, value)
    for name, value in _materials().items():
        out.asset(MAT + name, value)
    for name, value in _animators().items():
        out.asset(ANIM + name, value)
    for path, value in templates().items():
        out.template(path, value, PIECE_COMMENT)
    effect, animator = win_sahua()
    out.template("Effect/WinSaHua", effect, PIECE_COMMENT.replace("Course piece", "Effect"))
    out.asset("Anim/Effect/win_sahua", animator)
    for name, value in effect_meshes().items():
        out.asset("Mesh/Scene/" + name, value)
    for name, value in effect_materials().items():
        out.asset("Material/Scene/" + name, value)
    out.template("UI/CoinFly", coin_fly(), PIECE_COMMENT.replace("Course piece", "Widget"))
