# SPDX-FileCopyrightText: 2026 The Quillmarch developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The engine's lower layers include nothing above them.

util/ is the floor; platform/ builds on util/; the FTP link and the log build on both and on
nothing that knows of a run. The engine as a whole never includes the command line or the GUI.
"""

import os
import pathlib
import re
import tempfile
import unittest

# Folder under src/core -> the core folders its files may include besides their own.
ALLOWED = {
    "util": set(),
    "platform": {"util"},
    "link": {"platform", "util"},
    "log": {"platform", "util"},
}
# Plain data any layer may name: the UI texts' ids and English words, with no code behind them.
LEAVES = {"core/ui/UiText.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def violations(src: pathlib.Path):
    """Every include that breaks a rule, as "file: included" lines."""
    found = []
    core = src / "core"
    for path in sorted(core.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(core)
        folder = rel.parts[0]
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            parts = included.split("/")
            if parts[0] in ("cli", "gui"):
                found.append(f"core/{rel}: {included}")
            elif included in LEAVES:
                continue
            elif parts[0] == "core" and len(parts) > 2 and folder in ALLOWED:
                if parts[1] != folder and parts[1] not in ALLOWED[folder]:
                    found.append(f"core/{rel}: {included}")
    return found


def source_dir() -> pathlib.Path:
    root = os.environ.get("QUILLMARCH_SOURCE_DIR")
    return pathlib.Path(root) if root else pathlib.Path(__file__).resolve().parents[2]


class Layers(unittest.TestCase):
    def test_the_tree_keeps_the_rules(self):
        self.assertEqual(violations(source_dir() / "src"), [])

    def test_a_link_that_reaches_the_run_is_caught(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = pathlib.Path(tmp)
            cases = {
                "core/link/A.cpp": '#include "core/job/RunContext.h"\n',
                "core/util/B.h": '#include "core/run/RunInterrupt.h"\n',
                "core/run/C.cpp": '#include "gui/app/AboutDialog.h"\n',
                "core/link/Fine.cpp": '#include "core/platform/Platform.h"\n#include <string>\n',
                "core/link/Texts.h": '#include "core/ui/UiText.h"\n',
                "core/run/Free.cpp": '#include "core/job/RunContext.h"\n',
            }
            for name, text in cases.items():
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text(text, encoding="utf-8")
            self.assertEqual(
                violations(src),
                [
                    "core/link/A.cpp: core/job/RunContext.h",
                    "core/run/C.cpp: gui/app/AboutDialog.h",
                    "core/util/B.h: core/run/RunInterrupt.h",
                ],
            )


if __name__ == "__main__":
    unittest.main()
