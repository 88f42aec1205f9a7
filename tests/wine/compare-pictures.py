#!/usr/bin/env python3
"""Holds the Windows bench's pictures to the Linux bench's.

usage: compare-pictures.py LINUX_DIR WINDOWS_DIR TOLERANCES

Every PNG in either folder must be in both, with the same size. A pixel
differs when any of its four channels differs at all. Prints one table row a
picture (its share of differing pixels and its tolerance) and fails when a
picture goes past its tolerance, cannot be read, has no tolerance row, or when
a row matches no picture (a picture that is no longer written).

TOLERANCES: one row a picture name or shell pattern (the first row that
matches wins) and the largest share of differing pixels in percent:
    gps_*.png   9
"""
import fnmatch
import os
import sys

from PIL import Image


class Row:
    def __init__(self, pattern, limit, line):
        self.pattern, self.limit, self.line = pattern, limit, line
        self.used = False


def read_tolerances(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, text in enumerate(f, 1):
            words = text.split("#", 1)[0].split()
            if not words:
                continue
            try:
                if len(words) != 2:
                    raise ValueError
                limit = float(words[1])
            except ValueError:
                raise ValueError(f"{path}:{n}: a row is PICTURE PERCENT") from None
            if not 0.0 <= limit <= 100.0:
                raise ValueError(f"{path}:{n}: a share is 0 to 100 percent")
            rows.append(Row(words[0], limit, n))
    return rows


def differing_share(a, b):
    """Percent of the pixels of two pictures of one size that differ."""
    pa, pb = a.tobytes(), b.tobytes()
    differ = sum(1 for i in range(0, len(pa), 4) if pa[i:i + 4] != pb[i:i + 4])
    return 100.0 * differ / (a.width * a.height)


def read_picture(path):
    with Image.open(path) as im:
        return im.convert("RGBA")


def pngs(folder):
    return {n for n in os.listdir(folder) if n.lower().endswith(".png")}


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    linux_dir, windows_dir, tolerance_path = argv[1:]
    rows = read_tolerances(tolerance_path)
    linux, windows = pngs(linux_dir), pngs(windows_dir)
    failures = []
    for name in sorted(linux ^ windows):
        side = "Linux" if name in linux else "Windows"
        failures.append(f"{name} was written by the {side} bench only")

    print(f"{'picture':<32} {'size':>9} {'differing':>10} {'tolerance':>10}")
    for name in sorted(linux & windows):
        row = next((r for r in rows if fnmatch.fnmatchcase(name, r.pattern)), None)
        if row:
            row.used = True
        try:
            a = read_picture(os.path.join(linux_dir, name))
            b = read_picture(os.path.join(windows_dir, name))
        except (OSError, SyntaxError, ValueError) as e:
            failures.append(f"{name} cannot be read: {e}")
            print(f"{name:<32} {'':>9} {'unread':>10}")
            continue
        size = f"{a.width}x{a.height}"
        if a.size != b.size:
            failures.append(f"{name} is {size} on Linux, {b.width}x{b.height} on Windows")
            print(f"{name:<32} {size:>9} {'size':>10}")
            continue
        share = differing_share(a, b)
        if row is None:
            failures.append(f"{name} has no tolerance row in {tolerance_path}")
            print(f"{name:<32} {size:>9} {share:9.2f}% {'none':>10}")
            continue
        verdict = "" if share <= row.limit else "  FAIL"
        print(f"{name:<32} {size:>9} {share:9.2f}% {row.limit:9.2f}%{verdict}")
        if verdict:
            failures.append(f"{name}: {share:.2f}% of its pixels differ, more than {row.limit:g}%")
    for r in rows:
        if not r.used:
            failures.append(f"{tolerance_path}:{r.line}: {r.pattern} matches no picture of both benches")
    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print(f"{len(linux & windows)} pictures within their tolerances")
    return 1 if failures else 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (OSError, ValueError) as e:
        print(f"FAIL: {e}")
        sys.exit(1)
