#!/usr/bin/env python3
"""The index check on small docs folders made for each case."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_index  # noqa: E402


class IndexCheck(unittest.TestCase):
    def test_cases(self):
        # pages besides README.md, README.md's text, problems expected (substrings)
        cases = [
            (["a.md", "b.md"], "[a](a.md) and [b](b.md#part)", []),
            (["a.md", "b.md"], "[a](a.md)", ["docs/b.md is not in"]),
            (["a.md"], "[a](a.md) [gone](gone.md)", ["links gone.md"]),
            (["a.md", "notes.txt"], "[a](a.md)", []),
            (["a.md"], "`a.md` named but not linked", ["docs/a.md is not in"]),
        ]
        for pages, index, expected in cases:
            with self.subTest(index=index), tempfile.TemporaryDirectory() as d:
                for p in pages:
                    open(os.path.join(d, p), "w").close()
                with open(os.path.join(d, "README.md"), "w") as f:
                    f.write(index)
                found = check_index.problems(d)
                self.assertEqual(len(found), len(expected), found)
                for want, got in zip(expected, found):
                    self.assertIn(want, got)


if __name__ == "__main__":
    unittest.main()
