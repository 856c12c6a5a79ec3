#!/usr/bin/env python3
"""Writes data/zip_weights.csv, the ZIP code weights of the list generator,
from the 2020 census ZIP code tabulation areas.

Columns: ZIP, HousingUnits, City, State. The census file names no cities, so
the city and state are those of the ZIP's 3-digit destination in L002
(HARTFORD, CT for 061); where that destination names a region rather than a
town ("MID-ISLAND", "NNJ METRO") the next L002 or ADC name that looks like a
town is taken, or the facility's town. Areas without housing units, and those whose prefix has no
post office in L002, are left out.

Run by hand:  python3 tools/make_zip_weights.py
"""

import csv
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import usps_sources as src  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "zip_weights.csv")

REGIONAL = ("METRO", "SUBURBAN", "CENTRAL", "SOUTHERN", "NORTHERN", "EASTERN", "WESTERN",
            "NORTHWEST", "SOUTHEASTERN", "MID-", "DV DANIELS", "MIDDLESEX", "NASSAU", "APO",
            "FPO", "AMF", "SOUTH JERSEY", "NORTH BAY", "NORTH TEXAS", "NORTH HOUSTON",
            "NORTH METRO", "PENINSULA", "INDUSTRY", "MILITARY", "QUAD CITIES", "LEHIGH",
            "NNJ", "W ", "S ", "NL PK")


# Facility names that stand for a region: the town of the facility instead.
TOWNS = {"DV DANIELS": "NEWARK", "FOX VALLEY": "AURORA", "LEHIGH VALLEY": "ALLENTOWN",
         "LONG ISLAND": "MELVILLE", "MID-MISSOURI": "JEFFERSON CITY", "NNJ METRO": "PATERSON",
         "NORTH HOUSTON": "HOUSTON", "NORTH METRO": "DULUTH", "NORTH TEXAS": "COPPELL",
         "NORTHERN": "MERRIFIELD", "QUAD CITIES": "ROCK ISLAND", "S SUBURBAN": "BEDFORD PARK",
         "SOUTH JERSEY": "BELLMAWR", "SOUTHERN": "CAPITOL HEIGHTS", "SUBURBAN": "GAITHERSBURG",
         "WHITE RIV JCT": "WHITE RIVER JUNCTION", "MANASOTA": "SARASOTA",
         "WESTCHESTER": "WHITE PLAINS", "SN BERNARDINO": "SAN BERNARDINO",
         "COLORADO SPGS": "COLORADO SPRINGS", "CHARLOTTESVLE": "CHARLOTTESVILLE",
         "WEST PALM BCH": "WEST PALM BEACH"}


def town_name(candidates):
    names = [src.split_place(c)[0] for c in candidates if c]
    for name in names:
        if not any(word in name for word in REGIONAL):
            return TOWNS.get(name, name)
    return TOWNS.get(names[0], names[0])


def main():
    l002 = src.read_l002()
    l004 = src.read_l004()
    place = {}
    for p, row in l002.items():
        adc = l004.get(p, "")
        scf = row.scf[4:] if row.scf.startswith("SCF ") else row.scf
        candidates = [src.split_code(t)[0] for t in
                      (row.destination, row.scheme_destination, scf, adc[4:])]
        state = src.split_place(src.split_code(row.destination)[0])[1]
        place[p] = (town_name(candidates), state)

    rows = []
    with open(src.usps_path("zcta-2020.csv"), newline="") as f:
        for r in csv.DictReader(f):
            z = int(r["ZCTA5"])
            units = int(r["Housing Units"] or 0)
            if units <= 0 or z // 100 not in place:
                continue
            city, state = place[z // 100]
            rows.append((z, units, city, state))
    rows.sort()
    with open(OUT, "w", newline="") as f:
        f.write("ZIP,HousingUnits,City,State\n")
        for z, units, city, state in rows:
            f.write("%05d,%d,%s,%s\n" % (z, units, city, state))
    print("zip_weights.csv: %d ZIP codes, %d housing units" %
          (len(rows), sum(r[1] for r in rows)))


if __name__ == "__main__":
    main()
