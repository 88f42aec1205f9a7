#!/usr/bin/env bash
# outputs_test.sh <gauge-bench> <modules dir> <outputs.bench> <work dir>
# Runs the script and checks the files it wrote: PNG sizes from their headers,
# the WAV's format, and where in it there is sound.
set -uo pipefail
bench=$1 modules=$2 script=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
if ! "$bench" run "$script" --modules "$modules" --define OUT="$work" >"$work/run.out" 2>&1; then
  cat "$work/run.out"
  echo "FAIL: the script did not pass"
  exit 1
fi
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
u32be() { od -An -j"$2" -N4 -tu1 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}'; }
u32le() { od -An -j"$2" -N4 -tu1 "$1" | awk '{print $4*16777216+$3*65536+$2*256+$1}'; }
u16le() { od -An -j"$2" -N2 -tu1 "$1" | awk '{print $2*256+$1}'; }

png() {  # png FILE WIDTH HEIGHT
  local f=$work/$1
  [ -f "$f" ] || { fail "$1 not written"; return; }
  [ "$(od -An -N8 -tx1 "$f" | tr -d ' \n')" = 89504e470d0a1a0a ] || { fail "$1 is no PNG"; return; }
  local w h
  w=$(u32be "$f" 16) h=$(u32be "$f" 20)
  [ "$w x $h" = "$2 x $3" ] || fail "$1 is $w x $h, wanted $2 x $3"
}
png w30.png 840 470          # the window's size_mm
png w43.png 123 97
png w32.png 840 150          # a hidden window draws all the same
png w30_small.png 420 125    # the size asked for
png sheet.png "$(u32be "$work/sheet.png" 16)" "$(u32be "$work/sheet.png" 20)"
[ "$(u32be "$work/sheet.png" 16)" -ge 600 ] 2>/dev/null || fail "the contact sheet is too narrow"

wav=$work/sound.wav
if [ ! -f "$wav" ]; then
  fail "sound.wav not written"
else
  [ "$(head -c 4 "$wav")" = RIFF ] || fail "sound.wav is no RIFF file"
  [ "$(u16le "$wav" 22)" = 1 ] || fail "sound.wav is not mono"
  [ "$(u32le "$wav" 24)" = 44100 ] || fail "sound.wav is not 44100 Hz"
  [ "$(u16le "$wav" 34)" = 16 ] || fail "sound.wav is not 16 bit"
  data=$(u32le "$wav" 40)
  # 2.2 s recorded plus half a second of tail.
  [ "$data" -ge $((44100 * 2 * 27 / 10)) ] || fail "sound.wav holds $data bytes, too short"
  peak() { sox "$wav" -n trim "$1" "$2" stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }
  quiet=$(peak 0 0.95) loud=$(peak 1.0 0.5)
  awk -v q="$quiet" 'BEGIN { exit !(q < 0.001) }' || fail "sound before the battery was switched on: $quiet"
  awk -v l="$loud" 'BEGIN { exit !(l > 0.05) }' || fail "no sound after the battery was switched on: $loud"
fi
[ $status -eq 0 ] && echo "outputs as expected"
exit $status
