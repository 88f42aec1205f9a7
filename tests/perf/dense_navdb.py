#!/usr/bin/env python3
"""Sources for a navigator database ten times as dense as the default one.

Every airport and navaid of the default sources is written again with nine
neighbours of its own kind, spread up to a degree and a half around it, so the
denser world keeps the real one's shape: crowded where the real one is. The
neighbours get identifiers of their own, so the builder keeps them all.

    dense_navdb.py OUT_FOLDER [--airports-json FILE] [--navaids-csv FILE]
"""
import argparse
import csv
import json
import math
import os

COPIES = 10
DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def ident_of(serial, first):
    # Five characters: a letter the real data rarely starts with, then base 36.
    text = ""
    for _ in range(4):
        text = DIGITS[serial % 36] + text
        serial //= 36
    return first + text


def neighbours(lat, lon):
    yield lat, lon
    for k in range(1, COPIES):
        angle = math.radians(k * 137.5)
        radius = 0.16 * k
        nlat = max(-89.9, min(89.9, lat + radius * math.sin(angle)))
        nlon = lon + radius * math.cos(angle)
        if nlon > 180:
            nlon -= 360
        if nlon < -180:
            nlon += 360
        yield nlat, nlon


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--airports-json")
    parser.add_argument("--navaids-csv")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    serial = 0

    with open(os.path.join(args.out, "airports.csv"), "w", newline="") as out:
        w = csv.writer(out)
        w.writerow(["ident", "type", "name", "latitude_deg", "longitude_deg"])
        if args.airports_json and os.path.exists(args.airports_json):
            with open(args.airports_json, encoding="utf-8") as f:
                rows = json.load(f)
            for row in rows:
                try:
                    lat, lon = float(row["latitude_deg"]), float(row["longitude_deg"])
                except (KeyError, TypeError, ValueError):
                    continue
                for i, (nlat, nlon) in enumerate(neighbours(lat, lon)):
                    ident = row.get("ident", "") if i == 0 else ident_of(serial, "Q")
                    serial += i != 0
                    w.writerow([ident, row.get("type", ""), "", f"{nlat:.6f}", f"{nlon:.6f}"])

    with open(os.path.join(args.out, "navaids.csv"), "w", newline="") as out:
        w = csv.writer(out)
        w.writerow(["ident", "type", "name", "latitude_deg", "longitude_deg", "frequency_khz"])
        if args.navaids_csv and os.path.exists(args.navaids_csv):
            with open(args.navaids_csv, encoding="utf-8", newline="") as f:
                for row in csv.DictReader(f):
                    try:
                        lat, lon = float(row["latitude_deg"]), float(row["longitude_deg"])
                    except (KeyError, TypeError, ValueError):
                        continue
                    for i, (nlat, nlon) in enumerate(neighbours(lat, lon)):
                        ident = row["ident"] if i == 0 else ident_of(serial, "X")
                        serial += i != 0
                        w.writerow([ident, row["type"], "", f"{nlat:.6f}", f"{nlon:.6f}",
                                    row.get("frequency_khz", "")])


if __name__ == "__main__":
    main()
