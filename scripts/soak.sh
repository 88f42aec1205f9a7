#!/usr/bin/env bash
# Long random soaks (gauge-bench soak): one million frames each of the piston
# panel, every turboprop gauge and the navigator alone, on the Linux build.
# Usage: bash scripts/soak.sh [--frames N] [--seed S]
# Prints each soak's summary (frames, actions, invariant checks, findings,
# leaks); exits 1 if any found anything. Logs land in build/linux/soak/.
# SOAK_MODULES=DIR runs the bench and modules of another folder (a copy, so
# a build meanwhile cannot change them under the run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
frames=1000000
seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "usage: bash scripts/soak.sh [--frames N] [--seed S]" >&2; exit 2 ;;
  esac
done
out="${SOAK_MODULES:-$root/build/linux/out}"
if [ ! -x "$out/gauge-bench" ]; then
  (cd "$root" && cmake --preset linux -G Ninja >/dev/null && cmake --build --preset linux -j8 >/dev/null)
fi
status=0
for name in piston turboprop navigator; do
  case "$name" in
    piston) file="$root/assets/panel/panel.cfg" ;;
    *) file="$root/tests/soak/$name.bench" ;;
  esac
  # A folder of its own: the navigator keeps its configuration in the working folder.
  work="$root/build/linux/soak/$name"
  rm -rf "$work" && mkdir -p "$work"
  echo "== $name ($frames frames, seed $seed)"
  if ! (cd "$work" && "$out/gauge-bench" soak "$file" --frames "$frames" --seed "$seed" \
          --modules "$out" --log "$work/soak.log"); then
    status=1
  fi
done
exit $status
