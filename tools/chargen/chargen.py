#!/usr/bin/env python3
"""Writes the 24 character skins: templates, part meshes, materials and animator controllers.

Each character kind (chick, puppy, courier hero, tricycle rider, gift-bringer, banana, night hero,
young man) is a tree of rigid parts built from mesh primitives, with three colour variants. The
model faces +z with its feet at the origin; "Model" carries every part, so the animations move
it and the limbs and never the root (the finish turn rotates the root). Carried bricks stack on
the "Basket" node: its local x runs across the back, y up and z backwards.

    python3 tools/chargen/chargen.py            write the files under assets/
    python3 tools/chargen/chargen.py --check    exit 1 if any written file is out of date

Files: character/<skin>.json, Mesh/Character/<Kind>_<Part>.json (shared by a kind's variants),
Material/Character/<skin>_<role>.json, Anim/Character<Kind>.json (one controller per kind).
"""

import argparse
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# Common colours of fixed details (eyes, noses), multiplied with a white detail material.
WHITE = "#ffffff"
BLACK = "#1a1a1a"
PINK = "#ff9aa8"


# ---------------------------------------------------------------------------------------------
# Shapes and parts


def shape(kind, size, pos=(0, 0, 0), rot=(0, 0, 0), color=None, **extra):
    """One mesh primitive, as the mesh files write it."""
    part = {"shape": kind, "size": [round(float(v), 4) for v in size]}
    if any(pos):
        part["position"] = [round(float(v), 4) for v in pos]
    if any(rot):
        part["rotation"] = [round(float(v), 3) for v in rot]
    if color:
        part["color"] = color
    part.update(extra)
    return part


class Node:
    """A part of the model: a node with an optional mesh (one renderer), and children.

    `render` is "body" for rigid parts (MeshRenderer) and "skin" for animated ones
    (SkinnedMeshRenderer). `mesh` names the kind's mesh; parts of the same mesh share it.
    """

    def __init__(self, name, pos=(0, 0, 0), rot=(0, 0, 0), mesh=None, parts=None, role=None,
                 render="body", children=()):
        self.name = name
        self.pos = pos
        self.rot = rot
        self.mesh = mesh or (name if parts else None)
        self.parts = parts
        self.role = role
        self.render = render
        self.children = list(children)


def limb_pair(name, x, y, z, parts, role, children_of=None, rot=(0, 0, 0)):
    """Left and right limbs at (-x, y, z) and (x, y, z), sharing one symmetric mesh; `rot` is
    the left one's rest rotation (mirrored for the right), `children_of(side)` their parts."""
    left = Node(name + "L", (-x, y, z), rot, mesh=name, parts=parts, role=role, render="skin",
                children=children_of("L") if children_of else ())
    right = Node(name + "R", (x, y, z), (rot[0], -rot[1], -rot[2]), mesh=name, parts=parts,
                 role=role, render="skin", children=children_of("R") if children_of else ())
    return [left, right]


# ---------------------------------------------------------------------------------------------
# Baskets: the open crate or bag below the brick stack, in the basket's own axes (z backwards).
# Carried bricks sit with their centres at y = 0 (0.09 thick at the nominal brick size), columns
# 0.3 apart centred on x = 0, rows at z = -0.1 + 0.25 k; the floors lie just under them.

FLOOR = -0.045


def crate(width, rows, wall=0.14, lip="#ffffff"):
    w = 0.3 * (width - 1) + 0.3
    z0, z1 = -0.22, 0.25 * (rows - 1) - 0.1 + 0.12
    d = z1 - z0
    zc = (z0 + z1) / 2
    t = 0.04
    base = FLOOR - t / 2
    return [
        shape("box", (w, t, d), (0, base, zc)),
        shape("box", (w, wall, t), (0, base + wall / 2, z0)),
        shape("box", (w, wall, t), (0, base + wall / 2, z1)),
        shape("box", (t, wall, d), (-w / 2, base + wall / 2, zc)),
        shape("box", (t, wall, d), (w / 2, base + wall / 2, zc)),
        shape("box", (w + 0.02, 0.03, t + 0.02), (0, base + wall, z1), color=lip),
        shape("box", (w + 0.02, 0.03, t + 0.02), (0, base + wall, z0), color=lip),
    ]


def backpack(width, rows):
    """A soft pack with an open top tray: rounded body below the tray."""
    w = 0.3 * (width - 1) + 0.3
    d = 0.25 * (rows - 1) + 0.34
    zc = 0.25 * (rows - 1) / 2 - 0.1 + 0.02
    return [
        shape("roundedBox", (w, 0.42, d), (0, FLOOR - 0.21, zc), bevel=0.1),
        shape("roundedBox", (w * 0.7, 0.2, 0.08), (0, -0.3, zc + d / 2 + 0.02), bevel=0.04,
              color="#dddddd"),
        shape("box", (w, 0.12, 0.03), (0, 0.0, zc - d / 2)),
        shape("box", (w, 0.12, 0.03), (0, 0.0, zc + d / 2)),
        shape("box", (0.03, 0.12, d), (-w / 2, 0.0, zc)),
        shape("box", (0.03, 0.12, d), (w / 2, 0.0, zc)),
    ]


def sack(width, rows):
    """A round gift sack, tied at the top where the bricks pile."""
    w = 0.3 * width + 0.2
    d = 0.25 * (rows - 1) + 0.45
    zc = 0.25 * (rows - 1) / 2 - 0.1 + 0.02
    return [
        shape("sphere", (w, 0.7, d), (0, FLOOR - 0.35, zc)),
        shape("cylinder", (w * 0.85, 0.08, d * 0.85), (0, FLOOR - 0.04, zc)),
        shape("torus", (w * 0.88, 0.06, d * 0.88), (0, 0.0, zc), color="#c89a48"),
    ]


# ---------------------------------------------------------------------------------------------
# Faces


def eye(r=0.1, pupil=0.6):
    """A white eye with a black pupil looking forward (+z), centred on its node."""
    return [
        shape("sphere", (r, r * 1.15, r * 0.6), color=WHITE),
        shape("sphere", (r * pupil, r * pupil * 1.2, r * 0.4), (0, -r * 0.05, r * 0.2),
              color=BLACK),
        shape("sphere", (r * 0.22, r * 0.22, r * 0.15), (r * 0.12, r * 0.2, r * 0.33),
              color=WHITE),
    ]


def dot_eyes(spread, y, z, r=0.075):
    parts = []
    for sx in (-1, 1):
        parts.append(shape("sphere", (r, r * 1.3, r * 0.6), (sx * spread, y, z), color=BLACK))
        parts.append(shape("sphere", (r * 0.35, r * 0.35, r * 0.2),
                           (sx * spread + r * 0.15, y + r * 0.3, z + r * 0.25), color=WHITE))
    return parts


def smile(y, z, width=0.1, tilt=0):
    return [shape("torus", (width, 0.022, width * 0.45), (0, y, z), (90 + tilt, 0, 0),
                  color="#7a2a2a")]


def cheeks(spread, y, z):
    return [shape("sphere", (0.07, 0.045, 0.02), (sx * spread, y, z), color=PINK)
            for sx in (-1, 1)]


# ---------------------------------------------------------------------------------------------
# Limbs


def arm(length=0.4, thick=0.15, hand=0.15):
    """An arm hanging from the shoulder (its node), with a round hand at the end (none for
    hand 0: the kind gives it a glove or mitten of its own colour)."""
    parts = [shape("capsule", (thick, length, thick), (0, -length / 2 + thick / 2, 0))]
    if hand > 0:
        parts.append(shape("sphere", (hand, hand, hand), (0, -length + thick * 0.3, 0.01)))
    return parts


def leg(length=0.34, thick=0.17):
    return [shape("capsule", (thick, length, thick), (0, -length / 2 + thick / 3, 0))]


def shoe(length=0.26, width=0.16, height=0.1, sole=None):
    parts = [shape("roundedBox", (width, height, length), (0, 0, 0.04), bevel=0.045)]
    if sole:
        parts.append(shape("box", (width + 0.01, 0.03, length + 0.01),
                           (0, -height / 2 + 0.012, 0.04), color=sole))
    return parts


def with_shoes(leg_len, shoe_parts, render="skin", role="shoe"):
    def children(side):
        return [Node("Shoe" + side, (0, -leg_len + 0.05, 0.0), mesh="Shoe", parts=shoe_parts,
                     role=role, render=render)]
    return children


# ---------------------------------------------------------------------------------------------
# The kinds


class Kind:
    """A character kind: its skins, its parts, how it moves ("chick", "rider" or "walker"),
    its basket (columns, rows) and one colour palette per skin, role by role."""

    def __init__(self, name, skins, build, rig, basket_size, variants, describe):
        self.name = name
        self.skins = skins
        self.build = build
        self.rig = rig
        self.basket_size = basket_size
        self.variants = variants
        self.describe = describe


def build_chick():
    # The node names and renderer lists are the ones the runner's tests know the chick by.
    body = [
        shape("sphere", (0.82, 0.76, 0.8)),
        shape("cone", (0.16, 0.3, 0.1), (0, 0.12, -0.42), (-120, 0, 0)),
        shape("cone", (0.14, 0.26, 0.09), (-0.1, 0.08, -0.4), (-110, 0, -20)),
        shape("cone", (0.14, 0.26, 0.09), (0.1, 0.08, -0.4), (-110, 0, 20)),
        shape("sphere", (0.5, 0.45, 0.2), (0, -0.05, 0.33), color="#fff6d0"),
    ]
    head = [
        shape("sphere", (0.62, 0.6, 0.6)),
        shape("sphere", (0.14, 0.22, 0.14), (0, 0.33, 0.02), (-15, 0, 0)),
        shape("sphere", (0.12, 0.2, 0.12), (0, 0.31, -0.09), (-35, 0, 0)),
        shape("sphere", (0.1, 0.16, 0.1), (0, 0.3, 0.12), (15, 0, 0)),
    ] + cheeks(0.2, -0.06, 0.25)
    beak = [
        shape("cone", (0.2, 0.2, 0.11), (0, 0.025, 0.04), (90, 0, 0)),
        shape("cone", (0.16, 0.14, 0.07), (0, -0.04, 0.02), (90, 0, 0)),
    ]
    wing = [shape("sphere", (0.12, 0.42, 0.3), (0, -0.15, -0.02), (0, 0, 0))]
    foot = [
        shape("cylinder", (0.06, 0.22, 0.06), (0, -0.12, 0)),
        shape("roundedBox", (0.07, 0.04, 0.2), (0, -0.245, 0.07), bevel=0.02),
        shape("roundedBox", (0.06, 0.04, 0.17), (-0.05, -0.245, 0.06), (0, -25, 0), bevel=0.02),
        shape("roundedBox", (0.06, 0.04, 0.17), (0.05, -0.245, 0.06), (0, 25, 0), bevel=0.02),
    ]
    return [
        Node("Body", (0, 0.5, 0), parts=body, role="feather"),
        Node("Head", (0, 1.0, 0.12), parts=head, role="feather", children=[
            Node("Beak", (0, -0.03, 0.3), parts=beak, role="beak"),
            Node("EyeL", (-0.12, 0.07, 0.24), (0, -20, 0), mesh="Eye", parts=eye(0.12),
                 role="eye"),
            Node("EyeR", (0.12, 0.07, 0.24), (0, 20, 0), mesh="Eye", parts=eye(0.12),
                 role="eye"),
        ]),
        Node("WingL", (-0.4, 0.66, 0), (0, 0, -10), mesh="Wing", parts=wing, role="wing",
             render="skin"),
        Node("WingR", (0.4, 0.66, 0), (0, 0, 10), mesh="Wing", parts=wing, role="wing",
             render="skin"),
        Node("FootL", (-0.15, 0.27, 0), mesh="Foot", parts=foot, role="beak", render="skin"),
        Node("FootR", (0.15, 0.27, 0), mesh="Foot", parts=foot, role="beak", render="skin"),
        Node("Basket", (0, 0.64, -0.64), (0, 180, 0), parts=crate(3, 2), role="basket"),
    ]


def build_puppy():
    body = [
        shape("sphere", (0.6, 0.62, 0.56)),
        shape("sphere", (0.38, 0.4, 0.2), (0, -0.04, 0.22), color="#fff4e4"),
    ]
    head = [
        shape("sphere", (0.64, 0.58, 0.58)),
        shape("sphere", (0.34, 0.24, 0.3), (0, -0.1, 0.24), color="#fff4e4"),
        shape("sphere", (0.13, 0.1, 0.09), (0, -0.04, 0.4), color=BLACK),
        shape("sphere", (0.05, 0.04, 0.03), (0.02, -0.02, 0.445), color=WHITE),
        shape("sphere", (0.09, 0.05, 0.06), (0, -0.2, 0.36), color="#e05060"),
    ] + dot_eyes(0.13, 0.06, 0.26, 0.085)
    ear = [shape("capsule", (0.13, 0.48, 0.27), (0, -0.2, 0))]
    collar = [
        shape("torus", (0.46, 0.07, 0.42), (0, 0, 0)),
        shape("sphere", (0.09, 0.09, 0.05), (0, -0.06, 0.22), color="#ffd23a"),
    ]
    tail = [shape("capsule", (0.09, 0.3, 0.09), (0, 0.13, 0), (0, 0, 0))]
    return [
        Node("Body", (0, 0.55, 0), parts=body, role="fur"),
        Node("Collar", (0, 0.84, 0.01), parts=collar, role="collar"),
        Node("Head", (0, 1.08, 0.06), parts=head, role="fur", children=[
            Node("EarL", (-0.26, 0.2, -0.02), (0, 0, -28), mesh="Ear", parts=ear, role="ear",
                 render="skin"),
            Node("EarR", (0.26, 0.2, -0.02), (0, 0, 28), mesh="Ear", parts=ear, role="ear",
                 render="skin"),
        ]),
        Node("Tail", (0, 0.42, -0.27), (-40, 0, 0), parts=tail, role="ear", render="skin"),
    ] + limb_pair("Arm", 0.3, 0.74, 0.04, arm(0.34, 0.15, 0.16), "fur") + limb_pair(
        "Leg", 0.15, 0.3, 0, leg(0.3, 0.18) + [
            shape("roundedBox", (0.19, 0.1, 0.25), (0, -0.25, 0.05), bevel=0.05,
                  color="#fff4e4")], "fur") + [
        Node("Basket", (0, 0.82, -0.56), (0, 180, 0), parts=backpack(3, 2), role="basket"),
    ]


def hero_torso():
    return [
        shape("roundedBox", (0.52, 0.5, 0.34), (0, 0, 0), bevel=0.14),
        shape("sphere", (0.56, 0.2, 0.36), (0, 0.2, 0)),
    ]


def brick_badge():
    """The courier's round chest badge: two offset bricks, the game's own mark."""
    return [
        shape("cylinder", (0.24, 0.03, 0.24), (0, 0, 0), (90, 0, 0)),
        shape("box", (0.1, 0.045, 0.03), (-0.03, 0.03, 0.015), color="#7a2a1a"),
        shape("box", (0.1, 0.045, 0.03), (0.03, -0.03, 0.015), color="#7a2a1a"),
    ]


def build_hero():
    torso = hero_torso()
    belt = [shape("cylinder", (0.54, 0.07, 0.37), (0, 0, 0)),
            shape("roundedBox", (0.14, 0.12, 0.06), (0.17, -0.03, 0.15), bevel=0.025),
            shape("roundedBox", (0.14, 0.12, 0.06), (-0.17, -0.03, 0.15), bevel=0.025)]
    head = [shape("sphere", (0.46, 0.48, 0.44))] + dot_eyes(0.09, -0.01, 0.2, 0.07) + smile(
        -0.12, 0.2)
    # A rounded flight helmet with a crest fin and goggles pushed up on the brow.
    helmet = [
        shape("sphere", (0.5, 0.32, 0.48), (0, 0.13, -0.02)),
        shape("wedge", (0.06, 0.14, 0.3), (0, 0.3, -0.04), (0, 180, 0)),
        shape("cylinder", (0.12, 0.08, 0.12), (-0.23, 0.0, 0), (0, 0, 90)),
        shape("cylinder", (0.12, 0.08, 0.12), (0.23, 0.0, 0), (0, 0, 90)),
    ]
    goggles = [
        shape("box", (0.44, 0.05, 0.04), (0, 0, -0.02), color=BLACK),
        shape("torus", (0.13, 0.035, 0.13), (-0.08, 0, 0.01), (90, 0, 0), color=BLACK),
        shape("torus", (0.13, 0.035, 0.13), (0.08, 0, 0.01), (90, 0, 0), color=BLACK),
        shape("cylinder", (0.1, 0.02, 0.1), (-0.08, 0, 0.01), (90, 0, 0), color="#9fe3ff"),
        shape("cylinder", (0.1, 0.02, 0.1), (0.08, 0, 0.01), (90, 0, 0), color="#9fe3ff"),
    ]
    # A long scarf knotted at the neck, its two tails streaming behind.
    collar = [shape("torus", (0.36, 0.08, 0.3), (0, 0, 0))]
    scarf = [
        shape("sphere", (0.14, 0.12, 0.1), (0, 0, 0)),
        shape("roundedBox", (0.13, 0.5, 0.035), (-0.07, -0.26, 0), (0, 0, -10), bevel=0.015),
        shape("roundedBox", (0.13, 0.4, 0.035), (0.08, -0.2, 0), (0, 0, 14), bevel=0.015),
    ]
    boot = shoe(0.24, 0.17, 0.16)
    return [
        Node("Body", (0, 0.62, 0), parts=torso, role="suit", children=[
            Node("Emblem", (0, 0.06, 0.17), parts=brick_badge(), role="emblem"),
            Node("Belt", (0, -0.2, 0), parts=belt, role="trim"),
            Node("Collar", (0, 0.27, 0), parts=collar, role="cape"),
        ]),
        Node("Head", (0, 1.12, 0.02), parts=head, role="skin", children=[
            Node("Helmet", (0, 0, 0), parts=helmet, role="hair"),
            Node("Goggles", (0, 0.15, 0.2), (-12, 0, 0), parts=goggles, role="trim"),
        ]),
        Node("Cape", (0, 0.9, -0.2), (18, 0, 0), parts=scarf, role="cape", render="skin"),
    ] + limb_pair("Arm", 0.34, 0.82, 0, arm(0.4, 0.15, 0.15), "suit", rot=(0, 0, -8),
                  children_of=lambda s: [Node("Glove" + s, (0, -0.36, 0.01), mesh="Glove",
                                              parts=[shape("sphere", (0.17, 0.17, 0.17))],
                                              role="trim", render="skin")]) + limb_pair(
        "Leg", 0.13, 0.4, 0, leg(0.4, 0.19), "suit",
        children_of=with_shoes(0.36, boot, role="trim")) + [
        Node("Basket", (0, 0.76, -0.52), (0, 180, 0), parts=crate(3, 2), role="basket"),
    ]


def build_rider():
    frame = [
        shape("cylinder", (0.06, 0.8, 0.06), (0, 0.42, 0.12), (-68, 0, 0)),  # top tube
        shape("cylinder", (0.06, 0.5, 0.06), (0, 0.38, 0.52), (-15, 0, 0)),  # fork
        shape("cylinder", (0.05, 0.42, 0.05), (0, 0.6, 0.6), (-15, 0, 0)),   # stem
        shape("cylinder", (0.05, 0.5, 0.05), (0, 0.82, 0.64), (0, 0, 90)),   # handlebar
        shape("capsule", (0.08, 0.16, 0.08), (-0.27, 0.82, 0.64), (0, 0, 90), color="#333333"),
        shape("capsule", (0.08, 0.16, 0.08), (0.27, 0.82, 0.64), (0, 0, 90), color="#333333"),
        shape("cylinder", (0.06, 0.36, 0.06), (0, 0.52, -0.12)),              # seat post
        shape("roundedBox", (0.26, 0.07, 0.3), (0, 0.7, -0.12), bevel=0.03, color="#333333"),
        shape("cylinder", (0.05, 0.96, 0.05), (0, 0.2, -0.36), (0, 0, 90)),  # rear axle
        shape("cylinder", (0.06, 0.45, 0.06), (0, 0.28, -0.22), (-80, 0, 0)),
        shape("box", (0.9, 0.05, 0.08), (0, 0.36, -0.3)),
        shape("cylinder", (0.14, 0.1, 0.14), (0, 0.3, 0.02), (0, 0, 90), color="#555555"),
    ]
    wheel = [
        shape("torus", (0.44, 0.09, 0.44), (0, 0, 0), (0, 0, 90), color="#2a2a2a", segments=20),
        shape("cylinder", (0.36, 0.02, 0.36), (0, 0, 0), (0, 0, 90), color="#e0e0e0"),
        shape("box", (0.03, 0.36, 0.04), (0, 0, 0)),
        shape("box", (0.03, 0.04, 0.36), (0, 0, 0)),
        shape("cylinder", (0.1, 0.1, 0.1), (0, 0, 0), (0, 0, 90), color="#888888"),
    ]
    back_wheel = [dict(p) for p in wheel]
    torso = [shape("roundedBox", (0.46, 0.38, 0.3), (0, 0, 0), bevel=0.12)]
    head = [shape("sphere", (0.42, 0.44, 0.4))] + dot_eyes(0.08, 0.02, 0.18, 0.065) + smile(
        -0.09, 0.18)
    helmet = [
        shape("sphere", (0.47, 0.32, 0.46), (0, 0.07, -0.02)),
        shape("box", (0.05, 0.05, 0.4), (0, 0.22, -0.02), color="#ffffff"),
        shape("roundedBox", (0.36, 0.03, 0.14), (0, 0.02, 0.22), (-10, 0, 0), bevel=0.01),
    ]
    rider_arm = arm(0.38, 0.13, 0.14)
    thigh = [shape("capsule", (0.16, 0.32, 0.16), (0, -0.12, 0))]
    return [
        Node("Trike", (0, 0, 0), parts=frame, role="frame"),
        Node("WheelF", (0, 0.22, 0.56), mesh="Wheel", parts=wheel, role="rim", render="skin"),
        Node("WheelBL", (-0.48, 0.22, -0.36), mesh="Wheel", parts=back_wheel, role="rim",
             render="skin"),
        Node("WheelBR", (0.48, 0.22, -0.36), mesh="Wheel", parts=back_wheel, role="rim",
             render="skin"),
        Node("Body", (0, 0.93, -0.05), (10, 0, 0), parts=torso, role="shirt"),
        Node("Head", (0, 1.27, 0.0), parts=head, role="skin", children=[
            Node("Helmet", (0, 0, 0), parts=helmet, role="helmet"),
        ]),
    ] + limb_pair("Arm", 0.25, 1.06, 0.0, rider_arm, "shirt", rot=(-62, 0, 0),
                  children_of=None) + limb_pair(
        "Leg", 0.12, 0.74, -0.08, thigh, "pants", rot=(-60, 0, 0),
        children_of=with_shoes(0.3, shoe(0.22, 0.14, 0.1, "#ffffff"), role="shoe")) + [
        Node("Basket", (0, 0.46, -0.55), (0, 180, 0), parts=crate(4, 3, wall=0.16),
             role="basket"),
    ]


def build_santa():
    belly = [shape("sphere", (0.7, 0.64, 0.6)),
             shape("box", (0.08, 0.5, 0.02), (0, 0.02, 0.29), color="#ffffff")]
    belt = [shape("cylinder", (0.68, 0.09, 0.58)),
            shape("roundedBox", (0.15, 0.12, 0.05), (0, 0, 0.29), bevel=0.02,
                  color="#ffd23a")]
    head = [shape("sphere", (0.42, 0.42, 0.4))] + dot_eyes(0.08, 0.05, 0.18, 0.06) + [
        shape("sphere", (0.1, 0.09, 0.08), (0, -0.01, 0.2), color="#ff8e8e")]
    beard = [
        shape("sphere", (0.44, 0.4, 0.3), (0, -0.17, 0.1)),
        shape("capsule", (0.08, 0.2, 0.08), (-0.08, -0.05, 0.2), (0, 0, 70)),
        shape("capsule", (0.08, 0.2, 0.08), (0.08, -0.05, 0.2), (0, 0, -70)),
        shape("sphere", (0.46, 0.1, 0.42), (0, 0.16, 0.0)),
    ]
    hat = [shape("cone", (0.42, 0.36, 0.4), (0, 0.3, -0.05), (-28, 0, 0))]
    hat_trim = [
        shape("torus", (0.46, 0.1, 0.44), (0, 0.15, -0.01)),
        shape("sphere", (0.13, 0.13, 0.13), (0, 0.42, -0.2)),
    ]
    mitten = [shape("sphere", (0.16, 0.16, 0.16))]
    boot = shoe(0.26, 0.18, 0.14)
    return [
        Node("Body", (0, 0.6, 0), parts=belly, role="suit", children=[
            Node("Belt", (0, -0.08, 0), parts=belt, role="belt"),
        ]),
        Node("Head", (0, 1.02, 0.03), parts=head, role="skin", children=[
            Node("Beard", (0, 0, 0), parts=beard, role="fur"),
            Node("Hat", (0, 0, 0), parts=hat, role="suit"),
            Node("HatTrim", (0, 0, 0), parts=hat_trim, role="fur"),
        ]),
    ] + limb_pair("Arm", 0.36, 0.82, 0.02, arm(0.36, 0.16, hand=0), "suit", rot=(0, 0, -12),
                  children_of=lambda s: [Node("Mitten" + s, (0, -0.33, 0.01), mesh="Mitten",
                                              parts=mitten, role="belt", render="skin")]) + \
        limb_pair("Leg", 0.15, 0.34, 0, leg(0.32, 0.2), "suit",
                  children_of=with_shoes(0.3, boot, role="belt")) + [
        Node("Basket", (0, 0.94, -0.5), (0, 180, 0), parts=sack(3, 2), role="sack"),
    ]


def banana_body():
    """The fruit as a ridged, curved column: hexagonal slices along a C that bulges backwards,
    a dark tip below and the stalk on top, bent forwards."""
    parts = []
    n = 24
    pts = []
    for i in range(n + 1):
        t = i / n
        pts.append((0.3 + 1.0 * t, 0.34 * (2 * t - 1) ** 2 - 0.14))
    for i in range(n):
        (y0, z0), (y1, z1) = pts[i], pts[i + 1]
        t = (i + 0.5) / n
        thick = 0.2 + 0.32 * math.sin(math.pi * t) ** 0.6
        length = math.hypot(y1 - y0, z1 - z0)
        pitch = math.degrees(math.atan2(z1 - z0, y1 - y0))
        parts.append(shape("hexPrism", (thick, length * 1.6, thick * 0.9),
                           (0, (y0 + y1) / 2 - 0.9, (z0 + z1) / 2), (pitch, 0, 0)))
    parts.append(shape("sphere", (0.15, 0.1, 0.14), (0, -0.6, 0.2), color="#5a3b1a"))
    return parts


def build_banana():
    face = dot_eyes(0.09, 0.12, 0.0, 0.08) + smile(-0.02, 0.0, 0.12) + cheeks(0.17, 0.02, -0.03)
    stalk = [shape("cylinder", (0.11, 0.16, 0.1), (0, 0.06, 0)),
             shape("cylinder", (0.13, 0.04, 0.12), (0, 0.15, 0))]
    glove = [shape("sphere", (0.15, 0.15, 0.15)),
             shape("capsule", (0.06, 0.1, 0.06), (0.05, 0.06, 0.03), (0, 0, -30))]
    sneaker = shoe(0.26, 0.15, 0.11, "#ffffff")
    return [
        Node("Body", (0, 0.9, 0), parts=banana_body(), role="peel", children=[
            Node("Face", (0, -0.02, 0.3), parts=face, role="face"),
            Node("Stalk", (0, 0.38, 0.2), (40, 0, 0), parts=stalk, role="stalk"),
        ]),
    ] + limb_pair("Arm", 0.27, 0.86, 0.02, arm(0.36, 0.08, hand=0), "peel", rot=(0, 0, -14),
                  children_of=lambda s: [Node("Glove" + s, (0, -0.34, 0.01), mesh="Glove",
                                              parts=glove, role="glove",
                                              render="skin")]) + limb_pair(
        "Leg", 0.12, 0.36, 0.02, leg(0.34, 0.09), "peel",
        children_of=with_shoes(0.31, sneaker, role="shoe")) + [
        Node("Basket", (0, 0.84, -0.52), (0, 180, 0), parts=crate(3, 2), role="basket"),
    ]


def build_bat():
    torso = hero_torso()
    belt = [shape("cylinder", (0.54, 0.08, 0.37)),
            shape("cylinder", (0.11, 0.04, 0.11), (0, 0, 0.185), (90, 0, 0), color="#c89a20")]
    # A crescent moon: the emblem's disc with a dark disc across one side.
    emblem = [
        shape("cylinder", (0.22, 0.03, 0.22), (0, 0, 0), (90, 0, 0)),
        shape("cylinder", (0.17, 0.03, 0.17), (0.06, 0.03, 0.008), (90, 0, 0), color=BLACK),
    ]
    # A soft hood with a bat's broad ears swept out to the sides, open at the face.
    hood = [shape("sphere", (0.5, 0.5, 0.47), (0, 0.01, -0.02))]
    for sx in (-1, 1):
        hood.append(shape("cone", (0.2, 0.3, 0.06), (sx * 0.3, 0.13, -0.03), (0, 0, -sx * 62)))
        hood.append(shape("cone", (0.12, 0.2, 0.02), (sx * 0.29, 0.12, 0.0), (0, 0, -sx * 62),
                          color=PINK))
    face = [shape("sphere", (0.38, 0.34, 0.2))] + smile(-0.08, 0.09) + cheeks(0.11, -0.05, 0.085)
    # Round night-vision goggles with pale lenses.
    goggles = []
    for sx in (-1, 1):
        goggles.append(shape("torus", (0.14, 0.04, 0.14), (sx * 0.085, 0, 0), (90, 0, 0),
                             color=BLACK))
        goggles.append(shape("cylinder", (0.11, 0.02, 0.11), (sx * 0.085, 0, 0.005), (90, 0, 0)))
    # A glider pack: two folded wings on the back, each with its ribs.
    wings = [shape("roundedBox", (0.22, 0.2, 0.1), (0, -0.05, 0.02), bevel=0.04)]
    for sx in (-1, 1):
        wings.append(shape("wedge", (0.3, 0.52, 0.03), (sx * 0.2, -0.26, 0), (0, 0, sx * 8)))
        for i in range(3):
            wings.append(shape("cylinder", (0.025, 0.5 - 0.1 * i, 0.025),
                               (sx * (0.1 + 0.1 * i), -0.24 + 0.03 * i, 0.02),
                               (0, 0, sx * (8 + 7 * i)), color=BLACK))
    boot = shoe(0.25, 0.18, 0.18)
    return [
        Node("Body", (0, 0.62, 0), parts=torso, role="suit", children=[
            Node("Emblem", (0, 0.08, 0.17), parts=emblem, role="emblem"),
            Node("Belt", (0, -0.2, 0), parts=belt, role="belt"),
        ]),
        Node("Head", (0, 1.12, 0.02), parts=hood, role="cowl", children=[
            Node("Chin", (0, -0.06, 0.14), parts=face, role="skin"),
            Node("Eyes", (0, 0.03, 0.235), parts=goggles, role="face"),
        ]),
        Node("Cape", (0, 0.92, -0.2), (10, 0, 0), parts=wings, role="cowl", render="skin"),
    ] + limb_pair("Arm", 0.34, 0.82, 0, arm(0.4, 0.15, hand=0), "suit", rot=(0, 0, -8),
                  children_of=lambda s: [Node("Glove" + s, (0, -0.36, 0.01), mesh="Glove",
                                              parts=[shape("sphere", (0.17, 0.17, 0.17))],
                                              role="cowl", render="skin")]) + \
        limb_pair("Leg", 0.13, 0.4, 0, leg(0.4, 0.19), "suit",
                  children_of=with_shoes(0.36, boot, role="cowl")) + [
        Node("Basket", (0, 0.76, -0.52), (0, 180, 0), parts=crate(3, 2), role="basket"),
    ]


def build_youth():
    shirt = [shape("roundedBox", (0.5, 0.48, 0.32), (0, 0, 0), bevel=0.1),
             shape("cylinder", (0.24, 0.04, 0.16), (0, 0.24, 0.03), color="#ffffff")]
    head = [shape("sphere", (0.44, 0.48, 0.42))] + dot_eyes(0.085, 0.02, 0.19, 0.065) + smile(
        -0.1, 0.19) + [shape("sphere", (0.08, 0.12, 0.08), (sx * 0.22, 0.0, 0.0))
                       for sx in (-1, 1)]
    hair = [shape("sphere", (0.48, 0.3, 0.46), (0, 0.14, -0.03))]
    for i, (x, z, rx, rz) in enumerate([(-0.12, 0.12, 30, 20), (0.0, 0.16, 40, 0),
                                        (0.12, 0.12, 30, -20), (-0.1, -0.05, -10, 25),
                                        (0.1, -0.05, -10, -25), (0.0, -0.12, -40, 0)]):
        hair.append(shape("cone", (0.16, 0.2, 0.14), (x, 0.3, z), (rx, 0, rz)))
    sleeve_arm = [shape("capsule", (0.16, 0.2, 0.16), (0, -0.06, 0))]
    forearm = [shape("capsule", (0.12, 0.26, 0.12), (0, -0.1, 0)),
               shape("sphere", (0.14, 0.14, 0.14), (0, -0.24, 0.01))]
    jeans = [shape("capsule", (0.19, 0.42, 0.19), (0, -0.15, 0)),
             shape("cylinder", (0.2, 0.04, 0.2), (0, -0.3, 0), color="#e8e8e8")]
    sneaker = shoe(0.27, 0.16, 0.11, "#ffffff")
    return [
        Node("Body", (0, 0.66, 0), parts=shirt, role="shirt"),
        Node("Head", (0, 1.16, 0.02), parts=head, role="skin", children=[
            Node("Hair", (0, 0, 0), parts=hair, role="hair"),
        ]),
    ] + limb_pair("Arm", 0.32, 0.84, 0, sleeve_arm, "shirt", rot=(0, 0, -8),
                  children_of=lambda s: [Node("Forearm" + s, (0, -0.14, 0), mesh="Forearm",
                                              parts=forearm, role="skin", render="skin")]) + \
        limb_pair("Leg", 0.13, 0.44, 0, jeans, "pants",
                  children_of=with_shoes(0.4, sneaker, role="shoe")) + [
        Node("Basket", (0, 0.84, -0.48), (0, 180, 0), parts=backpack(3, 2), role="basket"),
    ]


def mat(color, **extra):
    m = {"color": color}
    m.update(extra)
    return m


GLOSSY = 0.35

KINDS = [
    Kind("Chick", ["xiaoji1", "xiaoji2", "xiaoji3"], build_chick, "chick", (3, 2), [
        {"feather": mat("#ffd93b"), "wing": mat("#ffc21f"), "beak": mat("#ff8a1e"),
         "eye": mat(WHITE), "basket": mat("#c98b4a", pattern="grid", patternColor="#a56a32",
                                          patternScale=10)},
        {"feather": mat("#ffffff"), "wing": mat("#e8eef5"), "beak": mat("#ff7a1a"),
         "eye": mat(WHITE), "basket": mat("#4aa8e8", pattern="grid", patternColor="#2f7fc0",
                                          patternScale=10)},
        {"feather": mat("#ff9ec8"), "wing": mat("#ff7fb4"), "beak": mat("#ffb12a"),
         "eye": mat(WHITE), "basket": mat("#7ad04a", pattern="grid", patternColor="#52a830",
                                          patternScale=10)},
    ], "a round chick with a crest, beak and tail feathers, a woven crate on its back"),
    Kind("Puppy", ["xiaogou1", "xiaogou2", "xiaogou3"], build_puppy, "walker", (3, 2), [
        {"fur": mat("#e3a15b"), "ear": mat("#8a5428"), "collar": mat("#e8343a"),
         "basket": mat("#3d8be0")},
        {"fur": mat("#f5f1ea"), "ear": mat("#3b3b3b"), "collar": mat("#2e9a4a"),
         "basket": mat("#ff9f1c")},
        {"fur": mat("#7a5538"), "ear": mat("#3e2616"), "collar": mat("#3a6fe0"),
         "basket": mat("#e8456e")},
    ], "a puppy with floppy ears, a snout, a collar and a wagging tail, a backpack"),
    Kind("Hero", ["chaoren1", "chaoren2", "chaoren3"], build_hero, "walker", (3, 2), [
        {"suit": mat("#2d5bd8", glossiness=GLOSSY), "cape": mat("#e0262b"),
         "emblem": mat("#ffd83a"), "trim": mat("#e0262b"), "skin": mat("#ffd2a8"),
         "hair": mat("#1e1e2a"), "basket": mat("#c98b4a")},
        {"suit": mat("#2a2a2a", glossiness=GLOSSY), "cape": mat("#ffd83a"),
         "emblem": mat("#ffffff"), "trim": mat("#ffd83a"), "skin": mat("#c98a5e"),
         "hair": mat("#2b1a10"), "basket": mat("#8a8a8a")},
        {"suit": mat("#2aa45a", glossiness=GLOSSY), "cape": mat("#7b3fd0"),
         "emblem": mat("#ffffff"), "trim": mat("#7b3fd0"), "skin": mat("#ffe0c0"),
         "hair": mat("#e8b43a"), "basket": mat("#c98b4a")},
    ], "a courier hero in a flight helmet and goggles, a brick badge, a streaming scarf and boots"),
    Kind("Rider", ["sanlunche1", "sanlunche2", "sanlunche3"], build_rider, "rider", (4, 3), [
        {"frame": mat("#e8343a", glossiness=0.5), "rim": mat("#ffffff"), "shirt": mat("#ffcf3a"),
         "pants": mat("#3a5fb0"), "skin": mat("#ffd2a8"), "helmet": mat("#e8343a"),
         "shoe": mat("#2a2a2a"), "basket": mat("#b57a3c", pattern="stripes",
                                                patternColor="#8f5a28", patternScale=8)},
        {"frame": mat("#2e9ad8", glossiness=0.5), "rim": mat("#ffffff"), "shirt": mat("#ff7b2a"),
         "pants": mat("#2a2a2a"), "skin": mat("#c98a5e"), "helmet": mat("#ffffff"),
         "shoe": mat("#e8343a"), "basket": mat("#7ad04a", pattern="stripes",
                                                patternColor="#52a830", patternScale=8)},
        {"frame": mat("#2aa45a", glossiness=0.5), "rim": mat("#ffffff"), "shirt": mat("#ff6fae"),
         "pants": mat("#ffffff"), "skin": mat("#ffe0c0"), "helmet": mat("#7b3fd0"),
         "shoe": mat("#3a5fb0"), "basket": mat("#ffd83a", pattern="stripes",
                                                patternColor="#e0a820", patternScale=8)},
    ], "a rider on a tricycle with a big cargo crate behind the seat"),
    Kind("Santa", ["shengdanlaoren1", "shengdanlaoren2", "shengdanlaoren3"], build_santa,
         "walker", (3, 2), [
        {"suit": mat("#d8232a"), "fur": mat("#ffffff"), "belt": mat("#2a2a2a"),
         "skin": mat("#ffd2a8"), "sack": mat("#b5793a")},
        {"suit": mat("#1f9a4a"), "fur": mat("#ffffff"), "belt": mat("#5a3b1a"),
         "skin": mat("#ffe0c0"), "sack": mat("#d8232a")},
        {"suit": mat("#2f5fd0"), "fur": mat("#eef6ff"), "belt": mat("#2a2a2a"),
         "skin": mat("#c98a5e"), "sack": mat("#ffd83a")},
    ], "a round gift-bringer with a white beard, a hat with a pompom and a sack on the back"),
    Kind("Banana", ["xiangjiaren1", "xiangjiaren2", "xiangjiaren3"], build_banana, "walker",
         (3, 2), [
        {"peel": mat("#ffd92e"), "stalk": mat("#6b4a22"), "face": mat(WHITE),
         "glove": mat("#ffffff"), "shoe": mat("#e8343a"), "basket": mat("#3d8be0")},
        {"peel": mat("#9be04a"), "stalk": mat("#4a5a22"), "face": mat(WHITE),
         "glove": mat("#ffffff"), "shoe": mat("#7b3fd0"), "basket": mat("#ff9f1c")},
        {"peel": mat("#ff9a3a"), "stalk": mat("#6b3a1a"), "face": mat(WHITE),
         "glove": mat("#ffffff"), "shoe": mat("#2e9a4a"), "basket": mat("#e8456e")},
    ], "a curved, ridged banana with a stalk, gloves and sneakers"),
    Kind("Bat", ["bianfuxia1", "bianfuxia2", "bianfuxia3"], build_bat, "walker", (3, 2), [
        {"suit": mat("#5a5f6a", glossiness=GLOSSY), "cowl": mat("#1e2028", glossiness=GLOSSY),
         "emblem": mat("#ffd83a"), "belt": mat("#ffd83a"), "skin": mat("#ffd2a8"),
         "face": mat(WHITE), "basket": mat("#4a4f5a")},
        {"suit": mat("#3a3f8a", glossiness=GLOSSY), "cowl": mat("#15183a", glossiness=GLOSSY),
         "emblem": mat("#7ad0ff"), "belt": mat("#7ad0ff"), "skin": mat("#c98a5e"),
         "face": mat(WHITE), "basket": mat("#2a2f6a")},
        {"suit": mat("#6a2f8a", glossiness=GLOSSY), "cowl": mat("#26102f", glossiness=GLOSSY),
         "emblem": mat("#ff5ab4"), "belt": mat("#ff5ab4"), "skin": mat("#ffe0c0"),
         "face": mat(WHITE), "basket": mat("#4a1f5a")},
    ], "a night hero in a hood with swept-out ears and goggles, a moon badge and a winged glider pack"),
    Kind("Youth", ["qingnian1", "qingnian2", "qingnian3"], build_youth, "walker", (3, 2), [
        {"shirt": mat("#e8343a"), "pants": mat("#3a5fb0"), "skin": mat("#ffd2a8"),
         "hair": mat("#2b1a10"), "shoe": mat("#ffffff"), "basket": mat("#2a2a2a")},
        {"shirt": mat("#ffffff", pattern="stripes", patternColor="#2e9ad8", patternScale=9),
         "pants": mat("#2a2a2a"), "skin": mat("#c98a5e"), "hair": mat("#111111"),
         "shoe": mat("#e8343a"), "basket": mat("#ff9f1c")},
        {"shirt": mat("#2aa45a", pattern="checker", patternColor="#1e7a40", patternScale=6),
         "pants": mat("#c8b48a"), "skin": mat("#ffe0c0"), "hair": mat("#e8b43a"),
         "shoe": mat("#3a3a3a"), "basket": mat("#7b3fd0")},
    ], "a young man in a T-shirt, jeans and sneakers, spiky hair and a backpack"),
]


# ---------------------------------------------------------------------------------------------
# Animations. Every clip animates "Model" and the limbs below it, never the root.


def key(t, v):
    return {"time": round(t, 4), "value": [round(float(c), 3) for c in v]}


def track(path, prop, keys, interpolation="smooth"):
    return {"path": path, "property": prop, "interpolation": interpolation,
            "keys": [key(t, v) for t, v in keys]}


def swing(path, base, axis, amp, period, phase=0.0, steps=2):
    """A looping swing of one rotation axis around `base`: base + amp * sin."""
    keys = []
    for i in range(2 * steps + 1):
        t = period * i / (2 * steps)
        a = math.sin(2 * math.pi * (i / (2 * steps)) + phase)
        v = list(base)
        v[axis] += amp * a
        keys.append((t, v))
    return track(path, "rotation", keys)


def spin(path, period, axis=1):
    """One full turn per period about `axis`, in steps of 120 degrees (rotation keys turn the
    short way)."""
    keys = []
    for i in range(4):
        v = [0, 0, 0]
        v[axis] = 120 * i
        keys.append((period * i / 3, v))
    return track(path, "rotation", keys, "linear")


def rig_of(nodes):
    """The swinging parts a kind has: left/right pairs and single parts, with their paths
    below the animator and their rest rotations."""

    def find(name, items, prefix="Model"):
        for n in items:
            path = prefix + "/" + n.name
            if n.name == name:
                return path, n
            hit = find(name, n.children, path)
            if hit:
                return hit
        return None

    pairs = {}
    for side_name in ("Wing", "Foot", "Arm", "Leg", "Ear"):
        left = find(side_name + "L", nodes)
        right = find(side_name + "R", nodes)
        if left and right:
            pairs[side_name] = (left[0], right[0], tuple(left[1].rot), tuple(right[1].rot))
    singles = {}
    for name in ("Cape", "Tail", "WheelF", "WheelBL", "WheelBR"):
        hit = find(name, nodes)
        if hit:
            singles[name] = (hit[0], tuple(hit[1].rot))
    return pairs, singles


def add(v, d):
    return tuple(a + b for a, b in zip(v, d))


def controller(kind, nodes):
    pairs, singles = rig_of(nodes)
    arms = pairs.get("Arm") or pairs.get("Wing")
    legs = pairs.get("Leg") or pairs.get("Foot")
    rider = kind.rig == "rider"
    chick = kind.rig == "chick"

    def limb_tracks(pair, fn_left, fn_right):
        lp, rp, lrest, rrest = pair
        return [fn_left(lp, lrest), fn_right(rp, rrest)]

    def extras(mode, dur):
        """Capes, tails, ears, peel flaps and wheels, swinging in step with the clip."""
        out = []
        if "Cape" in singles:
            path, rest = singles["Cape"]
            amp, base = {"run": (10, 32), "fail": (0, 5), "win": (8, 20), "fall": (14, 70)}[mode]
            out.append(swing(path, (base, 0, 0), 0, amp, dur / 2 if dur < 0.5 else dur / 4))
        if "Tail" in singles:
            path, rest = singles["Tail"]
            out.append(swing(path, rest, 2, 5 if mode == "fail" else 35, dur / 2))
        if "Ear" in pairs:
            lp, rp, lrest, rrest = pairs["Ear"]
            amp = {"run": 15, "fail": 4, "win": 25, "fall": 40}[mode]
            out.append(swing(lp, lrest, 2, amp, dur))
            out.append(swing(rp, rrest, 2, -amp, dur))
        if rider and mode != "fail":
            for name in ("WheelF", "WheelBL", "WheelBR"):
                out.append(spin(singles[name][0], dur if mode != "win" else dur / 4, axis=0))
        return out

    # Running: a bob twice per cycle, a forward lean, legs and arms swinging opposite.
    run = [
        track("Model", "position", [(0, (0, 0, 0)), (0.1, (0, 0.07, 0)), (0.2, (0, 0, 0)),
                                    (0.3, (0, 0.07, 0)), (0.4, (0, 0, 0))]),
        swing("Model", (8, 0, 0), 2, 3, 0.4),
    ]
    if rider:
        run = [track("Model", "position", [(0, (0, 0, 0)), (0.18, (0, 0.025, 0)),
                                           (0.36, (0, 0, 0))]),
               swing("Model", (0, 0, 0), 2, 2, 0.36)]
        run += limb_tracks(legs, lambda p, r: swing(p, r, 0, 35, 0.36),
                           lambda p, r: swing(p, r, 0, -35, 0.36))
        run += limb_tracks(arms, lambda p, r: swing(p, r, 0, 4, 0.36),
                           lambda p, r: swing(p, r, 0, -4, 0.36))
    else:
        run += limb_tracks(legs, lambda p, r: swing(p, r, 0, 42, 0.4),
                           lambda p, r: swing(p, r, 0, -42, 0.4))
        if chick:
            run += limb_tracks(arms, lambda p, r: swing(p, add(r, (0, 0, -12)), 2, 14, 0.2),
                               lambda p, r: swing(p, add(r, (0, 0, 12)), 2, -14, 0.2))
        else:
            run += limb_tracks(arms, lambda p, r: swing(p, add(r, (0, 0, -6)), 0, -50, 0.4),
                               lambda p, r: swing(p, add(r, (0, 0, 6)), 0, 50, 0.4))
    run += extras("run", 0.36 if rider else 0.4)

    # Failing: knocked over backwards, limbs thrown out, then lying still.
    tip = (0, 0, -80) if rider else (-82, 0, 0)
    fail = [
        track("Model", "rotation", [(0, (0, 0, 0)), (0.15, tuple(v * 0.2 for v in tip)),
                                    (0.55, tip)]),
        track("Model", "position", [(0, (0, 0, 0)), (0.15, (0, 0.18, 0)),
                                    (0.55, (0.25, 0.2, 0) if rider else (0, 0.24, -0.15))]),
    ]
    fail += limb_tracks(arms, lambda p, r: track(p, "rotation", [(0, r), (0.3, add(r, (0, 0, -75)))]),
                        lambda p, r: track(p, "rotation", [(0, r), (0.3, add(r, (0, 0, 75)))]))
    fail += limb_tracks(legs, lambda p, r: track(p, "rotation", [(0, r), (0.55, add(r, (-50, 0, -10)))]),
                        lambda p, r: track(p, "rotation", [(0, r), (0.55, add(r, (-35, 0, 10)))]))
    fail += extras("fail", 0.6)

    # Victory: jumping twice per cycle with arms up, turning a full circle each cycle.
    hop = 0.22 if rider else 0.36
    victory = [
        track("Model", "position", [(0, (0, 0, 0)), (0.2, (0, hop, 0)), (0.4, (0, 0, 0)),
                                    (0.6, (0, hop, 0)), (0.8, (0, 0, 0))]),
        spin("Model", 0.8),
    ]
    up = 150 if not chick else 110
    victory += limb_tracks(
        arms,
        lambda p, r: track(p, "rotation", [(0, (0, 0, -up + 20)), (0.2, (0, 0, -up)),
                                           (0.4, (0, 0, -up + 20)), (0.6, (0, 0, -up)),
                                           (0.8, (0, 0, -up + 20))]),
        lambda p, r: track(p, "rotation", [(0, (0, 0, up - 20)), (0.2, (0, 0, up)),
                                           (0.4, (0, 0, up - 20)), (0.6, (0, 0, up)),
                                           (0.8, (0, 0, up - 20))]))
    if rider:
        victory += limb_tracks(legs, lambda p, r: swing(p, r, 0, 20, 0.4),
                               lambda p, r: swing(p, r, 0, -20, 0.4))
    else:
        victory += limb_tracks(
            legs, lambda p, r: track(p, "rotation", [(0, r), (0.2, add(r, (-30, 0, -8))),
                                                     (0.4, r), (0.8, r)]),
            lambda p, r: track(p, "rotation", [(0, r), (0.4, r), (0.6, add(r, (-30, 0, 8))),
                                               (0.8, r)]))
    victory += extras("win", 0.8)

    # Falling: arms flailing over the head, legs kicking, leaning back.
    fall = [track("Model", "rotation", [(0, (-12, 0, 0))]),
            track("Model", "position", [(0, (0, 0, 0))])]
    fall += limb_tracks(
        arms, lambda p, r: track(p, "rotation", [(0, (0, 0, -40)), (0.12, (0, 0, -150)),
                                                 (0.24, (0, 0, -40))]),
        lambda p, r: track(p, "rotation", [(0, (0, 0, 150)), (0.12, (0, 0, 40)),
                                           (0.24, (0, 0, 150))]))
    fall += limb_tracks(legs, lambda p, r: swing(p, r, 0, 30, 0.24),
                        lambda p, r: swing(p, r, 0, -30, 0.24))
    fall += extras("fall", 0.24)

    def state(name, duration, loop, tracks):
        return {"name": name, "clip": {"duration": duration, "loop": loop, "tracks": tracks}}

    return {
        "parameters": [{"name": "Movement", "type": "int", "default": 0}],
        "states": [
            {"name": "Idle"},
            state("Run", 0.36 if rider else 0.4, True, run),
            state("Fail", 0.6, False, fail),
            state("Victory", 0.8, True, victory),
            state("FallDown", 0.24, True, fall),
        ],
        "defaultState": "Idle",
        "transitions": [
            {"to": name, "fade": fade,
             "conditions": [{"parameter": "Movement", "mode": "equals", "value": value}]}
            for name, value, fade in (("Run", 1, 0.1), ("Fail", 2, 0.05), ("Victory", 3, 0.15),
                                      ("FallDown", 4, 0.1))
        ],
    }


# ---------------------------------------------------------------------------------------------
# Writing


def walk(nodes, prefix="Model"):
    for n in nodes:
        path = prefix + "/" + n.name
        yield path, n
        yield from walk(n.children, path)


def template(kind, skin, nodes):
    body, skinned = [], []
    for path, n in walk(nodes):
        if n.mesh:
            (skinned if n.render == "skin" else body).append(path)

    def node_json(n):
        out = {"name": n.name}
        if any(n.pos):
            out["position"] = [round(float(v), 4) for v in n.pos]
        if any(n.rot):
            out["rotation"] = [round(float(v), 3) for v in n.rot]
        if n.mesh:
            renderer = "SkinnedMeshRenderer" if n.render == "skin" else "MeshRenderer"
            out["components"] = [
                {"type": "MeshFilter", "mesh": "Mesh/Character/%s_%s" % (kind.name, n.mesh)},
                {"type": renderer, "material": "Material/Character/%s_%s" % (skin, n.role)},
            ]
        if n.children:
            out["children"] = [node_json(c) for c in n.children]
        return out

    width, height = kind.basket_size
    return {
        "name": skin,
        "components": [
            {"type": "Animator", "controller": "Anim/Character%s" % kind.name},
            {"type": "Character", "animator": "", "Basket": "Model/Basket",
             "BasketWidth": width, "BasketHeight": height, "bodyRenders": body,
             "skinRenders": skinned},
        ],
        "children": [{"name": "Model", "children": [node_json(n) for n in nodes]}],
    }


def meshes(kind, nodes):
    out = {}
    for _, n in walk(nodes):
        if not n.mesh:
            continue
        data = {"normals": "smooth", "parts": n.parts}
        name = "%s_%s" % (kind.name, n.mesh)
        if name in out and out[name] != data:
            raise SystemExit("chargen: two different meshes named " + name)
        out[name] = data
    return out


def holds_objects(value):
    return isinstance(value, list) and any(isinstance(v, dict) for v in value)


def dump(value, indent=0):
    """JSON with one mesh part, key or track per line: readable and diff-friendly. A value fits
    on one line when it is short and holds no list of objects."""
    pad = "  " * indent
    flat = json.dumps(value, ensure_ascii=False)
    if isinstance(value, dict):
        if len(flat) + len(pad) <= 100 and not any(holds_objects(v) for v in value.values()):
            return flat
        items = ["%s  %s: %s" % (pad, json.dumps(k), dump(v, indent + 1))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if len(flat) + len(pad) <= 100 and not holds_objects(value):
            return flat
        items = [pad + "  " + dump(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return flat


def files():
    out = {}
    for kind in KINDS:
        nodes = kind.build()
        head = "// %s (%s). Written by tools/chargen/chargen.py: change the generator, not this file.\n"
        for skin, palette in zip(kind.skins, kind.variants):
            roles = {n.role for _, n in walk(nodes) if n.mesh}
            missing = roles - palette.keys()
            if missing:
                raise SystemExit("chargen: %s has no colour for %s" % (skin, sorted(missing)))
            out["character/%s.json" % skin] = head % (kind.describe, skin) + dump(
                template(kind, skin, nodes)) + "\n"
            for role in sorted(roles):
                out["Material/Character/%s_%s.json" % (skin, role)] = dump(palette[role]) + "\n"
        for name, data in meshes(kind, nodes).items():
            out["Mesh/Character/%s.json" % name] = dump(data) + "\n"
        out["Anim/Character%s.json" % kind.name] = dump(controller(kind, nodes)) + "\n"
    return out


def owned_files(assets):
    """Files already under the generator's folders, as paths relative to `assets`."""
    found = set()
    for folder in ("Mesh/Character", "Material/Character"):
        path = os.path.join(assets, folder)
        if os.path.isdir(path):
            found.update(folder + "/" + f for f in os.listdir(path) if f.endswith(".json"))
    anim = os.path.join(assets, "Anim")
    if os.path.isdir(anim):
        found.update("Anim/" + f for f in os.listdir(anim)
                     if f.startswith("Character") and f.endswith(".json"))
    skins = {s for kind in KINDS for s in kind.skins}
    chars = os.path.join(assets, "character")
    if os.path.isdir(chars):
        found.update("character/" + f for f in os.listdir(chars) if f[:-5] in skins)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report out-of-date files")
    parser.add_argument("--assets", default=ASSETS, help="assets folder (default: the tree's)")
    args = parser.parse_args()
    written = files()
    stale = []
    for rel in sorted(owned_files(args.assets) - written.keys()):
        stale.append(rel)
        if not args.check:
            os.remove(os.path.join(args.assets, rel))
    for rel, text in sorted(written.items()):
        path = os.path.join(args.assets, rel)
        try:
            with open(path, encoding="utf-8") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current == text:
            continue
        stale.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check:
        for rel in stale:
            print("out of date: " + rel)
        return 1 if stale else 0
    print("chargen: %d file(s) written or removed" % len(stale))
    return 0


if __name__ == "__main__":
    sys.exit(main())
