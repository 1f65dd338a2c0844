"""The shipped-level check, run by ctest: the shipped levels pass, and a level that offers too
few bricks before a step fails with the level and the step named."""

import contextlib
import io
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import shipped  # noqa: E402

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                       "assets"))


def quietly(call, *args):
    with contextlib.redirect_stdout(io.StringIO()):
        return call(*args)


class ShippedLevels(unittest.TestCase):
    def test_every_shipped_level_offers_the_bricks_of_each_step_before_it(self):
        self.assertEqual(quietly(shipped.check_all, ASSETS), [])

    def test_a_level_short_of_bricks_before_a_step_fails(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("Level", "Pieces"):
                shutil.copytree(os.path.join(ASSETS, folder), os.path.join(root, folder))
            # Template 10 climbs a 3.6 rise at s=28; take away the bricks before it.
            path = os.path.join(root, "Level", "10.json")
            level = shipped._read(root, "Level/10")
            line = shipped.Line([shipped._pos(p) for p in shipped._child(level, "Path")["children"]])
            items = shipped._child(level, "Items")
            items["children"] = [n for n in items["children"]
                                 if line.project(n["position"][0], n["position"][2])[0] > 28.0]
            with open(path, "w", encoding="utf-8") as f:
                json.dump(level, f)
            faults = quietly(shipped.check_all, root)
        self.assertTrue(any(f.startswith("Level/10: rise of 3.6 at s=28.0") for f in faults), faults)


if __name__ == "__main__":
    unittest.main()
