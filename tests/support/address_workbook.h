#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/atomic_file.h"

namespace zvtest {

// What an address workbook holds besides its records.
enum class SheetFlaw { None, Formula, Merge };

// Writes a workbook (.xlsx through openpyxl, .xls through xlwt: Debian's
// python3-openpyxl and python3-xlwt) of one sheet, "Mail", headed Name,
// Address, City, State, Zip and then `extraColumns` (left empty), with
// `records` records under it, in ZIP 12203 and 12208 by turns. A formula replaces the name of the
// fourth record; a merge joins the name and address of the fifth. Empty
// sheets named `moreSheets` follow "Mail". False when Python or its module is
// not there: the test skips, saying so.
inline bool writeAddressWorkbook(const std::filesystem::path& path, int records, SheetFlaw flaw,
                                 const std::vector<std::string>& extraColumns = {},
                                 const std::vector<std::string>& moreSheets = {}) {
    static const char* const script = R"(import sys
path, records, flaw, extra = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
sheets = extra[extra.index("--sheets") + 1:] if "--sheets" in extra else []
extra = extra[:extra.index("--sheets")] if "--sheets" in extra else extra
header = ["Name", "Address", "City", "State", "Zip"] + extra
rows = [["Name %d" % i, "%d Main St" % i, "ALBANY", "NY",
         "%s-%d" % ("12208" if i % 2 else "12203", 1000 + i)] for i in range(records)]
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
    const std::filesystem::path scriptPath = path.string() + ".py";
    platform::text::writeFileAtomically(scriptPath, script);
    std::string command = "/usr/bin/python3 '" + scriptPath.string() + "' '" + path.string() +
                          "' " + std::to_string(records) + " " +
                          (flaw == SheetFlaw::Formula ? "formula"
                           : flaw == SheetFlaw::Merge ? "merge"
                                                      : "none");
    for (const std::string& column : extraColumns) command += " '" + column + "'";
    if (!moreSheets.empty()) command += " --sheets";
    for (const std::string& sheet : moreSheets) command += " '" + sheet + "'";
    command += " 2>/dev/null";
    const bool made = std::system(command.c_str()) == 0;
    std::filesystem::remove(scriptPath);
    return made;
}

}  // namespace zvtest
