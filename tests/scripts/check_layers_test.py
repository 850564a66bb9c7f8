#!/usr/bin/env python3
"""Table test of scripts/check-layers on tiny trees written to a temporary folder."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# A clean tree: each folder includes only what comes before it, a class's source includes its
# own header, and a later folder implements an interface an earlier one declares.
CLEAN = {
    "src/engine/Object.h": "#pragma once\n#include <vector>\n",
    "src/foundation/ISceneChanger.h": '#pragma once\n#include "engine/Object.h"\n',
    "src/data/Record.h": '#pragma once\n#include "foundation/ISceneChanger.h"\n',
    "src/data/Record.cpp": '#include "data/Record.h"\n',
    "src/actors/Hero.h": '#pragma once\n#include "skills/Skill.h"\n',
    "src/actors/Hero.cpp": '#include "actors/Hero.h"\n',
    "src/actors/Stats.h": '#pragma once\n#include "data/Record.h"\n',
    "src/skills/Skill.h": '#pragma once\n#include "actors/Stats.h"\n',
    "src/skills/Skill.cpp": '#include "skills/Skill.h"\n',
    "src/battle/ILootWindow.h": '#pragma once\n',
    "src/battle/Turns.cpp": '#include "battle/ILootWindow.h"\n#include "actors/Hero.h"\n',
    "src/ui/LootWindow.h": '#pragma once\n#include "battle/ILootWindow.h"\n',
    "src/ui/LootWindow.cpp": '#include "ui/LootWindow.h"\n#include "battle/Turns.h"\n',
    "src/app/main.cpp": '#include "ui/LootWindow.h"\n#include <SDL.h>\n',
}

# (name, files added to the clean tree, what the output must name, the counts line)
CASES = [
    ("the clean tree passes", {}, [], "0 upward include(s)"),
    ("an upward include fails",
     {"src/data/Bad.cpp": '#include "ui/LootWindow.h"\n'},
     ["src/data/Bad.cpp:1: ui/LootWindow.h: data/ comes before ui/"], "1 upward include(s)"),
    ("the turn loop may not include a window",
     {"src/battle/Turns.h": '#pragma once\n#include "ui/LootWindow.h"\n'},
     ["src/battle/Turns.h:2: ui/LootWindow.h: battle/ comes before ui/"],
     "1 upward include(s)"),
    ("a loop of two classes fails",
     {"src/ui/A.h": '#pragma once\n#include "ui/B.h"\n',
      "src/ui/B.h": '#pragma once\n',
      "src/ui/B.cpp": '#include "ui/B.h"\n#include "ui/A.h"\n'},
     ["include loop of 2 units (ui/A, ui/B)"], "1 include loop(s) over 2 unit(s)"),
    ("a loop of three classes across folders fails",
     {"src/dungeon/Grid.h": '#pragma once\n#include "data/Rows.h"\n',
      "src/data/Rows.h": '#pragma once\n#include "data/Table.h"\n',
      "src/data/Table.h": '#pragma once\n',
      "src/data/Table.cpp": '#include "dungeon/Grid.h"\n'},
     ["include loop of 3 units (data/Rows, data/Table, dungeon/Grid)",
      "src/data/Table.cpp:1: dungeon/Grid.h: data/ comes before dungeon/"],
     "1 include loop(s) over 3 unit(s)"),
    ("actors and skills share a tier", {}, [], "0 include loop(s)"),
    ("game code may not include the platform",
     {"src/ui/Screen.cpp": '#include "platform/Window.h"\n#include <SDL.h>\n'},
     ["src/ui/Screen.cpp:1: platform/Window.h", "src/ui/Screen.cpp:2: SDL.h"],
     "0 upward include(s)"),
    ("the engine may not include the game",
     {"src/engine/Bad.h": '#include "data/Record.h"\n'},
     ["src/engine/Bad.h:1: data/Record.h: the engine includes only engine headers"],
     "0 upward include(s)"),
]


def run(extra):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in {**CLEAN, **extra}.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stdout.replace(str(root) + "/", ""), done.stderr


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, extra, named, counts in CASES:
            with self.subTest(name):
                code, out, err = run(extra)
                self.assertEqual(code, 1 if named else 0, out + err)
                for text in named:
                    self.assertIn(text, out)
                self.assertIn(counts, err)

    def test_a_missing_tree_is_named(self):
        done = subprocess.run([sys.executable, str(SCRIPT), "--root", "/nonexistent/tree"],
                              capture_output=True, text=True, check=False)
        self.assertEqual(done.returncode, 2)
        self.assertIn("/nonexistent/tree/src is not a folder", done.stderr)


if __name__ == "__main__":
    unittest.main()
