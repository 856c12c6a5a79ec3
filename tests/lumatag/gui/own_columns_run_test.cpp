// lumatag run from the command line on lists that hold six-digit numbers of
// the person's own: customer numbers are never taken for serial numbers, and
// the columns an earlier run added are found again, however the records were
// reordered since.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/tables/xlsx_workbook.h"
#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::text::TextList;

constexpr int records = 120;

zvtest::ProgramRun runLumatag(const fs::path& home, const std::vector<std::string>& args) {
    return zvtest::runWithoutScreen(LUMATAG_BIN, "LUMATAG_HOME", home, args);
}

// A home whose runs make Intelligent Mail barcodes after a 9-digit mailer ID
// and number the pieces from 1: six-digit serials.
fs::path numberingHome(const zvtest::TempDir& dir) {
    const fs::path home = dir / "home";
    runLumatag(home, {});
    TextList prefs = TextList::load(home / "prefs.dat");
    for (const auto& [line, value] : std::vector<std::pair<std::size_t, std::string>>{
             {1, "0"}, {9, "123456789"}, {10, "1"}, {15, "f"}, {19, "0"}})
        prefs.set(line, value);
    prefs.save(home / "prefs.dat");
    return home;
}

std::vector<std::string> addressOf(int r) {
    return {"Name " + std::to_string(r), std::to_string(r + 1) + " Main St", "ALBANY", "NY",
            std::string(r % 2 ? "12208-" : "12203-") + std::to_string(1000 + r)};
}

// Customer numbers seven apart, as a shop hands them out, or one after another.
std::string spreadNumber(int r) {
    return std::to_string(100001 + 7 * r);
}
std::string runNumber(int r) {
    return std::to_string(100001 + r);
}

// The lines of a text list: the header (none when `names` is empty), then
// one line per record, with the number of the sixth column.
std::vector<std::string> textLines(char separator, const std::vector<std::string>& names,
                                   const std::function<std::string(int)>& number) {
    const bool bar = separator == '|';
    auto join = [&](const std::vector<std::string>& fields) {
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0 && !bar) line += separator;
            line += fields[i];
            if (bar) line += '|';
        }
        return line;
    };
    std::vector<std::string> lines;
    if (!names.empty()) lines.push_back(join(names));
    for (int r = 0; r < records; ++r) {
        std::vector<std::string> fields = addressOf(r);
        fields.push_back(number(r));
        lines.push_back(join(fields));
    }
    return lines;
}

std::string bytesOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

std::string serialText(int n) {
    const std::string digits = std::to_string(n);
    return std::string(6 - digits.size(), '0') + digits;
}

bool isImbText(std::string_view text) {
    return text.size() == 65 && text.find_first_not_of("ADFT") == std::string_view::npos;
}

// What a run puts after a record's fields: the barcode and the serial, in
// double quotes after commas, each followed by a bar in a bar list.
std::string appended(char separator, const std::string& barcode, const std::string& serial) {
    if (separator == '|') return barcode + "|" + serial + "|";
    return ",\"" + barcode + "\",\"" + serial + "\"";
}
constexpr std::size_t appendedSize = 77;  // in a comma list

// Each record line of the list after a run is the line it had, then the
// barcode and the serial the run numbered it with, from `firstSerial` on in
// the list's order.
void expectAppended(const fs::path& list, const std::vector<std::string>& before,
                    std::size_t headerLines, char separator, int firstSerial) {
    const TextList out = TextList::load(list);
    ASSERT_EQ(out.count(), before.size());
    const std::size_t at = separator == '|' ? 0 : 2;
    for (std::size_t i = headerLines; i < before.size(); ++i) {
        const std::string& line = out.at(i);
        ASSERT_TRUE(line.starts_with(before[i])) << before[i] << "\n" << line;
        const std::string added = line.substr(before[i].size());
        const std::string barcode = added.substr(at, std::min<std::size_t>(65, added.size()));
        EXPECT_TRUE(isImbText(barcode)) << line;
        EXPECT_EQ(added, appended(separator, barcode,
                                  serialText(firstSerial + static_cast<int>(i - headerLines))));
    }
}

// The rows of a workbook of one sheet, "Addresses": the header row and the
// records, an empty "BARCODE" column after the customer numbers (and an empty
// "SERIAL" column after it, `withSerial`).
std::vector<std::vector<std::string>> sheetRows(bool withSerial = false) {
    std::vector<std::vector<std::string>> rows = {
        {"NAME", "ADDRESS", "CITY", "STATE", "ZIP", "CUSTNO", "BARCODE"}};
    if (withSerial) rows[0].push_back("SERIAL");
    for (int r = 0; r < records; ++r) {
        rows.push_back(addressOf(r));
        rows.back().push_back(spreadNumber(r));
    }
    return rows;
}

bool runs(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// An .xlsx workbook written by hand (the system Python has only its standard
// library), the customer numbers as text or as number cells.
bool writeXlsx(const fs::path& path, bool numberCells, bool withSerial = false) {
    std::string rows;
    const std::vector<std::vector<std::string>> cells = sheetRows(withSerial);
    for (std::size_t r = 0; r < cells.size(); ++r) {
        rows += "<row r=\"" + std::to_string(r + 1) + "\">";
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            const std::string ref =
                std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
            if (numberCells && r > 0 && c == 5)
                rows += "<c r=\"" + ref + "\"><v>" + cells[r][c] + "</v></c>";
            else
                rows +=
                    "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + cells[r][c] + "</t></is></c>";
        }
        rows += "</row>";
    }
    const fs::path sheetPath = path.string() + ".sheet.xml";
    platform::text::writeFileAtomically(
        sheetPath,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>" +
            rows + "</sheetData></worksheet>");
    static const char* const script = R"(import sys, zipfile
path, sheet = sys.argv[1], open(sys.argv[2]).read()
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>')
    z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (pkg, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>' % (pkg, rel))
    z.writestr("xl/workbook.xml", '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="%s"><sheets><sheet name="Addresses" sheetId="1" r:id="rId1"/></sheets></workbook>' % rel)
    z.writestr("xl/worksheets/sheet1.xml", sheet)
)";
    const fs::path scriptPath = path.string() + ".py";
    platform::text::writeFileAtomically(scriptPath, script);
    const bool made = runs("/usr/bin/python3 '" + scriptPath.string() + "' '" + path.string() +
                           "' '" + sheetPath.string() + "'");
    fs::remove(scriptPath);
    fs::remove(sheetPath);
    return made;
}

// An .xls workbook made by Apache POI, which the programs' own .xls writer
// runs on, every cell text.
bool writeXls(const fs::path& path) {
    std::string rows;
    for (const std::vector<std::string>& row : sheetRows()) {
        for (std::size_t c = 0; c < row.size(); ++c) rows += (c ? "\t" : "") + row[c];
        rows += "\n";
    }
    const fs::path rowsPath = path.string() + ".tsv";
    platform::text::writeFileAtomically(rowsPath, rows);
    const fs::path source = path.parent_path() / "MakeXls.java";
    platform::text::writeFileAtomically(source, R"(import java.io.*;
import org.apache.poi.hssf.usermodel.*;
public class MakeXls {
    public static void main(String[] args) throws Exception {
        HSSFWorkbook book = new HSSFWorkbook();
        HSSFSheet sheet = book.createSheet("Addresses");
        BufferedReader in = new BufferedReader(new FileReader(args[1]));
        int r = 0;
        for (String line; (line = in.readLine()) != null; ++r) {
            HSSFRow row = sheet.createRow(r);
            String[] cells = line.split("\t", -1);
            for (int c = 0; c < cells.length; ++c)
                if (!cells[c].isEmpty()) row.createCell(c).setCellValue(cells[c]);
        }
        try (FileOutputStream out = new FileOutputStream(args[0])) { book.write(out); }
    }
}
)");
    const bool made = runs("java -cp '" POI_CLASSPATH "' '" + source.string() + "' '" +
                           path.string() + "' '" + rowsPath.string() + "'");
    fs::remove(source);
    fs::remove(rowsPath);
    return made;
}

std::string dbaseList(char numberType) {
    std::vector<zvtest::DbaseRecord> rows;
    for (int r = 0; r < records; ++r) {
        std::vector<std::string> values = addressOf(r);
        values.push_back(spreadNumber(r));
        rows.push_back({values});
    }
    return zvtest::dbaseBytes({{"NAME", 20},
                               {"ADDRESS", 20},
                               {"CITY", 12},
                               {"STATE", 2},
                               {"ZIP", 10},
                               {"CUSTNO", 6, numberType},
                               {"BARCODE", 65}},
                              rows);
}

const std::vector<std::string> issueNames = {"NAME", "ADDRESS", "CITY", "STATE", "ZIP", "CUSTNO"};

// Every case keeps the person's six-digit numbers byte for byte. A text list
// gets the barcodes and serials in new columns; a list that cannot take a new
// column (a workbook, a dBase file) is left as it was, the run saying which
// field it needs. A list barcoded before, then reordered (as a sort does),
// is barcoded again into the columns it has.
TEST(LumatagOwnColumns, SixDigitNumbersOfThePersonsAreNeverTakenForSerials) {
    struct Case {
        const char* what;
        std::string file;
        std::function<std::vector<std::string>()> textList;  // a text list's lines
        std::function<bool(const fs::path&)> otherList;      // or a list of another kind
        std::string headerAfter;  // a text list's first line after the run ("" without one)
        bool runAgainReordered;
    };
    auto text = [](char separator, std::vector<std::string> names,
                   std::function<std::string(int)> number) {
        return [=] { return textLines(separator, names, number); };
    };
    std::vector<std::string> barcodeNames = issueNames;
    barcodeNames.back() = "Barcode";
    const std::vector<Case> cases = {
        {"merge list, customer numbers seven apart",
         "list.txt",
         text(',', issueNames, spreadNumber),
         {},
         "NAME,ADDRESS,CITY,STATE,ZIP,CUSTNO,barcode,serial",
         false},
        {"bar list, customer numbers seven apart",
         "list.txt",
         text('|', issueNames, spreadNumber),
         {},
         "NAME|ADDRESS|CITY|STATE|ZIP|CUSTNO|barcode|serial|",
         false},
        {"merge list, customer numbers one after another",
         "list.txt",
         text(',', issueNames, runNumber),
         {},
         "NAME,ADDRESS,CITY,STATE,ZIP,CUSTNO,barcode,serial",
         false},
        {"merge list, a Barcode column of six-digit numbers",
         "list.txt",
         text(',', barcodeNames, runNumber),
         {},
         "NAME,ADDRESS,CITY,STATE,ZIP,Barcode,barcode2,serial",
         false},
        {"merge list barcoded before, its records reordered",
         "list.txt",
         text(',', issueNames, spreadNumber),
         {},
         "NAME,ADDRESS,CITY,STATE,ZIP,CUSTNO,barcode,serial",
         true},
        {"comma list without names barcoded before, its records reordered",
         "list.txt",
         text(',', {}, spreadNumber),
         {},
         "",
         true},
        {"xlsx, customer numbers as text",
         "list.xlsx",
         {},
         [](const fs::path& p) { return writeXlsx(p, false); },
         "",
         false},
        {"xlsx, customer numbers as number cells",
         "list.xlsx",
         {},
         [](const fs::path& p) { return writeXlsx(p, true); },
         "",
         false},
        {"xls, customer numbers as text", "list.xls", {}, writeXls, "", false},
        {"dBase, customer numbers in a character field",
         "list.dbf",
         {},
         [](const fs::path& p) {
             platform::text::writeFileAtomically(p, dbaseList('C'));
             return true;
         },
         "",
         false},
        {"dBase, customer numbers in a numeric field",
         "list.dbf",
         {},
         [](const fs::path& p) {
             platform::text::writeFileAtomically(p, dbaseList('N'));
             return true;
         },
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = numberingHome(dir);
        const fs::path list = dir / c.file;
        if (!c.textList) {
            ASSERT_TRUE(c.otherList(list)) << "the workbook could not be made";
            const std::string before = platform::text::readFileBytes(list);
            const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
            EXPECT_EQ(run.status, 1) << run.messages;
            EXPECT_EQ(platform::text::readFileBytes(list), before);
            EXPECT_NE(run.messages.find("Lumatag leaves the field \"CUSTNO\" as it is: it holds "
                                        "\"100001\" (record "),
                      std::string::npos)
                << run.messages;
            EXPECT_NE(run.messages.find("in which field the mailpiece serial numbers should be "
                                        "placed"),
                      std::string::npos)
                << run.messages;
            EXPECT_EQ(TextList::load(home / "prefs.dat").at(10), "1");
            continue;
        }
        const std::vector<std::string> before = c.textList();
        platform::text::writeFileAtomically(list, bytesOf(before));
        const std::size_t header = c.headerAfter.empty() ? 0 : 1;
        zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
        ASSERT_EQ(run.status, 0) << run.messages;
        if (header) {
            EXPECT_EQ(TextList::load(list).at(0), c.headerAfter);
        }
        const char separator = c.headerAfter.ends_with('|') ? '|' : ',';
        expectAppended(list, before, header, separator, 1);
        if (!c.runAgainReordered) continue;

        // The records in the opposite order, as after a sort: the second run
        // writes into the columns the first added and adds none.
        TextList first = TextList::load(list);
        std::vector<std::string> reordered{first.at(0)};
        if (!header) reordered.clear();
        for (std::size_t i = first.count(); i-- > header;) reordered.push_back(first.at(i));
        platform::text::writeFileAtomically(list, bytesOf(reordered));
        run = runLumatag(home, {list.string(), "NOWARN"});
        ASSERT_EQ(run.status, 0) << run.messages;
        const TextList second = TextList::load(list);
        ASSERT_EQ(second.count(), reordered.size());
        if (header) {
            EXPECT_EQ(second.at(0), c.headerAfter);
        }
        for (std::size_t i = header; i < reordered.size(); ++i) {
            // The line as it was but for its serial (and barcode, which
            // carries the serial).
            const std::string& was = reordered[i];
            const std::string& now = second.at(i);
            ASSERT_EQ(now.size(), was.size()) << now;
            const std::size_t cut = was.size() - appendedSize;
            EXPECT_EQ(now.substr(0, cut), was.substr(0, cut)) << now;
            const std::string barcode = now.substr(cut + 2, 65);
            EXPECT_TRUE(isImbText(barcode)) << now;
            EXPECT_EQ(
                now.substr(cut),
                appended(',', barcode, serialText(records + 1 + static_cast<int>(i - header))));
        }
    }
}

// A workbook cannot take a new column: once the person has added the columns
// the refusal above asks for, the serials go into the one named "SERIAL" and
// the customer numbers stay as they are.
TEST(LumatagOwnColumns, AWorkbookGetsItsSerialsInTheSerialColumnThePersonAdded) {
    for (const bool numberCells : {false, true}) {
        SCOPED_TRACE(numberCells ? "number cells" : "text cells");
        zvtest::TempDir dir;
        const fs::path home = numberingHome(dir);
        const fs::path list = dir / "list.xlsx";
        ASSERT_TRUE(writeXlsx(list, numberCells, true)) << "the workbook could not be made";
        const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
        ASSERT_EQ(run.status, 0) << run.messages;
        platform::tables::XlsxWorkbook book(list);
        const platform::tables::XlsxSheet& sheet = book.xlsxSheet(0);
        // One number a record, in the records' order (the heading row may use
        // up the first).
        const int first = std::atoi(sheet.field(1, 7).c_str());
        EXPECT_GE(first, 1);
        for (int r = 0; r < records; ++r) {
            const auto row = static_cast<std::size_t>(r + 1);
            if (numberCells)
                EXPECT_EQ(sheet.cellNumber(row, 5), std::stod(spreadNumber(r))) << r;
            else
                EXPECT_EQ(sheet.field(row, 5), spreadNumber(r)) << r;
            EXPECT_TRUE(isImbText(sheet.field(row, 6))) << r;
            EXPECT_EQ(sheet.field(row, 7), serialText(first + r)) << r;
        }
    }
}

}  // namespace
