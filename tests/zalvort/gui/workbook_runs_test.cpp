// Both built programs run from the command line on workbooks and lists,
// without a screen: what they say of one they cannot read, and what they need
// to write one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/tables/xls_sheet.h"
#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/platform/workbooks/damaged_workbooks.h"
#include "tests/support/address_workbook.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;

namespace {

struct Program {
    const char* name;  // as its messages name it
    const char* binary;
    const char* homeVariable;
};
const Program zalvort{"Zalvort", ZALVORT_BIN, "ZALVORT_HOME"};
const Program lumatag{"Lumatag", LUMATAG_BIN, "LUMATAG_HOME"};

// A keyword run without a screen, with `environment` besides the home.
zvtest::ProgramRun run(
    const Program& program, const fs::path& home, const std::vector<std::string>& args,
    std::vector<std::pair<std::string, std::optional<std::string>>> environment = {}) {
    zvtest::ProgramStart start;
    start.argv = {program.binary};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.environment = {{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {program.homeVariable, home.string()}};
    start.environment.insert(start.environment.end(), environment.begin(), environment.end());
    start.errors = home.string() + ".err";
    return zvtest::runProgram(start);
}

// Whether a run left a printout (a PDF) anywhere in its home.
bool printedAny(const fs::path& home) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->path().extension() == ".pdf") return true;
    return false;
}

// The lines of standard error that say what went wrong: the errors and
// warnings the program showed or would have shown in a box.
int reasonLines(const Program& program, const std::string& messages) {
    std::string name = program.name;
    name[0] = static_cast<char>(name[0] - 'A' + 'a');
    int count = 0;
    std::size_t at = 0;
    for (std::size_t end; (end = messages.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string_view line(messages.data() + at, end - at);
        if (line.starts_with(name + " error: ") || line.starts_with(name + " warning: ")) ++count;
    }
    return count;
}

bool haveJava() {
    return std::system("command -v java >/dev/null 2>&1") == 0;
}

}  // namespace

// A workbook that cannot be read fails the run with the reason, in the
// program's words; another application is blamed by neither program, and the
// workbook stays as it was.
TEST(WorkbookRuns, ADamagedWorkbookFailsTheRunWithItsReason) {
    zvtest::TempDir dir;
    for (const zvtest::DamagedWorkbook& workbook : zvtest::damagedWorkbooks()) {
        const fs::path path = zvtest::placeDamaged(workbook, dir.path());
        const std::string before = readFileBytes(path);
        for (const Program* program : {&zalvort, &lumatag}) {
            const zvtest::ProgramRun ran =
                run(*program, dir / program->homeVariable, {path.string(), "NOWARN"});
            SCOPED_TRACE(std::string(program->name) + " " + workbook.name + "\n" + ran.messages);
            EXPECT_EQ(ran.status, 1);
            EXPECT_NE(ran.messages.find(std::string(program->name) + " could not read " +
                                        workbook.name + ". " + workbook.saying),
                      std::string::npos);
            EXPECT_EQ(reasonLines(*program, ran.messages), 1);
            EXPECT_EQ(ran.messages.find("another application"), std::string::npos);
            EXPECT_TRUE(readFileBytes(path) == before);
            EXPECT_FALSE(printedAny(dir / program->homeVariable));
        }
    }
}

// A sheet without a cell, or a database list without a record, ends the run
// saying so: there was nothing to read.
TEST(WorkbookRuns, AListWithoutRecordsFailsTheRunSayingSo) {
    zvtest::TempDir dir;
    const fs::path sheet = dir / "empty_sheet.xlsx";
    fs::copy_file(fixture("empty_sheet.xlsx"), sheet);
    const fs::path dbase = dir / "empty.dbf";
    platform::text::writeFileAtomically(dbase, zvtest::dbaseBytes({{"NAME", 20}, {"ZIP", 10}}, {}));
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {sheet,
         "The sheet \"Kinds\" of empty_sheet.xlsx holds no records: there is nothing to "
         "read."},
        {dbase, "The file empty.dbf holds no records: there is nothing to read."},
    };
    for (const auto& [list, saying] : cases) {
        for (const Program* program : {&zalvort, &lumatag}) {
            const zvtest::ProgramRun ran =
                run(*program, dir / program->homeVariable, {list.string(), "NOWARN"});
            SCOPED_TRACE(std::string(program->name) + " " + list.filename().string() + "\n" +
                         ran.messages);
            EXPECT_EQ(ran.status, 1);
            EXPECT_NE(ran.messages.find(saying), std::string::npos);
        }
    }
}

// A text list that gives nothing to read ends the run with one line saying
// why, never in silence: a list without records, or a quote left open on the
// lines that tell its fields.
TEST(WorkbookRuns, ATextListWithNothingToReadEndsTheRunSayingWhy) {
    struct Case {
        const char* name;
        std::string contents;
        std::string saying;  // after the program's name, "<program> " where it starts so
    };
    const std::vector<Case> cases = {
        {"empty.txt", "", "The file empty.txt is empty: there is no mailing list in it."},
        {"mark.txt", "\xEF\xBB\xBF", "The file mark.txt is empty: there is no mailing list in it."},
        {"names.txt", "NAME,ADDRESS,CITY,STATE,ZIP\r\n",
         "The file names.txt holds only one line, with no addresses after it."},
        {"open_first.txt", "NAME,\"ADDRESS,CITY,STATE,ZIP\r\nAnn,1 Main St,Boston,MA,02134\r\n",
         "<program> could not read open_first.txt. Line 1 opens a quote that nothing closes on "
         "that line (the \" that begins its field 2)."},
        {"open_second.txt",
         "NAME,ADDRESS,CITY,STATE,ZIP\r\nAnn,\"1 Main St,Boston,MA,02134\r\n"
         "Bob,2 Elm St,Boston,MA,02135\r\n",
         "<program> could not read open_second.txt. Line 2 opens a quote that nothing closes on "
         "that line (the \" that begins its field 2)."},
    };
    zvtest::TempDir dir;
    for (const Case& c : cases) {
        const fs::path list = dir / c.name;
        platform::text::writeFileAtomically(list, c.contents);
        for (const Program* program : {&zalvort, &lumatag}) {
            const zvtest::ProgramRun ran =
                run(*program, dir / program->homeVariable, {list.string(), "NOWARN"});
            SCOPED_TRACE(std::string(program->name) + " " + c.name + "\n" + ran.messages);
            std::string saying = c.saying;
            if (saying.starts_with("<program>")) saying.replace(0, 9, program->name);
            EXPECT_EQ(ran.status, 1);
            EXPECT_NE(ran.messages.find(saying), std::string::npos);
            EXPECT_EQ(reasonLines(*program, ran.messages), 1);
            EXPECT_TRUE(readFileBytes(list) == c.contents);
        }
    }
}

// The .xls writer keeps its working files beside the list: a temporary folder
// that is not there, or is no folder, keeps neither program from writing the
// list.
TEST(WorkbookRuns, AnXlsListIsWrittenWithoutATemporaryFolder) {
    if (!haveJava()) GTEST_FAIL() << "no Java to write .xls workbooks";
    zvtest::TempDir dir;
    const fs::path notAFolder = dir / "plain-file";
    platform::text::writeFileAtomically(notAFolder, "x");
    int runs = 0;
    for (const fs::path& temporary : {dir / "gone", notAFolder}) {
        SCOPED_TRACE("TMPDIR=" + temporary.string());
        const std::vector<std::pair<std::string, std::optional<std::string>>> environment = {
            {"TMPDIR", temporary.string()}};

        const fs::path sorted = dir / ("sorted" + std::to_string(++runs) + ".xls");
        if (!zvtest::writeAddressWorkbook(sorted, 250, zvtest::SheetFlaw::None))
            GTEST_FAIL() << "python3 with xlwt (python3-xlwt) is needed to make the workbook";
        const fs::path home = dir / ("home" + std::to_string(runs));
        const zvtest::ProgramRun sort =
            run(zalvort, home, {sorted.string(), "NOWARN"}, environment);
        EXPECT_EQ(sort.status, 0) << sort.messages;
        EXPECT_NE(sort.messages.find("the presort order alone was written into " + sorted.string()),
                  std::string::npos)
            << sort.messages;
        EXPECT_FALSE(fs::exists(home / "ZvSort1.txt"));

        const fs::path barcoded = dir / ("barcoded" + std::to_string(runs) + ".xls");
        zvtest::writeAddressWorkbook(barcoded, 20, zvtest::SheetFlaw::None, {"barcode", "serial"});
        const zvtest::ProgramRun barcodes = run(lumatag, dir / ("lumatag" + std::to_string(runs)),
                                                {barcoded.string(), "NOWARN"}, environment);
        EXPECT_EQ(barcodes.status, 0) << barcodes.messages;
        auto book = platform::tables::openWorkbook(barcoded);
        EXPECT_EQ(book->sheet(0).field(1, 5).size(), 65u) << barcodes.messages;

        // Nothing of the writers is left beside the lists.
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

// A sheet program keeps ZIP codes typed into General or Zip Code cells as
// numbers without their leading zeros (02134 as 2134, 0017 as 17). A sheet
// whose first records are in New England with last fours below 1000 reads as
// the same sheet of text cells: zalvort leaves no record out for its ZIP and
// writes the same sort order, lumatag writes the same barcodes.
TEST(WorkbookRuns, ZipCodesKeptAsNumbersReadAsTheSameSheetOfTextCells) {
    using zvtest::ZipCells;
    const int records = 200;
    const std::vector<std::pair<const char*, std::vector<std::pair<const char*, ZipCells>>>>
        workbooks = {
            {".xlsx", {{"general", ZipCells::General}, {"zeros", ZipCells::Formatted}}},
            {".xls",
             {{"rk", ZipCells::General},
              {"zeros", ZipCells::Formatted},
              {"number", ZipCells::NumberRecords}}},
        };
    zvtest::TempDir dir;
    int runs = 0;
    // The BARCODE, SERIAL and SORT columns of a sheet after both programs
    // wrote it, each run in a home of its own.
    auto results = [&](const std::string& name, ZipCells cells) {
        const fs::path sheet = dir / name;
        if (!zvtest::writeZipCellWorkbook(sheet, records, cells, true)) return std::string();
        ++runs;
        const zvtest::ProgramRun sort =
            run(zalvort, dir / ("zalvort" + std::to_string(runs)), {sheet.string(), "NOWARN"});
        EXPECT_EQ(sort.status, 0) << sort.messages;
        EXPECT_NE(sort.messages.find("read " + std::to_string(records) + " records of " + name +
                                     "; none is left out"),
                  std::string::npos)
            << sort.messages;
        const zvtest::ProgramRun barcodes =
            run(lumatag, dir / ("lumatag" + std::to_string(runs)), {sheet.string(), "NOWARN"});
        EXPECT_EQ(barcodes.status, 0) << barcodes.messages;
        auto book = platform::tables::openWorkbook(sheet);
        platform::tables::SheetSource& written = book->sheet(0);
        std::string columns;
        for (std::size_t r = 1; r <= records; ++r)
            columns +=
                written.field(r, 6) + "|" + written.field(r, 7) + "|" + written.field(r, 8) + "\n";
        return columns;
    };
    for (const auto& [extension, kinds] : workbooks) {
        if (std::string(extension) == ".xls" && !haveJava()) {
            ADD_FAILURE() << "no Java to write .xls workbooks";
            continue;
        }
        SCOPED_TRACE(extension);
        const std::string text = results(std::string("text") + extension, ZipCells::Text);
        if (text.empty()) GTEST_FAIL() << "python3 with openpyxl and xlwt is needed";
        EXPECT_EQ(text.find('|'), 65u) << text;  // a barcode in the first record
        for (const auto& [kind, cells] : kinds) {
            SCOPED_TRACE(kind);
            EXPECT_EQ(results(kind + std::string(extension), cells), text);
        }
    }
}

// A list a Java exporter wrote, its empty fields kept as texts of no
// characters, is read whole: zalvort writes its sort results into it and
// lumatag its barcodes, and the fields that were empty are read back empty
// where neither program wrote.
TEST(WorkbookRuns, AnExportedXlsListWithEmptyTextsIsSortedAndBarcoded) {
    if (!haveJava()) GTEST_FAIL() << "no Java to write .xls workbooks";
    zvtest::TempDir dir;
    for (const Program* program : {&zalvort, &lumatag}) {
        const fs::path list = dir / (std::string(program->name) + ".xls");
        fs::copy_file(fixture("exported.xls"), list);
        const zvtest::ProgramRun ran =
            run(*program, dir / program->homeVariable, {list.string(), "NOWARN"});
        SCOPED_TRACE(std::string(program->name) + "\n" + ran.messages);
        EXPECT_EQ(ran.status, 0);
        auto book = platform::tables::openWorkbook(list);
        platform::tables::SheetSource& sheet = book->sheet(0);
        ASSERT_EQ(sheet.recordCount(), 201u);
        // The address's second line, which neither program writes.
        for (std::size_t r = 1; r <= 200; ++r) EXPECT_EQ(sheet.field(r, 2), "") << r;
    }
}
