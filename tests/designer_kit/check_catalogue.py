"""The designer's pages against the built modules.

  check_catalogue.py notes BENCH MODULES_DIR GAUGES_PAGE
      every gauge of every module has its line in the page
  check_catalogue.py catalogue BENCH MODULES_DIR CATALOGUE_DIR
      every gauge has its section in index.md and index.html, with its
      picture (a PNG file), its areas and its facts

The gauge list comes from `gauge-bench list`, so a gauge added to a module
is held to both pages the moment it is built.
"""
import os
import re
import subprocess
import sys

MODULES = ["mh409core", "mh409qr1", "tr_gx55_t1"]
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def built_gauges(bench, modules_dir):
    gauges = {}
    for module in MODULES:
        out = subprocess.run([bench, "list", module, "--modules", modules_dir],
                             capture_output=True, text=True, check=True).stdout
        gauges[module] = [m.group(1) for m in re.finditer(r"^\s*\d+\s+(\S+)\s+\d+ mm", out, re.M)]
        if not gauges[module]:
            raise SystemExit(f"gauge-bench list {module} listed no gauges:\n{out}")
    return gauges


def page_sections(text, heading, item):
    """{module: {gauge: body}} from headings `heading` + module and items."""
    found, module = {}, None
    for line in text.splitlines():
        m = re.match(heading, line)
        if m:
            module = m.group(1).strip().strip("`")
            found.setdefault(module, {})
            continue
        m = re.match(item, line)
        if m and module:
            found[module][m.group(1)] = m.group(2) if m.lastindex > 1 else ""
    return found


def check_notes(gauges, page):
    with open(page, encoding="utf-8") as f:
        notes = page_sections(f.read(), r"^## (.+)$", r"^- `([^`]+)`\s*(?:—|-|:)\s*(.*)$")
    faults = []
    for module, names in gauges.items():
        for name in names:
            line = notes.get(module, {}).get(name)
            if line is None:
                faults.append(f"{page}: no line for {module} {name} (write '- `{name}` — what it is')")
            elif len(line.strip()) < 8:
                faults.append(f"{page}: the line for {module} {name} says nothing")
    return faults


def split_sections(text, heading):
    """{module: {gauge: text of its section}} for markdown (### / ##) or html."""
    sections, module, gauge = {}, None, None
    for line in text.splitlines():
        m = re.match(heading[0], line)
        if m:
            module, gauge = m.group(1), None
            sections.setdefault(module, {})
            continue
        m = re.match(heading[1], line)
        if m and module:
            gauge = m.group(1)
            sections[module][gauge] = ""
            continue
        if module and gauge:
            sections[module][gauge] += line + "\n"
    return sections


def is_png(path):
    try:
        with open(path, "rb") as f:
            return f.read(8) == PNG_SIGNATURE
    except OSError:
        return False


def check_catalogue(gauges, folder):
    faults = []
    pages = {}
    for name in ("index.md", "index.html"):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            return [f"{path} is missing: the build writes it (target catalogue)"]
        with open(path, encoding="utf-8") as f:
            pages[name] = f.read()
    md = split_sections(pages["index.md"], (r"^## (\S+)$", r"^### (.+)$"))
    html = split_sections(pages["index.html"].replace("<section", "\n<section"),
                          (r"^<h2>([^<]+)</h2>", r"^<section id=\"[^\"]+\"><h3>([^<]+)</h3>"))
    for module, names in gauges.items():
        for name in names:
            where = f"{module} {name}"
            body = md.get(module, {}).get(name)
            if body is None:
                faults.append(f"index.md: no section for {where}")
                continue
            pictures = re.findall(r"!\[[^\]]*\]\(([^)]+)\)", body)
            if not pictures or not all(is_png(os.path.join(folder, p)) for p in pictures):
                faults.append(f"index.md: {where} has no picture file")
            if "| area | box |" not in body and "Mouse areas: none." not in body:
                faults.append(f"index.md: {where} has no areas")
            if not re.search(r"^Size: \d+ mm wide, picture \d+x\d+ pixels", body, re.M):
                faults.append(f"index.md: {where} has no size")
            if "Installed, one frame:" not in body or "| element | kind |" not in body:
                faults.append(f"index.md: {where} has no facts")
            hbody = html.get(module, {}).get(name)
            if hbody is None:
                faults.append(f"index.html: no section for {where}")
                continue
            srcs = re.findall(r"<img src=\"([^\"]+)\"", hbody)
            if not srcs or not all(is_png(os.path.join(folder, s)) for s in srcs):
                faults.append(f"index.html: {where} has no picture file")
            if "<th>area</th>" not in hbody and "Mouse areas: none." not in hbody:
                faults.append(f"index.html: {where} has no areas")
            if "Installed, one frame:" not in hbody:
                faults.append(f"index.html: {where} has no facts")
    return faults


def main(argv):
    if len(argv) != 5 or argv[1] not in ("notes", "catalogue"):
        raise SystemExit(__doc__)
    gauges = built_gauges(argv[2], argv[3])
    faults = check_notes(gauges, argv[4]) if argv[1] == "notes" else check_catalogue(gauges, argv[4])
    for fault in faults:
        print(fault)
    total = sum(len(v) for v in gauges.values())
    print(f"{argv[1]}: {total} gauges, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
