"""Small constructors for the dictionaries the template, mesh, material and animator files hold.

Formats: docs/templates.md (templates), src/platform/render/mesh.h, material.h (meshes,
materials) and src/platform/anim/animator_controller.h, animation_clip.h (animators).
"""


def node(name, position=None, rotation=None, scale=None, tag=None, components=None,
         children=None, template=None, set_fields=None):
    """A template node; keys left at their defaults are not written."""
    out = {}
    if template:
        out["template"] = template
    out["name"] = name
    if tag:
        out["tag"] = tag
    if position is not None and any(abs(v) > 1e-9 for v in position):
        out["position"] = list(position)
    if rotation is not None:
        rotation = [v % 360.0 for v in rotation]
        if any(abs(v) > 1e-9 and abs(v - 360.0) > 1e-9 for v in rotation):
            out["rotation"] = rotation
    if scale is not None and any(abs(v - 1.0) > 1e-9 for v in scale):
        out["scale"] = list(scale)
    if set_fields:
        out["set"] = set_fields
    if components:
        out["components"] = components
    if children:
        out["children"] = children
    return out


def comp(kind, **fields):
    out = {"type": kind}
    out.update(fields)
    return out


def box_collider(size, center=(0, 0, 0), trigger=False):
    fields = {"size": list(size)}
    if any(abs(v) > 1e-9 for v in center):
        fields["center"] = list(center)
    if trigger:
        fields["isTrigger"] = True
    return comp("BoxCollider", **fields)


def renderer(mesh, material, shadows=True):
    """The two components that draw `mesh` (a resource path) with `material`."""
    out = [comp("MeshFilter", mesh=mesh), comp("MeshRenderer", material=material)]
    if not shadows:
        out[1]["castShadows"] = False
    return out


def visual(name, mesh, material, position=None, rotation=None, scale=None, shadows=True,
           children=None, extra=None):
    """A node that only draws a mesh."""
    components = renderer(mesh, material, shadows) + (extra or [])
    return node(name, position, rotation, scale, components=components, children=children)


def part(shape, size, position=(0, 0, 0), rotation=(0, 0, 0), color=(1, 1, 1), **more):
    out = {"shape": shape, "size": list(size)}
    if any(abs(v) > 1e-9 for v in position):
        out["position"] = list(position)
    if any(abs(v) > 1e-9 for v in rotation):
        out["rotation"] = list(rotation)
    out["color"] = list(color)
    out.update(more)
    return out


def mesh(parts, normals="flat"):
    return {"normals": normals, "parts": parts}


def material(color, **more):
    out = {"color": list(color)}
    out.update(more)
    return out


def keys(times, values):
    return [{"time": t, "value": list(v)} for t, v in zip(times, values)]


def track(prop, times, values, path=None, interpolation="linear"):
    out = {}
    if path:
        out["path"] = path
    out["property"] = prop
    out["interpolation"] = interpolation
    out["keys"] = keys(times, values)
    return out


def spin_track(axis, duration, path=None, turns=1):
    """A rotation track turning `turns` full turns about one local axis ("x", "y" or "z") at an
    even pace; keys 120 degrees apart, since rotation keys are turned between the short way."""
    index = "xyz".index(axis)
    steps = 3 * turns
    times, values = [], []
    for i in range(steps + 1):
        angle = [0.0, 0.0, 0.0]
        angle[index] = 120.0 * i
        times.append(duration * i / steps)
        values.append(angle)
    return track("rotation", times, values, path)


def clip(duration, tracks, loop=False):
    return {"duration": duration, "loop": loop, "tracks": tracks}
