// Both built programs run without a screen on lists of every kind, in runs
// that end with 1: the list is left byte for byte, or the run says on
// standard error what it wrote and where.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/text_list.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/address_lines.h"
#include "tests/support/address_workbook.h"
#include "tests/support/needed_here.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::writeFileAtomically;
using zvtest::lumatag;
using zvtest::Program;
using zvtest::runWithoutScreen;
using zvtest::zalvort;

// The ZIP codes of a list: "00000" in every record, which neither program
// can use (lumatag asks for the field of the +4 of a ZIP field of 5 digits);
// "00000-000", a +4 a digit short, which lumatag reads and makes no barcode
// of; or Albany's 12203 with a ZIP+4 of each record's own.
enum class Zips { Unusable, ShortPlus4, Albany };

constexpr int records = 150;

std::vector<std::string> record(int i, Zips zips) {
    return {"Name " + std::to_string(i), std::to_string(i + 1) + " Main St", "ALBANY", "NY",
            zips == Zips::Albany       ? "12203-" + std::to_string(1000 + i)
            : zips == Zips::ShortPlus4 ? "00000-000"
                                       : "00000"};
}

// A text list of the records: with a header line and empty Barcode and
// Serial columns for a merge or bar list, without either for a tab or comma
// list.
std::string textList(char separator, bool header, Zips zips) {
    auto line = [separator](const std::vector<std::string>& fields) {
        return zvtest::textLine(separator, fields) + "\r\n";
    };
    std::string text;
    if (header) text += line({"Name", "Address", "City", "State", "Zip", "Barcode", "Serial"});
    for (int i = 0; i < records; ++i) {
        std::vector<std::string> fields = record(i, zips);
        if (header) fields.insert(fields.end(), {"", ""});
        text += line(fields);
    }
    return text;
}

// A dBase list with fields for the barcodes, their serial numbers and the
// sort order.
std::string dbaseList(Zips zips) {
    std::vector<zvtest::DbaseRecord> rows;
    for (int i = 0; i < records; ++i) rows.push_back({record(i, zips)});
    return zvtest::dbaseBytes({{"NAME", 20},
                               {"ADDRESS", 30},
                               {"CITY", 15},
                               {"STATE", 2},
                               {"ZIP", 10},
                               {"BARCODE", 70},
                               {"SERIAL", 9},
                               {"SORT", 6}},
                              rows);
}

// A workbook of one sheet, "Mail", headed as the merge list, its ZIP codes
// kept as text.
void writeWorkbook(const fs::path& path, Zips zips) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < records; ++i) rows.push_back(record(i, zips));
    ASSERT_TRUE(zvtest::writeMailWorkbook(
        path, {"Name", "Address", "City", "State", "Zip", "Barcode", "Serial"}, rows))
        << "making " << path << " needs python3-openpyxl and python3-xlwt";
}

enum class Format { Tab, Comma, Bar, Merge, Dbase, Xlsx, Xls, Access, Pave };
const char* const formatNames[] = {"tab",   "comma", "bar",    "merge", "dBase",
                                   ".xlsx", ".xls",  "Access", "PAVE"};

// Makes the list in `dir`; gives its path and the sheet or table name, or no
// path when the Access fixtures are not there.
struct MadeList {
    fs::path path;
    std::string sheet;
};
MadeList makeList(Format format, const fs::path& dir, Zips zips) {
    switch (format) {
        case Format::Tab:
            writeFileAtomically(dir / "list.txt", textList('\t', false, zips));
            return {dir / "list.txt", ""};
        case Format::Comma:
            writeFileAtomically(dir / "list.csv", textList(',', false, zips));
            return {dir / "list.csv", ""};
        case Format::Bar:
            writeFileAtomically(dir / "list.txt", textList('|', true, zips));
            return {dir / "list.txt", ""};
        case Format::Merge:
            writeFileAtomically(dir / "list.txt", textList(',', true, zips));
            return {dir / "list.txt", ""};
        case Format::Dbase:
            writeFileAtomically(dir / "list.dbf", dbaseList(zips));
            return {dir / "list.dbf", ""};
        case Format::Xlsx:
            writeWorkbook(dir / "list.xlsx", zips);
            return {dir / "list.xlsx", "Mail"};
        case Format::Xls:
            writeWorkbook(dir / "list.xls", zips);
            return {dir / "list.xls", "Mail"};
        case Format::Access: {
            // Its customers are abroad, or in the USA without a ZIP+4.
            const fs::path fixture = fs::path(ZV_SHARED_DIR) / "fixtures/access/nwind-jet3.mdb";
            if (!fs::exists(fixture)) return {};
            fs::copy_file(fixture, dir / "nwind.mdb");
            fs::permissions(dir / "nwind.mdb", fs::perms::owner_write, fs::perm_options::add);
            return {dir / "nwind.mdb", "Customers"};
        }
        case Format::Pave:
            writeFileAtomically(dir / "JOB1.SET", zvtest::paveList(records, zips == Zips::Albany));
            return {dir / "JOB1.SET", ""};
    }
    return {};
}

// Sets a line of a settings file of zalvort's home.
void setTableLine(const fs::path& home, const std::string& file, std::size_t line,
                  const std::string& value) {
    auto list = platform::text::TextList::load(home / "tables" / file);
    list.set(line, value);
    list.save(home / "tables" / file);
}

// A Periodicals flats mailing whose zone chart has no zone for the list's
// ZIP prefix: the statement leaves the pieces off and the run fails, after
// it wrote the list.
void withoutZones(const fs::path& home) {
    setTableLine(home, "mailtype.dat", 1, "2");
    setTableLine(home, "mailtype.dat", 3, "2");
    setTableLine(home, "zonechrt.dat", 122, "0");
}

TEST(FailedRuns, EveryRunThatFailsLeavesTheListOrSaysWhatItWroteAndWhere) {
    // Every ZIP code "00000", which makes neither a barcode nor a piece; or a
    // Periodicals mailing whose zone chart has no zone for the list's ZIP
    // codes, which zalvort writes back before it fails, and says so.
    struct Case {
        const Program* program;
        Format format;
        bool zonesMissing = false;
        const char* written = "";  // the file written all the same, "" for none
        Zips zips = Zips::Unusable;
    };
    const std::vector<Case> cases = {
        {&lumatag, Format::Tab, false, "", Zips::ShortPlus4},
        {&lumatag, Format::Comma, false, "", Zips::ShortPlus4},
        {&lumatag, Format::Bar, false, "", Zips::ShortPlus4},
        {&lumatag, Format::Merge, false, "", Zips::ShortPlus4},
        {&lumatag, Format::Dbase, false, "", Zips::ShortPlus4},
        {&lumatag, Format::Xlsx, false, "", Zips::ShortPlus4},
        {&lumatag, Format::Xls, false, "", Zips::ShortPlus4},
        {&lumatag, Format::Access},
        {&lumatag, Format::Merge},
        {&lumatag, Format::Dbase},
        {&lumatag, Format::Xlsx},
        {&zalvort, Format::Tab},
        {&zalvort, Format::Comma},
        {&zalvort, Format::Bar},
        {&zalvort, Format::Merge},
        {&zalvort, Format::Dbase},
        {&zalvort, Format::Xlsx},
        {&zalvort, Format::Xls},
        {&zalvort, Format::Access},
        {&zalvort, Format::Pave},
        {&zalvort, Format::Merge, true, "list.txt"},
        {&zalvort, Format::Dbase, true, "list.dbf"},
        {&zalvort, Format::Xlsx, true, "list.xlsx"},
        {&zalvort, Format::Pave, true, "JOB1.tst"},
    };
    std::string skipped;
    for (const Case& c : cases) {
        const std::string what = std::string(c.program->name) + ", " +
                                 formatNames[static_cast<int>(c.format)] +
                                 (c.zonesMissing               ? ", pieces without a zone"
                                  : c.zips == Zips::ShortPlus4 ? ", every ZIP code 00000-000"
                                                               : ", every ZIP code 00000");
        SCOPED_TRACE(what);
        zvtest::TempDir dir;
        const MadeList list =
            makeList(c.format, dir.path(), c.zonesMissing ? Zips::Albany : c.zips);
        if (::testing::Test::HasFatalFailure()) return;
        if (list.path.empty()) {
            skipped = what + ": no Access fixture at " +
                      (fs::path(ZV_SHARED_DIR) / "fixtures/access/nwind-jet3.mdb").string();
            continue;
        }
        // The home is made by a run on no list, so its settings can be set
        // and its files compared.
        const fs::path home = dir / "home";
        ASSERT_EQ(
            runWithoutScreen(*c.program, home, {(dir / "none.txt").string(), "NOWARN"}).status, 1);
        if (c.zonesMissing) withoutZones(home);
        const fs::path settings =
            c.program == &lumatag ? home / "prefs.dat" : home / "tables" / "prefs.dat";
        const std::string settingsBefore = readFileBytes(settings);
        const std::string before = readFileBytes(list.path);
        auto filesBeside = [&] {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(dir.path())) files.push_back(entry);
            std::sort(files.begin(), files.end());
            return files;
        };
        const std::vector<fs::path> beside = filesBeside();

        std::vector<std::string> args = {list.path.string(), "NOWARN"};
        if (!list.sheet.empty()) args.push_back(list.sheet);
        const zvtest::ProgramRun done = runWithoutScreen(*c.program, home, args);
        EXPECT_EQ(done.status, 1) << done.messages;
        EXPECT_EQ(readFileBytes(settings), settingsBefore);
        const std::string written = c.written;
        if (written != list.path.filename().string()) {
            EXPECT_TRUE(readFileBytes(list.path) == before) << done.messages;
        }
        if (written.empty()) {
            // Nothing was made beside the list either.
            EXPECT_EQ(filesBeside(), beside);
        } else {
            EXPECT_NE(done.messages.find("written into " + (dir / written).string()),
                      std::string::npos)
                << done.messages;
        }
        // lumatag cannot tell the ZIP field of a list without names holding
        // no usable ZIP code, nor the barcode field of the Access table, and
        // asks for the +4 of a named ZIP field of 5 digits: those runs end at
        // the Field Identification. The others make the barcodes.
        const bool named =
            c.format != Format::Tab && c.format != Format::Comma && c.format != Format::Access;
        if (c.program == &lumatag && named) {
            EXPECT_NE(done.messages.find(c.zips == Zips::ShortPlus4
                                             ? "Nothing was written; the list was left as it was."
                                             : "which field(s) contains the zip codes."),
                      std::string::npos)
                << done.messages;
        }
    }
    if (!skipped.empty()) ZV_SKIP_FOR_WANT_OF(skipped);
}

}  // namespace

namespace {

// The run of `program` on `list` without a screen, with `environment` more.
zvtest::ProgramRun runWith(const Program& program, const fs::path& home, const MadeList& list,
                           std::vector<std::pair<std::string, std::optional<std::string>>> more) {
    zvtest::ProgramStart start;
    start.argv = {program.binary, list.path.string(), "NOWARN"};
    if (!list.sheet.empty()) start.argv.push_back(list.sheet);
    start.environment = {{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {program.homeVariable, home.string()}};
    start.environment.insert(start.environment.end(), more.begin(), more.end());
    start.errors = home.parent_path() / (home.filename().string() + ".err");
    return zvtest::runProgram(start);
}

}  // namespace

// Another program appends to the list at the last moment, just before the new
// one takes its place, and putting its version back then fails with an
// input/output error: the run ends with 1, the list holds the run's results,
// the other program's version is kept beside it, and the message names that
// file and says the list holds the results, never that nothing was written.
TEST(FailedRuns, AChangeThatCannotBePutBackIsNamedWhereItIsKept) {
    const std::string edit = "an edit of another program\r\n";
    struct Case {
        const Program* program;
        Format format;
    };
    const std::vector<Case> cases = {
        {&zvtest::zalvort, Format::Comma}, {&zvtest::zalvort, Format::Merge},
        {&zvtest::zalvort, Format::Dbase}, {&zvtest::zalvort, Format::Xlsx},
        {&zvtest::lumatag, Format::Comma}, {&zvtest::lumatag, Format::Merge},
        {&zvtest::lumatag, Format::Dbase}, {&zvtest::lumatag, Format::Xlsx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + ", " + formatNames[static_cast<int>(c.format)]);
        zvtest::TempDir dir;
        const MadeList list = makeList(c.format, dir.path(), Zips::Albany);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string before = readFileBytes(list.path);
        const zvtest::ProgramRun done = runWith(*c.program, dir / "home", list,
                                                {{"LD_PRELOAD", LAST_MOMENT_EDIT_MODULE},
                                                 {"ZV_EDIT_BEFORE_REPLACE", edit},
                                                 {"ZV_FAIL_EXCHANGE", "2:"}});
        EXPECT_EQ(done.status, 1) << done.messages;
        const std::string name = list.path.filename().string();
        const fs::path kept =
            dir / (list.path.stem().string() + " (kept)" + list.path.extension().string());
        EXPECT_NE(done.messages.find(name +
                                     " holds the new version with this run's results, and "
                                     "the changed one is kept as " +
                                     kept.string() + "."),
                  std::string::npos)
            << done.messages;
        EXPECT_EQ(done.messages.find("nothing was written"), std::string::npos) << done.messages;
        EXPECT_EQ(done.messages.find("was not written"), std::string::npos) << done.messages;
        const std::string after = readFileBytes(list.path);
        EXPECT_NE(after, before);
        EXPECT_FALSE(after.ends_with(edit));
        EXPECT_EQ(fs::exists(kept) ? readFileBytes(kept) : "", before + edit);
    }
}
