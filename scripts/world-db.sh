#!/usr/bin/env bash
# Builds a world navigation database for the GPS navigator from the scenery
# data of Debian's flightgear-data-base package: every open airport, VOR, NDB
# and intersection the database layout can hold. Not part of the default
# set-up: the package is a download of about 1.3 GB (1.8 GB installed).
#
# The data is GPL-licensed (the package's own terms): a database built from it
# is GPL data too. The default database that the build ships stays the
# public-domain one (docs/navdb-builder.md).
#
#   bash scripts/world-db.sh [--out FOLDER] [--region CC,..] [--bbox S,W,N,E]
#
# FG_ROOT names another FlightGear data folder (the one holding Airports/ and
# Navaids/); with it the package is not installed. NAVDB_BUILDER names the
# builder to run (default: the Linux build's, built when missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/world-db"
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    --region | --bbox) args+=("$1" "${2:?$1 needs a value}"); shift 2 ;;
    -h | --help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "world-db: unknown option $1" >&2; exit 2 ;;
  esac
done

fg_root="${FG_ROOT:-/usr/share/games/flightgear}"
if [ -z "${FG_ROOT:-}" ] && [ ! -d "$fg_root/Navaids" ]; then
  echo "world-db: installing flightgear-data-base (a large download)"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends \
    flightgear-data-base >/dev/null
fi

builder="${NAVDB_BUILDER:-$root/build/linux/out/navdb-builder}"
if [ ! -x "$builder" ]; then
  echo "world-db: building navdb-builder"
  cmake --preset linux -G Ninja >/dev/null
  cmake --build --preset linux --target navdb-builder >/dev/null
fi

# The files come gzipped; the builder reads them uncompressed, line by line.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sources=()
for entry in "Airports/apt.dat:--apt-dat" "Navaids/nav.dat:--nav-dat" "Navaids/fix.dat:--fix-dat"; do
  file="${entry%%:*}" option="${entry##*:}"
  name="$(basename "$file")"
  if [ -f "$fg_root/$file.gz" ]; then
    gzip -dc "$fg_root/$file.gz" >"$work/$name"
  elif [ -f "$fg_root/$file" ]; then
    cp "$fg_root/$file" "$work/$name"
  else
    echo "world-db: $fg_root/$file(.gz) is missing" >&2
    exit 1
  fi
  sources+=("$option" "$work/$name")
done

mkdir -p "$out"
"$builder" --out "$out" "${args[@]}" "${sources[@]}" >"$out/navdb-report.txt"
cat "$out/navdb-report.txt"
echo "world-db: the five files and navdb-report.txt are in $out (GPL-licensed data)"
