#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/atomic_file.h"

namespace zvtest {

// What an address workbook holds besides its records.
enum class SheetFlaw { None, Formula, Merge };

// Writes a workbook (.xlsx through openpyxl, .xls through xlwt: Debian's
// python3-openpyxl and python3-xlwt) of one sheet, "Mail", of text cells:
// `header` in its first row, then `rows` (no tab in a cell; a line end in a
// cell is kept as it is, as Alt+Enter puts one there). A
// formula replaces the first cell of the fifth row; a merge joins the first
// two cells of the sixth. Empty sheets named `moreSheets` follow "Mail".
// False when Python or its module is not there.
inline bool writeMailWorkbook(const std::filesystem::path& path,
                              const std::vector<std::string>& header,
                              const std::vector<std::vector<std::string>>& rows,
                              SheetFlaw flaw = SheetFlaw::None,
                              const std::vector<std::string>& moreSheets = {}) {
    static const char* const script = R"(import sys
path, cells, flaw, sheets = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
lines = [[v.replace("\x1d", "\r").replace("\x1e", "\n") for v in l.split("\t")]
         for l in open(cells, newline="").read().split("\n")[:-1]]
header, rows = lines[0], lines[1:]
if path.endswith(".xlsx"):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Mail"
    sheet.append(header)
    for row in rows:
        sheet.append(row)
    if flaw == "formula":
        sheet["A5"] = '="Name "&"3"'
    elif flaw == "merge":
        sheet.merge_cells("A6:B6")
    for name in sheets:
        book.create_sheet(name)
else:
    import xlwt
    book = xlwt.Workbook()
    sheet = book.add_sheet("Mail")
    for c, v in enumerate(header):
        sheet.write(0, c, v)
    for r, row in enumerate(rows, start=1):
        for c, v in enumerate(row):
            if not (flaw == "formula" and r == 4 and c == 0) and not (flaw == "merge" and r == 5 and c < 2):
                sheet.write(r, c, v)
    if flaw == "formula":
        sheet.write(4, 0, xlwt.Formula('"Name "&"3"'))
    elif flaw == "merge":
        sheet.write_merge(5, 5, 0, 1, "Name 4")
    for name in sheets:
        book.add_sheet(name)
book.save(path)
)";
    std::string cells;
    auto add = [&cells](const std::vector<std::string>& row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            std::string cell = row[c];
            std::replace(cell.begin(), cell.end(), '\r', '\x1d');
            std::replace(cell.begin(), cell.end(), '\n', '\x1e');
            cells += (c ? "\t" : "") + cell;
        }
        cells += "\n";
    };
    add(header);
    for (const std::vector<std::string>& row : rows) add(row);
    const std::filesystem::path scriptPath = path.string() + ".py";
    const std::filesystem::path cellsPath = path.string() + ".cells";
    platform::text::writeFileAtomically(scriptPath, script);
    platform::text::writeFileAtomically(cellsPath, cells);
    std::string command = "/usr/bin/python3 '" + scriptPath.string() + "' '" + path.string() +
                          "' '" + cellsPath.string() + "' " +
                          (flaw == SheetFlaw::Formula ? "formula"
                           : flaw == SheetFlaw::Merge ? "merge"
                                                      : "none");
    for (const std::string& sheet : moreSheets) command += " '" + sheet + "'";
    command += " 2>/dev/null";
    const bool made = std::system(command.c_str()) == 0;
    std::filesystem::remove(scriptPath);
    std::filesystem::remove(cellsPath);
    return made;
}

// Writes a workbook as writeMailWorkbook does, headed Name, Address, City,
// State, Zip and then `extraColumns` (left empty), with `records` records
// under it, in ZIP 12203 and 12208 by turns. A formula replaces the name of
// the fourth record; a merge joins the name and address of the fifth.
inline bool writeAddressWorkbook(const std::filesystem::path& path, int records, SheetFlaw flaw,
                                 const std::vector<std::string>& extraColumns = {},
                                 const std::vector<std::string>& moreSheets = {}) {
    std::vector<std::string> header = {"Name", "Address", "City", "State", "Zip"};
    header.insert(header.end(), extraColumns.begin(), extraColumns.end());
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < records; ++i)
        rows.push_back({"Name " + std::to_string(i), std::to_string(i) + " Main St", "ALBANY", "NY",
                        (i % 2 ? "12208-" : "12203-") + std::to_string(1000 + i)});
    return writeMailWorkbook(path, header, rows, flaw, moreSheets);
}

// How a workbook keeps its ZIP codes: as text, or as the numbers a sheet
// program makes of them (02134 becomes 2134, 0017 becomes 17) under the General
// format or the "00000" and "0000" formats that show the zeros again. An .xls
// keeps whole numbers as RK records, or as NUMBER records with NumberRecords
// (an .xlsx has no such kinds: it is General there).
enum class ZipCells { Text, General, Formatted, NumberRecords };

// Writes a workbook (.xlsx or .xls, as writeAddressWorkbook) of one sheet
// headed NAME, ADDRESS, CITY, STATE, ZIP, ZIP4 and then, with `resultColumns`,
// empty BARCODE, SERIAL and SORT columns. Its first records are in New
// England and their last four digits below 1000; later ones run through New
// York and every last four. False when Python or its module is not there.
inline bool writeZipCellWorkbook(const std::filesystem::path& path, int records, ZipCells cells,
                                 bool resultColumns) {
    static const char* const script = R"(import struct, sys
path, records, cells, results = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4] == "1"
places = [("BOSTON", "MA", "02134"), ("AMHERST", "MA", "01002"), ("MANCHESTER", "NH", "03101"),
          ("BURLINGTON", "VT", "05401"), ("HARTFORD", "CT", "06103"), ("PORTLAND", "ME", "04101"),
          ("ALBANY", "NY", "12203"), ("TROY", "NY", "12180")]
header = ["NAME", "ADDRESS", "CITY", "STATE", "ZIP", "ZIP4"] + (["BARCODE", "SERIAL", "SORT"] if results else [])
rows = []
for i in range(records):
    city, state, zip5 = places[i % len(places)]
    rows.append(["NAME %d" % i, "%d MAIN ST" % (i + 1), city, state, zip5, "%04d" % ((17 + 131 * i) % 10000)])
def value(c, text):
    return text if cells == "text" or c < 4 else int(text)
formats = {4: "00000", 5: "0000"} if cells == "formatted" else {}
if path.endswith(".xlsx"):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Mail"
    sheet.append(header)
    for r, row in enumerate(rows, start=2):
        for c, text in enumerate(row):
            cell = sheet.cell(row=r, column=c + 1, value=value(c, text))
            if c in formats:
                cell.number_format = formats[c]
else:
    import xlwt
    if cells == "numberrecords":
        xlwt.Cell.NumberCell.get_encoded_data = lambda self: (
            0, struct.pack("<5Hd", 0x0203, 14, self.rowx, self.colx, self.xf_idx, self.number))
    styles = {c: xlwt.easyxf(num_format_str=f) for c, f in formats.items()}
    book = xlwt.Workbook()
    sheet = book.add_sheet("Mail")
    for c, v in enumerate(header):
        sheet.write(0, c, v)
    for r, row in enumerate(rows, start=1):
        for c, text in enumerate(row):
            if c in styles:
                sheet.write(r, c, value(c, text), styles[c])
            else:
                sheet.write(r, c, value(c, text))
book.save(path)
)";
    const std::filesystem::path scriptPath = path.string() + ".py";
    platform::text::writeFileAtomically(scriptPath, script);
    const char* kind = cells == ZipCells::Text        ? "text"
                       : cells == ZipCells::General   ? "general"
                       : cells == ZipCells::Formatted ? "formatted"
                                                      : "numberrecords";
    const std::string command = "/usr/bin/python3 '" + scriptPath.string() + "' '" + path.string() +
                                "' " + std::to_string(records) + " " + kind +
                                (resultColumns ? " 1" : " 0") + " 2>/dev/null";
    const bool made = std::system(command.c_str()) == 0;
    std::filesystem::remove(scriptPath);
    return made;
}

}  // namespace zvtest
