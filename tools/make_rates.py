#!/usr/bin/env python3
"""Writes the installed price table data/tables/rates.dat.

No machine-readable USPS price list is public, so the prices written here are
ILLUSTRATIVE: of the right order of magnitude for the price structure the
table describes (NDC entry, full-service Intelligent Mail discounts,
First-Class letters up to 3.5 oz), never the prices of any real USPS price
list. Line 0 says so, and the user must replace them through the Rates menu.

Run by hand:  python3 tools/make_rates.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import usps_sources as src  # noqa: E402

TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "tables")
LINES = 434

NOTICE = ("ILLUSTRATIVE PRICES ONLY, NOT USPS PRICES: replace every price with the current "
          "USPS prices through the Rates menu before you prepare a mailing.")

# Standard Mail, commercial block. The nonprofit block is the same layout 70
# lines further on (lines 71-139), priced below.
STANDARD_COMMERCIAL = {
    # Letters: machinable mixed/AADC, automation mixed/AADC/3-digit/5-digit,
    # rows none, DNDC, DSCF (line 13 is the full-service discount).
    1: 0.300, 2: 0.287, 3: 0.260, 4: 0.243, 5: 0.243, 6: 0.219,
    7: 0.275, 8: 0.262, 9: 0.235, 10: 0.218, 11: 0.218, 12: 0.194,
    13: 0.001, 14: 0.256, 15: 0.229, 16: 0.212, 17: 0.212, 18: 0.188,
    # Nonmachinable letters: mixed ADC, ADC, 3-digit, 5-digit by entry.
    19: 0.517, 20: 0.448, 21: 0.409, 22: 0.339,
    23: 0.492, 24: 0.423, 25: 0.384, 26: 0.314,
    27: 0.486, 28: 0.417, 29: 0.378, 30: 0.308,
    # Flats: nonautomation then automation, mixed, ADC, 3-digit, 5-digit.
    31: 0.633, 32: 0.549, 33: 0.549, 34: 0.439, 35: 0.567, 36: 0.468, 37: 0.468, 38: 0.371,
    39: 0.603, 40: 0.519, 41: 0.519, 42: 0.409, 43: 0.537, 44: 0.438, 45: 0.438, 46: 0.341,
    47: 0.593, 48: 0.509, 49: 0.509, 50: 0.399, 51: 0.527, 52: 0.428, 53: 0.428, 54: 0.331,
    # Piece/pound: per-piece by column (mixed, ADC, 3-digit, 5-digit) and row
    # (nonautomation flats, automation flats, automation letters); pound by entry.
    55: 0.238, 56: 0.172, 57: 0.139,
    58: 0.154, 59: 0.073, 60: 0.122,
    61: 0.154, 62: 0.073, 63: 0.122,
    64: 0.044, 65: 0.030, 66: 0.098,
    67: 1.486, 68: 1.244, 69: 1.184,
}

NONPROFIT_FACTOR = 0.58

PARCELS = {
    # Commercial marketing parcels, piece prices (mixed NDC, NDC / NDC, SCF,
    # 5-digit / SCF, 5-digit), nonbarcoded surcharge, piece/pound prices.
    255: 2.227, 256: 1.837, 260: 1.309, 261: 1.209, 262: 0.999, 265: 0.957, 266: 0.749,
    267: 0.050,
    270: 1.212, 271: 0.822, 272: 0.548, 273: 0.398, 281: 1.486, 282: 1.244, 283: 1.184,
    # Nonprofit marketing parcels.
    285: 2.034, 286: 1.644, 290: 1.116, 291: 1.016, 292: 0.806, 295: 0.764, 296: 0.556,
    297: 0.050,
    300: 1.019, 301: 0.629, 302: 0.355, 303: 0.205, 311: 1.387, 312: 1.145, 313: 1.085,
    # Nonprofit irregular parcels.
    345: 2.134, 346: 1.744, 350: 1.216, 351: 1.116, 352: 0.906, 355: 0.864, 356: 0.656,
    360: 1.119, 361: 0.729, 362: 0.455, 363: 0.305, 371: 1.387, 372: 1.145, 373: 1.085,
    # Nonprofit machinable parcels.
    420: 1.050, 421: 0.760, 423: 0.330, 431: 1.387, 432: 1.145, 433: 1.085,
}

FIRST_CLASS = {
    140: 0.003,
    # Automation letters by weight step: mixed AADC, AADC, 3-digit, 5-digit.
    141: 0.403, 142: 0.383, 143: 0.383, 144: 0.363,
    145: 0.603, 146: 0.583, 147: 0.583, 148: 0.563,
    149: 0.803, 150: 0.783, 151: 0.783, 152: 0.763,
    153: 1.003, 154: 0.983, 155: 0.983, 156: 0.963,
    157: 0.259, 158: 0.246, 159: 0.246, 160: 0.233,
}

PERIODICALS = {
    # Outside-county pound prices: DSCF, DADC, zones 1-2 to 8; Science of
    # Agriculture DSCF, DADC, zones 1-2; nonadvertising DSCF, DADC, other;
    # in-county pound price.
    161: 0.199, 162: 0.231, 163: 0.258, 164: 0.275, 165: 0.326, 166: 0.405, 167: 0.484,
    168: 0.575, 169: 0.655, 170: 0.149, 171: 0.174, 172: 0.194, 173: 0.182, 174: 0.197,
    175: 0.227, 176: 0.097,
    # Outside-county piece prices: rows 5-digit, 3-digit, ADC, mixed ADC; columns
    # letters, machinable flats, nonmachinable flats, each barcoded / not.
    177: 0.143, 178: 0.161, 179: 0.186, 180: 0.213, 181: 0.255, 182: 0.289,
    183: 0.201, 184: 0.240, 185: 0.266, 186: 0.294, 187: 0.331, 188: 0.369,
    189: 0.257, 190: 0.294, 191: 0.319, 192: 0.348, 193: 0.388, 194: 0.426,
    195: 0.330, 196: 0.372, 197: 0.406, 198: 0.438, 199: 0.470, 200: 0.512,
    # In-county 5-digit, 3-digit, basic: barcoded letters, nonbarcoded, barcoded flats.
    201: 0.033, 202: 0.055, 203: 0.044, 204: 0.072, 205: 0.093, 206: 0.084,
    207: 0.080, 208: 0.102, 209: 0.093,
    210: 0.001,
    # Bundle prices by bundle level and container level.
    211: 0.059, 212: 0.116, 213: 0.159, 214: 0.211, 215: 0.101, 216: 0.145, 217: 0.148,
    218: 0.104, 219: 0.196, 220: 0.132,
    # Container prices by entry and container level.
    221: 0.800, 222: 1.093, 223: 1.401, 224: 1.600, 225: 1.229, 226: 2.245, 227: 2.638,
    228: 2.139, 229: 3.226, 230: 3.890, 231: 3.424, 232: 2.570,
    233: 0.001,
}


def main():
    prices = {}
    prices.update(STANDARD_COMMERCIAL)
    for line, price in STANDARD_COMMERCIAL.items():
        # The full-service discount is the same for both price categories.
        prices[line + 70] = price if line == 13 else round(price * NONPROFIT_FACTOR, 3)
    for table in (PARCELS, FIRST_CLASS, PERIODICALS):
        for line, price in table.items():
            assert line not in prices, line
            prices[line] = price
    lines = [NOTICE] + ["0"] * (LINES - 1)
    for line, price in prices.items():
        assert 0 < line < LINES, line
        lines[line] = "%.3f" % price
    src.write_table(os.path.join(TABLES, "rates.dat"), lines)
    print("rates.dat: %d lines, %d prices" % (len(lines), len(prices)))


if __name__ == "__main__":
    main()
