#!/usr/bin/env python3
"""The include check's own rules, on small trees made for each case."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

TABLE = """# Layers

## Which folder may include which

| folder | may include | system and library headers |
|---|---|---|
| `frame` | `frame` | no |
| `plat` | `plat` | no |
| `plat/posix` | `plat` | yes: POSIX |
| `mod` | `frame`, `plat` | no |
| `mod/sub` | `plat` | no |
| `bench` | `frame`, `plat`, `plat/posix` | yes |
| `suites` | every folder | yes |

## After the table

| `ignored` | `frame` | no |
"""

# Files every case starts from.
BASE = {
    "frame/abi.h": "#include <cstdint>\n",
    "plat/plat.h": "#include <cstddef>\n",
    "plat/posix/control.h": "#include <unistd.h>\n",
    "mod/util.h": "",
    "mod/sub/leaf.h": "",
    "bench/host.h": "",
}

# file, its text, the problem expected ("" for none)
CASES = [
    ("mod/ok.cpp", '#include "frame/abi.h"\n#include "plat/plat.h"\n#include <vector>\n', ""),
    ("mod/own.cpp", '#include "mod/util.h"\n#include "util.h"\n', ""),
    ("mod/sub/uses_parent_row.cpp", '#include "mod/util.h"\n', "(mod) may not be included from mod/sub"),
    ("mod/sub/own.cpp", '#include "leaf.h"\n#include "plat/plat.h"\n', ""),
    ("mod/bench.cpp", '#include "bench/host.h"\n', "(bench) may not be included from mod"),
    ("mod/backend.cpp", '#include "plat/posix/control.h"\n', "(plat/posix) may not be included from mod"),
    ("mod/climb.cpp", '#include "../bench/host.h"\n', "(bench) may not be included from mod"),
    ("mod/outside.cpp", '#include "../../etc/passwd"\n', "is not one file of the source tree"),
    ("mod/missing.cpp", '#include "mod/nothing.h"\n', "is not one file of the source tree"),
    ("mod/system.cpp", "#include <windows.h>\n", "<windows.h> is a system or library header"),
    ("mod/spaced.cpp", '  #  include   "bench/host.h"\n', "(bench) may not be included from mod"),
    ("mod/comment.cpp", '// #include "bench/host.h"\n', ""),
    ("plat/posix/impl.cpp", '#include "plat/plat.h"\n#include <dlfcn.h>\n', ""),
    ("bench/ok.cpp", '#include "plat/posix/control.h"\n#include <png.h>\n', ""),
    ("bench/module.cpp", '#include "mod/util.h"\n', "(mod) may not be included from bench"),
    ("suites/any.cpp", '#include "mod/util.h"\n#include "bench/host.h"\n#include <gtest/gtest.h>\n', ""),
    ("stray/new.cpp", "", "its folder has no row in the table"),
    ("mod/resource.rc", '#include "bench/host.h"\n', "(bench) may not be included from mod"),
    ("mod/notes.txt", '#include "bench/host.h"\n', ""),
]


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


class IncludeCheck(unittest.TestCase):
    def test_cases(self):
        rules = check_includes.read_table(TABLE)
        for rel, text, expected in CASES:
            with self.subTest(file=rel), tempfile.TemporaryDirectory() as root:
                make_tree(root, dict(BASE, **{rel: text}))
                problems = check_includes.check(root, rules)
                if expected:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(rel + ":"), problems)
                    self.assertIn(expected, problems[0])
                else:
                    self.assertEqual(problems, [])

    def test_build_output_is_not_read(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(BASE, **{"build/linux/gen.cpp": '#include "bench/host.h"\n'}))
            self.assertEqual(check_includes.check(root, check_includes.read_table(TABLE)), [])

    def test_table(self):
        rules = check_includes.read_table(TABLE)
        self.assertEqual(sorted(rules), ["bench", "frame", "mod", "mod/sub", "plat", "plat/posix",
                                         "suites"])
        self.assertIsNone(rules["suites"].allowed)
        self.assertEqual(rules["bench"].allowed, {"frame", "plat", "plat/posix"})
        self.assertTrue(rules["plat/posix"].outside_headers)
        self.assertFalse(rules["mod"].outside_headers)

    def test_broken_tables_are_refused(self):
        head = "## Which folder may include which\n\n| folder | may include | system |\n|---|---|---|\n"
        for name, doc in [
            ("no heading", "# Layers\n\n| `a` | `a` | no |\n"),
            ("no rows", head),
            ("a row twice", head + "| `a` | `a` | no |\n| `a` | `a` | no |\n"),
            ("allows a folder without a row", head + "| `a` | `b` | no |\n"),
        ]:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    check_includes.read_table(doc)

    def test_main_fails_on_a_crossing_include(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(BASE, **{"mod/bad.cpp": '#include "bench/host.h"\n'}))
            doc = os.path.join(root, "table.md")
            with open(doc, "w") as f:
                f.write(TABLE)
            self.assertEqual(check_includes.main(["check", root, doc]), 1)
            os.remove(os.path.join(root, "mod/bad.cpp"))
            self.assertEqual(check_includes.main(["check", root, doc]), 0)


if __name__ == "__main__":
    unittest.main()
