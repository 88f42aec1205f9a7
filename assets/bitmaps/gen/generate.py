#!/usr/bin/env python3
"""Turns the bitmap recipes into .bmp files (see docs/bitmap-recipes.md).

  generate.py --recipes DIR --out DIR --manifest FILE [--asset-dir DIR]
              [--list-only] [--sheet PNG] [--stamp FILE]

Reads every *.py recipe below --recipes (sorted by path), writes one file per
bitmap to OUT/<folder>/<id>_<name>.bmp and the manifest fragment FILE with a
line `BITMAP <id> <path>` per bitmap, the path relative to --asset-dir when
the file lies below it (as module manifests name their files), else absolute. --list-only writes the manifest
and prints the output paths without drawing (no imaging library needed).
--sheet also draws a contact sheet of every bitmap over a grey board, black
shown as transparent, for a person to look at.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # nothing of the build lands in the source tree

import recipe  # noqa: E402


def read_recipes(root):
    files = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d != "gen" and not d.startswith("."))
        for f in sorted(filenames):
            if f.endswith(".py"):
                files.append(os.path.join(dirpath, f))
    files.sort()
    for path in files:
        recipe._current_file[0] = os.path.relpath(path, root)
        scope = {"__file__": path, "__name__": "recipe_file"}
        exec("from recipe import *", scope)
        with open(path, encoding="utf-8") as fh:
            code = compile(fh.read(), path, "exec")
        exec(code, scope)
    seen = {}
    for b in recipe.BITMAPS:
        if b.id in seen:
            sys.exit(f"generate.py: bitmap {b.id} is defined in {seen[b.id]} and {b.source}")
        seen[b.id] = b.source
    return recipe.BITMAPS


def output_path(out, b):
    folder = os.path.dirname(b.source)
    return os.path.join(out, folder, f"{b.id}_{b.name}.bmp")


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as fh:
            if fh.read() == content:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(content)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--recipes", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--asset-dir")
    ap.add_argument("--list-only", action="store_true")
    ap.add_argument("--sheet")
    ap.add_argument("--stamp", help="file touched after every bitmap is written")
    args = ap.parse_args()

    out = os.path.abspath(args.out)
    bitmaps = read_recipes(os.path.abspath(args.recipes))
    lines = ["# Generated from the recipes in assets/bitmaps, one bitmap resource a line."]
    base = os.path.abspath(args.asset_dir) if args.asset_dir else None

    def named(path):
        if base and os.path.commonpath([base, path]) == base:
            return os.path.relpath(path, base).replace(os.sep, "/")
        return path

    lines += [f"BITMAP {b.id} {named(output_path(out, b))}"
              for b in sorted(bitmaps, key=lambda b: b.id)]
    write_if_changed(args.manifest, "\n".join(lines) + "\n")

    if args.list_only:
        for b in bitmaps:
            print(output_path(out, b))
        return

    import paint  # the imaging library is needed from here on

    for b in bitmaps:
        path = output_path(out, b)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        paint.save_bmp(paint.render(b), path, b.palette)
    if args.sheet:
        paint.contact_sheet(bitmaps, args.sheet)
    if args.stamp:
        with open(args.stamp, "w") as fh:
            fh.write(f"{len(bitmaps)} bitmaps\n")


if __name__ == "__main__":
    main()
