#!/usr/bin/env bash
# The main job: sets up what is missing, builds the modules, the bench and the
# aircraft's panel for Linux, and lets the bench fly the demo start-up on the
# aircraft's own panel configuration (click spots, battery and avionics,
# lights, fuel, primer, throttle, the key with its call-out). It prints what
# happened and writes pictures of the pilot's panel windows, a contact sheet
# of every gauge and a WAV of what the cockpit played; then the twin
# turboprop's panel windows on its own configuration.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset linux -G Ninja >/dev/null
cmake --build --preset linux -j "$(nproc)"

# Width and height from a PNG file's header (big-endian words at 16 and 20).
png_size() {
  local w h
  read -r w h < <(od -An -j16 -N8 -tu1 "$1" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  echo "$w x $h pixels"
}

out=build/linux/out
demo=$PWD/build/linux/demo
rm -rf "$demo"
mkdir -p "$demo"
log=$demo/cockpit_start.log
status=0
# The navigator keeps its settings file in the current folder: the bench runs
# in the demo's folder, so the checkout stays clean.
root=$PWD
(cd "$demo" && "$root/$out/gauge-bench" run "$root/demo/cockpit_start.bench" \
  --modules "$root/$out" --log "$log" --define DEMO_OUT="$demo") || status=$?
# The twin turboprop on its own panel: pictures of its three windows.
tp_log=$demo/turboprop_panel.log
(cd "$demo" && "$root/$out/gauge-bench" run "$root/demo/turboprop_panel.bench" \
  --modules "$root/$out" --log "$tp_log" --define DEMO_OUT="$demo") || status=$?
# The turboprop's ground proximity warning over rising ground, with its WAV.
gpws_log=$demo/gpws_warning.log
(cd "$demo" && "$root/$out/gauge-bench" run "$root/demo/gpws_warning.bench" \
  --modules "$root/$out" --log "$gpws_log" --define DEMO_OUT="$demo") || status=$?

echo
echo "== what happened (sound names set up by the script are left out)"
grep -v 'core_sounds.inc' "$log"
echo
echo "== the twin turboprop's panel"
grep -E '^(log |== )|expected' "$tp_log" || true
echo "== the turboprop's warnings: what sounded and when"
grep -E '^log |: (playing|stopped)$|FAILED|expected' "$gpws_log" || true
echo
echo "== what the main job wrote in $demo"
for f in "$demo"/*.png "$demo"/*.wav "$demo"/*.webm; do
  [ -f "$f" ] || continue
  case "$f" in
    *.png) what=$(png_size "$f") ;;
    *.wav) what=$(soxi -d "$f" 2>/dev/null | sed 's/^/length /') ;;
    *.webm) what=$(du -h "$f" | cut -f1) ;;
  esac
  printf '  %-32s %s\n' "$(basename "$f")" "$what"
done
echo
echo "Pictures of the panel windows: $demo/0*.png"
echo "The twin turboprop's windows:  $demo/1*_turboprop_*.png"
echo "Every gauge with its name:     $demo/contact_sheet.png"
echo "What the cockpit played:       $demo/cockpit_start.wav"
echo "The pilot's window, moving:    $demo/cockpit_start.webm"
echo "The turboprop's warnings:      $demo/t*_gpws_*.png, $demo/gpws_warning.wav"
echo "The whole log:                 $log (the warnings: $gpws_log)"
echo "The aircraft's panel (panel.cfg and backgrounds): $out/sim/Aircraft/Moorhen K409/panel"
echo "The turboprop's panel:         $out/sim/Aircraft/TR GX55 Turboprop/panel"
echo "The gauge catalogue (every gauge, its picture, areas and facts): $root/build/linux/catalogue/index.html"
echo "  and its Markdown twin: $root/build/linux/catalogue/index.md"
exit $status
