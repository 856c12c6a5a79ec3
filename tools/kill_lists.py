#!/usr/bin/python3
"""Turns a generated merge list into the list a kill script works on.

usage: kill_lists.py MERGE.txt OUT FORMAT PROGRAM
FORMAT: dbf, xlsx, xls or pave; PROGRAM: zalvort (columns for the sort
results) or lumatag (Barcode and Serial columns). Workbooks are written by
Debian's python3-openpyxl and python3-xlwt; an .xls sheet holds at most 65,535
records under its header row.
"""
import csv
import re
import struct
import sys

merge, out, fmt, program = sys.argv[1:5]
rows = list(csv.reader(open(merge, newline='', encoding='latin-1')))[1:]
extra = ["Sort", "Tray", "Group", "OEL"] if program == "zalvort" else ["Barcode", "Serial"]

if fmt == "dbf":
    fields = [("NAME", 40), ("ADDRESS", 40), ("CITY", 28), ("STATE", 2), ("ZIP", 10)]
    fields += [("BARCODE", 65), ("SERIAL", 9)] if program == "lumatag" else \
        [("SORT", 8), ("TRAY", 5), ("GROUP", 5), ("OEL", 30)]
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(w for _, w in fields)
    data = bytearray(struct.pack('<BBBBIHH', 3, 124, 1, 1, len(rows), header_length,
                                 record_length))
    data += bytes(20)
    for name, width in fields:
        data += name.encode().ljust(11, b'\0') + b'C' + bytes(4) + bytes([width, 0]) + bytes(14)
    data += b'\r'
    for r in rows:
        values = r[:5] + [""] * (len(fields) - 5)
        data += b' ' + b''.join(v.encode('latin-1')[:w].ljust(w)
                                for v, (_, w) in zip(values, fields))
    data += b'\x1a'
    open(out, 'wb').write(data)
elif fmt == "pave":
    # Fixed columns: name, city at 68, state at 96, ZIP+4 at 98.
    with open(out, 'wb') as f:
        f.write(b"PAVE TEST HEADER\r\n")
        for r in rows:
            # A PAVE file holds checked addresses only.
            if not re.fullmatch(r'\d{5}-\d{4}', r[4]):
                continue
            line = [' '] * 165
            def put(at, text):
                line[at:at + len(text)] = list(text)
            put(0, r[0][:40])
            put(67, r[2][:28])
            put(95, r[3][:2])
            put(97, r[4].replace('-', '')[:9])
            f.write(''.join(line).encode('latin-1') + b"\r\n")
else:
    header = ["Name", "Address", "City", "State", "Zip"] + extra
    if fmt == "xlsx":
        import openpyxl
        book = openpyxl.Workbook(write_only=True)
        sheet = book.create_sheet("Addresses")
        sheet.append(header)
        for r in rows:
            sheet.append(r[:5] + [None] * len(extra))
    else:
        import xlwt
        book = xlwt.Workbook()
        sheet = book.add_sheet("Addresses")
        for i, r in enumerate([header] + rows[:65535]):
            for c, v in enumerate(r[:5] if i else r):
                sheet.write(i, c, v)
    book.save(out)
