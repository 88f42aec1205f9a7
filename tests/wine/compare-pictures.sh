#!/usr/bin/env bash
# compare-pictures.sh <linux gauge-bench> <linux modules dir> <windows build dir>
#                     <python3> <work dir> <script.bench>...
# Runs each picture script with the Linux bench and with the Windows bench
# under Wine (real GDI drawing the navigator's screen and the texts), then
# holds every picture of one bench to the same picture of the other
# (compare-pictures.py, tolerances in pictures/tolerances). Skips (77) when
# the Windows build is absent.
set -uo pipefail
linux_bench=$1 linux_modules=$2 windows_build=$3 python=$4 work=$5
shift 5
here=$(dirname "$0")
source "$here/wine-common.sh"
linux_bench=$(realpath -m "$linux_bench")
linux_modules=$(realpath -m "$linux_modules")
windows_build=$(realpath -m "$windows_build")
work=$(realpath -m "$work")

windows_bench_of "$windows_build"
wine_setup "$windows_build"

rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
status=0
for script in "$@"; do
  script=$(realpath -m "$script")
  name=$(basename "$script" .bench)
  # Each run in an empty folder of its own: the navigator keeps its settings
  # in the working folder, and one run must not start from the other's.
  mkdir -p "$work/run/linux-$name" "$work/run/windows-$name"
  (cd "$work/run/linux-$name" && timeout 300 "$linux_bench" run "$script" \
     --modules "$linux_modules" --define OUT="$work/linux" \
     --log "$work/run/linux-$name.log") >"$work/run/linux-$name.out" 2>&1
  linux_rc=$?
  (cd "$work/run/windows-$name" && timeout 300 wine "$windows_bench" run \
     "$(to_windows_path "$script")" --modules "$(to_windows_path "$windows_build/out")" \
     --define OUT="$(to_windows_path "$work/windows")" \
     --log "$(to_windows_path "$work/run/windows-$name.log")") \
     >"$work/run/windows-$name.out" 2>&1
  windows_rc=$?
  # Pictures of two different states would say nothing: the runs must agree
  # on every event first, as the scenario comparison asks.
  if [ -f "$work/run/linux-$name.log" ] && [ -f "$work/run/windows-$name.log" ] &&
     ! diff -u --label linux.log --label windows.log "$work/run/linux-$name.log" \
       <(tr -d '\r' <"$work/run/windows-$name.log"); then
    echo "FAIL: $name.bench logged differently on the two benches (above: - Linux, + Wine)"
    status=1
  fi
  for side in linux windows; do
    rc_var=${side}_rc
    if [ "${!rc_var}" != 0 ]; then
      echo "FAIL: $name.bench did not pass on the $side bench (exit status ${!rc_var}):"
      tail -n 20 "$work/run/$side-$name.out"
      status=1
    fi
  done
done

"$python" "$here/compare-pictures.py" "$work/linux" "$work/windows" "$here/pictures/tolerances" \
  || status=1
exit $status
