#!/usr/bin/env bash
# compare-scenario.sh <linux gauge-bench> <linux modules dir> <windows build dir>
#                     <scenario.bench> <work dir>
# Runs one scenario with the Linux bench and with the Windows bench under Wine
# against the real i686 DLLs, and fails unless both exit alike and write the
# same event log. Skips (77) when the Windows build is absent.
set -uo pipefail
linux_bench=$1 linux_modules=$2 windows_build=$3 scenario=$4 work=$5
here=$(dirname "$0")
source "$here/wine-common.sh"
# Both runs start in folders of their own, so every path given is made absolute.
linux_bench=$(realpath -m "$linux_bench")
linux_modules=$(realpath -m "$linux_modules")
windows_build=$(realpath -m "$windows_build")
scenario=$(realpath -m "$scenario")
work=$(realpath -m "$work")

windows_bench_of "$windows_build"
wine_setup "$windows_build"

rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"

# Nothing one run writes in its folder can reach the other.
(cd "$work/linux" && timeout 300 "$linux_bench" run "$scenario" --modules "$linux_modules" \
   --log "$work/linux.log") >"$work/linux.out" 2>&1
linux_rc=$?
(cd "$work/windows" && timeout 300 wine "$windows_bench" run "$(to_windows_path "$scenario")" \
   --modules "$(to_windows_path "$windows_build/out")" \
   --log "$(to_windows_path "$work/windows.log")") >"$work/windows.out" 2>&1
windows_rc=$?

# Which sound device stood behind the Windows run's proxies.
if grep -q '^bench: no real sound device' "$work/windows.out"; then
  grep -h '^bench:' "$work/windows.out" | head -n 1
  echo "Wine sound: recording-only device"
else
  echo "Wine sound: real DirectSound device (or none opened)"
fi

status=0
if [ "$linux_rc" != "$windows_rc" ]; then
  echo "FAIL: exit status $linux_rc on Linux, $windows_rc under Wine"
  status=1
fi
for side in linux windows; do
  if [ ! -f "$work/$side.log" ]; then
    echo "FAIL: the $side run wrote no log; its output:"
    cat "$work/$side.out"
    status=1
  fi
done
if [ $status -eq 0 ]; then
  # The Windows bench may write CR LF line ends; nothing else is forgiven.
  tr -d '\r' <"$work/windows.log" >"$work/windows.unix.log"
  if ! diff -u --label linux.log --label windows.log "$work/linux.log" \
       "$work/windows.unix.log"; then
    echo "FAIL: the event logs differ (above: - Linux, + Wine)"
    status=1
  fi
fi
if [ $status -ne 0 ]; then
  echo "--- Linux output"; tail -n 40 "$work/linux.out"
  echo "--- Wine output"; tail -n 40 "$work/windows.out"
  # A Windows tree built from older sources differs for that reason alone.
  echo "--- built: Linux bench $(date -r "$linux_bench" '+%F %T'), Windows bench" \
       "$(date -r "$windows_bench" '+%F %T') (rebuild both if they differ much)"
else
  echo "same log, $(wc -l <"$work/linux.log") lines, exit status $linux_rc"
fi
exit $status
