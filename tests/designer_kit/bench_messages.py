"""gauge-bench's and gauge-preview's messages that say the fix, and `check`
over broken panels: a table of command lines, each with the exit status and
what it must print.

  bench_messages.py BENCH PREVIEW MODULES_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys

HEAD = "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=400,300\n"

FILES = {
    # a Windows DLL as the Linux bench would meet it
    "winmods/mh409core.dll": b"MZ\x90\x00" + b"\x00" * 60,
    "typo.bench": "module mh409core\nplase TACH on 1\n",
    "equals.bench": "module mh409core\nplace TACH on 1\ninstall\nexpect token 132 = 1\n",
    "snapshot.bench": "module mh409core\nsnapshot window 77 out.png\n",
    "gauge.bench": "module mh409core\nplace TACK on 1\n",
    "placement.bench": "module mh409core\nplace TACH on 1\nclick TACHH left at 1,1\n",
    "unclean.bench": "module mh409core\npanel load broken_gauge.cfg\nexpect panel clean\n",
    "clean.bench": "module mh409core\npanel load clean.cfg\nexpect panel clean\n",
    "clean.cfg": HEAD + "gauge00=mh409core!KEY, 10, 10\ngauge01=mh409core!TACH, 100, 10\n",
    "broken_gauge.cfg": HEAD + "gauge00=mh409core!TACK, 10, 10\n",
    "broken_module.cfg": HEAD + "gauge00=mh409cor!KEY, 10, 10\n",
    "broken_overlap.cfg": HEAD + "gauge00=mh409core!KEY, 0, 0\ngauge01=mh409core!TACH, 30, 30\n",
    "broken_outside.cfg": HEAD + "gauge00=mh409core!TACH, 350, 250\n",
    "broken_keys.cfg": HEAD + "gauge01=mh409core!KEY, 0, 0\ngauge00=mh409core!TACH, 100, 0\n"
                              "gauge01=mh409core!KEY, 250, 0\n",
    "broken_lines.cfg": HEAD + "gauge00 mh409core!KEY\n[Windw01]\n",
    "broken_background.cfg": HEAD + "file=gone.bmp\n",
}

# (what, arguments, exit status, pattern on stderr, pattern on stdout)
CASES = [
    ("a mistyped command", ["runn"], 2, r"unknown command 'runn'; did you mean run\?", None),
    ("describe a mistyped gauge", ["describe", "mh409core", "TACK"], 2,
     r"mh409core has no gauge TACK; did you mean TACH", None),
    ("describe a gauge", ["describe", "mh409core", "KEY"], 0, None,
     r"size: 68 mm wide, picture 68x83[\s\S]*left: sends 65634 0[\s\S]*"
     r"tooltip \"Remove/Replace Ignition Key\""),
    ("the Linux bench on Windows DLLs", ["list", "mh409core", "--modules", "{work}/winmods"], 2,
     r"mh409core\.dll is there, a Windows DLL: run the Windows bench", None),
    ("a mistyped script command", ["run", "{work}/typo.bench"], 2,
     r"typo\.bench:2: unknown command 'plase'; did you mean place", None),
    ("= where == is meant", ["run", "{work}/equals.bench"], 2,
     r"equals\.bench:4: '=' is not a comparison; use == to compare", None),
    ("a snapshot of a window that does not exist", ["run", "{work}/snapshot.bench"], 2,
     r"snapshot\.bench:2: no panel window 77", None),
    ("a mistyped gauge in a script", ["run", "{work}/gauge.bench"], 2,
     r"no loaded module has a gauge TACK; did you mean TACH\?", None),
    ("a mistyped placement", ["run", "{work}/placement.bench"], 2,
     r"no placement named TACHH; did you mean TACH\?", None),
    ("panel load warns, expect panel clean fails", ["run", "{work}/unclean.bench"], 1,
     r"broken_gauge\.cfg:5: mh409core has no gauge TACK; did you mean TACH\?[\s\S]*"
     r"unclean\.bench:3: expected a clean panel, got 1 warning", None),
    ("a clean panel passes expect panel clean", ["run", "{work}/clean.bench"], 0, r"^$", None),
    ("check: clean", ["check", "{work}/clean.cfg"], 0, r"^$", r"clean\.cfg: clean"),
    ("check: unknown gauge", ["check", "{work}/broken_gauge.cfg"], 1,
     r"broken_gauge\.cfg:5: mh409core has no gauge TACK; did you mean TACH\?", None),
    ("check: unknown module", ["check", "{work}/broken_module.cfg"], 1,
     r"broken_module\.cfg:5: unknown module mh409cor; did you mean mh409core\?", None),
    ("check: overlapping gauges", ["check", "{work}/broken_overlap.cfg"], 1,
     r"broken_overlap\.cfg:6: TACH overlaps KEY \(line 5\)", None),
    ("check: a gauge outside its window", ["check", "{work}/broken_outside.cfg"], 1,
     r"broken_outside\.cfg:5: TACH at 350,250 size 194x192 reaches outside its window \(400x300\)",
     None),
    ("check: keys out of order and twice", ["check", "{work}/broken_keys.cfg"], 1,
     r"broken_keys\.cfg:6: gauge00 after gauge01[\s\S]*broken_keys\.cfg:7: gauge01 stands twice",
     None),
    ("check: malformed line and unknown section", ["check", "{work}/broken_lines.cfg"], 1,
     r"broken_lines\.cfg:5: malformed line[\s\S]*broken_lines\.cfg:6: unknown section \[Windw01\];"
     r" did you mean Window00\?", None),
    ("check: a missing background", ["check", "{work}/broken_background.cfg"], 1,
     r"broken_background\.cfg:5: background gone\.bmp not found", None),
    ("check --warn-only still says it", ["check", "{work}/broken_gauge.cfg", "--warn-only"], 0,
     r"no gauge TACK", None),
    ("check: a file that is not there", ["check", "{work}/nothing.cfg"], 2, r"cannot read", None),
]


# (what, arguments, exit status, pattern on stderr, file it must write)
PREVIEW_CASES = [
    ("a module by its name", ["mh409core", "KEY", "{work}/key.png"], 0, r"^$", "key.png"),
    ("a mistyped gauge", ["mh409core", "KEYY", "{work}/x.png"], 1,
     r"mh409core has no gauge KEYY; did you mean KEY\?", None),
    ("an element the gauge does not have", ["mh409core", "KEY", "{work}/x.png", "2=1"], 2,
     r"KEY has elements 0 to 1; there is no element 2", None),
    ("a hidden element the gauge does not have", ["mh409core", "KEY", "{work}/x.png", "-7"], 2,
     r"there is no element 7", None),
    ("a scale out of reach", ["mh409core", "KEY", "{work}/x.png", "0"], 2, r"a scale is above 0", None),
    ("the records as they are", ["mh409core", "Alt", "{work}/alt_raw.png", "--raw"], 0, r"^$",
     "alt_raw.png"),
    ("at rest", ["mh409core", "Alt", "{work}/alt.png"], 0, r"^$", "alt.png"),
]


def check_previews(preview, modules, work):
    faults = 0
    for what, args, status, err, wrote in PREVIEW_CASES:
        args = [a.format(work=work) for a in args] + ["--modules", modules]
        run = subprocess.run([preview] + args, capture_output=True, text=True, cwd=work, timeout=120)
        problems = []
        if run.returncode != status:
            problems.append(f"exit status {run.returncode}, wanted {status}")
        if not re.search(err, run.stderr):
            problems.append(f"stderr does not match {err!r}")
        if wrote and not open(os.path.join(work, wrote), "rb").read(8).startswith(b"\x89PNG"):
            problems.append(f"{wrote} is not a PNG")
        faults += report(f"preview: {what}", problems, run)
    # Installed and updated once, the altimeter shows its face: the picture
    # differs from the records' own, whose face is hidden until the gauge runs.
    with open(os.path.join(work, "alt.png"), "rb") as a, open(os.path.join(work, "alt_raw.png"), "rb") as b:
        same = a.read() == b.read()
    faults += report("preview: at rest is not the records as they are",
                     ["the at-rest picture equals the --raw one"] if same else [], None)
    return faults


def report(what, problems, run):
    if not problems:
        print(f"ok   {what}")
        return 0
    print(f"FAIL {what}: {'; '.join(problems)}")
    if run is not None:
        print(f"  stderr: {run.stderr.strip()[:600]}\n  stdout: {run.stdout.strip()[:600]}")
    return 1


def main(argv):
    if len(argv) != 5:
        raise SystemExit(__doc__)
    bench, preview, modules, work = argv[1], argv[2], argv[3], argv[4]
    shutil.rmtree(work, ignore_errors=True)
    for name, content in FILES.items():
        path = os.path.join(work, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content if isinstance(content, bytes) else content.encode())
    faults = 0
    for what, args, status, err, out in CASES:
        args = [a.format(work=work) for a in args]
        if "--modules" not in args:
            args += ["--modules", modules]
        run = subprocess.run([bench] + args, capture_output=True, text=True, cwd=work, timeout=120)
        problems = []
        if run.returncode != status:
            problems.append(f"exit status {run.returncode}, wanted {status}")
        if err is not None and not re.search(err, run.stderr):
            problems.append(f"stderr does not match {err!r}")
        if out is not None and not re.search(out, run.stdout):
            problems.append(f"stdout does not match {out!r}")
        faults += report(what, problems, run)
    faults += check_previews(preview, modules, work)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
