#!/usr/bin/env python3
"""docs/README.md links every page of docs/, and every link there is a page.

usage: check_index.py DOCS_DIR
"""

import os
import re
import sys


def problems(docs_dir):
    with open(os.path.join(docs_dir, "README.md"), encoding="utf-8") as f:
        linked = set(re.findall(r"\]\(([^)#]+\.md)(?:#[^)]*)?\)", f.read()))
    pages = {n for n in os.listdir(docs_dir) if n.endswith(".md") and n != "README.md"}
    found = ["docs/%s is not in docs/README.md" % p for p in sorted(pages - linked)]
    found += ["docs/README.md links %s, which is not a page of docs/" % p
              for p in sorted(linked - pages)]
    return found


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    found = problems(argv[1])
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
