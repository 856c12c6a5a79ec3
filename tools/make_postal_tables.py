#!/usr/bin/env python3
"""Writes the installed postal charts, postal lists, scheme files and the
default zone chart into data/tables from the public USPS data.

Run by hand after the USPS sources change:
    python3 tools/make_postal_tables.py [--usps DIR]
The build and the tests read only what this writes (and commit), never the
sources. data/tables/SOURCES.md says where every file comes from.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import usps_sources as src  # noqa: E402

TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "tables")

# The start-up re-copies the postal files and prices whenever tdchrt.dat line 0
# differs from the program version, so it must be the version text exactly.
VERSION_TEXT = "8.8.5"


class LabelList:
    """A postal list under construction: labels numbered from 1 in the order
    they are first met, one number per text."""

    def __init__(self):
        self.labels = []
        self.index = {}

    def number(self, text):
        if text not in self.index:
            self.labels.append(text)
            self.index[text] = len(self.labels)
        return self.index[text]

    def lines(self):
        # Line 0 is never a label; it stays empty so no reader can take it for one.
        return [""] + self.labels


def chart_lines(values, line0="0"):
    return [line0] + [str(values.get(p, 0)) for p in range(1, 1000)]


def range_text(prefixes):
    """ZIP-range text of a set of prefixes: runs joined by '-', pieces by ', '."""
    ps = sorted(prefixes)
    pieces = []
    i = 0
    while i < len(ps):
        j = i
        while j + 1 < len(ps) and ps[j + 1] == ps[j] + 1:
            j += 1
        pieces.append("%03d" % ps[i] if i == j else "%03d-%03d" % (ps[i], ps[j]))
        i = j + 1
    return ", ".join(pieces)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--usps", help="folder of the USPS sources")
    ap.add_argument("--out", default=TABLES, help="tables folder to write")
    args = ap.parse_args()
    if args.usps:
        src.SHARED_USPS = args.usps
    out = args.out

    l002 = src.read_l002()
    assigned = sorted(l002)
    files = {}

    # Pair 1: 3-digit destinations, the prefix taken off (the level appends it).
    td = LabelList()
    tdchrt = {}
    for p in assigned:
        name, code = src.split_code(l002[p].destination)
        assert int(code) == p, (p, l002[p].destination)
        tdchrt[p] = td.number(name)
    files["tdlist.dat"] = td.lines()
    files["tdchrt.dat"] = chart_lines(tdchrt, VERSION_TEXT)

    # Pairs 2 and 3: 3-digit schemes, one label per Column B destination of the
    # prefixes flagged S; its last three characters are the scheme key, which is
    # always one of its own prefixes.
    members = {}
    for p in assigned:
        if l002[p].scheme:
            members.setdefault(src.split_code(l002[p].scheme_destination)[1], []).append(p)
    sc = LabelList()
    scchrt, bndlchrt = {}, {}
    for p in assigned:
        row = l002[p]
        if not row.scheme:
            continue
        key = src.split_code(row.scheme_destination)[1]
        assert int(key) in members[key], (p, row.scheme_destination)
        n = sc.number(row.scheme_destination)
        scchrt[p] = n
        # A scheme of a single prefix is marked, as the ZIP-range editor marks it.
        bndlchrt[p] = -n if len(members[key]) == 1 else n
    files["tdsclist.dat"] = sc.lines()
    files["tdscchrt.dat"] = chart_lines(scchrt)
    files["tdbndllist.dat"] = sc.lines()
    files["tdbndlchrt.dat"] = chart_lines(bndlchrt)

    # Pair 4: SCFs without "SCF " in front (the SCF level adds it). One label
    # per SCF code; where L002 spells one SCF two ways the commoner text wins.
    spellings = {}
    for p in assigned:
        text = l002[p].scf
        if not text:
            continue
        if text.startswith("SCF "):
            text = text[4:]
        spellings.setdefault(src.split_code(text)[1], []).append(text)
    scf_text = {code: max(set(t), key=t.count) for code, t in spellings.items()}
    scf = LabelList()
    scfchrt = {}
    for p in assigned:
        text = l002[p].scf
        if text:
            code = src.split_code(text)[1]
            scfchrt[p] = scf.number(scf_text[code])
    files["scflist.dat"] = scf.lines()
    files["scfchrt.dat"] = chart_lines(scfchrt)

    # ADC groupings (L004). A prefix assigned since that edition takes the ADC
    # of its SCF's own prefix.
    l004 = src.read_l004()
    adc_of = {}
    for p in assigned:
        if p in l004:
            adc_of[p] = l004[p]
        else:
            scf_code = int(src.split_code(l002[p].scf)[1])
            adc_of[p] = l004[scf_code]
            print("prefix %03d not in L004: ADC of SCF %03d, %s" % (p, scf_code, adc_of[p]))

    # Pairs 5, 6 (ADC), 7, 8 (AADC), 11-14 (mixed ADC), 16, 17 (OMX): all from
    # the ADC groupings, labels in ascending prefix order of their first prefix.
    adc, aadc, mixed, omx = LabelList(), LabelList(), LabelList(), LabelList()
    adcchrt, aadcchrt, mixedchrt, omxchrt = {}, {}, {}, {}
    for p in assigned:
        facility = adc_of[p][4:]
        adcchrt[p] = adc.number("ADC " + facility)
        aadcchrt[p] = aadc.number("AADC " + facility)
        mixedchrt[p] = mixed.number(facility)
        omxchrt[p] = omx.number("OMX " + facility)
    files["adclist.dat"] = adc.lines()
    files["adcschrt.dat"] = chart_lines(adcchrt)
    files["adcpchrt.dat"] = chart_lines(adcchrt)
    files["aadclist.dat"] = aadc.lines()
    files["aadschrt.dat"] = chart_lines(aadcchrt)
    files["aadfchrt.dat"] = chart_lines(aadcchrt)
    files["nndclist.dat"] = mixed.lines()
    files["nndschrt.dat"] = chart_lines(mixedchrt)
    files["nndpchrt.dat"] = chart_lines(mixedchrt)
    files["madclist.dat"] = mixed.lines()
    files["madschrt.dat"] = chart_lines(mixedchrt)
    files["madpchrt.dat"] = chart_lines(mixedchrt)
    files["omxelist.dat"] = omx.lines()
    files["omxechrt.dat"] = chart_lines(omxchrt)
    destinations = [""]
    for n in range(1, len(omx.labels) + 1):
        destinations.append(range_text(p for p in assigned if omxchrt[p] == n))
    files["omxdchrt.dat"] = destinations

    # Pair 18: NDCs (L601). Pair 10: the facility text of the origin's NDC
    # behind "MXD ", with the NDC's 3-digit prefix as its code, because the
    # First-Class mixed tray reads a prefix out of that code.
    l601 = src.read_l601()
    ndc, ndca = LabelList(), LabelList()
    ndcchrt, ndcachrt = {}, {}
    for p in assigned:
        label = l601[p]
        ndcchrt[p] = ndc.number(label)
        name, code = src.split_code(label[4:])
        ndcachrt[p] = ndca.number(name + " " + code[:3])
    files["ndclist.dat"] = ndc.lines()
    files["ndcchrt.dat"] = chart_lines(ndcchrt)
    files["ndcalist.dat"] = ndca.lines()
    files["ndcachrt.dat"] = chart_lines(ndcachrt)

    # Pair 19: no ASF list is at hand, so no prefix has an ASF and the NDC
    # rules apply everywhere.
    files["asflist.dat"] = [""]
    files["asfchrt.dat"] = chart_lines({})

    # 5-digit scheme files: L606 for parcels; no source for the other two, so
    # they are empty and every ZIP makes its own bundle.
    seen = set()
    l606 = []
    for z, label in src.read_l606():
        if z in seen:
            print("ZIP %05d listed twice in L606; the first line wins" % z)
            continue
        seen.add(z)
        assert len(src.split_code(label)[1]) == 5, label
        l606.append("%05d %s" % (z, label))
    files["schemeL606.dat"] = l606
    files["schemeL007.dat"] = []
    files["schemeCS.dat"] = []

    # Pair 15: zone names, and the zone chart of the default entry office.
    files["zonelist.dat"] = [""] + ["ZONE %d" % z for z in range(1, 10)]
    mailer = src.read_table(os.path.join(out, "mailer.dat"))
    origin = int(mailer[3]) // 100
    zones = src.read_zone_chart(origin)
    files["zonechrt.dat"] = (["%03d" % origin] + [zones.get(p, "0") for p in range(1, 1000)]
                             + [""])

    for name, lines in sorted(files.items()):
        src.write_table(os.path.join(out, name), lines)
        print("%-15s %5d lines" % (name, len(lines)))


if __name__ == "__main__":
    main()
