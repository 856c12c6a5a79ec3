/*
 * Tests that open mailing lists from comma files, .xlsx and .xls sheets and Access databases
 * through openMailingList with the real workbookOpener, then check the input state, records,
 * counters and the messages shown. Road bundles one run: a temp directory, input tables built in
 * it, a ScriptedUi, progress, InputState, command line and picker. Each test builds a fresh Road,
 * sets table values, and queues the forms it expects with expectForm. Then it calls open and
 * inspects the state, records, counters and shown messages. Access tests skip when the shared
 * Access fixture folder is missing.
 */
#include "zalvort/input/workbook_opener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text/text_list.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/address_workbook.h"
#include "tests/support/needed_here.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/input/input_fixtures.h"
#include "zalvort/input/field_identification.h"
#include "zalvort/input/open_mailing_list.h"
#include "zalvort/input/record_reader.h"
#include "zalvort/input/workbook_source.h"

using namespace zalvort::input;
using platform::ui::FormResult;
using platform::ui::MessageKind;
using platform::ui::ScriptedUi;
namespace fs = std::filesystem;
namespace table = zalvort::table;

namespace {

// Workbook fixtures are resolved under ZV_SOURCE_DIR, so they are read in place and never copied
// unless a test copies them.
fs::path fixture(const std::string& name) {
    return fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures" / name;
}

// Access databases sit in a separate folder under ZV_SHARED_DIR, and every test that uses them
// first checks that the folder exists.
fs::path accessFolder() {
    return fs::path(ZV_SHARED_DIR) / "fixtures/access";
}

// One opening of a list through the real workbook opener.
struct Road {
    zvtest::TempDir dir;
    // Initialised from dir, so dir must stay declared above it, since members are built in
    // declaration order; the same holds for ui before progress.
    zalvort::TableLists tables = zvtest::inputTables(dir.path());
    ScriptedUi ui;
    ProgressPicture progress{ui};
    InputState state;
    zalvort::CommandLine commandLine;
    TTableDlog picker;

    // Builds the arguments as the path followed by `after`, parses them against the temp directory
    // and runs openMailingList. For example, open(p, {"NOWARN", "addresses"}) parses {p, "NOWARN",
    // "addresses"}. The tests expect the returned string to be the opened path, or "" when the run
    // is refused or cancelled.
    std::string open(const fs::path& path, std::vector<std::string> after = {"NOWARN"}) {
        std::vector<std::string> args{path.string()};
        args.insert(args.end(), after.begin(), after.end());
        commandLine = zalvort::parseCommandLine(args, dir.path());
        InputContext context{tables, ui, commandLine, progress, workbookOpener(picker), dir.path()};
        return openMailingList("sort", state, context);
    }
    // fs::copy_file with default options throws if the target already exists, so each name may be
    // copied only once per Road.
    fs::path copy(const fs::path& from, const std::string& name) {
        fs::copy_file(from, dir / name);
        return dir / name;
    }
    // True when any shown message of this kind contains `text` anywhere, not only at its start.
    bool saw(MessageKind kind, std::string_view text) const {
        for (const auto& m : ui.shown())
            if (m.kind == kind && m.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// The per-record lists from row `from` on.
struct Rows {
    std::vector<std::int32_t> zip;
    std::vector<std::string> cityState;
    std::vector<bool> inCounty;
    // The defaulted equality compares all three vectors element by element, so one EXPECT_EQ
    // checks ZIPs, city/state and in-county flags together.
    bool operator==(const Rows&) const = default;
};
// `from` must not exceed the length of any of the three lists, or begin() + from runs past end().
// The lists carry an entry at index 0 ahead of the first record, as the Access test's expected
// list starting with 0 shows. So the comma list is sliced from 1, and workbooks from 2 to skip
// their header row.
Rows rowsFrom(const RecordLists& lists, std::size_t from) {
    Rows r;
    r.zip.assign(lists.zipList.begin() + static_cast<std::ptrdiff_t>(from), lists.zipList.end());
    r.cityState.assign(lists.cityStateList.begin() + static_cast<std::ptrdiff_t>(from),
                       lists.cityStateList.end());
    r.inCounty.assign(lists.inCountyList.begin() + static_cast<std::ptrdiff_t>(from),
                      lists.inCountyList.end());
    return r;
}

// In-county prices on for Suffolk in MA, so inCountyList says something.
void inCountyForSuffolk(zalvort::TableLists& tables) {
    // All four settings are written together because the test only relies on the combination
    // giving true flags for the Suffolk records.
    tables.setValue(table::mailtype, 1, "2");
    tables.setValue(table::per, 4, "t");
    tables.setValue(table::per, 5, "Suffolk");
    tables.setValue(table::mailer, 2, "MA");
}

}  // namespace

TEST(WorkbookRoad, TheSameListAsCommaXlsxAndXlsReadsAlikeButForTheHeaderRow) {
    Road comma;
    inCountyForSuffolk(comma.tables);
    fs::path csv = fixture("list.csv");
    ASSERT_EQ(comma.open(csv), csv.string());
    ASSERT_EQ(comma.state.list.listFileType, "Ascii Merge");
    // The comma list has no header record, so index 1 is already its first address.
    const Rows expected = rowsFrom(comma.state.records, 1);
    ASSERT_EQ(expected.zip.size(), 7u);
    // The ZIP cells that lost their leading zeros as numbers are whole again.
    EXPECT_EQ(expected.zip,
              (std::vector<std::int32_t>{2134, 10001, 2134, 10001, -212345, 90210, 90210}));
    EXPECT_EQ(expected.inCounty,
              (std::vector<bool>{true, false, true, false, false, false, false}));

    // Each workbook run starts from a fresh Road and sets the same in-county tables, so any
    // difference from the comma file comes from the reader alone.
    for (const char* name : {"list.xlsx", "list.xls"}) {
        SCOPED_TRACE(name);
        Road road;
        inCountyForSuffolk(road.tables);
        fs::path path = fixture(name);
        // Two sheets: the third argument names the list's, letters as typed.
        ASSERT_EQ(road.open(path, {"NOWARN", "addresses"}), path.string());
        EXPECT_EQ(road.state.list.listFileType, "Excel");
        EXPECT_EQ(road.state.list.listSheetName, "addresses");
        // The sheet is found although it was typed "addresses" and the picker lists it as
        // "Addresses"; listSheetName keeps the letters as typed.
        EXPECT_EQ(road.state.list.listSheetIndex, 0);
        EXPECT_EQ(road.state.list.listFileName, path.string());
        const RecordLists& lists = road.state.records;
        // 9 entries are the index-0 slot, the header row at 1 and the seven addresses from 2; the
        // comma file had eight, with no header.
        ASSERT_EQ(lists.zipList.size(), 9u);
        EXPECT_EQ(lists.zipList[1], -300000) << "the header row";
        EXPECT_EQ(rowsFrom(lists, 2), expected);
        // The header row counts as a record here, so 8 is one more than the comma file's seven
        // addresses.
        EXPECT_EQ(road.state.counters.recordCount, 8);
        EXPECT_EQ(road.state.counters.rejectedCount, 2);
        EXPECT_EQ(road.state.counters.inCountyCount, 2);
        // These files are Excel 97 or newer, so the old-format warning must not appear.
        EXPECT_FALSE(road.saw(MessageKind::Warning, "before Excel 97"));
    }
}

TEST(WorkbookRoad, TheSheetIsChosenInThePickerWhenTheKeywordRunNamesNone) {
    enum class Picker { Picks, Cancels };
    struct Case {
        std::vector<std::string> after;
        Picker picker;
        std::string said;  // "" when nothing is said
    };
    const std::vector<Case> cases = {
        {{"NOWARN"}, Picker::Picks, ""},
        {{"NOWARN"}, Picker::Cancels, ""},
        // A name the workbook does not hold is never replaced by another sheet
        // but the one the person picks (a run without one is refused).
        {{"NOWARN", "Nonesuch"}, Picker::Picks, ""},
        {{"NOWARN", "Nonesuch"}, Picker::Cancels, ""},
    };
    // SCOPED_TRACE shows only the argument count, so a failure in the first two cases reads 1 and
    // in the last two reads 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.size());
        Road road;
        fs::path path = fixture("list.xlsx");
        // The scripted picker checks the caption and both offered sheets, then either cancels or
        // double-clicks row 0 ("Addresses") and confirms.
        road.ui.expectForm("TTableDlog", [&](platform::ui::Form& form) {
            auto& picker = static_cast<TTableDlog&>(form);
            EXPECT_EQ(picker.Caption, "Sheet Selector");
            EXPECT_EQ(picker.TablesGrid, (std::vector<std::string>{"Addresses", "Notes"}));
            if (c.picker == Picker::Cancels) return FormResult::Cancel;
            EXPECT_TRUE(picker.TablesGridDblClick(0));
            return FormResult::Ok;
        });
        std::string result = road.open(path, c.after);
        const bool picked = c.picker == Picker::Picks;
        // On cancel, open returns "", no sheet name is stored and no records are read, whichever
        // name the arguments gave.
        EXPECT_EQ(result, picked ? path.string() : "");
        EXPECT_TRUE(road.ui.allAnswered());
        if (picked) {
            EXPECT_EQ(road.state.list.listSheetName, "Addresses");
            EXPECT_EQ(road.state.records.records(), 8u);
        } else {
            EXPECT_EQ(road.state.list.listSheetName, "");
            EXPECT_EQ(road.state.records.records(), 0u);
        }
        if (c.said.empty()) {
            // The streamed text is evaluated only when the expectation fails, that is when shown()
            // is non-empty, so front() is then reached safely.
            EXPECT_TRUE(road.ui.shown().empty()) << road.ui.shown().front().text;
        } else {
            EXPECT_TRUE(road.saw(MessageKind::Error, c.said));
        }
    }
}

TEST(WorkbookRoad, DamagedAndHostileWorkbooksAreRefusedWithWhatIsWrongWithThem) {
    zvtest::TempDir scratch;
    // Writes the first half of a real fixture into scratch, so the header looks right and the body
    // breaks off.
    auto truncated = [&](const std::string& name, const fs::path& from) {
        std::string bytes = platform::text::readFileBytes(from);
        zvtest::writeBytes(scratch / name, bytes.substr(0, bytes.size() / 2));
        return scratch / name;
    };
    // Writes the given bytes as-is, including none at all, under a name whose extension need not
    // match the content.
    auto bytesFile = [&](const std::string& name, const std::string& bytes) {
        zvtest::writeBytes(scratch / name, bytes);
        return scratch / name;
    };
    // Each is read as the list's only sheet, so nothing but the damage stops it.
    const std::vector<fs::path> files = {
        fixture("bomb.xlsx"),
        fixture("bomb_liar.xlsx"),
        fixture("wide.xlsx"),
        fixture("million_columns.xlsx"),
        fixture("far_column.xlsx"),
        fixture("far_row.xlsx"),
        fixture("bad_xml.xlsx"),
        truncated("half.xlsx", fixture("list.xlsx")),
        truncated("half.xls", fixture("list.xls")),
        bytesFile("empty.xlsx", ""),
        bytesFile("text.xls", "Name,ZIP\r\nAl,12203\r\n"),
        bytesFile("noise.mdb", std::string(4096, '\x5a')),
        bytesFile("empty.accdb", ""),
    };
    // Every file must return "", show an error naming the file with the "The file is " wording,
    // never mention another application, and leave no records and a zero record count.
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Road road;
        EXPECT_EQ(road.open(path, {"NOWARN"}), "");
        // Damaged, or not what its name says; never blamed on another program.
        EXPECT_TRUE(road.saw(MessageKind::Error, "Zalvort could not read " +
                                                     path.filename().string() + ". The file is "))
            << (road.ui.shown().empty() ? "no message" : road.ui.shown().front().text);
        EXPECT_FALSE(road.ui.sawMessageContaining("another application"));
        EXPECT_EQ(road.state.records.records(), 0u);
        EXPECT_EQ(road.state.counters.recordCount, 0);
    }
}

TEST(WorkbookRoad, TruncatedAccessDatabaseIsRefused) {
    if (!fs::exists(accessFolder()))
        ZV_SKIP_FOR_WANT_OF("no Access fixtures in " << accessFolder());
    Road road;
    std::string bytes = platform::text::readFileBytes(accessFolder() / "nwind-jet3.mdb");
    // Keeps only the first third of the database so that its table pages are cut off.
    zvtest::writeBytes(road.dir / "half.mdb", bytes.substr(0, bytes.size() / 3));
    // The table is named so that only the damage, not the picker, can stop the open.
    EXPECT_EQ(road.open(road.dir / "half.mdb", {"NOWARN", "Customers"}), "");
    EXPECT_TRUE(road.saw(MessageKind::Error, "Zalvort could not read half.mdb."))
        << (road.ui.shown().empty() ? "no message" : road.ui.shown().front().text);
    EXPECT_EQ(road.state.records.records(), 0u);
}

// mdb-export's PostalCode column of the Customers table, record for record.
const std::vector<std::string> customerPostalCodes = {
    "12209",     "05021",    "05023",     "WA1 1DP",   "S-958 22",  "68306",     "67000",
    "28023",     "13008",    "T2F 8M4",   "EC2 5NT",   "1010",      "05022",     "3012",
    "05432-043", "WX1 6LT",  "52066",     "44000",     "WX3 6FW",   "8010",      "05442-030",
    "28034",     "59000",    "S-844 67",  "80805",     "44000",     "10100",     "1675",
    "08022",     "41101",    "04876-786", "97403",     "1081",      "05454-876", "5022",
    "97827",     "",         "PO31 7PJ",  "14776",     "78000",     "31000",     "V3F 2K1",
    "99362",     "60528",    "94117",     "3508",      "4980",      "97219",     "24100",
    "B-1180",    "H1J 1C3",  "04179",     "SW7 1RZ",   "1010",      "99508",     "50739",
    "75012",     "05033",    "5020",      "1756",      "02389-673", "05487-020", "01307",
    "1010",      "87110",    "42100",     "02389-890", "1203",      "28001",     "4110",
    "83720",     "OX15 4NB", "1734",      "75016",     "82520",     "B-6000",    "97201",
    "59801",     "44087",    "05033",     "05634-030", "98034",     "8200",      "69004",
    "51100",     "70563",    "90110",     "08737-363", "98128",     "21240",     "01-012",
};

TEST(WorkbookRoad, TheCustomersTableOfAJet3DatabaseReadsItsPostalCodes) {
    if (!fs::exists(accessFolder()))
        ZV_SKIP_FOR_WANT_OF("no Access fixtures in " << accessFolder());
    Road road;
    // The table has no field for the sort order, so it goes into a file of its own.
    road.tables.setValue(table::prefs, 2, "2");
    // Copied under a new name so that open must return the copy's path and not the fixture's.
    fs::path path = road.copy(accessFolder() / "nwind-jet3.mdb", "nwind.mdb");
    // The table is named in other letters than the file's.
    ASSERT_EQ(road.open(path, {"NOWARN", "customers"}), path.string())
        << (road.ui.shown().empty() ? "no message" : road.ui.shown().front().text);
    EXPECT_EQ(road.state.list.listFileType, "Access");
    // The table name is stored in brackets with the letters as typed, "customers", not as stored
    // in the database.
    EXPECT_EQ(road.state.list.accessTableName, "[customers]");
    EXPECT_EQ(road.state.list.accessTableIndex, 5);
    EXPECT_EQ(road.state.columns.zipColumn, 7) << "PostalCode";

    // Rebuilds the expected ZIP list by running checkZip over each code with the Access rules,
    // record number i + 1 and a fresh counter. The leading 0 matches the list's index-0 entry.
    ZipRules rules = ZipRules::from(road.tables, "Access");
    ReadCounters counters;
    std::vector<std::int32_t> expected{0};
    for (std::size_t i = 0; i < customerPostalCodes.size(); ++i) {
        std::string text = customerPostalCodes[i];
        expected.push_back(checkZip(text, static_cast<int>(i) + 1, rules, counters));
    }
    EXPECT_EQ(road.state.records.zipList, expected);
    // 91 is the count of codes in customerPostalCodes, thirteen rows of seven.
    EXPECT_EQ(road.state.counters.recordCount, 91);
    EXPECT_EQ(road.state.counters.rejectedCount, counters.rejectedCount);
}

TEST(WorkbookRoad, AnAccessDatabaseOfSeveralTablesOffersThemInThePicker) {
    if (!fs::exists(accessFolder()))
        ZV_SKIP_FOR_WANT_OF("no Access fixtures in " << accessFolder());
    Road road;
    road.tables.setValue(table::prefs, 2, "2");
    fs::path path = accessFolder() / "nwind-jet3.mdb";
    // Without a named table the picker must come up with the table caption and label and at least
    // eight tables; cancelling leaves the file type set but no table.
    road.ui.expectForm("TTableDlog", [](platform::ui::Form& form) {
        auto& picker = static_cast<TTableDlog&>(form);
        EXPECT_EQ(picker.Caption, "Table Selector");
        EXPECT_EQ(picker.Label1, "The database you selected has more than one table.");
        EXPECT_GE(picker.TablesGrid.size(), 8u);
        return FormResult::Cancel;
    });
    EXPECT_EQ(road.open(path, {"NOWARN"}), "");
    EXPECT_TRUE(road.ui.allAnswered());
    EXPECT_EQ(road.state.list.listFileType, "Access");
    EXPECT_EQ(road.state.list.accessTableName, "");

    // A table the keyword run names that is not there is never replaced by
    // another but the one the person picks in the same picker.
    road.state.list.lock.reset();
    Road named;
    named.tables.setValue(table::prefs, 2, "2");
    named.ui.expectForm("TTableDlog", [](platform::ui::Form& form) {
        auto& picker = static_cast<TTableDlog&>(form);
        EXPECT_EQ(picker.Caption, "Table Selector");
        EXPECT_NE(std::find(picker.TablesGrid.begin(), picker.TablesGrid.end(), "Customers"),
                  picker.TablesGrid.end());
        return FormResult::Cancel;
    });
    // "NoSuchTable" is not in the database, so the picker still comes up offering Customers, and
    // cancelling it opens nothing.
    EXPECT_EQ(named.open(path, {"NOWARN", "NoSuchTable"}), "");
    EXPECT_TRUE(named.ui.allAnswered());
    EXPECT_EQ(named.state.list.accessTableName, "");
}

// A table named with a letter beyond ASCII is listed in UTF-8, as a terminal
// shows it, and the name as listed, typed in any letter case, opens it.
TEST(WorkbookRoad, AnAccessTableOpensByTheNameItIsListedBy) {
    if (!fs::exists(accessFolder()))
        ZV_SKIP_FOR_WANT_OF("no Access fixtures in " << accessFolder());
    const fs::path path = accessFolder() / "nwind-jet3.mdb";
    std::ostringstream said;
    platform::ui::ConsoleUi console(said);
    TTableDlog picker;
    // openWorkbookSource is called directly with a ConsoleUi writing into a string stream, so its
    // refusal text can be searched. "Sales" is not a table here, so no source is returned.
    const WorkbookRequest wrong{path.string(),      false, true, "", "Sales", "Zalvort",
                                couldNotReadMessage};
    EXPECT_FALSE(openWorkbookSource(wrong, console, picker).source);
    // The refusal lists the table names in UTF-8, with ä as the two bytes C3 A4.
    EXPECT_NE(said.str().find("\"Suppliers\" and \"Ums\xC3\xA4tze\": give one of these names"),
              std::string::npos)
        << said.str();

    // The second spelling upper-cases only the ASCII letters and leaves ä as is; both must open
    // table 8 and keep the bracketed name as typed.
    for (const std::string typed : {"Ums\xC3\xA4tze", "UMS\xC3\xA4TZE"}) {
        SCOPED_TRACE(typed);
        Road road;
        road.tables.setValue(table::prefs, 2, "2");
        road.open(path, {"NOWARN", typed});
        EXPECT_EQ(road.state.list.accessTableIndex, 8);
        EXPECT_EQ(road.state.list.accessTableName, "[" + typed + "]");
        EXPECT_FALSE(road.saw(MessageKind::Error, "holds no table named"));
    }
}

// A sheet named with a letter beyond ASCII is listed in UTF-8 too, in an
// .xlsx and an .xls workbook, and opens by the name as listed.
TEST(WorkbookRoad, ASheetOpensByTheNameItIsListedBy) {
    for (const char* name : {"two.xlsx", "two.xls"}) {
        SCOPED_TRACE(name);
        zvtest::TempDir dir;
        const fs::path path = dir / name;
        // The helper writes a five-row workbook whose second sheet carries the non-ASCII name;
        // when it fails, the test fails instead of skipping.
        if (!zvtest::writeAddressWorkbook(path, 5, zvtest::SheetFlaw::None, {}, {"Bl\xC3\xA4tter"}))
            GTEST_FAIL() << "python3 with openpyxl and xlwt is needed for the workbooks";
        std::ostringstream said;
        platform::ui::ConsoleUi console(said);
        TTableDlog picker;
        // "Sales" names no sheet, so the refusal lists both sheets, "Mail" and "Blätter".
        const WorkbookRequest wrong{path.string(),      true, true, "Sales", "", "Zalvort",
                                    couldNotReadMessage};
        EXPECT_FALSE(openWorkbookSource(wrong, console, picker).source);
        EXPECT_NE(said.str().find("\"Mail\" and \"Bl\xC3\xA4tter\""), std::string::npos)
            << said.str();

        std::ostringstream opened;
        platform::ui::ConsoleUi quiet(opened);
        const WorkbookRequest named{path.string(),      true, true, "Bl\xC3\xA4tter", "", "Zalvort",
                                    couldNotReadMessage};
        // Named exactly as listed, the second sheet opens, so its index is 1 with the count
        // starting at 0.
        const OpenedWorkbook book = openWorkbookSource(named, quiet, picker);
        EXPECT_EQ(book.name, "Bl\xC3\xA4tter") << opened.str();
        EXPECT_EQ(book.index, 1) << opened.str();
    }
}

namespace {

// Picks the named row in the picker.
std::function<FormResult(platform::ui::Form&)> pick(std::string name) {
    // Captures the name by value so the callback can run after pick returns. It double-clicks the
    // first matching row and confirms only if the double-click is accepted; otherwise it records a
    // failure and cancels.
    return [name](platform::ui::Form& form) {
        auto& picker = static_cast<TTableDlog&>(form);
        for (std::size_t row = 0; row < picker.TablesGrid.size(); ++row)
            if (picker.TablesGrid[row] == name && picker.TablesGridDblClick(row))
                return FormResult::Ok;
        ADD_FAILURE() << name << " is not offered";
        return FormResult::Cancel;
    };
}

}  // namespace

TEST(WorkbookRoad, TheFieldIdentificationPagesThroughTheRowsOfASheet) {
    Road road;
    fs::path path = fixture("list.xlsx");
    // Forms are queued in the order the run raises them: the sheet picker first, then Field
    // Identification.
    road.ui.expectForm("TTableDlog", pick("Addresses"));
    road.ui.expectForm("TVerifyDlog", [](platform::ui::Form& form) {
        auto& dialog = static_cast<TVerifyDlog&>(form);
        // Held by reference, so after each button click it shows the box's refreshed items.
        const auto& zip = dialog.boxes[TVerifyDlog::zip];
        // 8 records, since the header row counts here as in the first test.
        EXPECT_EQ(dialog.fileTypeLabel, "Format: Excel - 8 Records");
        EXPECT_EQ(dialog.CurrentRecordLabel, "Record 1");
        EXPECT_EQ(dialog.Label10, "Sort Order (Optional):");
        EXPECT_EQ(zip.selected, 4);
        EXPECT_EQ(zip.items.at(4), "ZIP");
        dialog.nextbtnClick();
        EXPECT_EQ(dialog.CurrentRecordLabel, "Record 2");
        // The second row shows the cell as the sheet displays it, without a restored leading zero.
        EXPECT_EQ(zip.items.at(4), "2134") << "the cell as the sheet shows it";
        dialog.prevbtnClick();
        EXPECT_EQ(dialog.CurrentRecordLabel, "Record 1");
        EXPECT_EQ(zip.items.at(4), "ZIP");
        // On Record 1 there is nothing earlier to go back to, so the previous button is disabled.
        EXPECT_FALSE(dialog.prevbtnEnabled);
        return FormResult::Cancel;
    });
    // Cancelling Field Identification makes open return "".
    EXPECT_EQ(road.open(path, {}), "");
    EXPECT_TRUE(road.ui.allAnswered());
}

TEST(WorkbookRoad, TheFieldIdentificationPagesThroughTheRecordsOfATable) {
    if (!fs::exists(accessFolder()))
        ZV_SKIP_FOR_WANT_OF("no Access fixtures in " << accessFolder());
    Road road;
    road.tables.setValue(table::prefs, 2, "2");
    fs::path path = accessFolder() / "nwind-jet3.mdb";
    road.ui.expectForm("TTableDlog", pick("Customers"));
    road.ui.expectForm("TVerifyDlog", [](platform::ui::Form& form) {
        auto& dialog = static_cast<TVerifyDlog&>(form);
        const auto& zip = dialog.boxes[TVerifyDlog::zip];
        EXPECT_EQ(dialog.fileTypeLabel, "Format: Access - 91 Records");
        // Unlike a sheet, a table opens on its field names, so two next clicks are needed to reach
        // Record 2.
        EXPECT_EQ(dialog.CurrentRecordLabel, "Field List");
        EXPECT_EQ(zip.items.at(7), "PostalCode");
        dialog.nextbtnClick();
        dialog.nextbtnClick();
        EXPECT_EQ(dialog.CurrentRecordLabel, "Record 2");
        EXPECT_EQ(zip.items.at(7), "05021");
        dialog.prevbtnClick();
        EXPECT_EQ(dialog.CurrentRecordLabel, "Record 1");
        EXPECT_EQ(zip.items.at(7), "12209");
        dialog.prevbtnClick();
        EXPECT_EQ(dialog.CurrentRecordLabel, "Field List");
        EXPECT_EQ(zip.items.at(7), "PostalCode");
        return FormResult::Ok;
    });
    // On Ok, the returned path is the lexically normalised form of the given one.
    EXPECT_EQ(road.open(path, {}), path.lexically_normal().string());
    EXPECT_TRUE(road.ui.allAnswered());
    EXPECT_EQ(road.state.records.records(), 91u);
}

TEST(WorkbookRoad, NumericFirst5AndLast4CellsGetTheirLeadingZeros) {
    Road road;
    fs::path path = fixture("split_zip.xlsx");
    road.ui.expectForm("TVerifyDlog", [](platform::ui::Form& form) {
        auto& dialog = static_cast<TVerifyDlog&>(form);
        // Assigns column 3 to the first-five role and column 4 to the last-four role by hand
        // instead of relying on the guess.
        dialog.zip5Change(3);
        dialog.zip4Change(4);
        return FormResult::Ok;
    });
    ASSERT_EQ(road.open(path, {}), path.string());
    EXPECT_EQ(road.state.columns.zip5Column, 3);
    EXPECT_EQ(road.state.columns.zip4Column, 4);
    // The header "ZIP5ZIP4" (its digit counts), "02134" + "1234", "12203" +
    // "0012", "01001" + "0000", the texts as they are, and a number with a
    // fraction keeps it (a wrong shape).
    EXPECT_EQ(road.state.records.zipList,
              (std::vector<std::int32_t>{0, -300005, 2134, 12203, 1001, 12203, -212203}));
}

// A sheet program shows a date column (SINCE, m/d/yyyy) from numbers such as
// 40000, which look like first fives; the guess sees them as the dates they
// are, so no ZIP role goes to that column, however the ZIPs beside it are
// kept.
TEST(WorkbookRoad, ADateColumnOfASheetIsNoZip) {
    Road road;
    const fs::path path = road.copy(fixture("since.xlsx"), "since.xlsx");
    // Stays empty if Field Identification never appears; the cancel lets the test read the guess
    // without finishing the open.
    std::optional<RoleColumns> guessed;
    road.ui.expectForm("TVerifyDlog", [&](platform::ui::Form& form) {
        guessed = static_cast<TVerifyDlog&>(form).roleColumns();
        return FormResult::Cancel;
    });
    road.open(path, {});
    ASSERT_TRUE(guessed) << "no Field Identification";
    // Column 6 holds the SINCE dates, which no ZIP role may take.
    const int since = 6;
    EXPECT_NE(guessed->zipColumn, since);
    EXPECT_NE(guessed->zip5Column, since);
    EXPECT_NE(guessed->zip4Column, since);
}

TEST(WorkbookRoad, AWorkbookOlderThanExcel97IsReadAfterAWarning) {
    Road road;
    fs::path path = fixture("old_biff5.xls");
    ASSERT_EQ(road.open(path), path.string());
    // The warning must be the first message, shown before any records are read.
    ASSERT_FALSE(road.ui.shown().empty());
    const auto& warning = road.ui.shown().front();
    EXPECT_EQ(warning.kind, MessageKind::Warning);
    EXPECT_EQ(warning.beep, platform::Beep::Exclamation);
    EXPECT_EQ(warning.text,
              path.string() +
                  " was created by a version of Excel before Excel 97. Zalvort may not handle "
                  "this file correctly. You should use Excel to convert this file to a newer "
                  "version of Excel. You can cancel on the next screen if you wish to update "
                  "your file.");
    EXPECT_EQ(road.state.list.listSheetName, "List");
    // 251 records with the header at index 1, so the last record sits at index 251 and zipList
    // holds 252 entries.
    ASSERT_EQ(road.state.records.records(), 251u);
    EXPECT_EQ(road.state.records.zipList[1], -300000);
    EXPECT_EQ(road.state.records.zipList[251], 12203);
}
