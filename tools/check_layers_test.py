#!/usr/bin/env python3
"""The include direction check on small made-up trees: it passes a tree that points down the
layers and fails, naming the file, an include upwards, a loop, a folder beside its own in the same
layer and a folder with no place in the layers."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parent / "check_layers.py"


def run(files):
    with tempfile.TemporaryDirectory() as folder:
        src = Path(folder)
        for name, text in files.items():
            (src / name).parent.mkdir(parents=True, exist_ok=True)
            (src / name).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_points_down_passes(self):
        code, out = run({
            "ui/start_ui.cpp": '#include "game/game_mgr.h"\n#include "services/ui_mgr.h"\n',
            "game/game_mgr.cpp": '#include "game/game_mgr.h"\n#include "platform/log/log.h"\n',
            "game/game_components.cpp": '#include "ui/start_ui.h"\n',
            "platform/log/log.cpp": "#include <cstdio>\n",
        })
        self.assertEqual(code, 0, out)

    def test_faults_are_named_by_file(self):
        cases = [
            ({"game/game_mgr.cpp": '#include "ui/game_ui.h"\n', "ui/game_ui.cpp": ""},
             "game/game_mgr.cpp: includes ui/, a layer above game/"),
            ({"services/audio_mgr.cpp": '#include "ads/ad_mgr.h"\n', "ads/ad_mgr.cpp": ""},
             "services/audio_mgr.cpp: includes ads/, beside services/ in the same layer"),
            ({"extra/thing.cpp": '#include "game/game_mgr.h"\n', "game/game_mgr.cpp": ""},
             "extra/thing.cpp: folder extra/ has no place in the layers"),
            ({"platform/log/log.cpp": '#include "player/player.h"\n', "player/player.cpp": ""},
             "platform/log/log.cpp: includes player/, a layer above platform/"),
        ]
        for files, line in cases:
            code, out = run(files)
            self.assertEqual(code, 1, out)
            self.assertIn(line, out)

    def test_a_loop_is_listed(self):
        code, out = run({
            "game/game_mgr.cpp": '#include "player/player.h"\n',
            "player/player.cpp": '#include "game/game_mgr.h"\n',
        })
        self.assertEqual(code, 1, out)
        self.assertIn("loop: game <-> player", out)


if __name__ == "__main__":
    unittest.main()
