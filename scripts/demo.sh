#!/usr/bin/env bash
# The main job: sets up what is missing, builds the modules and the bench for
# Linux, and lets the bench fly the demo start-up (click spots, battery, fuel,
# primer, throttle, the key with its call-out), printing what happened.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset linux -G Ninja >/dev/null
cmake --build --preset linux -j "$(nproc)"

out=build/linux/out
mkdir -p build/linux/demo
log=build/linux/demo/cockpit_start.log
status=0
"$out/gauge-bench" run demo/cockpit_start.bench --modules "$out" --log "$log" || status=$?

echo
echo "== what happened (sound names set up by the script are left out)"
grep -v 'core_sounds.inc' "$log"
echo
echo "The whole log is in $log; the sounds the cockpit played are in $out/sim/Sound."
exit $status
