"""The bitmap generator's rules: what a picture leaves transparent, what it
keeps visible, and the recipe mistakes that stop the build."""

import os
import subprocess
import sys
import tempfile
import unittest

GEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "bitmaps", "gen")
sys.path.insert(0, GEN)
sys.dont_write_bytecode = True

import recipe  # noqa: E402
from recipe import BLACKISH, RED, TRANSPARENT, bitmap, circle, group, rect, rgb  # noqa: E402


def draw(*ops, size=(20, 20)):
    import paint

    recipe.BITMAPS.clear()
    bitmap(1, "t", size, *ops)
    return paint.render(recipe.BITMAPS[0])


class Transparency(unittest.TestCase):
    def test_unpainted_pixels_are_pure_black(self):
        img = draw(rect(5, 5, 10, 10, fill=RED))
        self.assertEqual(img.getpixel((0, 0)), (0, 0, 0))
        self.assertEqual(img.getpixel((19, 19)), (0, 0, 0))
        self.assertEqual(img.getpixel((10, 10)), RED[:3])

    def test_painted_black_stays_visible(self):
        img = draw(rect(0, 0, 20, 20, fill=rgb(0, 0, 0)), rect(5, 5, 5, 5, fill=BLACKISH))
        self.assertNotEqual(img.getpixel((1, 1)), (0, 0, 0))
        self.assertEqual(img.getpixel((6, 6)), BLACKISH[:3])

    def test_silhouette_edges_are_either_transparent_or_full_colour(self):
        # A circle over nothing: no dark fringe of part-covered pixels.
        img = draw(circle(10, 10, 7.3, fill=rgb(200, 180, 40)))
        for c in set(img.getdata()):
            if c != (0, 0, 0):
                self.assertLessEqual(max(abs(a - b) for a, b in zip(c, (200, 180, 40))), 3, c)

    def test_transparent_fill_cuts_a_hole(self):
        img = draw(rect(0, 0, 20, 20, fill=RED), rect(5, 5, 10, 10, fill=TRANSPARENT))
        self.assertEqual(img.getpixel((10, 10)), (0, 0, 0))
        self.assertEqual(img.getpixel((2, 2)), RED[:3])

    def test_group_turns_about_its_point(self):
        # A bar pointing up from (10,10), a quarter turn clockwise: it points right.
        img = draw(group(rect(9, 2, 2, 8, fill=RED), rotate=90, about=(10, 10)))
        self.assertEqual(img.getpixel((15, 10)), RED[:3])
        self.assertEqual(img.getpixel((10, 5)), (0, 0, 0))


class RecipeMistakes(unittest.TestCase):
    def run_generator(self, recipes):
        with tempfile.TemporaryDirectory() as root:
            for name, text in recipes.items():
                with open(os.path.join(root, name), "w") as fh:
                    fh.write(text)
            out = os.path.join(root, "out")
            return subprocess.run([sys.executable, os.path.join(GEN, "generate.py"), "--recipes", root,
                                   "--out", out, "--manifest", os.path.join(root, "m.txt"),
                                   "--list-only"], capture_output=True, text=True)

    def test_a_number_used_twice_names_both_files(self):
        r = self.run_generator({"a.py": 'bitmap(7, "a", (2, 2))\n', "b.py": 'bitmap(7, "b", (2, 2))\n'})
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("a.py", r.stderr + r.stdout)
        self.assertIn("b.py", r.stderr + r.stdout)

    def test_bad_numbers_sizes_and_names_stop_the_build(self):
        for line in ['bitmap(0, "a", (2, 2))', 'bitmap(70000, "a", (2, 2))',
                     'bitmap(5, "a", (0, 2))', 'bitmap(5, "../a", (2, 2))']:
            r = self.run_generator({"a.py": line + "\n"})
            self.assertNotEqual(r.returncode, 0, line)

    def test_listing_needs_no_imaging_library_and_names_files_by_number(self):
        r = self.run_generator({"a.py": 'bitmap(4096, "plate", (2, 2))\n'})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.strip().endswith("4096_plate.bmp"))


if __name__ == "__main__":
    unittest.main()
