#!/usr/bin/env python3
"""The picture comparison itself: pictures of the two benches that differ
past a tolerance, in size, or in which pictures exist must fail it, and
differences within a tolerance must not."""
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
COMPARE = os.path.join(HERE, "compare-pictures.py")


def picture(size=(10, 10), colour=(20, 20, 20, 255), dots=()):
    im = Image.new("RGBA", size, colour)
    for x, y, c in dots:
        im.putpixel((x, y), c)
    return im


GREEN = (0, 200, 0, 255)


class Compare(unittest.TestCase):
    def run_compare(self, linux, windows, tolerances):
        with tempfile.TemporaryDirectory() as work:
            dirs = {}
            for side, pictures in (("linux", linux), ("windows", windows)):
                dirs[side] = os.path.join(work, side)
                os.makedirs(dirs[side])
                for name, im in pictures.items():
                    im.save(os.path.join(dirs[side], name))
            table = os.path.join(work, "tolerances")
            with open(table, "w", encoding="utf-8") as f:
                f.write(tolerances)
            done = subprocess.run([sys.executable, COMPARE, dirs["linux"], dirs["windows"], table],
                                  capture_output=True, text=True, timeout=60)
            return done.returncode, done.stdout + done.stderr

    def test_cases(self):
        same = picture()
        # 10 x 10 pictures: one pixel is 1 %.
        cases = [
            ("identical", {"a.png": same}, {"a.png": same}, "a.png 0\n", 0, "0.00%"),
            ("within", {"a.png": same}, {"a.png": picture(dots=[(1, 1, GREEN), (2, 2, GREEN)])},
             "a.png 2\n", 0, "2.00%"),
            ("past", {"a.png": same}, {"a.png": picture(dots=[(1, 1, GREEN), (2, 2, GREEN)])},
             "a.png 1.5\n", 1, "2.00% of its pixels differ"),
            ("alpha alone counts", {"a.png": same},
             {"a.png": picture(dots=[(3, 3, (20, 20, 20, 0))])}, "a.png 0\n", 1, "1.00%"),
            ("a pattern, first row wins", {"gps_x.png": same},
             {"gps_x.png": picture(dots=[(0, 0, GREEN)])}, "gps_*.png 0.5\n* 50\n", 1,
             "1.00% of its pixels differ"),
            ("sizes differ", {"a.png": same}, {"a.png": picture(size=(10, 11))}, "a.png 100\n",
             1, "is 10x10 on Linux, 10x11 on Windows"),
            ("written on one side only", {"a.png": same, "b.png": same}, {"a.png": same},
             "* 100\n", 1, "b.png was written by the Linux bench only"),
            ("no tolerance row", {"a.png": same}, {"a.png": same}, "b.png 100\n", 1,
             "a.png has no tolerance row"),
            ("a row that matches nothing", {"a.png": same}, {"a.png": same},
             "a.png 0\nmissing.png 5\n", 1, "missing.png matches no picture"),
            ("a damaged tolerance row", {"a.png": same}, {"a.png": same}, "a.png lots\n", 1,
             "a row is PICTURE PERCENT"),
            ("a share beyond 100 %", {"a.png": same}, {"a.png": same}, "a.png 150\n", 1,
             "0 to 100 percent"),
            ("comments and blank lines", {"a.png": same}, {"a.png": same},
             "# picture share\n\na.png 0  # exact\n", 0, "1 pictures within"),
        ]
        for what, linux, windows, tolerances, status, text in cases:
            with self.subTest(what):
                rc, out = self.run_compare(linux, windows, tolerances)
                self.assertEqual(rc, status, out)
                self.assertIn(text, out)

    def test_damaged_picture_fails_quietly(self):
        with tempfile.TemporaryDirectory() as work:
            for side in ("linux", "windows"):
                os.makedirs(os.path.join(work, side))
                picture().save(os.path.join(work, side, "a.png"))
                picture().save(os.path.join(work, side, "b.png"))
            with open(os.path.join(work, "windows", "a.png"), "r+b") as f:
                f.truncate(30)
            table = os.path.join(work, "tolerances")
            with open(table, "w", encoding="utf-8") as f:
                f.write("* 100\n")
            done = subprocess.run([sys.executable, COMPARE, os.path.join(work, "linux"),
                                   os.path.join(work, "windows"), table],
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
            self.assertIn("a.png cannot be read", done.stdout)
            self.assertRegex(done.stdout, r"b\.png +10x10 +0\.00%")
            self.assertNotIn("Traceback", done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
