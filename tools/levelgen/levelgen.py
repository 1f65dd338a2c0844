#!/usr/bin/env python3
"""Brick Runner level tool: writes the levels, course pieces, decorations and effects.

    python3 tools/levelgen/levelgen.py            check every level, then write the files
    python3 tools/levelgen/levelgen.py --check    check and print the table, write nothing
    python3 tools/levelgen/levelgen.py --prune    also delete files of ours it no longer writes
    python3 tools/levelgen/levelgen.py --shipped  check the level templates as shipped (shipped.py)

Python 3 standard library only. The output is committed together with this tool; edit the data
here and run it again rather than editing the JSON files by hand.

What it writes (under assets/):
  Level/0..12         the 13 level templates (LEVELS below)
  Pieces/*            course pieces (pieces.py), except Pieces/Brick and Pieces/RoadPiece
  Scene/*             the 20 decorations (scenery.py)
  Effect/WinSaHua, UI/CoinFly
  Mesh/Course, Mesh/Scene, Material/Course, Material/Scene, Anim/Course, Anim/Effect

A level is a list of operations (course.py explains them): runs of floor, gaps, rises, drops and
90 degree turns, each run or gap carrying items placed by their distance from its start. The
tool lays the geometry out: course points at the start, at every turn and at the end (where the
finish tower begins), all at the surface the runner runs on, segments parallel to the world
axes; one floor block (Pieces/Floor, a unit box scaled to the stretch) per stretch of constant
height, with edge rails; the items. In the template the course points are children of "Path",
the floor under "Road", the items under "Items", and "Gaps" holds empty markers of the
stretches without floor (position, heading and length), which the content test reads.

The check, on paper, before anything is written (any failure stops the tool):
  - Every gap, rise and hazard is crossed by holding: the runner climbs 1.2 per unit of
    horizontal travel and lays a brick every 0.08 s, about 3.25 bricks per unit. Its need is
    the bricks laid from where the climb must start to where the runner is past it, plus the
    one laid at the press. A bounce pad whose throw (elasticForce x 0.02 s on a runner of mass 1,
    at 6 units per second) keeps the feet above the obstacle carries it for free.
  - Bricks in hand before each obstacle's climb (loose bricks, and dispensers counted at the end
    of their slide) cover the needs so far times the level's margin, which shrinks from 1.6 on
    level 0 to 1.1 on level 12. All the level's bricks cover the needs and the climb to the top
    of the finish tower (started before the last point, sped up on the approach) times the
    margin, and exceed that by at most 0.15 times the need, so a hard level is really tight.
  - Items sit on floor where they must (bricks, hazards, pads, dispensers and their slide),
    platforms over gaps. Nothing met at floor level (bricks, pads, dispensers) lies where the
    runner is climbing, or flying: bounced by a pad, or coming down after holding all over an
    obstacle (it falls at full speed from the height it climbed to). Room to land after drops;
    1.5 units between one climb and the next; turns free of items; every course point on a floor
    block at its surface; everything, finish towers included, inside the course area that the
    decorations keep clear of (scenery.KEEP_OUT); floor blocks meet only their neighbours.
  - endFlower is 5 to 10.
  --budget N prints one level's obstacles with their needs and the bricks in hand.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import jsonfmt  # noqa: E402
import pieces  # noqa: E402
import scenery  # noqa: E402
import shipped  # noqa: E402
from course import (Bricks, Coins, Course, CourseError, Drop, Gap, Laser, Pad, Rise,  # noqa: E402
                    Run, Safe, Saw, Spike, Star, Trap, Turn, margin_for)

LEVELS = [
    # 0: a straight start, two turns and one short gap; bricks everywhere, no hazards.
    (5, [
        Run(16, Bricks(3, 9, stack=3), Coins(11, 3)),
        Turn("R"),
        Run(12, Bricks(2, 7), Coins(8, 2)),
        Gap(2, Coins(0.5, 2, lift=1.8)),
        Run(12, Coins(1, 4, lift=1.6), Bricks(6, 6)),
        Turn("L"),
        Run(24, Bricks(3, 6, stack=3), Coins(12, 5)),
    ]),
    # 1: the first step up and step down, a gap of 3.
    (5, [
        Run(14, Bricks(3, 8, stack=3), Coins(10, 3)),
        Turn("L"),
        Run(14, Bricks(2, 6), Coins(7.5, 3)),
        Rise(1.2),
        Run(12, Coins(0.8, 2, lift=1.6), Bricks(3.5, 8)),
        Turn("R"),
        Run(10, Bricks(2, 6)),
        Gap(3, Coins(0.5, 3, lift=1.8, arc=0.8)),
        Run(12, Coins(1, 4, lift=2.0), Bricks(6.5, 4)),
        Drop(1.2),
        Run(10, Bricks(4, 5)),
        Turn("R"),
        Run(22, Bricks(3, 5), Coins(12, 5)),
    ]),
    # 2: the first spike bar and the first brick dispenser; two gaps.
    (6, [
        Run(14, Bricks(3, 8, stack=3), Coins(10, 3)),
        Turn("R"),
        Run(10, Bricks(2, 6)),
        Gap(3, Coins(0.5, 3, lift=1.8, arc=0.8)),
        Run(14, Coins(1, 4, lift=2.0), Bricks(6.2, 3), Spike(10)),
        Turn("L"),
        Run(16, Star(3, piles=3), Coins(11, 3)),
        Rise(1.5),
        Run(12, Bricks(3.5, 8)),
        Turn("L"),
        Run(12, Bricks(2, 7)),
        Gap(3.5, Coins(0.5, 3, lift=1.8, arc=1.0)),
        Run(10, Coins(1, 4, lift=2.0)),
        Drop(1.5),
        Run(10, Bricks(4, 5)),
        Turn("R"),
        Run(22, Bricks(3, 8, stack=3), Coins(12, 5)),
    ]),
    # 3: a bounce pad carries the runner over a gap; the first laser gate.
    (6, [
        Run(14, Bricks(3, 8, stack=3), Coins(10, 3)),
        Turn("L"),
        Run(12, Bricks(2, 5), Pad(9.6)),
        Gap(4, Coins(0.6, 4, lift=2.2, arc=0.8)),
        Run(12, Bricks(4, 6)),
        Turn("R"),
        Run(16, Laser(4), Bricks(9, 5)),
        Gap(4, Coins(0.5, 4, lift=1.8, arc=1.0)),
        Run(15, Coins(1, 4, lift=2.2), Star(7, piles=3)),
        Rise(1.8),
        Run(11, Coins(1, 2, lift=1.8), Spike(6)),
        Turn("R"),
        Run(10, Coins(1.6, 2), Bricks(3, 5)),
        Drop(1.8),
        Run(12, Coins(1, 3), Bricks(4.5, 6)),
        Turn("L"),
        Run(22, Bricks(3, 7, stack=3), Coins(12, 5)),
    ]),
    # 4: a trap platform hangs over a gap of 5; the first saw; a step of 2.1.
    (7, [
        Run(14, Bricks(3, 8, stack=3), Coins(10, 3)),
        Turn("R"),
        Run(10, Bricks(2, 6)),
        Gap(5, Trap(1.0), Coins(0.3, 5, lift=0.9)),
        Run(13, Coins(1, 4, lift=2.2), Bricks(7.5, 2, stack=3), Saw(10.5)),
        Turn("L"),
        Run(16, Star(2.5, piles=5), Coins(12, 2)),
        Rise(2.1),
        Run(14, Bricks(3.5, 6), Spike(11)),
        Turn("L"),
        Run(12, Bricks(2.5, 6)),
        Gap(4, Coins(0.5, 4, lift=1.8, arc=1.0)),
        Run(12, Coins(1, 4, lift=2.2), Bricks(7, 5)),
        Turn("R"),
        Run(24, Star(2, piles=3), Bricks(9, 7, stack=3), Coins(13, 5)),
    ]),
    # 5: a pad throws the runner up a step; a safe platform over a gap of 6; three hazards.
    (7, [
        Run(14, Bricks(3, 9, stack=3), Coins(10, 3)),
        Turn("L"),
        Run(14, Bricks(2, 5), Pad(10.5)),
        Rise(1.5),
        Run(10, Coins(4, 4)),
        Turn("R"),
        Run(12, Bricks(2, 8, stack=3)),
        Gap(6, Safe(1.5), Coins(1.8, 3, lift=3.2)),
        Run(14, Coins(1, 5, lift=2.4), Bricks(8.2, 2), Spike(11.5)),
        Turn("R"),
        Run(16, Bricks(2.5, 4, stack=3), Laser(7.5), Bricks(12, 4)),
        Gap(5, Coins(0.5, 5, lift=1.8, arc=1.2)),
        Run(16, Coins(1, 4, lift=2.4), Star(7.5, piles=3)),
        Turn("L"),
        Run(14, Bricks(2, 3), Saw(6.5)),
        Turn("L"),
        Run(12, Bricks(2, 6)),
        Drop(1.5),
        Run(12, Coins(4, 4), Bricks(5, 5)),
        Turn("R"),
        Run(24, Star(2, piles=3), Bricks(9, 3), Coins(9, 5, lift=1.4)),
    ]),
    # 6: up 2.4 over a spike and down again; a trap over a gap of 5.5; a pad clears a saw.
    (8, [
        Run(14, Bricks(3, 8, stack=3), Coins(10, 3)),
        Turn("R"),
        Run(9, Bricks(2, 5)),
        Rise(2.4),
        Run(9, Spike(4.5)),
        Drop(2.4),
        Run(10, Coins(1, 3), Bricks(5, 4)),
        Turn("L"),
        Run(12, Bricks(2, 7, stack=3)),
        Gap(5.5, Trap(1.0), Coins(0.3, 5, lift=0.9)),
        Run(14, Coins(1, 4, lift=2.4), Bricks(8, 2), Laser(11)),
        Turn("L"),
        Run(20, Star(2, piles=5), Pad(12.5), Saw(16.5)),
        Turn("R"),
        Run(12, Bricks(3, 6)),
        Gap(5, Coins(0.5, 5, lift=1.8, arc=1.2)),
        Run(12, Coins(1, 4, lift=2.4), Bricks(7.5, 4)),
        Turn("R"),
        Run(10, Bricks(2, 5)),
        Turn("L"),
        Run(24, Star(2, piles=3), Bricks(9, 4, stack=3), Coins(9, 5, lift=1.4)),
    ]),
    # 7: a staircase of three steps, a gap of 6 up onto higher ground, two drops.
    (8, [
        Run(16, Bricks(3, 11, stack=3), Coins(10, 3)),
        Turn("L"),
        Run(8, Bricks(1.6, 4, stack=3)),
        Rise(1.5),
        Run(5, Coins(1, 2, lift=1.6)),
        Rise(1.5),
        Run(5, Coins(1, 2, lift=1.6)),
        Rise(1.5),
        Run(10, Coins(1, 2), Saw(6)),
        Turn("R"),
        Run(16, Bricks(1.6, 3), Star(4.5, piles=5)),
        Gap(6, Coins(0.5, 5, lift=2.0, arc=1.5), dh=1.2),
        Run(12, Coins(1, 4, lift=2.4), Spike(9.5)),
        Turn("R"),
        Run(12, Coins(1.6, 2), Bricks(2.5, 7)),
        Drop(2.4),
        Run(14, Coins(1, 3), Bricks(4.5, 3), Laser(9)),
        Turn("L"),
        Run(12, Bricks(2, 7)),
        Drop(2.1),
        Run(14, Star(4.5, piles=3)),
        Gap(5, Coins(0.5, 5, lift=1.8, arc=1.2)),
        Run(10, Coins(1, 4, lift=2.4), Bricks(7.5, 2)),
        Turn("R"),
        Run(10, Bricks(2, 5, stack=3)),
        Turn("L"),
        Run(24, Star(2, piles=3), Bricks(10.5, 3), Coins(10.5, 5, lift=1.4)),
    ]),
    # 8: a gap of 7 under a safe platform, a trap over a gap of 6, four hazards.
    (8, [
        Run(16, Bricks(3, 12, stack=3)),
        Turn("R"),
        Run(8, Bricks(1.6, 4, stack=3)),
        Gap(7, Safe(2.0), Coins(2.3, 3, lift=3.2)),
        Run(13, Coins(1, 5, lift=2.4), Spike(10.5)),
        Turn("L"),
        Run(14, Bricks(2.1, 3, stack=3), Star(4.5, piles=5)),
        Gap(6, Trap(1.0), Coins(0.3, 6, lift=0.9)),
        Run(18, Coins(1, 4, lift=2.4), Saw(9.5), Laser(15)),
        Turn("L"),
        Run(12, Bricks(2, 7, stack=3)),
        Rise(2.4),
        Run(10, Coins(1, 2, lift=1.6), Pad(4.5), Coins(6, 3, lift=2.8)),
        Turn("R"),
        Run(12, Bricks(3, 7, stack=3)),
        Gap(5, Coins(0.5, 5, lift=1.8, arc=1.2)),
        Run(14, Coins(1, 4, lift=2.4), Bricks(7.5, 2, stack=3), Spike(11)),
        Turn("R"),
        Run(12, Bricks(2, 6, stack=3)),
        Turn("L"),
        Run(24, Star(2, piles=5), Bricks(11, 7, stack=3), Coins(11, 5, lift=1.4)),
    ]),
    # 9: five hazards, gaps of 6.5 and 7, a step of 3.
    (9, [
        Run(16, Bricks(3, 11, stack=3)),
        Turn("L"),
        Run(16, Bricks(1.6, 3), Spike(6), Bricks(11, 2)),
        Rise(3),
        Run(10, Coins(1, 2, lift=1.6), Bricks(4, 6)),
        Turn("R"),
        Run(14, Star(2, piles=5)),
        Gap(6.5, Coins(0.5, 6, lift=1.8, arc=1.5)),
        Run(18, Coins(1, 4, lift=2.4), Laser(10), Saw(15.5)),
        Turn("R"),
        Run(12, Bricks(3, 6, stack=3)),
        Drop(3),
        Run(14, Coins(1, 3), Bricks(5, 2, stack=3), Spike(9)),
        Turn("L"),
        Run(12, Bricks(2, 7, stack=3)),
        Gap(7, Trap(1.0), Coins(0.3, 7, lift=0.9)),
        Run(14, Coins(1, 4, lift=2.4), Laser(10.5)),
        Turn("L"),
        Run(14, Star(2, piles=5)),
        Turn("R"),
        Run(24, Star(2, piles=3), Bricks(11, 3), Coins(11, 5, lift=1.4)),
    ]),
    # 10: steep steps of 3.6, a pad over a gap, a gap of 7 up onto higher ground.
    (9, [
        Run(16, Bricks(3, 11, stack=3)),
        Turn("R"),
        Run(12, Bricks(2, 4)),
        Rise(3.6),
        Run(12, Coins(1, 2, lift=1.6), Saw(6)),
        Turn("L"),
        Run(14, Bricks(2, 5), Pad(11.5)),
        Gap(4, Coins(0.6, 4, lift=2.2, arc=0.8)),
        Run(13, Star(3, piles=5)),
        Gap(7, Coins(0.5, 6, lift=2.0, arc=1.5), dh=1.5),
        Run(13, Coins(1, 4, lift=2.4), Spike(10)),
        Turn("L"),
        Run(12, Bricks(2, 5, stack=3)),
        Rise(3.6),
        Run(10, Coins(1, 2, lift=1.6), Laser(5)),
        Drop(2.4),
        Run(12, Coins(1, 3), Bricks(5, 6)),
        Turn("R"),
        Run(13, Star(2, piles=5)),
        Gap(6, Trap(1.0), Coins(0.3, 6, lift=0.9)),
        Run(14, Coins(1, 4, lift=2.4), Spike(10.5)),
        Turn("R"),
        Run(10, Bricks(2, 5, stack=3)),
        Turn("L"),
        Run(24, Star(2, piles=4), Bricks(10.5, 4, stack=3), Coins(10.5, 5, lift=1.4)),
    ]),
    # 11: gaps of 8, five hazards, a trap and a safe platform, few spare bricks.
    (10, [
        Run(20, Star(2, piles=5), Bricks(11.5, 7, stack=3)),
        Gap(8, Safe(2.5), Coins(2.8, 3, lift=3.2)),
        Run(14, Coins(1, 5, lift=2.4), Saw(11)),
        Turn("L"),
        Run(12, Bricks(2.5, 6, stack=3)),
        Rise(3),
        Run(10, Coins(1, 2, lift=1.6), Spike(5)),
        Turn("R"),
        Run(16, Bricks(1.6, 3, stack=3), Star(4.5, piles=5)),
        Gap(8, Trap(1.0), Coins(0.3, 8, lift=0.9)),
        Run(18, Coins(1, 5, lift=2.4), Spike(10.5), Laser(15.5)),
        Turn("R"),
        Run(12, Bricks(2.5, 6, stack=3)),
        Drop(3),
        Run(12, Coins(1, 3), Bricks(5.5, 4, stack=3)),
        Turn("L"),
        Run(16, Star(2, piles=5)),
        Gap(7, Coins(0.5, 7, lift=1.8, arc=1.5)),
        Run(14, Coins(1, 4, lift=2.4), Saw(11)),
        Turn("R"),
        Run(12, Bricks(2.5, 6, stack=3)),
        Turn("L"),
        Run(24, Star(2, piles=4), Bricks(11, 2, stack=3), Coins(11, 5, lift=1.4)),
    ]),
    # 12: the hardest: gaps of 8.5 and 9, a step of 4.2, six hazards, traps and pads.
    (10, [
        Run(22, Star(2, piles=5), Bricks(11.5, 9, stack=3)),
        Gap(8.5, Trap(1.0), Trap(4.5), Coins(0.3, 8, lift=0.9)),
        Run(18, Coins(1, 5, lift=2.4), Spike(10.5), Saw(15.8)),
        Turn("R"),
        Run(12, Bricks(3.2, 6, stack=3)),
        Rise(4.2),
        Run(12, Coins(1, 2, lift=1.6), Laser(5), Bricks(9.6, 2)),
        Turn("L"),
        Run(14, Bricks(2, 5), Pad(11.6)),
        Gap(4, Coins(0.6, 4, lift=2.2, arc=0.8)),
        Run(13, Star(3, piles=5)),
        Gap(9, Safe(3.0), Coins(3.3, 3, lift=3.2)),
        Run(18, Coins(1, 5, lift=2.4), Laser(11), Spike(15.8)),
        Turn("L"),
        Run(12, Bricks(3, 6, stack=3)),
        Drop(3),
        Run(14, Coins(1, 3), Bricks(5.5, 2), Saw(9.5)),
        Turn("R"),
        Run(14, Star(2, piles=5)),
        Turn("R"),
        Run(10, Bricks(2, 4, stack=3)),
        Turn("L"),
        Run(24, Star(2, piles=3), Coins(9, 5, lift=1.4)),
    ]),
]


class Writer:
    """Collects the files of one run, writes them and reports what it no longer writes."""

    OWNED = ("Level", "Scene", "Effect", "Pieces", "Mesh/Course", "Mesh/Scene", "Material/Course",
             "Material/Scene", "Anim/Course", "Anim/Effect")
    NOT_OURS = {"Pieces/Brick", "Pieces/RoadPiece"}

    def __init__(self, root):
        self.root = root
        self.files = {}

    def template(self, path, value, comment):
        self.files[path] = (value, comment)

    def asset(self, path, value):
        self.files[path] = (value, "Written by tools/levelgen/levelgen.py; edit it there.")

    def write(self):
        for path, (value, comment) in sorted(self.files.items()):
            jsonfmt.write(self.root, path, value, comment)

    def stale(self):
        out = []
        for folder in self.OWNED:
            base = os.path.join(self.root, folder)
            if not os.path.isdir(base):
                continue
            for name in sorted(os.listdir(base)):
                path = folder + "/" + name[:-5]
                if name.endswith(".json") and path not in self.files and path not in self.NOT_OURS:
                    out.append(path)
        return out


def build_levels():
    courses = []
    errors = []
    for number, (end_flower, ops) in enumerate(LEVELS):
        try:
            courses.append(Course(number, end_flower, ops, margin_for(number, len(LEVELS))).build())
        except CourseError as error:
            errors.append(str(error))
    return courses, errors


def print_table(courses, scene_counts):
    print("level  pts turns length  gaps                 bricks need margin tower  items")
    for c in courses:
        s = c.summary()
        gaps = ",".join("%g" % g for g in s["gaps"]) or "-"
        items = " ".join("%s:%d" % (k.split("/")[1], v) for k, v in sorted(s["items"].items())
                         if k not in ("Pieces/Brick", "Pieces/Coin"))
        coins = s["items"].get("Pieces/Coin", 0)
        print("%5d  %3d %5d %6.1f  %-20s %6d %4d %6.2f %5d  coins:%d %s"
              % (c.number, s["points"], s["turns"], s["length"], gaps, s["bricks"], s["needed"],
                 s["margin"], s["tower"], coins, items))
    if scene_counts:
        print("decorations: " + ", ".join("%s %d" % kv for kv in sorted(scene_counts.items())))


def print_budget(number):
    """Every obstacle of one level in running order, with what it needs and what is in hand."""
    end_flower, ops = LEVELS[number]
    c = Course(number, end_flower, ops, margin_for(number, len(LEVELS)))
    try:
        c.build()
    except CourseError:
        pass
    print("level %d, margin %.2f" % (number, c.margin))
    for label, need, have, want in getattr(c, "report_rows", []):
        print("  %-28s need %3d  in hand %4d  wanted %4d%s"
              % (label, need, have, want, "" if have >= want else "  SHORT %d" % (want - have)))
    if hasattr(c, "total"):
        print("  total %d, tower of %d wants %d" % (c.total, end_flower, c.tower))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..",
                                                                        "assets")))
    parser.add_argument("--check", action="store_true", help="check only; write nothing")
    parser.add_argument("--prune", action="store_true", help="delete our files no longer made")
    parser.add_argument("--budget", type=int, metavar="N", help="print level N's brick budget")
    parser.add_argument("--shipped", action="store_true",
                        help="check the level templates under --root as they are; write nothing")
    args = parser.parse_args()

    if args.shipped:
        faults = shipped.check_all(args.root)
        print("\n".join(faults), file=sys.stderr)
        return 1 if faults else 0
    courses, errors = build_levels()
    if args.budget is not None:
        print_budget(args.budget)
    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 1
    out = Writer(args.root)
    for c in courses:
        out.template("Level/%d" % c.number, c.template(),
                     "Level %d, written by tools/levelgen/levelgen.py; edit it there." % c.number)
    pieces.write_all(out)
    scene_counts = scenery.write_all(out)
    print_table(courses, scene_counts)
    if args.check:
        return 0
    out.write()
    for path in out.stale():
        if args.prune:
            os.remove(os.path.join(args.root, path + ".json"))
            print("removed " + path)
        else:
            print("no longer written (use --prune): " + path)
    print("wrote %d files under %s" % (len(out.files), args.root))
    return 0


if __name__ == "__main__":
    sys.exit(main())
