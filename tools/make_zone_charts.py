#!/usr/bin/env python3
"""Writes data/tables/zonecharts.dat, the USPS zone chart of every origin
3-digit prefix, from which the Periodicals step installs the chart of the
entry office when no maker's site is configured.

Run by hand after the USPS zone chart changes:
    python3 tools/make_zone_charts.py [--usps DIR] [--stamp YYYYMMDD]
The build and the tests read only what this writes (and commit), never the
source. data/tables/SOURCES.md describes the layout.

Layout (lines end in CR LF):
  line 0   the stamp of the charts, 8 characters; an installed chart keeps it
           as its stamp line
  line n   one origin, ascending: its 3 digits, a blank, then 999 zone digits,
           the p-th being the zone of destination prefix p ("0" where the
           chart gives none)
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import usps_sources as src  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "tables",
                   "zonecharts.dat")

# The chart was scraped in June 2018; the day is not known, so the first of
# the month stands for it.
STAMP = "20180601"


def origin_line(origin, zones):
    digits = "".join(zones.get(p, "0") for p in range(1, 1000))
    assert len(digits) == 999 and digits.isdigit(), origin
    return "%03d %s" % (origin, digits)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--usps", help="folder of the USPS sources")
    ap.add_argument("--stamp", default=STAMP, help="stamp of the charts (8 characters)")
    ap.add_argument("--out", default=OUT, help="file to write")
    args = ap.parse_args()
    if args.usps:
        src.SHARED_USPS = args.usps
    if len(args.stamp) != 8:
        ap.error("the stamp must have 8 characters")
    charts = src.read_zone_charts()
    lines = [args.stamp] + [origin_line(o, charts[o]) for o in sorted(charts)]
    src.write_table(args.out, lines)
    print("%s: %d origins" % (os.path.basename(args.out), len(charts)))


if __name__ == "__main__":
    main()
