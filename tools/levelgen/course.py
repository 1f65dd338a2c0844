"""Course description, geometry and the on-paper completability check.

A course is a list of operations run in order from the start point (0, 0, 0), heading +z:

  Run(length, *items)        floor at the current height; items placed by offset along it
  Gap(length, *items, dh=0)  no floor; the far side is dh higher (or lower)
  Rise(h), Drop(h)           a step up (a wall the runner must climb with bricks) or down
  Turn("L") / Turn("R")      a 90 degree turn at a course point, on the floor

Items (offsets in world units from the start of their Run or Gap):
  Bricks(at, n, stack)   n stacks of loose bricks    Coins(at, n, lift, arc)  a row or an arc
  Spike(at), Laser(at), Saw(at)   hazards across the road, to be climbed over
  Pad(at)         bounce pad        Star(at, piles)   brick dispenser sliding ahead
  Trap(at), Safe(at)   a trap platform / a harmless platform hanging over a Gap

Distances along the course ("s") are horizontal and run through the turns, as the runner does.
"""

import math

from build import node
import pieces
from pieces import ROAD_WIDTH as W

# --- The runner, as the check models it -------------------------------------------------------
SPEED = 6.0              # world units per second
CLIMB = 1.2              # rise per unit of horizontal travel while laying
LAY_RATE = 12.5          # bricks per second while held (one per 0.08 s)
CLIMB_SPEED = SPEED / math.sqrt(1 + CLIMB * CLIMB)   # horizontal speed while climbing
BRICKS_PER_UNIT = LAY_RATE / CLIMB_SPEED             # about 3.25
RADIUS = 0.35            # the runner's capsule
MASS = 1.0
GRAVITY = 9.81
CLEARANCE = 0.2          # feet above an edge or a hazard top before the runner may cross it
LAYER_STEP = 3.0         # finish tower: 3 up and 3 forward per layer

# Pieces/Brick and the brick styles are about 1 across, 0.3 high and 0.5 along, centred.
BRICK_Y = 0.15           # a loose brick's origin above the surface it rests on
BRICK_HEIGHT = 0.3
COURSE_AREA = ((-30.0, 30.0), (-6.0, 50.0), (-8.0, 225.0))  # x, y, z; the towers included

HEADINGS = [(0, 1), (1, 0), (0, -1), (-1, 0)]   # (x, z) per heading; yaw = 90 x heading


class CourseError(Exception):
    pass


# --- Operations and items ---------------------------------------------------------------------

class Op:
    def __init__(self, kind, length=0.0, items=(), dh=0.0, side=None):
        self.kind, self.length, self.items, self.dh, self.side = kind, length, list(items), dh, side


def Run(length, *items):
    return Op("run", length, items)


def Gap(length, *items, dh=0.0):
    return Op("gap", length, items, dh)


def Rise(h):
    return Op("rise", dh=h)


def Drop(h):
    return Op("drop", dh=-h)


def Turn(side):
    assert side in ("L", "R")
    return Op("turn", side=side)


class Item:
    def __init__(self, kind, at, **fields):
        self.kind, self.at = kind, at
        self.__dict__.update(fields)


def Bricks(at, n, stack=2, spacing=0.6):
    """n stacks of loose bricks in single file, `stack` bricks high (n x stack bricks)."""
    assert 1 <= stack <= 3
    return Item("bricks", at, n=n, spacing=spacing, stack=stack)


def Coins(at, n, spacing=1.0, lift=0.9, arc=0.0):
    return Item("coins", at, n=n, spacing=spacing, lift=lift, arc=arc)


def Spike(at):
    return Item("hazard", at, template="Pieces/SpikeBar", size=pieces.SPIKE_BAR)


def Laser(at):
    return Item("hazard", at, template="Pieces/LaserGate", size=pieces.LASER_GATE)


def Saw(at):
    return Item("hazard", at, template="Pieces/Saw", size=pieces.SAW)


def Pad(at):
    return Item("pad", at)


def Star(at, piles=4):
    assert piles in pieces.DISPENSER_PILES
    return Item("star", at, piles=piles)


def Trap(at, height=2.4):
    return Item("platform", at, template="Pieces/TrapPlatform", height=height)


def Safe(at, height=2.1):
    return Item("platform", at, template="Pieces/SafePlatform", height=height)


# --- Geometry ---------------------------------------------------------------------------------

class Span:
    """A stretch of the course between s0 and s1: floor at `top`, or a gap (top = near side)."""

    def __init__(self, kind, s0, s1, top):
        self.kind, self.s0, self.s1, self.top = kind, s0, s1, top


class Obstacle:
    """Something the runner crosses by laying bricks: it holds from `start` to `end`, and its
    feet must be above `crest_top` between `crest0` and `crest1`."""

    def __init__(self, label, start, end, need, crest0, crest1, crest_top):
        self.label, self.start, self.end, self.need = label, start, end, need
        self.crest0, self.crest1, self.crest_top = crest0, crest1, crest_top
        self.pad = None  # the bounce pad that carries the runner over it, if any


def _climb_bricks(hold):
    """Bricks laid while holding for `hold` units of horizontal travel (one at the press)."""
    return int(math.ceil(BRICKS_PER_UNIT * hold)) + 1


def tower_bricks(layers):
    """Bricks to reach finish layer `layers`: the climb starts before the last course point so
    that the runner is 3 up when it gets there, then speeds up on the finish approach (the
    speed ramp doubles the pace in 1/0.6 s), laying one brick per 1/LAY_RATE seconds."""
    height = LAYER_STEP * layers + CLEARANCE
    before = LAYER_STEP / CLIMB + RADIUS            # horizontal climb before the last point
    bricks = BRICKS_PER_UNIT * before
    climbed = before * CLIMB
    t, dt = 0.0, 1.0 / 240
    while climbed < height:
        factor = 1.0 + min(0.6 * t, 1.0)
        climbed += CLIMB * CLIMB_SPEED * factor * dt
        bricks += LAY_RATE * dt
        t += dt
    return int(math.ceil(bricks)) + 1


SPARE_SPREAD = 0.15  # how far above its margin a level's bricks may go


def margin_for(number, count):
    """Spare-brick factor over what the obstacles need: 1.6 on the first level down to 1.1 on
    the last."""
    return 1.6 - 0.5 * number / max(count - 1, 1)


class Course:
    """The geometry and the check of one level. `build()` fills everything or raises."""

    def __init__(self, number, end_flower, ops, margin):
        self.number, self.end_flower, self.ops, self.margin = number, end_flower, ops, margin
        self.points = []      # course points (x, y, z)
        self.floors = []      # floor blocks: dicts of start, end, top, bottom, heading, trims
        self.gaps = []        # (start xyz, length, heading, top)
        self.spans = []
        self.obstacles = []
        self.pickups = []     # (s at which the bricks are in hand, count)
        self.placed = []      # (kind, template, name, xyz, yaw) for the Items node
        self.pads = []        # (s of the pad's near edge, top)
        self.hazard_spans = []  # (s0, s1) of each hazard's footprint
        self.ground_spots = []  # (s, what): met at floor level, so missed by a runner in the air
        self.arrows = []
        self.errors = []

    # -- walking the operations --

    def _fail(self, message):
        self.errors.append("Level %d: %s" % (self.number, message))

    @staticmethod
    def _at(origin, heading, offset, y):
        dx, dz = HEADINGS[heading]
        return (origin[0] + dx * offset, y, origin[2] + dz * offset)

    def build(self):
        ops = self.ops
        if not ops or ops[0].kind != "run" or ops[-1].kind != "run":
            raise CourseError("Level %d: a course starts and ends with a Run" % self.number)
        pos = (0.0, 0.0, 0.0)
        heading, s, top = 0, 0.0, 0.0
        self.points.append(pos)
        block = None          # the floor block being laid: [start xyz, top, bottom, heading, trim]
        bottom = -pieces.FLOOR_DEPTH
        turned = False
        for i, op in enumerate(ops):
            nxt = ops[i + 1] if i + 1 < len(ops) else None
            dx, dz = HEADINGS[heading]
            if op.kind == "run":
                if block is None:
                    # The first block reaches 2 back behind the start; after a turn a block starts
                    # past the corner square, which the block before it covers.
                    back = -2.0 if i == 0 else (W / 2 if turned else 0.0)
                    start = (pos[0] + dx * back, top, pos[2] + dz * back)
                    block = {"start": start, "top": top, "bottom": bottom, "heading": heading,
                             "rail_start": 0.0, "cross_start": i == 0}
                lo = W / 2 + 0.3 if turned else 0.3
                hi = op.length - (W / 2 + 0.3 if nxt is not None and nxt.kind == "turn" else 0.3)
                if nxt is None:
                    hi = op.length - (LAYER_STEP / CLIMB + RADIUS + 0.5)
                self.spans.append(Span("floor", s, s + op.length, top))
                self._place_items(op, pos, heading, s, top, lo, hi, floor=True)
                pos = self._at(pos, heading, op.length, top)
                s += op.length
                turned = False
            elif op.kind == "gap":
                self._close(block, pos, 0.0)
                block = None
                self.gaps.append((pos, op.length, heading, top))
                self.spans.append(Span("gap", s, s + op.length, top))
                self._place_items(op, pos, heading, s, top, 0.0, op.length, floor=False)
                self._gap_obstacle(s, op.length, top, op.dh)
                pos = self._at(pos, heading, op.length, top + op.dh)
                s += op.length
                top += op.dh
                bottom = top - pieces.FLOOR_DEPTH - max(op.dh, 0.0)
            elif op.kind in ("rise", "drop"):
                if block is None:
                    raise CourseError("Level %d: a %s follows a Run" % (self.number, op.kind))
                self._close(block, pos, 0.0)
                block = None
                if op.kind == "rise":
                    self._rise_obstacle(s, op.dh, top)
                    bottom = top - pieces.FLOOR_DEPTH
                else:
                    bottom = top + op.dh - pieces.FLOOR_DEPTH
                top += op.dh
                pos = (pos[0], top, pos[2])
            elif op.kind == "turn":
                if block is None or i == 0 or ops[i - 1].kind != "run" or nxt is None \
                        or nxt.kind != "run":
                    raise CourseError("Level %d: a Turn sits between two Runs" % self.number)
                if ops[i - 1].length < W or nxt.length < W:
                    raise CourseError("Level %d: the Runs at a turn are at least %.1f long"
                                      % (self.number, W))
                block["turn"] = op.side
                self._close(block, pos, W / 2)
                block = None
                bottom = top - pieces.FLOOR_DEPTH
                heading = (heading + (1 if op.side == "R" else 3)) % 4
                self.points.append(pos)
                self.arrows.append((pos, heading))
                turned = True
        self._close(block, pos, LAYER_STEP, tower=True)
        self.points.append(pos)
        self.end_s = s
        self.end_heading = heading
        self._check()
        if self.errors:
            raise CourseError("\n".join(self.errors))
        return self

    def _close(self, block, pos, extend, tower=False):
        if block is None:
            return
        hx, hz = HEADINGS[block["heading"]]
        end = (pos[0] + hx * extend, block["top"], pos[2] + hz * extend)
        block["end"] = end
        block["rail_end"] = W if block.get("turn") else (LAYER_STEP if tower else 0.0)
        block["cross_end"] = bool(block.get("turn"))
        self.floors.append(block)

    # -- items --

    def _place_items(self, op, origin, heading, s0, top, lo, hi, floor):
        yaw = 90.0 * heading
        for item in op.items:
            first = item.at
            last = item.at + (item.n - 1) * item.spacing if hasattr(item, "n") else item.at
            if item.kind == "star":
                last = item.at + item.piles * pieces.DISPENSER_PILE_DISTANCE + 1.0
            if item.kind == "platform":
                last = item.at + pieces.PLATFORM_LENGTH
            if first < lo - 1e-6 or last > hi + 1e-6:
                self._fail("%s at %.1f..%.1f leaves the usable part %.1f..%.1f of its %s at s=%.1f"
                           % (item.kind, first, last, lo, hi, op.kind, s0))
            needs_floor = item.kind in ("bricks", "hazard", "pad", "star")
            if needs_floor and not floor:
                self._fail("%s at s=%.1f needs floor under it" % (item.kind, s0 + item.at))
            if item.kind == "platform" and floor:
                self._fail("a platform hangs over a Gap (s=%.1f)" % (s0 + item.at))
            getattr(self, "_item_" + item.kind)(item, origin, heading, s0, top, yaw)

    def _add(self, kind, template, xyz, yaw):
        count = sum(1 for p in self.placed if p[0] == kind)
        self.placed.append((kind, template, "%s%d" % (kind.title(), count), xyz, yaw))

    def _item_bricks(self, item, origin, heading, s0, top, yaw):
        for k in range(item.n):
            a = item.at + k * item.spacing
            for level in range(item.stack):
                y = top + BRICK_Y + level * BRICK_HEIGHT
                self._add("brick", "Pieces/Brick", self._at(origin, heading, a, y), yaw)
            self.pickups.append((s0 + a, item.stack))
            self.ground_spots.append((s0 + a, "bricks"))

    def _item_coins(self, item, origin, heading, s0, top, yaw):
        for k in range(item.n):
            a = item.at + k * item.spacing
            bump = item.arc * math.sin(math.pi * k / (item.n - 1)) if item.n > 1 else 0.0
            self._add("coin", "Pieces/Coin",
                      self._at(origin, heading, a, top + item.lift + bump), yaw)

    def _item_hazard(self, item, origin, heading, s0, top, yaw):
        height, depth = item.size
        s = s0 + item.at
        climb = (height + CLEARANCE) / CLIMB
        start = s - depth / 2 - RADIUS - climb
        end = s + depth / 2 + RADIUS
        label = "%s at s=%.1f" % (item.template.split("/")[1], s)
        self.obstacles.append(Obstacle(label, start, end, _climb_bricks(end - start),
                                       s - depth / 2 - RADIUS, end, top + height))
        self.hazard_spans.append((s - depth / 2, s + depth / 2))
        self._add("hazard", item.template, self._at(origin, heading, item.at, top), yaw)

    def _item_pad(self, item, origin, heading, s0, top, yaw):
        self.pads.append((s0 + item.at - pieces.PAD_LENGTH / 2, top))
        self.ground_spots.append((s0 + item.at, "a bounce pad"))
        self._add("pad", "Pieces/BouncePad", self._at(origin, heading, item.at, top), yaw)

    def _item_star(self, item, origin, heading, s0, top, yaw):
        slide = item.piles * pieces.DISPENSER_PILE_DISTANCE
        self.pickups.append((s0 + item.at + slide, item.piles * pieces.PILE_BRICKS))
        self.ground_spots.append((s0 + item.at, "a dispenser"))
        self.ground_spots.append((s0 + item.at + slide, "a dispenser's last pile"))
        self._add("star", pieces.dispenser_template(item.piles),
                  self._at(origin, heading, item.at, top), yaw)

    def _item_platform(self, item, origin, heading, s0, top, yaw):
        centre = item.at + pieces.PLATFORM_LENGTH / 2
        self._add("platform", item.template,
                  self._at(origin, heading, centre, top + item.height), yaw)

    # -- obstacles --

    def _gap_obstacle(self, s0, length, top, dh):
        early = max(0.0, (dh + CLEARANCE) / CLIMB - length)
        start = s0 - early - RADIUS
        end = s0 + length + RADIUS
        self.obstacles.append(Obstacle("gap of %.1f at s=%.1f" % (length, s0), start, end,
                                       _climb_bricks(end - start), s0 + length - RADIUS, end,
                                       top + dh))

    def _rise_obstacle(self, s0, h, top):
        start = s0 - (h + CLEARANCE) / CLIMB - RADIUS
        end = s0 + RADIUS
        self.obstacles.append(Obstacle("rise of %.1f at s=%.1f" % (h, s0), start, end,
                                       _climb_bricks(end - start), s0 - RADIUS, end, top + h))

    def surface(self, s):
        """The floor height at course distance s, or None over a gap or past the end."""
        for span in self.spans:
            if span.s0 - 1e-6 <= s <= span.s1 + 1e-6 and span.kind == "floor":
                return span.top
        return None

    def _pad_flight(self, launch, top):
        """(covered: s -> lowest feet height over it, landing s) of a bounce from `launch`."""
        v0 = pieces.PAD_FORCE * 0.02 / MASS
        y0 = top + 0.26
        t, dt = 0.0, 1.0 / 240
        heights = []
        while True:
            t += dt
            s = launch + SPEED * t
            y = y0 + v0 * t - GRAVITY * t * t / 2
            heights.append((s, y))
            ground = self.surface(s)
            if t > 0.2 and ground is not None and y <= ground + 0.01:
                return heights, s
            if y < -6 or s > self.end_s:
                return heights, None

    def _check_pads(self):
        for launch, top in self.pads:
            flight, landing = self._pad_flight(launch, top)
            if landing is None:
                self._fail("the bounce pad at s=%.1f throws the runner off the course" % launch)
                continue
            ahead = [o for o in self.obstacles if o.end > launch and o.start < landing + 1.0]
            for o in ahead:
                # Carried over: the feet stay above the obstacle's top all along it.
                over = all(y >= o.crest_top + CLEARANCE for s, y in flight
                           if o.crest0 <= s <= o.crest1)
                if over and o.end <= landing:
                    o.pad = launch
            for a, b in self.hazard_spans:
                if landing - RADIUS - 0.5 <= b and a <= landing + RADIUS + 0.5:
                    self._fail("the bounce pad at s=%.1f drops the runner onto a hazard" % launch)
            for spot, what in self.ground_spots:
                if launch < spot < landing and not (what == "a bounce pad" and spot < launch + 1):
                    self._fail("%s at s=%.1f lies under the bounce from s=%.1f"
                               % (what, spot, launch))

    def _check_spacing(self):
        ordered = sorted(self.obstacles, key=lambda o: o.start)
        for before, after in zip(ordered, ordered[1:]):
            if after.pad is not None and after.pad == before.pad:
                continue
            if after.start < before.end + 1.5:
                self._fail("%s starts its climb %.1f after %s ends; leave 1.5"
                           % (after.label, after.start - before.end, before.label))
        for o in ordered:
            if o.pad is not None:
                continue
            landing = self._landing_after(o)
            for spot, what in self.ground_spots:
                if o.start - 0.2 < spot < o.end:
                    self._fail("%s at s=%.1f lies where the runner climbs over %s"
                               % (what, spot, o.label))
                elif o.end <= spot < landing:
                    self._fail("%s at s=%.1f lies where the runner comes down after %s "
                               "(until s=%.1f)" % (what, spot, o.label, landing))
            ground = self.surface(o.start)
            if ground is None:
                self._fail("the climb over %s would start over a gap" % o.label)
        # Falls: off a drop edge the runner needs room to land.
        for k, (a, b) in enumerate(zip(self.spans, self.spans[1:])):
            if a.kind == "floor" and b.kind == "floor" and b.top < a.top - 1e-6:
                land = a.s1 + SPEED * math.sqrt(2 * (a.top - b.top) / GRAVITY)
                floor_end = b.s1
                for c in self.spans[k + 2:]:
                    if c.kind != "floor" or abs(c.top - b.top) > 1e-6:
                        break
                    floor_end = c.s1
                if land + 1.0 > floor_end:
                    self._fail("the drop at s=%.1f lands past its floor" % a.s1)
                for o in self.obstacles:
                    if a.s1 < o.start < land + 1.0:
                        self._fail("%s starts while the runner still falls from s=%.1f"
                                   % (o.label, a.s1))

    def _landing_after(self, o):
        """Where a runner that held all over `o` lands again: it climbed CLIMB per unit from
        the start of its climb, then falls from there at full speed."""
        start = self.surface(o.start)
        ground = self.surface(o.end + 0.01)
        if start is None or ground is None:
            return o.end
        height = start + CLIMB * (o.end - o.start) - ground
        return o.end + SPEED * math.sqrt(2 * max(height, 0.0) / GRAVITY)

    def _check_budget(self):
        ordered = sorted(self.obstacles, key=lambda o: o.start)
        needed = 0
        self.report_rows = []
        for o in ordered:
            need = 0 if o.pad is not None else o.need
            needed += need
            have = sum(n for s, n in self.pickups if s < o.start - 0.2)
            want = int(math.ceil(self.margin * needed))
            self.report_rows.append((o.label, need, have, want))
            if have < want:
                self._fail("%s: %d bricks in hand, %d wanted (%d needed so far x %.2f)"
                           % (o.label, have, want, needed, self.margin))
        self.total = sum(n for s, n in self.pickups)
        self.needed = needed
        self.tower = tower_bricks(self.end_flower)
        # The whole run, tower included, with the margin; and no more spare than the margin
        # allows, so that the hard levels really are tight.
        want = int(math.ceil(self.margin * (needed + self.tower)))
        most = int(math.floor((self.margin + SPARE_SPREAD) * (needed + self.tower)))
        if self.total < want:
            self._fail("%d bricks in all; the obstacles (%d) and a tower of %d (%d) want %d"
                       % (self.total, needed, self.end_flower, self.tower, want))
        elif self.total > most:
            self._fail("%d bricks in all, more than %d: too many spare for a margin of %.2f"
                       % (self.total, most, self.margin))
        late = [s for s, n in self.pickups if s > self.end_s - 1.0]
        if late:
            self._fail("bricks at s=%.1f come too late for the tower" % late[0])

    def _check_area(self):
        boxes = [self._floor_box(f) for f in self.floors]
        hx, hz = HEADINGS[self.end_heading]
        end = self.points[-1]
        reach = LAYER_STEP * self.end_flower + 1.0
        tower_end = (end[0] + hx * reach, end[1] + LAYER_STEP * (self.end_flower + 1),
                     end[2] + hz * reach)
        for xyz in [end, tower_end] + [p[3] for p in self.placed]:
            for axis, (lo, hi) in zip(range(3), COURSE_AREA):
                if not lo <= xyz[axis] <= hi:
                    self._fail("(%.1f, %.1f, %.1f) lies outside the course area" % tuple(xyz))
                    break
        for (lo, hi) in boxes:
            if not (COURSE_AREA[0][0] <= lo[0] and hi[0] <= COURSE_AREA[0][1]
                    and COURSE_AREA[2][0] <= lo[1] and hi[1] <= COURSE_AREA[2][1]):
                self._fail("a floor block reaches out of the course area")
        # Floors meet only their neighbours in running order.
        for i, a in enumerate(boxes):
            for j in range(i + 2, len(boxes)):
                b = boxes[j]
                if a[0][0] < b[1][0] - 0.01 and b[0][0] < a[1][0] - 0.01 and \
                        a[0][1] < b[1][1] - 0.01 and b[0][1] < a[1][1] - 0.01:
                    self._fail("floor blocks %d and %d overlap" % (i, j))

    @staticmethod
    def _floor_box(f):
        (x0, _, z0), (x1, _, z1) = f["start"], f["end"]
        hx, hz = HEADINGS[f["heading"]]
        wx, wz = (W / 2 if hx == 0 else 0.0), (W / 2 if hz == 0 else 0.0)
        return ((min(x0, x1) - wx, min(z0, z1) - wz), (max(x0, x1) + wx, max(z0, z1) + wz))

    def _check_points(self):
        for i, p in enumerate(self.points):
            on = [f for f in self.floors if abs(f["top"] - p[1]) < 1e-6 and
                  self._inside(self._floor_box(f), p)]
            if not on:
                self._fail("course point %d (%.1f, %.1f, %.1f) is not on a floor" % ((i,) + p))

    @staticmethod
    def _inside(box, p):
        (x0, z0), (x1, z1) = box
        return x0 - 1e-6 <= p[0] <= x1 + 1e-6 and z0 - 1e-6 <= p[2] <= z1 + 1e-6

    def _check(self):
        self._check_points()
        if not 5 <= self.end_flower <= 10:
            self._fail("endFlower %d is outside 5..10" % self.end_flower)
        if len(self.points) < 2:
            self._fail("fewer than two course points")
        self._check_pads()
        self._check_spacing()
        self._check_budget()
        self._check_area()

    # -- the template --

    def template(self):
        paths = ["Path/P%d" % i for i in range(len(self.points))]
        path_nodes = [node("P%d" % i, p) for i, p in enumerate(self.points)]
        road = []
        for i, f in enumerate(self.floors):
            road += self._floor_nodes(i, f)
        road.append(node("Start", (0, 0, 0), template="Pieces/StartPad"))
        for i, (p, heading) in enumerate(self.arrows):
            road.append(node("Arrow%d" % i, p, (0, 90.0 * heading, 0), template="Pieces/TurnArrow"))
        gaps = []
        for i, (p, length, heading, top) in enumerate(self.gaps):
            hx, hz = HEADINGS[heading]
            centre = (p[0] + hx * length / 2, top, p[2] + hz * length / 2)
            gaps.append(node("Gap%d" % i, centre, (0, 90.0 * heading, 0), (W, 1, length)))
        items = [node(name, xyz, (0, yaw, 0), template=template)
                 for kind, template, name, xyz, yaw in self.placed]
        return node("Level%d" % self.number, components=[
            {"type": "LevelConfig", "endFlower": self.end_flower, "paths": paths}], children=[
            node("Path", children=path_nodes),
            node("Road", children=road),
            # Empty markers of the stretches the runner bridges with bricks: what the level
            # tool measured, for the content test.
            node("Gaps", children=gaps),
            node("Items", children=items),
        ])

    def _floor_nodes(self, i, f):
        (x0, _, z0), (x1, _, z1) = f["start"], f["end"]
        hx, hz = HEADINGS[f["heading"]]
        yaw = 90.0 * f["heading"]
        length = abs(x1 - x0) + abs(z1 - z0)
        top, bottom = f["top"], f["bottom"]
        centre = ((x0 + x1) / 2, (top + bottom) / 2, (z0 + z1) / 2)
        out = [node("Floor%d" % i, centre, (0, yaw, 0), (W, top - bottom, length),
                    template="Pieces/Floor")]
        # Edge rails; the one on the inside of a turn stops where the new segment leaves.
        rx, rz = hz, -hx  # the runner's right in world axes
        for side, name in ((-1, "L"), (1, "R")):
            if f.get("turn"):
                inside = (side > 0) == (f["turn"] == "R")
                trim_end = f["rail_end"] if inside else 0.0
            else:
                trim_end = f["rail_end"]
            rail_len = length - trim_end
            if rail_len <= 0.05:
                continue
            off = side * (W / 2 - pieces.RAIL_INSET)
            mid = rail_len / 2
            pos = (x0 + hx * mid + rx * off, top, z0 + hz * mid + rz * off)
            out.append(node("Rail%d%s" % (i, name), pos, (0, yaw, 0), (1, 1, rail_len),
                            template="Pieces/Rail"))
        for flag, at, name in (("cross_start", 0.0, "B"), ("cross_end", length, "F")):
            if f.get(flag):
                pos = (x0 + hx * at, top, z0 + hz * at)
                out.append(node("Rail%d%s" % (i, name), pos, (0, yaw + 90.0, 0), (1, 1, W),
                                template="Pieces/Rail"))
        return out

    def summary(self):
        turns = len(self.points) - 2
        gaps = [g[1] for g in self.gaps]
        kinds = {}
        for kind, template, *_ in self.placed:
            kinds[template] = kinds.get(template, 0) + 1
        return {"points": len(self.points), "turns": turns, "length": self.end_s, "gaps": gaps,
                "bricks": self.total, "needed": self.needed, "tower": self.tower,
                "margin": self.margin, "items": kinds}
