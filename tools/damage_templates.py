#!/usr/bin/env python3
"""Damages the game's templates one at a time and checks that the game survives each.

For every JSON file under assets/ (the main scene and every template or asset the game loads by
resource path) and every kind of damage (missing, cut to half its bytes, invalid JSON, valid JSON
of the wrong shape), this makes a copy of the assets folder with only that file damaged and runs
brickrun on it in a way that loads the file:

  - a level template: the level that plays it, autoplayed (a broken level falls back to a
    template that builds);
  - a scene decoration: headless frames of a level dressed with it;
  - a character model: headless frames with that skin in use;
  - the settings screen: headless frames with it opened; the store: an autoplay that visits it;
    the result screen: an autoplay (the run ends on it);
  - anything else the main scene or the HUD and start screen pull in: headless frames.

A case survives when brickrun exits with 0, no sanitizer reported anything, an error line names
the damaged file, and the game still played: an autoplay finished its level. The main scene is
the one file without which nothing can run: for it, survival is a clean exit with code 1 and the
line that says the main scene failed to load.

Usage: damage_templates.py BUILD_DIR [--quick] [--jobs N] [--only SUBSTRING] [--keep DIR]
"""

import argparse
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
MAIN_SCENE = "main.scene.json"
KINDS = ["missing", "truncated", "invalid", "wrongshape"]
SCREENS_EVERY_RUN = ("UI/GameUI", "UI/StartUI")
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
TIMEOUT_SECONDS = 300


def resource_files():
    """Resource path -> file, for every JSON file under assets/ but the main scene."""
    files = {}
    for f in sorted(ASSETS.rglob("*.json")):
        rel = f.relative_to(ASSETS).as_posix()
        if rel != MAIN_SCENE:
            files[rel[: -len(".json")]] = f
    return files


def references(files):
    """File (resource path, or the main scene's file name) -> resource paths its text names."""
    quoted = re.compile(r'"([A-Za-z0-9_.\-]+(?:/[A-Za-z0-9_.\-]+)+)"')
    refs = {}
    for name, f in list(files.items()) + [(MAIN_SCENE, ASSETS / MAIN_SCENE)]:
        refs[name] = {m for m in quoted.findall(f.read_text()) if m in files and m != name}
    return refs


def reached_from(start, refs):
    seen, todo = set(), [start]
    while todo:
        for r in refs.get(todo.pop(), ()):
            if r not in seen:
                seen.add(r)
                todo.append(r)
    return seen


def skin_ids():
    text = (ROOT / "src/data/main_const.h").read_text()
    block = text[text.index("SkinNames") :]
    block = block[: block.index("};")]
    return {name: i for i, name in enumerate(re.findall(r'"([a-z0-9]+)"', block))}


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def first_draws(seed, count):
    """The level build's seeded generator (Knuth's subtractive method), its first draws."""
    mbig, mseed = 2147483647, 161803398
    wrap = lambda v: (v + 2**31) % 2**32 - 2**31
    table = [0] * 56
    mj = wrap(mseed - (mbig if seed == -(2**31) else abs(seed)))
    table[55], mk = mj, 1
    for i in range(1, 55):
        ii = (21 * i) % 55
        table[ii] = mk
        mk = wrap(mj - mk)
        if mk < 0:
            mk = wrap(mk + mbig)
        mj = table[ii]
    for _ in range(4):
        for i in range(1, 56):
            table[i] = wrap(table[i] - table[1 + (i + 30) % 55])
            if table[i] < 0:
                table[i] = wrap(table[i] + mbig)
    inext, inextp, draws = 0, 21, []
    for _ in range(count):
        inext = 1 if inext + 1 >= 56 else inext + 1
        inextp = 1 if inextp + 1 >= 56 else inextp + 1
        r = wrap(table[inext] - table[inextp])
        if r == mbig:
            r -= 1
        if r < 0:
            r = wrap(r + mbig)
        table[inext] = r
        draws.append(r)
    return draws


def level_looks(brickrun, level_count, looks_wanted):
    """Scene look name -> a level number dressed with it, each checked with `brickrun inspect`."""
    rows = {}
    for level in range(1, 1_000_000):
        if len(rows) == looks_wanted:
            break
        draws = first_draws(wrap32(level * 987654), 2)
        r = draws[1] if level > level_count + 1 else draws[0]
        rows.setdefault(math.ceil(f32(f32((r % 1000) / 999) * 19)), level)
    found = {}
    for level in rows.values():
        out = subprocess.run([brickrun, "inspect", "level", str(level)], check=True,
                             capture_output=True, text=True).stdout
        found[json.loads(out)["lookName"]] = level
    return found


def wrap32(v):
    return (v + 2**31) % 2**32 - 2**31


class Scenario:
    """How to run the game so that it loads a file: saved values to set, and brickrun's options."""

    def __init__(self, label, prefs=(), args=(), autoplay=False):
        self.label = label
        self.prefs = list(prefs)
        self.args = list(args)
        self.autoplay = autoplay


def plan(files, refs, brickrun):
    """Resource path -> the cheapest Scenario that loads it."""
    skins = skin_ids()
    level_count = sum(1 for p in files if p.startswith("Level/"))
    looks = level_looks(brickrun, level_count, sum(1 for p in files if p.startswith("Scene/")))
    frames = ["--headless", "--frames", "120"]
    autoplay = ["--headless", "--autoplay", "--levels", "1"]

    roots = []  # (root resource path or main scene, scenario), cheapest first
    main = Scenario("main scene", args=frames)
    roots.append((MAIN_SCENE, main))
    for screen in SCREENS_EVERY_RUN:
        roots.append((screen, main))
    roots.append(("UI/SettingUI", Scenario("settings open", args=frames + ["--open-screen", "SettingUI"])))
    for name, look_level in sorted(looks.items()):
        roots.append((f"Scene/{name}", Scenario(f"level {look_level} dressed as {name}",
                                                 prefs=[("LevelId", look_level)], args=frames)))
    for name, skin in sorted(skins.items()):
        roots.append((f"character/{name}", Scenario(
            f"skin {skin}", prefs=[("Skins", f"0|{skin}"), ("CurSkin", skin)], args=frames)))
    for n in range(level_count):
        roots.append((f"Level/{n}", Scenario(f"autoplay of level {n + 1}", prefs=[("LevelId", n + 1)],
                                             args=autoplay, autoplay=True)))
    roots.append(("UI/BalanceUI", Scenario("autoplay to the result", args=autoplay, autoplay=True)))
    roots.append(("UI/StoreUI", Scenario("autoplay visiting the store", args=autoplay + ["--store"],
                                         autoplay=True)))

    chosen = {}
    for root, scenario in roots:
        for path in [root] + sorted(reached_from(root, refs)):
            if path == MAIN_SCENE:
                continue
            chosen.setdefault(path, scenario)
    return chosen


def wrong_shape(text):
    """The file's own top-level keys, each holding a value of another JSON type."""
    try:
        data = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
    except ValueError:
        data = None
    if not isinstance(data, dict) or not data:
        return '{"components": "none", "children": 7}'
    swap = {str: 12, int: "twelve", float: [1.5], bool: "yes", list: {"x": 1}, dict: [1, 2]}
    return json.dumps({k: swap.get(type(v), "?") for k, v in data.items()})


def damage(file, kind):
    if kind == "missing":
        file.unlink()
        return
    text = file.read_text()
    file.unlink()  # the copy is hard-linked to the real file: replace, never write through
    if kind == "truncated":
        raw = text.encode()
        file.write_bytes(raw[: len(raw) // 2])
    elif kind == "invalid":
        file.write_text(text.replace("{", "{ <<", 1) if "{" in text else "<<" + text)
    elif kind == "wrongshape":
        file.write_text(wrong_shape(text))


def run_case(brickrun, rel_file, scenario, kind, keep):
    work = Path(tempfile.mkdtemp(prefix="brick_damage_"))
    try:
        assets = work / "assets"
        shutil.copytree(ASSETS, assets, copy_function=os.link)
        damage(assets / rel_file, kind)
        data = work / "data"
        data.mkdir()
        for key, value in scenario.prefs:
            subprocess.run([brickrun, "prefs", "set", key, str(value), "--data-dir", str(data)],
                           check=True, capture_output=True)
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1", UBSAN_OPTIONS="print_stacktrace=1")
        cmd = [brickrun, "--assets", str(assets), "--data-dir", str(data)] + scenario.args
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=TIMEOUT_SECONDS, env=env)
            rc, out = p.returncode, p.stdout + p.stderr
        except subprocess.TimeoutExpired as e:
            rc, out = "timeout", (e.stdout or b"").decode(errors="replace") + (e.stderr or b"").decode(errors="replace")
        verdict = judge(rel_file, scenario, rc, out)
        if keep and verdict:
            (Path(keep) / f"{rel_file.replace('/', '_')}.{kind}.log").write_text(" ".join(cmd) + "\n" + out)
        return verdict, verdict is None and unwinnable(out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def judge(rel_file, scenario, rc, out):
    """Why the case failed, or None when the game survived it."""
    if any(mark in out for mark in SANITIZER_MARKS):
        return "sanitizer report"
    named = any(rel_file in line for line in out.splitlines() if "[Error]" in line or "error" in line.lower())
    if rel_file == MAIN_SCENE:
        if rc != 1 or "main scene failed to load" not in out:
            return f"exit {rc} without the main scene's message"
        return None if named else "no error line names the file"
    if not named:
        return "no error line names the file"
    played = re.search(r"^level \d+ \(template \d+\): ", out, re.M)
    if scenario.autoplay and not played:
        return f"exit {rc}: the autoplay played no level"
    # A course piece left out can make a level unwinnable: the game still plays it to the end.
    if rc == 1 and scenario.autoplay and "the autoplay gives up" in out:
        return None
    return None if rc == 0 else f"exit {rc}"


def unwinnable(out):
    return "the autoplay gives up" in out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default=str(ROOT / "build"))
    ap.add_argument("--quick", action="store_true",
                    help="one damage kind per file, rotating through the kinds")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", default="", help="only files whose path contains this text")
    ap.add_argument("--keep", default="", help="folder for the logs of failed cases")
    a = ap.parse_args()
    brickrun = str(Path(a.build).resolve() / "brickrun")
    if not os.access(brickrun, os.X_OK):
        sys.exit(f"damage_templates: no brickrun in {a.build}; build it first")
    if a.keep:
        Path(a.keep).mkdir(parents=True, exist_ok=True)

    started = time.monotonic()
    files = resource_files()
    refs = references(files)
    scenarios = plan(files, refs, brickrun)
    unreached = sorted(set(files) - set(scenarios))
    cases = []
    for i, path in enumerate(sorted(files)):
        if a.only not in path + ".json" or path in unreached:
            continue
        kinds = [KINDS[i % len(KINDS)]] if a.quick else KINDS
        cases += [(path + ".json", scenarios[path], k) for k in kinds]
    if a.only in MAIN_SCENE:
        kinds = KINDS
        cases += [(MAIN_SCENE, Scenario("main scene", args=["--headless", "--frames", "10"]), k)
                  for k in kinds]

    progress = os.environ.get("DAMAGE_PROGRESS")
    if progress:
        Path(progress).write_text(f"{len(cases)}\n")

    def run_counted(case):
        verdict = run_case(brickrun, case[0], case[1], case[2], a.keep)
        if progress:
            with open(progress, "a") as f:
                f.write("done\n")
        return verdict

    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        verdicts = list(pool.map(run_counted, cases))

    table = {}
    failures = []
    lost = [f"  {c[0]} [{c[2]}]" for c, (_, u) in zip(cases, verdicts) if u]
    verdicts = [v for v, _ in verdicts]
    for (rel, scenario, kind), verdict in zip(cases, verdicts):
        group = rel.split("/")[0] if "/" in rel else rel
        row = table.setdefault(group, {k: [0, 0] for k in KINDS})
        row[kind][0] += 1
        row[kind][1] += verdict is None
        if verdict:
            failures.append(f"  {rel} [{kind}] ({scenario.label}): {verdict}")

    print(f"{'templates':<20}" + "".join(f"{k:>14}" for k in KINDS))
    for group, row in sorted(table.items()):
        print(f"{group:<20}" + "".join(f"{f'{s}/{n}':>14}" if n else f"{'-':>14}"
                                        for n, s in (row[k] for k in KINDS)))
    survived = sum(v is None for v in verdicts)
    print(f"{survived} of {len(cases)} damaged cases survived "
          f"({len({c[0] for c in cases})} files, {time.monotonic() - started:.0f} s, {a.jobs} jobs)")
    if lost:
        print(f"survived, but the level could no longer be won ({len(lost)}):")
        print("\n".join(lost))
    for name in unreached:
        print(f"  not loaded by any run: {name}.json")
    if failures:
        print("failed:")
        print("\n".join(failures))
    return 0 if not failures and not unreached else 1


if __name__ == "__main__":
    sys.exit(main())
