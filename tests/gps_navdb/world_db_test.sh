#!/usr/bin/env bash
# scripts/world-db.sh over a small FlightGear-style data folder: the gzipped
# scenery files are unpacked and read, the area options reach the builder,
# and the report lands next to the files.
set -euo pipefail
builder="$1" fixtures="$2" script="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fg/Airports" "$work/fg/Navaids"
gzip -c "$fixtures/apt.dat" >"$work/fg/Airports/apt.dat.gz"
gzip -c "$fixtures/nav.dat" >"$work/fg/Navaids/nav.dat.gz"
cp "$fixtures/fix.dat" "$work/fg/Navaids/fix.dat"  # an unpacked file is read as it is

fail() { echo "world_db_test: $*" >&2; exit 1; }

FG_ROOT="$work/fg" NAVDB_BUILDER="$builder" bash "$script" --out "$work/db" >"$work/stdout"
for f in mhapt.dat mhwpt.dat mhvor.dat mhndb.dat mhdir.dat navdb-report.txt; do
  [ -s "$work/db/$f" ] || fail "no $f"
done
report="$work/db/navdb-report.txt"
grep -q "mhapt.dat (airports): 4 written of 5 read" "$report" || fail "airports: $(cat "$report")"
grep -q "mhwpt.dat (intersections): 2 written" "$report" || fail "fixes: $(cat "$report")"
grep -q "skipped 1: identifier longer than 5 characters" "$report" || fail "no skip reasons"
grep -q "GPL" "$work/stdout" || fail "the licence is not said"

# A box round Seattle keeps its fields and drops Sydney's fix.
FG_ROOT="$work/fg" NAVDB_BUILDER="$builder" bash "$script" --out "$work/box" \
  --bbox 47,-123,48,-122 >/dev/null
grep -q "^area: box 47,-123,48,-122" "$work/box/navdb-report.txt" || fail "no area line"
grep -q "mhwpt.dat (intersections): 1 written" "$work/box/navdb-report.txt" || fail "box: $(cat "$work/box/navdb-report.txt")"
grep -q "skipped 1: outside --bbox" "$work/box/navdb-report.txt" || fail "box skip reason"

# A data folder without the files is an error, not an empty database.
mkdir -p "$work/empty"
if FG_ROOT="$work/empty" NAVDB_BUILDER="$builder" bash "$script" --out "$work/none" 2>"$work/err"; then
  fail "a missing apt.dat passed"
fi
grep -q "apt.dat" "$work/err" || fail "the missing file is not named"
echo "world_db_test: passed"
