#!/usr/bin/env bash
# Runs the fuzz targets (tests/fuzz/): builds them with clang's libFuzzer and
# the address and undefined-behaviour sanitizers (preset fuzz), then runs each
# for a while over its corpus, at most --jobs at once, and prints per target
# the runs made, the seconds taken, the crashes found and the resident size
# when the corpus was loaded and at the end (a size that keeps growing with
# the runs takes a long run out of memory).
#
#   bash scripts/fuzz.sh [TARGET...] [--seconds N] [--runs R] [--jobs J]
#
# Without targets it runs them all; N defaults to 60 seconds a target (no
# limit when only --runs is given), R to no limit, J to 6.
# What a run finds worth keeping stays in build/fuzz/corpus/TARGET for the
# next run; a crash is written to build/fuzz/crashes/TARGET/ (minimise it with
# the target's -minimize_crash=1 and commit it to tests/fuzz/corpus/TARGET
# with the fix, so the replay in the test command keeps trying it).
# Exits 1 when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=
runs_limit=
jobs=6
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --runs) runs_limit=${2:?--runs needs a number}; shift 2 ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

limits=()
[ -n "$seconds" ] || [ -n "$runs_limit" ] || seconds=60
[ -z "$seconds" ] || limits+=(-max_total_time="$seconds")
[ -z "$runs_limit" ] || limits+=(-runs="$runs_limit")

bash scripts/setup.sh
cmake --preset fuzz -G Ninja >/dev/null
cmake --build --preset fuzz -j "$jobs"

build=$root/build/fuzz
all=$(cd "$build/out" && ls fuzz_* | grep -v '^fuzz_replay_' | sed 's/^fuzz_//' | tr '\n' ' ')
if [ ${#targets[@]} -eq 0 ]; then
  read -r -a targets <<<"$all"
fi
for t in "${targets[@]}"; do
  if [ ! -x "$build/out/fuzz_$t" ]; then
    echo "fuzz.sh: no target $t (targets: $all)" >&2
    exit 2
  fi
done

run_one() {
  local t=$1
  local corpus=$build/corpus/$t crashes=$build/crashes/$t tmp=$scratch/$t
  mkdir -p "$corpus" "$crashes"
  rm -rf "$tmp" && mkdir -p "$tmp"
  # The seeds: the committed corpus and the real files the build lists.
  while IFS= read -r seed; do
    [ -n "$seed" ] || continue
    if [ -d "$seed" ]; then
      find "$seed" -type f -exec cp -f {} "$corpus/" \;
    elif [ -f "$seed" ]; then
      cp -f "$seed" "$corpus/seed-$(basename "$seed" | tr ' ' '_')"
    fi
  done <"$build/tests/fuzz/seeds/$t.txt"
  local dict=()
  [ -f "tests/fuzz/dict/$t.dict" ] && dict=(-dict="tests/fuzz/dict/$t.dict")
  local before rc=0
  before=$(find "$crashes" -type f | wc -l)
  TMPDIR=$tmp ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/out/fuzz_$t" "${dict[@]}" "${limits[@]}" -timeout=20 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$corpus" >"$build/logs/$t.log" 2>&1 || rc=$?
  rm -rf "$tmp"
  local after runs took found
  after=$(find "$crashes" -type f | wc -l)
  found=$((after - before))
  # A target that died without leaving an input behind (the sanitizer's
  # allocator out of memory aborts before libFuzzer writes one) still failed.
  [ "$rc" -eq 0 ] || [ "$found" -gt 0 ] || found=1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -1)
  # Without final statistics the last progress line tells how far it got.
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\)[[:space:]].*/\1/p' "$build/logs/$t.log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$build/logs/$t.log" | tail -1)
  # A run that stopped on a crash prints no "Done" line: its time is the log's.
  [ -n "$took" ] || took=$(($(date +%s) - $(stat -c %Y "$build/logs/$t.log.start")))
  # Resident size (MB) once the corpus is in, and at the last progress line.
  local rss_start rss_end
  rss_start=$(sed -n 's/^#[0-9]*[[:space:]]*INITED .* rss: \([0-9]*\)Mb.*/\1/p' "$build/logs/$t.log" | head -1)
  rss_end=$(sed -n 's/^#[0-9]*[[:space:]].* rss: \([0-9]*\)Mb.*/\1/p' "$build/logs/$t.log" | tail -1)
  echo "$t ${runs:-0} $took $found ${rss_start:--} ${rss_end:--}" >"$build/logs/$t.summary"
}

mkdir -p "$build/logs"
# The targets write each input to a file: in memory where the machine has it.
scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base=$build
scratch=$(mktemp -d "$scratch_base/gauges-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
running=0
for t in "${targets[@]}"; do
  touch "$build/logs/$t.log.start"
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '\n%-14s %14s %9s %8s %10s %8s\n' target runs seconds crashes "rss start" "rss end"
for t in "${targets[@]}"; do
  read -r name runs took found rss_start rss_end <"$build/logs/$t.summary"
  printf '%-14s %14s %9s %8s %9sM %7sM\n' "$name" "$runs" "$took" "$found" "$rss_start" "$rss_end"
  if [ "$found" -ne 0 ]; then
    status=1
    echo "  $t crashed: build/fuzz/crashes/$t/, log build/fuzz/logs/$t.log" >&2
  fi
done
exit $status
