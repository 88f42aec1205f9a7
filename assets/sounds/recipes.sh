#!/bin/sh
# The recipes of every sound of mh409core and of the callouts of tr_gx55_t1, one case each.
#
#   recipes.sh SOUND OUTPUT.wav
#
# The WAVE resources must have the exact format and data length the module's
# buffers are made for (tests/core checks them); the sound files for the
# simulator's "Sound/Moorhen K409" folder may have any PCM format.
# sox -R makes the noise generators repeat, so a rebuild gives the same bytes.
set -eu

sound=$1
out=$2

# Unsigned 8-bit PCM, the format of every WAVE resource.
u8() { rate=$1 channels=$2; shift 2; sox -R -r "$rate" -c "$channels" -n -b 8 -e unsigned-integer "$out" "$@"; }
# 16-bit mono at 22050 Hz for the sound files.
s16() { sox -R -r 22050 -c 1 -n -b 16 -e signed-integer "$out" "$@"; }

# A spoken callout, 11025 Hz mono, IMA ADPCM in a WAV file.
callout() {
  tmp="$out.speech.wav"
  espeak-ng -v en -s 150 -w "$tmp" "$1"
  sox -R "$tmp" -r 11025 -c 1 -e ima-adpcm "$out"
  rm -f "$tmp"
}

case "$sound" in
  # ---- WAVE resources ---------------------------------------------------------
  click)  # 24576: key and push-switch tick; mono 11025 Hz, 119 samples
    u8 11025 1 synth 119s noise lowpass 3500 fade q 0 119s 110s ;;
  toggle)  # 24608: toggle switch snap; mono 22050 Hz, 1234 samples
    u8 22050 1 synth 1234s noise sine mix 2300 highpass 600 fade q 0 1234s 1150s ;;
  knob)  # 24624: knob detent; mono 22050 Hz, 1234 samples
    u8 22050 1 synth 1234s square 1400 noise mix bandpass 2800 1500h fade q 0 1234s 1200s vol 0.6 ;;
  radio_loop)  # 24640: receiver hiss under the radio audio; mono 22050 Hz, 122072 samples
    u8 22050 1 synth 122072s pinknoise highpass 300 lowpass 3000 vol 0.3 ;;
  adf_loop)  # 24672: beacon tone in static; stereo 22050 Hz, 16519 frames (33038 bytes)
    u8 22050 2 synth 16519s sine 1020 pinknoise mix lowpass 3000 vol 0.4 ;;

  # ---- sound files ------------------------------------------------------------
  CLEAR)  # the starter call-out, spoken
    espeak-ng -v en -s 140 -w "$out" "Clear!" ;;
  MH409_GYRO_UP)  # gyros spinning up: a rising whine
    s16 synth 6 sine 60/1400 sine mix 120/2800 fade t 0.3 6 0.8 vol 0.25 ;;
  MH409_GYRO_DN)  # gyros running down: a falling whine
    s16 synth 8 sine 1400/40 sine mix 2800/80 fade t 0.05 8 3 vol 0.25 ;;
  409_FP)  # electric fuel pump: a buzz that loops
    s16 synth 1 square 110 lowpass 900 tremolo 18 40 vol 0.25 ;;
  "MH409_BRAKE ON")  # parking brake set: a ratchet
    s16 synth 0.4 square 30 highpass 1800 fade q 0 0.4 0.08 vol 0.5 ;;
  "MH409_BRAKE OFF")  # parking brake released: a clunk and a slide
    s16 synth 0.3 brownnoise highpass 300 lowpass 2500 fade q 0.005 0.3 0.25 vol 0.8 ;;
  MH409_FUEL_SELECT)  # fuel selector detent: a heavy click
    s16 synth 0.2 sine 160 brownnoise mix lowpass 1200 fade q 0 0.2 0.18 ;;
  MH409_DOOR_OPEN)  # door latch: a click and a short rattle
    s16 synth 0.5 noise highpass 1500 fade q 0 0.5 0.45 vol 0.4 ;;
  MH409_DOOR_CLOSE)  # door shut: a thud
    s16 synth 0.4 brownnoise lowpass 250 fade q 0.003 0.4 0.35 ;;

  # ---- callouts of tr_gx55_t1 (gauges\TR_GX55 below the working folder) -------
  # Spoken, then stored IMA ADPCM compressed: the module decodes them to PCM.
  callout_pullup) callout "Pull up!" ;;
  callout_terrain) callout "Terrain!" ;;
  callout_too_low_terrain) callout "Too low, terrain!" ;;
  callout_too_low_flap) callout "Too low, flaps!" ;;
  callout_sink_rate) callout "Sink rate!" ;;
  callout_glide_slope) callout "Glide slope!" ;;

  *) echo "recipes.sh: no recipe for '$sound'" >&2; exit 2 ;;
esac
