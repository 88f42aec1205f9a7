#!/usr/bin/env bash
# Builds the optimised Linux tree and measures what a frame, a navigator page,
# the moving map, the database load and the first frame cost, in instructions
# (valgrind's callgrind: stable on a shared machine) and in wall time (the
# median of several runs). A per-frame figure is the difference between runs
# of 2N and N frames divided by N, so start-up cancels. Only the modules'
# instructions count (the bench's own work is left out). Prints one line a
# case with the budget it is held against; exits 1 when a case is over it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh bench
cmake --preset linux -G Ninja >/dev/null
# BENCH_TARGETS builds only those targets (a tree built before is measured).
cmake --build --preset linux -j "${BENCH_JOBS:-8}" ${BENCH_TARGETS:+--target $BENCH_TARGETS} >/dev/null

out=$root/build/linux/out
perf=$root/tests/perf
dense=$root/build/linux/tests/perf/dense
runs=${BENCH_RUNS:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The navigator writes its settings file into the working folder, and one
# that is there is read at start-up: every run gets an empty folder of its
# own, so the runs of N and 2N frames start alike.
cd "$tmp"
fresh() { (cd "$(mktemp -d -p "$tmp")" && "$@"); }

# Instructions of a whole run of a command.
total_ir() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" "$@" >/dev/null 2>&1
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$tmp/cg"
}
# Instructions the modules spent in a run of the bench.
module_ir() {
  fresh valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" "$@" >/dev/null 2>&1
  python3 "$perf/module_cost.py" "$tmp/cg"
}
# BENCH_ONLY=REGEX keeps the groups whose name matches: panel, pages, map,
# database, first-frame.
want() { [ -z "${BENCH_ONLY:-}" ] || [[ "$1" =~ $BENCH_ONLY ]]; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

status=0
printf '%-34s %14s %12s %14s  %s\n' case instructions wall budget ""
row() {  # case instructions wall budget [unit]
  local verdict=ok
  if [ "$4" != - ] && [ "$2" -gt "$4" ]; then verdict=OVER; status=1; fi
  [ "$4" = - ] && verdict=
  printf '%-34s %14s %12s %14s  %s\n' "$1" "$2" "$3" "$4" "$verdict"
}

# ---- the whole panel, per frame
panel_args() {  # idle|animate frames -> the script's defines
  if [ "$1" = idle ]; then
    echo --define FRAMES=$2 --define RUN=0ms
  else
    echo --define FRAMES=0 --define RUN=$((55 * $2))ms
  fi
}
panel() {  # SCRIPT idle|animate N -> per-frame module instructions and wall time
  local script=$perf/$1 kind=$2 n=$3 a b
  a=$(module_ir "$out/gauge-bench" run "$script" $(panel_args "$kind" "$n") --log /dev/null)
  b=$(module_ir "$out/gauge-bench" run "$script" $(panel_args "$kind" $((2 * n))) --log /dev/null)
  # Wall time over ten times the frames, so the bench's start-up, which
  # varies from run to run, is small beside them (bench included).
  local ir=$(( (b - a) / n )) walls=() w=$((10 * n))
  for _ in $(seq "$runs"); do
    local t0 t1 t2
    t0=$(date +%s%N)
    fresh "$out/gauge-bench" run "$script" $(panel_args "$kind" "$w") --log /dev/null >/dev/null
    t1=$(date +%s%N)
    fresh "$out/gauge-bench" run "$script" $(panel_args "$kind" $((2 * w))) --log /dev/null \
      >/dev/null
    t2=$(date +%s%N)
    walls+=($(( ((t2 - t1) - (t1 - t0)) / w / 1000 )))
  done
  echo "$ir $(printf '%s\n' "${walls[@]}" | median)us"
}
if want panel; then
  # The two aircraft's panels hold every gauge of the three modules between
  # them; the idle budget is for all of them together, about 100 a gauge.
  read -r piston piston_wall < <(panel panel.bench idle 200)
  read -r twin twin_wall < <(panel turboprop_panel.bench idle 200)
  row "panel frame, idle" "$piston" "$piston_wall" -
  row "turboprop panel frame, idle" "$twin" "$twin_wall" -
  row "both panels idle (every gauge)" $((piston + twin)) - 15000
  read -r ir wall < <(panel panel.bench animate 100)
  row "panel frame, GPS redrawing" "$ir" "$wall" $((piston + 400000))
fi

# ---- the navigator's own cases: perf_cases repeats only module work
repeated() {  # N args... -> per-repetition instructions and median wall time
  local n=$1 a b walls=()
  shift
  a=$(total_ir "$out/perf_cases" "$@" "$n")
  b=$(total_ir "$out/perf_cases" "$@" $((2 * n)))
  for _ in $(seq "$runs"); do walls+=($("$out/perf_cases" "$@" "$n")); done
  local us
  us=$(printf '%s\n' "${walls[@]}" | median)
  echo "$(( (b - a) / n )) $(awk -v u="$us" -v n="$n" 'BEGIN { printf "%.1fus", u / n }')"
}
if want pages; then
  for page in nav position menu route setup-map setup-display setup-arrival dto-confirm; do
    read -r ir wall < <(repeated 20 page "$page")
    row "GPS page $page" "$ir" "$wall" 400000
  done
fi
if want map; then
  for db in default dense; do
    dir=$out budget=1000000
    [ "$db" = dense ] && dir=$dense budget=1500000
    for nm in 5 20 50 200; do
      read -r ir wall < <(repeated 20 map "$nm" "$dir")
      row "map $nm nm, $db database" "$ir" "$wall" "$budget"
    done
  done
fi

# ---- the database: its load beside a plain read of the same files
if want database; then
  read -r plain plain_wall < <(repeated 4 read "$out")
  read -r load load_wall < <(repeated 4 load "$out")
  row "database plain read" "$plain" "$plain_wall" -
  row "database load" "$load" "$load_wall" $(( plain * 3 / 2 ))
  read -r held files < <("$out/perf_cases" heap "$out")
  row "database heap (bytes)" "$held" - "$files"
fi

# ---- module load to the first frame, no sound device
if want first-frame; then
  ir=$(module_ir "$out/gauge-bench" run "$perf/first_frame.bench" --log /dev/null)
  walls=()
  for _ in $(seq "$runs"); do
    t0=$(date +%s%N)
    fresh "$out/gauge-bench" run "$perf/first_frame.bench" --log /dev/null >/dev/null
    t1=$(date +%s%N)
    walls+=($(( (t1 - t0) / 1000 )))
  done
  row "module load to first frame" "$ir" "$(printf '%s\n' "${walls[@]}" | median)us" -
fi

exit $status
