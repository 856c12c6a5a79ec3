// Both built programs run from the command line on workbooks, without a
// screen: what they say of one they cannot read, and what they need to write
// one.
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

// The .xls writer keeps its working files beside the list: a temporary folder
// that is not there, or is no folder, keeps neither program from writing the
// list.
TEST(WorkbookRuns, AnXlsListIsWrittenWithoutATemporaryFolder) {
    if (!haveJava()) GTEST_SKIP() << "no Java to write .xls workbooks";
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
            GTEST_SKIP() << "python3 with xlwt (python3-xlwt) is needed to make the workbook";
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

// A list a Java exporter wrote, its empty fields kept as texts of no
// characters, is read whole: zalvort writes its sort results into it and
// lumatag its barcodes, and the fields that were empty are read back empty
// where neither program wrote.
TEST(WorkbookRuns, AnExportedXlsListWithEmptyTextsIsSortedAndBarcoded) {
    if (!haveJava()) GTEST_SKIP() << "no Java to write .xls workbooks";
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
