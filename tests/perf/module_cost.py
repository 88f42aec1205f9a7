#!/usr/bin/env python3
"""Instructions a callgrind profile of the bench spent in the modules.

    module_cost.py CALLGRIND_OUT [MODULE_OBJECT_SUBSTRING...]

The modules are entered from the bench: a call from the bench's program or
a system library (the loader running a module's constructors) into a module
function counts with its inclusive cost, which holds what the module spends
in the platform library and the system libraries (printf, FreeType); a call
from a module or the platform back into the bench (a service) is taken away
again. What the bench itself spends, its own use of the platform's control
functions included, is left out.
"""
import re
import sys

MODULES = ["mh409core.so", "mh409qr1.so", "tr_gx55_t1.so", "K409QR2.so"]
PLATFORM = ["libmhplatform.so"]
BENCH = ["gauge-bench", "perf_cases"]


def main():
    path = sys.argv[1]
    modules = sys.argv[2:] or MODULES
    names = {"ob": {}, "fn": {}, "cob": {}, "cfn": {}}
    compressed = re.compile(r"\((\d+)\)\s*(.*)")

    def name(kind, text):
        table = names["ob" if kind in ("ob", "cob") else "fn"]
        m = compressed.match(text)
        if not m:
            return text.strip()
        if m.group(2):
            table[m.group(1)] = m.group(2).strip()
        return table.get(m.group(1), "")

    def kind_of(obj):
        if any(m in obj for m in modules):
            return "module"
        if any(p in obj for p in PLATFORM) or any(m in obj for m in MODULES):
            return "platform"
        if any(obj.endswith("/" + b) or obj == b for b in BENCH):
            return "bench"
        return "library"

    ob = cob = ""
    call_pending = False
    entered = left = 0
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                ob = name("ob", line[3:])
                cob = ob
            elif line.startswith("cob="):
                cob = name("ob", line[4:])
            elif line.startswith("fn="):
                cob = ob
            elif line.startswith("cfi=") or line.startswith("cfl=") or line.startswith("cfn="):
                pass
            elif line.startswith("calls="):
                call_pending = True
            elif call_pending and line[:1] in "0123456789+-*":
                call_pending = False
                parts = line.split()
                cost = int(parts[1]) if len(parts) > 1 else 0
                caller, callee = kind_of(ob), kind_of(cob)
                if caller in ("bench", "library") and callee == "module":
                    entered += cost
                elif caller in ("module", "platform") and callee == "bench":
                    left += cost
                cob = ob
    print(entered - left)


if __name__ == "__main__":
    main()
