#!/usr/bin/env bash
# The navigator guide and the scenario that takes its pictures hold together:
# every picture the page links is one the scenario snapshots, every snapshot
# is linked, and the build has taken each of them.
set -euo pipefail
page="$1" script="$2" out="$3"
linked="$(grep -o 'navigator-guide/[0-9A-Za-z_]*\.png' "$page" | sed 's#.*/##' | sort -u)"
taken="$(grep -o '\${GUIDE_OUT}/[0-9A-Za-z_]*\.png' "$script" | sed 's#.*/##' | sort -u)"
[ -n "$linked" ] || { echo "the guide links no pictures" >&2; exit 1; }
if [ "$linked" != "$taken" ]; then
  echo "linked but not taken:" $(comm -23 <(echo "$linked") <(echo "$taken")) >&2
  echo "taken but not linked:" $(comm -13 <(echo "$linked") <(echo "$taken")) >&2
  exit 1
fi
for f in $linked; do
  [ -s "$out/$f" ] || { echo "the build did not take $out/$f" >&2; exit 1; }
  # A PNG, not an empty or 1x1 picture: its header and a width above 100.
  [ "$(head -c 8 "$out/$f" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
    { echo "$f is no PNG" >&2; exit 1; }
  width=$((16#$(od -An -tx1 -j16 -N4 "$out/$f" | tr -d ' \n')))
  [ "$width" -gt 100 ] || { echo "$f is $width pixels wide" >&2; exit 1; }
done
echo "navigator guide: $(echo "$linked" | wc -l) pictures"
