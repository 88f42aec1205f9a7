#!/usr/bin/env python3
"""Fails on an #include that crosses the layers.

The table of which folder may include which is the one in
docs/architecture.md ("Which folder may include which"), so the page and the
check cannot say different things. Every C and C++ source of the tree is read;
each quoted include is resolved as the compiler would (the including file's
folder first, then the source root) and the file it names must lie in a folder
that the including file's row allows. Angle-bracket includes other than the C
and C++ standard library (an operating-system or outside library header) are
allowed only in rows that say so.

usage: check_includes.py SOURCE_ROOT [TABLE_DOC]
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".rc")
SKIPPED_DIRS = {".git", "build", "node_modules", "__pycache__"}
TABLE_HEADING = "which folder may include which"
EVERY_FOLDER = "every folder"

INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# The C++ standard library (C++20) and the C headers it carries.
STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp
csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception
execution filesystem format forward_list fstream functional future initializer_list iomanip ios
iosfwd iostream istream iterator latch limits list locale map memory memory_resource mutex new
numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector version
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
""".split())


class Rule:
    def __init__(self, folder, allowed, outside_headers):
        self.folder = folder
        self.allowed = allowed  # set of row folders, or None for every folder
        self.outside_headers = outside_headers

    def allows(self, row_folder):
        return self.allowed is None or row_folder == self.folder or row_folder in self.allowed


def read_table(doc_text):
    """The rows of the table below the heading, as {folder: Rule}."""
    rules = {}
    lines = doc_text.splitlines()
    start = None
    for i, line in enumerate(lines):
        if line.startswith("#") and TABLE_HEADING in line.lower():
            start = i
            break
    if start is None:
        raise ValueError("no heading '%s' in the table document" % TABLE_HEADING)
    in_table = False
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        if not line.startswith("|"):
            if in_table:
                break
            continue
        in_table = True
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or set(cells[0]) <= set("-: "):
            continue
        folders = re.findall(r"`([^`]+)`", cells[0])
        if not folders:
            continue  # the header row
        if EVERY_FOLDER in cells[1].lower():
            allowed = None
        else:
            allowed = set(re.findall(r"`([^`]+)`", cells[1]))
        outside = cells[2].lower().startswith("yes")
        for folder in folders:
            if folder in rules:
                raise ValueError("folder %s has two rows" % folder)
            rules[folder] = Rule(folder, allowed, outside)
    if not rules:
        raise ValueError("the table below '%s' has no rows" % TABLE_HEADING)
    for rule in rules.values():
        for folder in rule.allowed or ():
            if folder not in rules:
                raise ValueError("row %s allows %s, which has no row" % (rule.folder, folder))
    return rules


def row_of(rel_path, rules):
    """The most specific row whose folder holds rel_path (slash separated)."""
    parts = rel_path.split("/")[:-1]
    for n in range(len(parts), 0, -1):
        folder = "/".join(parts[:n])
        if folder in rules:
            return rules[folder]
    return None


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS and not d.startswith("."))
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def resolve(root, including, spelled, all_sources):
    """The included file relative to root, as the compiler finds a quoted include:
    the including file's folder, the source root, then a folder that a target
    puts on the search path (found as the one source file of the tree whose
    path ends so)."""
    here = os.path.dirname(including)
    for base in (here, ""):
        candidate = os.path.normpath(os.path.join(root, base, spelled))
        if os.path.isfile(candidate):
            rel = os.path.relpath(candidate, root).replace(os.sep, "/")
            return None if rel.startswith("../") else rel
    if spelled.startswith("../"):
        return None
    found = [f for f in all_sources if f.endswith("/" + spelled)]
    return found[0] if len(found) == 1 else None


def check(root, rules):
    """Every crossing include as 'file:line: why' text."""
    problems = []
    all_sources = list(sources(root))
    for rel in all_sources:
        rule = row_of(rel, rules)
        if rule is None:
            problems.append("%s: its folder has no row in the table" % rel)
            continue
        path = os.path.join(root, rel)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_LINE.match(line)
                if not m:
                    continue
                kind, spelled = m.groups()
                where = "%s:%d" % (rel, number)
                if kind == "<":
                    if spelled not in STANDARD_HEADERS and not rule.outside_headers:
                        problems.append("%s: <%s> is a system or library header; %s may "
                                        "include only the standard library" % (where, spelled,
                                                                               rule.folder))
                    continue
                target = resolve(root, rel, spelled, all_sources)
                if target is None:
                    problems.append('%s: "%s" is not one file of the source tree' % (where, spelled))
                    continue
                target_rule = row_of(target, rules)
                if target_rule is None:
                    problems.append('%s: "%s" lies in a folder that has no row' % (where, spelled))
                elif not rule.allows(target_rule.folder):
                    problems.append('%s: "%s" (%s) may not be included from %s' %
                                    (where, spelled, target_rule.folder, rule.folder))
    return problems


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    root = os.path.abspath(argv[1])
    doc = argv[2] if len(argv) == 3 else os.path.join(root, "docs", "architecture.md")
    with open(doc, encoding="utf-8") as f:
        rules = read_table(f.read())
    problems = check(root, rules)
    for p in problems:
        print(p)
    print("%d sources checked against %d rows: %s" %
          (sum(1 for _ in sources(root)), len(rules),
           "%d crossing includes" % len(problems) if problems else "no crossing include"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
