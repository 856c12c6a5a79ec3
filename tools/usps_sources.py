"""Readers of the public USPS reference files that the table converters share.

The labeling-list downloads are CSV files whose cells each start with a TAB;
their rows come after two date lines, description lines and a header row.
Texts are upper-cased and runs of blanks collapsed, because the downloads
carry stray double blanks ("SOUTHERN  ME 039") that would otherwise make two
labels of one facility.
"""

import csv
import os
import re

SHARED_USPS = os.environ.get(
    "ZV_USPS_DIR",
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared", "usps"))


def usps_path(name):
    return os.path.join(SHARED_USPS, name)


def clean(text):
    return re.sub(r" +", " ", text.replace("\t", " ")).strip().upper()


def labeling_rows(name):
    """The data rows of a labeling-list download, cells without their TAB."""
    rows = []
    with open(usps_path(name), newline="", encoding="latin-1") as f:
        for row in csv.reader(f):
            cells = [c.lstrip("\t") for c in row]
            if cells and re.fullmatch(r"\d{3}(\d{2})?\b.*", cells[0].strip()):
                rows.append(cells)
    return rows


def expand_ranges(text, width=3):
    """'005, 068-079' -> [5, 68, ..., 79], in the order written."""
    out = []
    for piece in text.split(","):
        piece = piece.strip()
        if not piece:
            continue
        if "-" in piece:
            first, last = piece.split("-")
            out.extend(range(int(first), int(last) + 1))
        else:
            out.append(int(piece))
    return out


class L002Row:
    def __init__(self, cells):
        cells = cells + [""] * (8 - len(cells))
        self.prefix = int(cells[0])
        self.optional_sack = cells[1] == "N"
        self.destination = clean(cells[2])      # Column A, ends in the prefix
        self.unique_city = cells[3] == "U"
        self.scheme_destination = clean(cells[4])  # Column B
        self.scheme = cells[5] == "S"
        self.scf = clean(cells[6])              # Column C, "" for none
        self.single_scf = cells[7] == "D"


def read_l002():
    """Prefix -> L002Row for every assigned prefix."""
    return {r.prefix: r for r in (L002Row(c) for c in labeling_rows("L002-2024-08.csv"))}


def split_code(label):
    """'HARTFORD CT 061' -> ('HARTFORD CT', '061')."""
    name, _, code = label.rpartition(" ")
    return name, code


def split_place(name):
    """'HARTFORD CT' -> ('HARTFORD', 'CT')."""
    city, _, state = name.rpartition(" ")
    return city, state


def read_l004():
    """Prefix -> ADC label ('ADC ALBANY NY 120'); lines are 'ranges|label'."""
    adc = {}
    with open(usps_path("L004-2006.txt"), encoding="latin-1") as f:
        lines = f.read().splitlines()[2:]
    for line in lines:
        if "|" not in line:
            continue
        ranges, label = line.split("|", 1)
        label = clean(label)
        if not label.startswith("ADC "):
            label = "ADC " + label
        for p in expand_ranges(ranges):
            adc[p] = label
    return adc


def read_l601():
    """Prefix -> NDC label. The FT1 row (San Juan for mail from 006-009) is
    left out: the presort adds it at run time for a Puerto Rico entry."""
    ndc = {}
    for cells in labeling_rows("L601-2025-05.csv"):
        if len(cells) > 2 and cells[2].strip() == "FT1":
            continue
        label = clean(cells[1])
        if not label.startswith("NDC "):
            label = "NDC " + label
        for p in expand_ranges(cells[0]):
            ndc[p] = label
    return ndc


def read_l606():
    """[(zip5, label)] in list order, every ZIP of a range on its own."""
    out = []
    for cells in labeling_rows("L606-2024-08.csv"):
        label = clean(cells[1])
        for z in expand_ranges(cells[0]):
            out.append((z, label))
    return out


def read_zone_charts():
    """Origin prefix -> {destination prefix -> zone digit text}, every origin
    of the chart."""
    charts = {}
    with open(usps_path("zone-chart-2018.csv"), newline="") as f:
        for row in csv.DictReader(f):
            zones = charts.setdefault(int(row["origin_zip"]), {})
            for p in range(int(row["dest_zip_start"]), int(row["dest_zip_end"]) + 1):
                zones[p] = row["zone"].strip()
    return charts


def read_zone_chart(origin):
    """Destination prefix -> zone digit text for one origin prefix."""
    return read_zone_charts().get(origin, {})


def write_table(path, lines):
    """Writes a table file as the program does: every line ends in CR LF."""
    with open(path, "wb") as f:
        for line in lines:
            f.write(line.encode("latin-1") + b"\r\n")


def read_table(path):
    with open(path, "rb") as f:
        data = f.read().decode("latin-1")
    return data.replace("\r\n", "\n").replace("\r", "\n").split("\n")[:-1] if data else []
