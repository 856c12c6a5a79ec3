/*
 * Tests the routine that opens a mailing list, reads its records and settles which field plays
 * each role (ZIP, county, sort order, tray and so on). Each test builds a Road in a temporary
 * folder, writes a list file there, and calls openMailingList with a command line parsed from the
 * path and an optional keyword; with no keyword the Field Identification dialog is answered
 * through a ScriptedUi. Results are judged on the InputState the call fills (columns, records,
 * counters, list info) and on the messages, busy waits and file dialogs the Ui recorded.
 * confirmationMessages is also called directly, and workbooks reach the routine through a
 * WorkbookOpener lambda that returns a RecordSource.
 */
#include "zalvort/input/open_mailing_list.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/text/list_lock.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/scripted_ui.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/platform/tables/memory_source.h"
#include "tests/support/refused_flock.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/input/input_fixtures.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/field_identification.h"
#include "zalvort/input/record_reader.h"

using namespace zalvort::input;
using platform::ui::FormResult;
using platform::ui::ScriptedUi;
namespace fs = std::filesystem;
namespace table = zalvort::table;

namespace {

// One opening of a list, with the settings of inputTables.
struct Road {
    // Members are built in declaration order, so dir must come before tables, which is built from
    // dir.path().
    zvtest::TempDir dir;
    zalvort::TableLists tables = zvtest::inputTables(dir.path());
    ScriptedUi ui;
    // Built from ui, which is declared above it so that it already exists here.
    ProgressPicture progress{ui};
    InputState state;
    zalvort::CommandLine commandLine;
    // By default workbooks get no opener; the workbook case below shows that such a file is then
    // refused with workbooksLaterMessage.
    WorkbookOpener workbooks = workbooksComeLater;

    // Writes the bytes to dir/name and returns that path; a name with a subfolder, such as
    // lists/l.csv, needs the folder to exist first.
    fs::path file(const std::string& name, const std::string& bytes) {
        zvtest::writeBytes(dir / name, bytes);
        return dir / name;
    }
    // The default NOWARN keyword makes a keyword run; tests pass "" to leave only the path, which
    // brings up the TVerifyDlog form instead.
    std::string open(const fs::path& path, const std::string& keyword = "NOWARN",
                     const std::string& mode = "sort") {
        std::vector<std::string> args{path.string()};
        if (!keyword.empty()) args.push_back(keyword);
        // Kept as a member, so that a later openWithoutArguments call on the same Road sees this
        // command line.
        commandLine = zalvort::parseCommandLine(args, dir.path());
        return openWithoutArguments(mode);
    }
    // Uses whatever commandLine holds; on a fresh Road it is default-built, and the open-file
    // dialog test shows the routine then asks for the file through the Ui. The result is the
    // opened path, or "" when nothing was read.
    std::string openWithoutArguments(const std::string& mode = "sort") {
        // A new context on each call, binding the Road's own members, so state and tables carry
        // over between calls on one Road.
        InputContext context{tables, ui, commandLine, progress, workbooks, dir.path()};
        return openMailingList(mode, state, context);
    }
};

// One record of the shared test list, in the field order every text and dBase list below is
// written in.
struct Person {
    std::string name, address, city, state, zip, county;
};
// Six records that every format must read alike; the checks below count two of them as rejected,
// and the lower-case "ny" comes back upper-cased in cityStateList.
const std::vector<Person> people = {
    {"Al Smith", "1 Main St", "Cooperstown", "NY", "13326-1234", "OTSEGO"},
    {"Bo Jones", "2 Elm St", "Albany", "NY", "12203-1111", "ALBANY"},
    {"Cy Brown", "3 Oak St", "Troy", "NY", "12180-0001", "RENSSELAER"},
    {"Di Green", "4 Ash St", "Hartford", "CT", "0610", "HARTFORD"},
    {"Ed White", "5 Elm St", "Holtsville", "NY", "00501-0001", "SUFFOLK"},
    {"Fay Black", "6 Pine St", "Hudson", "ny", "12534", "COLUMBIA"},
};

// Builds the six people as CR LF lines, with an optional header row and an optional trailing bar.
// Only comma lists quote the address and add ", Apt 1", so they also test a quoted field that
// holds the separator: textList(',', false, false) gives "Al Smith,\"1 Main St, Apt
// 1\",Cooperstown,NY,13326-1234,OTSEGO\r\n" as its first line.
std::string textList(char separator, bool header, bool closingBar) {
    std::vector<std::string> lines;
    auto join = [&](std::vector<std::string> fields) {
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) line += separator;
            line += fields[i];
        }
        // A bar list written with closingBar ends each line with one more separator than it has
        // fields between values.
        if (closingBar) line += '|';
        return line;
    };
    if (header) lines.push_back(join({"Name", "Address", "City", "State", "Zip", "County"}));
    for (const auto& p : people) {
        // Other separators keep the bare address, since neither a tab nor a bar list has a comma
        // to protect.
        std::string address = separator == ',' ? "\"" + p.address + ", Apt 1\"" : p.address;
        lines.push_back(join({p.name, address, p.city, p.state, p.zip, p.county}));
    }
    return zvtest::crlf(lines);
}

// A dBase list of the same people with a seventh SORT field, six wide and left empty, which the
// reader picks as the sort order field.
std::string dbaseList() {
    std::vector<zvtest::DbaseRecord> records;
    for (const auto& p : people)
        records.push_back({{p.name, p.address, p.city, p.state, p.zip, p.county, ""}});
    // The record marked true is placed third; it is the one the first test expects in
    // deletedRecordCount, and it is not among the six records read.
    records.insert(records.begin() + 2, {{"Gone", "", "X", "NY", "99999", ""}, true});
    return zvtest::dbaseBytes({{"NAME", 20},
                               {"ADDRESS", 20},
                               {"CITY", 20},
                               {"STATE", 2},
                               {"ZIP", 10},
                               {"COUNTY", 12},
                               {"SORT", 6}},
                              records);
}

}  // namespace

// The same six people, written as four text formats and as dBase, must give identical lists and
// counts, with no message shown.
TEST(OpenMailingList, EveryTextTypeAndDbaseReadTheSameListAlike) {
    struct Case {
        std::string name, bytes, type;
    };
    std::vector<Case> cases = {
        {"people.csv", textList(',', false, false), "Ascii Comma-Delimited"},
        {"people.txt", textList('\t', false, false), "Ascii Tab-Delimited"},
        {"people.bar", textList('|', true, true), "Ascii Bar-Delimited"},
        {"people.mrg", textList(',', true, false), "Ascii Merge"},
        {"PEOPLE.DBF", dbaseList(), "dBase"},
    };
    // Each list holds seven entries, one more than there are records: a leading 0 (or "0") comes
    // before the first record's value.
    const std::vector<std::int32_t> zips = {0, 13326, 12203, 12180, -200610, -600501, 12534};
    const std::vector<std::string> cities = {
        "0", "COOPERSTOWN NY", "ALBANY NY", "TROY NY", "HARTFORD CT", "HOLTSVILLE NY", "HUDSON NY"};
    for (const auto& c : cases) {
        Road road;
        road.ui.setStrict(true);
        fs::path path = road.file(c.name, c.bytes);
        EXPECT_EQ(road.open(path), path.string()) << c.name;
        EXPECT_EQ(road.state.list.listFileType, c.type);
        EXPECT_EQ(road.state.records.zipList, zips) << c.name;
        EXPECT_EQ(road.state.records.cityStateList, cities) << c.name;
        EXPECT_EQ(road.state.records.inCountyList, std::vector<bool>(7, false)) << c.name;
        // The bar and merge files carry a header row, yet the count stays 6, so a header line is
        // not counted as a record.
        EXPECT_EQ(road.state.counters.recordCount, 6) << c.name;
        EXPECT_EQ(road.state.counters.rejectedCount, 2) << c.name;
        EXPECT_TRUE(road.ui.shown().empty()) << c.name;
        // Field 4, the fifth field, is taken as the ZIP in every case, whether or not a header row
        // names it.
        EXPECT_EQ(road.state.columns.zipColumn, 4) << c.name;
        if (c.type == "dBase") {
            // SORT is the seventh dBase field, so the dBase case alone gets a sort order column.
            EXPECT_EQ(road.state.columns.sortOrderColumn, 6);
            EXPECT_EQ(road.state.counters.deletedRecordCount, 1);
            EXPECT_EQ(road.state.list.dbfFieldWidths, (std::vector<int>{20, 20, 20, 2, 10, 12, 6}));
        } else {
            // Every text list keeps seven raw lines, with or without a header line.
            EXPECT_EQ(road.state.records.rawLineList.size(), 7u) << c.name;
        }
    }
}

// 100,000 records are the most a list may hold: exactly that many are read without any message
// mentioning the limit, and one more makes the open fail with limitMessage and an asterisk beep,
// keeping no records.
TEST(OpenMailingList, AHundredThousandRecordsAreReadAndOneMoreIsRefused) {
    for (int records : {100000, 100001}) {
        Road road;
        std::string bytes;
        // Each line written below is 22 bytes ("Name,ALBANY,NY,12203" plus CR LF), so 24 per
        // record reserves enough with room to spare.
        bytes.reserve(static_cast<std::size_t>(records) * 24);
        for (int i = 0; i < records; ++i) bytes += "Name,ALBANY,NY,12203\r\n";
        fs::path path = road.file("big.csv", bytes);
        std::string result = road.open(path);
        if (records == 100000) {
            EXPECT_EQ(result, path.string());
            EXPECT_EQ(road.state.records.records(), 100000u);
            EXPECT_FALSE(road.ui.sawMessageContaining("100,000"));
        } else {
            EXPECT_EQ(result, "");
            EXPECT_EQ(road.state.records.records(), 0u);
            ASSERT_EQ(road.ui.shown().size(), 1u);
            EXPECT_EQ(road.ui.shown()[0].text, limitMessage);
            EXPECT_EQ(road.ui.shown()[0].beep, platform::Beep::Asterisk);
        }
    }
}

// A list another program holds is waited for through the Ui, which shows what
// the run waits for and may give the list up; once the other program lets go,
// the list is read.
TEST(OpenMailingList, ABusyListIsWaitedForThroughTheUi) {
    // Each pass ends differently: one gives the list up at the third wait, the other lets it go
    // there.
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "let go");
        Road road;
        road.ui.setStrict(true);
        const fs::path path = road.file("people.csv", textList(',', false, false));
        // Held through a unique_ptr so that the wait callback can release the other program's hold
        // by resetting it.
        auto other = std::make_unique<platform::text::ListLock>(
            platform::text::ListLock::hold(path, {"lumatag", "barcoding", ""}));
        // The callback decides by how many waits busyWaits() already records. Below three it keeps
        // waiting; at three it either gives up (returns false) or drops the other lock and goes
        // on, which is why exactly three waits are recorded in both passes.
        road.ui.onBusyWait([&](const std::string&) {
            if (road.ui.busyWaits().size() < 3) return true;
            if (givenUp) return false;
            other.reset();
            return true;
        });
        EXPECT_EQ(road.open(path), givenUp ? "" : path.string());
        ASSERT_EQ(road.ui.busyWaits().size(), 3u);
        EXPECT_EQ(road.ui.busyWaits()[0],
                  "people.csv is in use by another program. Zalvort waits for it to finish, at "
                  "most two minutes.");
        // In both passes the waiting is ended exactly once.
        EXPECT_EQ(road.ui.busyWaitsEnded(), 1);
        // Giving up is the person's own choice: nothing more is said.
        EXPECT_TRUE(road.ui.shown().empty());
        EXPECT_EQ(road.state.records.records(), givenUp ? 0u : 6u);
        // A list that was read keeps its lock in the state; a list that was given up holds none.
        EXPECT_EQ(road.state.list.lock != nullptr, !givenUp);
    }
}

// Where the file system refuses the lock, the person is told once and the
// list is read; a list changed after that is still not written.
TEST(OpenMailingList, ARefusedLockIsToldOnceAndTheListIsStillChecked) {
    // Same list as the busy-wait test, but here the lock is refused rather than held by another
    // program.
    Road road;
    const fs::path path = road.file("people.csv", textList(',', false, false));
    // Kept alive to the end of the test, so that the lock is refused throughout the open.
    zvtest::RefusedFlock refused;
    EXPECT_EQ(road.open(path), path.string());
    ASSERT_EQ(road.ui.shown().size(), 1u);
    EXPECT_EQ(road.ui.shown()[0].kind, platform::ui::MessageKind::Warning);
    EXPECT_EQ(road.ui.shown()[0].text, road.state.list.lock->refusalWarning());
    EXPECT_NE(road.ui.shown()[0].text.find("people.csv cannot be locked"), std::string::npos);
    // A refused lock is not waited on: the list is read at once.
    EXPECT_TRUE(road.ui.busyWaits().empty());
    // checkUnchanged passes while the file still has the bytes it was read from; after one record
    // is appended it throws ListChanged.
    EXPECT_NO_THROW(road.state.list.lock->checkUnchanged());
    zvtest::writeBytes(path, textList(',', false, false) + "Zed,ALBANY,NY,12203\r\n");
    EXPECT_THROW(road.state.list.lock->checkUnchanged(), platform::text::ListChanged);
}

// Calls confirmationMessages directly with hand-made columns and list info. Each case lists, in
// order, one distinctive part of every message expected; an empty list means all checks pass.
TEST(ConfirmationChecks, EachFailingCheckSpeaksInItsOrder) {
    zvtest::TempDir dir;
    struct Case {
        const char* what;
        std::string type, path;
        int records;
        RoleColumns columns;
        std::vector<int> widths;
        std::string mode;
        bool periodicalsInCounty, idata;
        std::vector<std::string> messages;  // a distinctive part of each
    };
    // A default RoleColumns gives no field any role; each variant below sets only the roles its
    // cases need.
    RoleColumns zipOnly;
    zipOnly.zipColumn = 0;
    RoleColumns none;
    RoleColumns halves;
    halves.zip5Column = 0;
    RoleColumns halvesBoth = halves;
    halvesBoth.zip4Column = 1;
    RoleColumns dbaseCols = zipOnly;
    dbaseCols.sortOrderColumn = 1;
    RoleColumns narrowTray = dbaseCols;
    narrowTray.trayColumn = 2;
    narrowTray.endorsementColumn = 3;
    RoleColumns countyAndState = zipOnly;
    countyAndState.countyColumn = 1;
    countyAndState.cityStateColumn = 2;
    const std::string csv = "Ascii Comma-Delimited";
    // The last case shows that the dBase sort field checks stay silent while a ZIP check fails:
    // later checks speak only after the first ones pass.
    std::vector<Case> cases = {
        {"all set", csv, "/l.csv", 5, zipOnly, {}, "sort", false, false, {}},
        {"no ZIP",
         csv,
         "/l.csv",
         5,
         none,
         {},
         "sort",
         false,
         false,
         {"(s) contains the zip codes."}},
        {"only the first five", csv, "/l.csv", 5, halves, {}, "sort", false, false, {"zip codes."}},
        {"both halves", csv, "/l.csv", 5, halvesBoth, {}, "sort", false, false, {}},
        {"in-county needs county and state",
         csv,
         "/l.csv",
         5,
         none,
         {},
         "sort",
         true,
         false,
         {"zip codes.", "county information.", "contains the state."}},
        {"county and a city-state do",
         csv,
         "/l.csv",
         5,
         countyAndState,
         {},
         "sort",
         true,
         false,
         {}},
        {"verify does not ask for county or state",
         csv,
         "/l.csv",
         5,
         zipOnly,
         {},
         "verify",
         true,
         false,
         {}},
        {"IDATA says one sentence",
         csv,
         "/l.csv",
         5,
         none,
         {},
         "sort",
         true,
         true,
         {"not set up properly", "not set up properly", "not set up properly"}},
        {"dBase needs a sort field",
         "dBase",
         "/l.dbf",
         5,
         zipOnly,
         {10, 6},
         "sort",
         false,
         false,
         {"with dBase files or with Act! files"}},
        {"Access too",
         "Access",
         "/l.mdb",
         5,
         zipOnly,
         {},
         "sort",
         false,
         false,
         {"identify the field to use to fill in the sort order. If you do not understand this, "
          "please cancel this sort, click Help, and see the topic on using Zalvort with Access "
          "files."}},
        {"but not to verify", "dBase", "/l.dbf", 5, zipOnly, {10, 6}, "verify", false, false, {}},
        {"old workbooks of many rows",
         "Excel",
         "/l.XlS",
         32768,
         zipOnly,
         {},
         "sort",
         false,
         true,
         {"prior to Excel 2007"}},
        {"new workbooks need none",
         "Excel",
         "/l.xlsx",
         32768,
         zipOnly,
         {},
         "sort",
         false,
         false,
         {}},
        {"old workbooks of few rows",
         "Excel",
         "/l.xls",
         32767,
         zipOnly,
         {},
         "sort",
         false,
         false,
         {}},
        {"a sort field too short",
         "dBase",
         "/l.dbf",
         5,
         dbaseCols,
         {10, 5},
         "sort",
         false,
         false,
         {"sorting information is too short."}},
        {"only the first narrow field speaks",
         "dBase",
         "/l.dbf",
         5,
         narrowTray,
         {10, 6, 4, 10},
         "sort",
         false,
         false,
         {"tray/sack number is too short."}},
        {"checks 4-9 wait for 1-3",
         "dBase",
         "/l.dbf",
         5,
         none,
         {10, 6},
         "sort",
         false,
         false,
         {"zip codes."}},
    };
    // Fresh tables for each case, so settings changed for one case do not reach the next.
    for (const auto& c : cases) {
        auto tables = zvtest::inputTables(dir.path());
        // These two settings turn on the in-county cases, which then also ask for county and state
        // fields in sort mode, but not in verify mode.
        if (c.periodicalsInCounty) {
            tables.setValue(table::mailtype, 1, "2");
            tables.setValue(table::per, 4, "t");
        }
        // Only the type, file name and field widths are set here; the record count is passed on
        // its own.
        ListInfo list;
        list.listFileType = c.type;
        list.listFileName = c.path;
        list.dbfFieldWidths = c.widths;
        // The workbook cases turn on the record count and on the extension: 32768 rows in an
        // ".xls" file (".XlS", so case does not matter) draw a message, while 32767 rows, or an
        // ".xlsx" file, draw none.
        auto messages = confirmationMessages(c.columns, list, c.records, c.mode, tables, c.idata);
        // The count must match exactly, so a check that ought to pass cannot add a message of its
        // own.
        ASSERT_EQ(messages.size(), c.messages.size()) << c.what;
        for (std::size_t i = 0; i < messages.size(); ++i)
            EXPECT_NE(messages[i].find(c.messages[i]), std::string::npos)
                << c.what << ": " << messages[i];
    }
}

// With no keyword the form is shown again after each failing check until the checks pass or the
// form is cancelled.
TEST(OpenMailingList, TheDialogComesBackUntilTheChecksPassOrTheUserCancels) {
    Road road;
    fs::path path = road.file("l.csv", "Al Smith,ALBANY,NY\r\nBo Jones,TROY,NY\r\n");
    // The first Ok leaves the guessed roles as they are; the list's three fields give no ZIP, so
    // the check message expected next follows.
    road.ui.expectForm("TVerifyDlog", [](platform::ui::Form&) { return FormResult::Ok; });
    road.ui.expectMessage("contains the zip codes.");
    // The form comes back on record 1, with field 1 still chosen as the city.
    road.ui.expectForm("TVerifyDlog", [](platform::ui::Form& f) {
        auto& dlog = static_cast<TVerifyDlog&>(f);
        EXPECT_EQ(dlog.CurrentRecordLabel, "Record 1");
        EXPECT_EQ(dlog.boxes[TVerifyDlog::city].selected, 1);
        dlog.zipChange(2);  // the state field, which the ZIP takes from the state role
        return FormResult::Ok;
    });
    // The empty keyword means no keyword run, so the scripted form answers replace the run's own
    // choices.
    EXPECT_EQ(road.open(path, ""), path.string());
    EXPECT_TRUE(road.ui.allAnswered());
    EXPECT_EQ(road.state.columns.zipColumn, 2);
    // Giving field 2 the ZIP role takes it away from the state role, which is left with no field.
    EXPECT_EQ(road.state.columns.stateColumn, -1);
    EXPECT_EQ(road.state.records.zipList, (std::vector<std::int32_t>{0, -200000, -200000}));

    // A cancelled form ends the open with "" and no message, and keeps no records.
    Road cancelled;
    path = cancelled.file("l.csv", "Al Smith,ALBANY,NY,12203\r\nBo,TROY,NY,12180\r\n");
    cancelled.ui.expectForm("TVerifyDlog", [](platform::ui::Form&) { return FormResult::Cancel; });
    EXPECT_EQ(cancelled.open(path, ""), "");
    EXPECT_TRUE(cancelled.ui.allAnswered());
    EXPECT_TRUE(cancelled.ui.shown().empty());
    EXPECT_EQ(cancelled.state.records.records(), 0u);
}

// A keyword run shows no form: a failing check ends the open, clears the list's file name and
// shows one message with the Hand beep.
TEST(OpenMailingList, AKeywordRunAbandonsTheReadWhenACheckFails) {
    Road road;
    fs::path path = road.file("l.csv", "Al Smith,ALBANY,NY\r\nBo Jones,TROY,NY\r\n");
    EXPECT_EQ(road.open(path, "NOSTOP"), "");
    EXPECT_EQ(road.state.list.listFileName, "");
    ASSERT_EQ(road.ui.shown().size(), 1u);
    EXPECT_EQ(road.ui.shown()[0].beep, platform::Beep::Hand);
    EXPECT_EQ(road.state.records.records(), 0u);

    Road idata;
    path = idata.file("l.csv", "Al Smith,ALBANY,NY\r\nBo Jones,TROY,NY\r\n");
    // With the idata keyword the one message shown is idataCheckMessage instead.
    EXPECT_EQ(idata.open(path, "idata"), "");
    EXPECT_EQ(idata.ui.shown()[0].text, idataCheckMessage);
}

// Each unreadable file ends the open with "", exactly one message containing the expected text,
// the expected beep, and no records kept.
TEST(OpenMailingList, FilesThatCannotBeReadSayWhyAndReadNothing) {
    std::string good = dbaseList();
    std::string wide = zvtest::dbaseBytes({{"ZIP", 200}}, {});
    // Header bytes 10 and 11 hold the record length, low byte first: 0x12 + 0x27 × 256 = 18 + 9984
    // = 10002.
    wide[10] = static_cast<char>(0x12);  // a record length of 10002 bytes
    wide[11] = static_cast<char>(0x27);
    struct Case {
        const char* what;
        std::string name, bytes;
        std::string message;
        platform::Beep beep;
    };
    std::string undercounted = good;
    // Byte 4 is the low byte of the header's record count; good holds seven records, the deleted
    // one included, so setting that byte to 1 makes the header announce 1 record.
    undercounted[4] = 1;
    std::vector<Case> cases = {
        {"a blank first line", "b.txt", "\r\n12203\r\n12204\r\n",
         std::string(blankFirstLineMessage), platform::Beep::Hand},
        {"an unknown format", "u.txt", "JOHN SMITH\r\n", unknownFormatMessage(),
         platform::Beep::Hand},
        {"a file of NUL bytes", "z.txt", std::string(512, '\0'), unknownFormatMessage(),
         platform::Beep::Hand},
        {"an empty file", "e.txt", "", emptyListMessage("e.txt"), platform::Beep::Hand},
        {"lines that disagree", "d.csv", "a,b\r\na,b,c\r\n",
         cannotReadKindMessage("Zalvort", "Line 2 of d.csv holds 3 fields, where line 1 holds 2."),
         platform::Beep::Hand},
        {"one bar too many in a bar list's first record", "r.txt",
         "Name|Zip|\r\nAl|12203||\r\nBo|12204|\r\n",
         cannotReadKindMessage("Zalvort", "Line 2 of r.txt holds 3 fields, where line 1 holds 2."),
         platform::Beep::Hand},
        // Left open on the first lines, a quote changes the fields they are
        // counted to hold: the quote is named, not the count.
        {"a quote the first line opens", "q1.csv",
         "NAME,\"ADDRESS,CITY,STATE,ZIP\r\nAl,1 Main St,Albany,NY,12203\r\n",
         "Zalvort could not read q1.csv. Line 1 opens a quote that nothing closes on that line "
         "(the \" that begins its field 2).",
         platform::Beep::Exclamation},
        {"a quote the second line opens", "q2.csv",
         "NAME,ADDRESS,CITY,STATE,ZIP\r\nAl,\"1 Main St,Albany,NY,12203\r\n"
         "Bo,2 Elm St,Albany,NY,12204\r\n",
         "Zalvort could not read q2.csv. Line 2 opens a quote that nothing closes on that line "
         "(the \" that begins its field 2).",
         platform::Beep::Exclamation},
        {"a truncated dBase file", "t.dbf", good.substr(0, good.size() - 40),
         "PEOPLE.DBF cannot be read", platform::Beep::Exclamation},
        {"a dBase header that counts too few records", "c.dbf", undercounted,
         "announces 1 record, but the file holds", platform::Beep::Exclamation},
        {"a dBase file of no records", "n.dbf", zvtest::dbaseBytes({{"ZIP", 10}}, {}),
         "The file n.dbf holds no records: there is nothing to read.", platform::Beep::Exclamation},
        {"a PAVE file of its header alone", "p.SET", "HEADER\r\n",
         "The file p.SET holds no records", platform::Beep::Exclamation},
        {"records over 10,000 bytes", "w.dbf", wide,
         "Sorry, but the records in this file have too many characters for Zalvort to handle.",
         platform::Beep::None},
        {"a workbook", "w.xlsx", "PK", std::string(workbooksLaterMessage),
         platform::Beep::Exclamation},
    };
    // A fresh Road per case, so messages and state from one case do not reach the next.
    for (const auto& c : cases) {
        Road road;
        fs::path path = road.file(c.name, c.bytes);
        // The truncated bytes are also written as PEOPLE.DBF and that file is opened, which is why
        // its message names PEOPLE.DBF.
        if (c.name == "t.dbf") path = road.file("PEOPLE.DBF", c.bytes);
        EXPECT_EQ(road.open(path), "") << c.what;
        ASSERT_EQ(road.ui.shown().size(), 1u) << c.what;
        EXPECT_NE(road.ui.shown()[0].text.find(c.message), std::string::npos)
            << c.what << ": " << road.ui.shown()[0].text;
        EXPECT_EQ(road.ui.shown()[0].beep, c.beep) << c.what;
        EXPECT_EQ(road.state.records.records(), 0u) << c.what;
    }
    // No file is written for this Road, so gone.csv does not exist when it is opened.
    Road missing;
    EXPECT_EQ(missing.open(missing.dir / "gone.csv"), "");
    // A list that is not there is called so, not blamed on another program.
    EXPECT_EQ(missing.ui.shown()[0].text,
              "There is no file named gone.csv in the folder " + missing.dir.path().string() + ".");
}

TEST(OpenMailingList, TheOpenDialogRemembersTheLastListOnlyWhenItChanges) {
    Road road;
    fs::create_directories(road.dir / "lists");
    fs::path path = road.file("lists/l.csv", "Al Smith,ALBANY,NY,12203\r\nBo,TROY,NY,12180\r\n");
    // nullopt answers the open-file dialog as if it were cancelled.
    road.ui.expectOpenFile(std::nullopt);
    EXPECT_EQ(road.openWithoutArguments(), "");
    EXPECT_FALSE(fs::exists(road.dir / "prefs.dat"));

    road.ui.expectOpenFile(path.string());
    road.ui.expectForm("TVerifyDlog", [](platform::ui::Form&) { return FormResult::Ok; });
    EXPECT_EQ(road.openWithoutArguments(), path.string());
    EXPECT_EQ(road.tables.value(table::prefs, 10), path.string());
    EXPECT_TRUE(fs::exists(road.dir / "prefs.dat"));

    fs::remove(road.dir / "prefs.dat");
    road.state = InputState();
    road.ui.expectOpenFile(path.string());
    road.ui.expectForm("TVerifyDlog", [](platform::ui::Form&) { return FormResult::Ok; });
    EXPECT_EQ(road.openWithoutArguments("verify"), path.string());
    EXPECT_FALSE(fs::exists(road.dir / "prefs.dat"));

    // Before any list the dialog starts in the home folder with the sample
    // list, then in the folder of the last list; it offers every kind of list
    // with its extensions in either case.
    const auto& choices = road.ui.fileChoices();
    // One dialog for each of the three opens; the first starts in the Road's folder, and the third
    // in the folder of the list picked before it.
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].folder, road.dir.path().string());
    EXPECT_EQ(choices[2].folder, (road.dir / "lists").string());
    // Only the first dialog's filter is checked here for each kind of list and its extensions.
    for (const char* kind :
         {"All Files (*)", "Access (*.mdb *.MDB *.accdb *.ACCDB)",
          "Ascii Comma-delimited (*.txt *.TXT)", "Ascii Tab-delimited", "Ascii Merge",
          "dBase (*.dbf *.DBF *.dbt *.DBT)", "Excel (*.xls *.XLS *.xlsx *.XLSX)"})
        EXPECT_NE(choices[0].filter.find(kind), std::string::npos) << kind;
}

namespace {
// A sheet whose ZIP column holds numbers, as a workbook gives it.
class SheetSource : public platform::tables::RecordSource {
  public:
    // Gives two fields, and four rows whose first row holds the headings, so the opener's header
    // row also comes through as a record.
    std::size_t fieldCount() const override { return 2; }
    std::vector<std::string> fieldNames() const override { return {"City", "ZIP"}; }
    std::size_t recordCount() const override { return rows_.size(); }
    std::string field(std::size_t r, std::size_t f) const override { return rows_.at(r)[f]; }
    // Only the ZIP field of the rows after the headings gives numbers: "1001" has lost its leading
    // zero, and "12203.5" is not a whole number.
    std::optional<double> numberValue(std::size_t r, std::size_t f) const override {
        if (f != 1 || r == 0) return std::nullopt;
        return std::stod(rows_.at(r)[f]);
    }

  private:
    std::vector<std::vector<std::string>> rows_ = {
        {"City", "ZIP"}, {"Agawam", "1001"}, {"Albany", "12203"}, {"Hm", "12203.5"}};
};
}  // namespace

// A workbook read through its opener: all four rows count as records, the headings row included,
// and the ZIP is taken from field 1.
TEST(OpenMailingList, WorkbooksComeThroughTheirOpenerWithTheHeaderRowAsARecord) {
    Road road;
    // The bytes only make the file exist under a workbook name; its rows come from the opener
    // below.
    fs::path path = road.file("book.xlsx", "PK");
    road.workbooks = [](InputState& state, const std::string&, const zalvort::CommandLine&,
                        platform::ui::Ui&) -> std::unique_ptr<platform::tables::RecordSource> {
        // The opener may fill the list info before the rows are read; here it only names the
        // sheet.
        state.list.listSheetName = "Sheet1";
        return std::make_unique<SheetSource>();
    };
    EXPECT_EQ(road.open(path), path.string());
    EXPECT_EQ(road.state.list.listFileType, "Excel");
    EXPECT_EQ(road.state.columns.zipColumn, 1);
    EXPECT_EQ(road.state.records.zipList,
              (std::vector<std::int32_t>{0, -300000, 1001, 12203, -212203}));
    EXPECT_EQ(road.state.counters.recordCount, 4);
}

TEST(OpenMailingList, APaveFileIsReadWithoutDialogOrGuess) {
    Road road;
    // Each record is 165 characters wide, with the city at offset 67, the state at 95 and the ZIP
    // at 97, counting from 0.
    std::string record(165, ' ');
    record.replace(67, 6, "ALBANY");
    record.replace(95, 2, "NY");
    record.replace(97, 5, "12203");
    fs::path path = road.file("test.SET", zvtest::crlf({"HEADER", record, record}));
    EXPECT_EQ(road.open(path, ""), path.string());
    EXPECT_EQ(road.state.list.listFileType, "Pave");
    EXPECT_EQ(road.state.records.zipList, (std::vector<std::int32_t>{0, 12203, 12203}));
    EXPECT_EQ(road.state.records.rawLineList[0], "HEADER");
    EXPECT_EQ(road.state.counters.recordCount, 2);
    EXPECT_EQ(road.state.columns, RoleColumns{});
}

namespace {
// A keyword run without a screen on `list`: what it printed.
std::string openWithoutAScreen(zalvort::TableLists& tables, const fs::path& list,
                               InputState& state) {
    // Opens `list` as a NOWARN keyword run that prints through a ConsoleUi into a string stream,
    // expects the open to succeed and returns everything printed.
    auto commandLine = zalvort::parseCommandLine({list.string(), "NOWARN"}, list.parent_path());
    std::ostringstream out;
    platform::ui::ConsoleUi console(out);
    ProgressPicture progress(console);
    InputContext context{
        tables, console, commandLine, progress, workbooksComeLater, list.parent_path()};
    EXPECT_EQ(openMailingList("sort", state, context), list.string());
    return out.str();
}
}  // namespace

// With the in-county settings on and no screen, the in-county question is printed and taken as
// answered OK, the setting stays "t", and all 10,000 records are read.
TEST(OpenMailingList, WithoutAScreenTheInCountyQuestionIsPrintedAndAnsweredOk) {
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    tables.setValue(table::mailtype, 1, "2");
    tables.setValue(table::per, 4, "t");
    std::string bytes = "Name,City,State,Zip,County\r\n";
    // Every record names a county and a city other than the mailer's, so none of the records is
    // in-county.
    for (int i = 0; i < 10000; ++i) bytes += "Al,OTHERTON,NY,12203,ELSEWHERE\r\n";
    zvtest::writeBytes(dir / "p.csv", bytes);
    InputState state;
    const std::string out = openWithoutAScreen(tables, dir / "p.csv", state);
    EXPECT_NE(out.find(std::string(inCountyQuestion)), std::string::npos) << out;
    EXPECT_NE(out.find("answered OK"), std::string::npos);
    EXPECT_EQ(tables.value(table::per, 4), "t");
    EXPECT_EQ(state.counters.recordCount, 10000);
}

namespace {
// The four fill-in columns of a RoleColumns, grouped so that a test case can compare them in one
// check.
struct FillIns {
    int sort, tray, group, endorsement;
    bool operator==(const FillIns&) const = default;
};
// Lets gtest print a FillIns in failure messages.
void PrintTo(const FillIns& f, std::ostream* os) {
    *os << "sort " << f.sort << ", tray " << f.tray << ", group " << f.group << ", endorsement "
        << f.endorsement;
}
// Takes the columns in the order sort, tray, group, endorsement, matching the guessed and kept
// values of the cases below.
FillIns fillInsOf(const RoleColumns& c) {
    return {c.sortOrderColumn, c.trayColumn, c.groupColumn, c.endorsementColumn};
}
}  // namespace

// Nobody sees the Field Identification step of a keyword run, where the person
// is warned that the fields to fill in are overwritten: a field the guess gave
// a fill-in role by its name keeps it only when every value there is one a
// sort writes for the role (an earlier sort's, or none); otherwise the role
// has no field, and the checks judge the roles as the person would have left
// them by clearing it.
TEST(OpenMailingList, AKeywordRunTakesAGuessedFieldToFillInOnlyWhenASortWroteWhatItHolds) {
    // Placed in the Endorsement field of the merge list's first record; the first case keeps that
    // field's role.
    const std::string threeDigit = std::string(10, '*') + "SCH 3-DIGIT 122";
    struct Case {
        const char* what;
        std::string name;   // the list's file name
        std::string bytes;  // the list's bytes, or the sheet's rows
        std::vector<std::vector<std::string>> sheet;
        FillIns guessed, kept;
        const char* check;               // what the checks say then, "" for nothing
        bool intoList = true;            // prefs.dat line 2
        std::vector<bool> numbers = {};  // the sheet's fields of whole numbers
    };
    // Tray is empty in every record, Group holds the person's "VIP0" and "VIP2", and Endorsement
    // holds threeDigit or nothing, so only the Group role is dropped.
    const std::string merge = zvtest::crlf(
        {"Name,Zip,Sort,Tray,Group,Endorsement", "Al,12203-1234,A-17,,VIP0,\"" + threeDigit + "\"",
         "Bo,12180-0001,000002,,,\"\"", "Cy,12180-0002,,,VIP2,"});
    const std::vector<Case> cases = {
        // A text list gets no sort order number.
        {"a merge list: the person's Group, an empty Tray, an earlier sort's lines",
         "own.txt",
         merge,
         {},
         {2, 3, 4, 5},
         {2, 3, -1, 5},
         ""},
        {"a merge list whose results go to a separate file",
         "own.txt",
         merge,
         {},
         {2, 3, 4, 5},
         {2, 3, -1, 5},
         "",
         false},
        // The tray field is too short for a tray number, which the checks
        // would have told; it is the person's own, and nobody asked for it.
        {"a dBase list: an earlier sort's sort numbers, padded; the person's letters and a "
         "short number",
         "LIST.DBF",
         zvtest::dbaseBytes({{"NAME", 10}, {"ZIP", 10}, {"SORT", 6}, {"TRAY", 3}, {"GROUP", 5}},
                            {{{"Al", "12203", "000002", "abc", "00003"}},
                             {{"Gone", "12203", "junk!", "", "x"}, true},
                             {{"Bo", "12180", "", "", "  2  "}}}),
         {},
         {2, 3, 4, -1},
         {2, -1, -1, -1},
         ""},
        {"a dBase list whose SORT field holds the person's data",
         "LIST.DBF",
         zvtest::dbaseBytes({{"NAME", 10}, {"ZIP", 10}, {"SORT", 6}},
                            {{{"Al", "12203", "000007"}}, {{"Bo", "12180", "A-17"}}}),
         {},
         {2, -1, -1, -1},
         {-1, -1, -1, -1},
         "Zalvort cannot sort until you identify the field to use to fill in the sort order."},
        // A sheet's sort order numbers follow the column's heading; the row of
        // headings is no record.
        {"a sheet with a row of headings",
         "book.xlsx",
         "PK",
         {{"Name", "ZIP", "SORT", "GROUP", "TRAY"},
          {"Al", "12203", "SORT000001", "00002", "VIP"},
          {"Bo", "12180", "", "", ""}},
         {2, 4, 3, -1},
         {2, -1, 3, -1},
         ""},
        // Number fields give an earlier sort's numbers back without their
        // zeros; a number past what the list reaches, or in a field of
        // text, still tells a field is the person's.
        {"a table of number fields holding an earlier sort's numbers",
         "book.xlsx",
         "PK",
         {{"Name", "ZIP", "SORT", "TRAY", "GROUP", "ENDORSEMENT"},
          {"Al", "12203", "2", "1", "3", "12"},
          {"Bo", "12180", "1", "", "", ""}},
         {2, 3, 4, 5},
         {2, 3, -1, -1},
         "",
         true,
         {false, false, true, true, true, false}},
        // Without a ZIP heading the first row is a record, and the write-back
        // would fill its cell.
        {"a sheet whose first row is a record",
         "book.xlsx",
         "PK",
         {{"12203", "Tray"}, {"12180", "00001"}, {"12203", "00002"}},
         {-1, 1, -1, -1},
         {-1, -1, -1, -1},
         ""},
    };
    // A fresh Road per case; SCOPED_TRACE names the case in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road road;
        road.tables.setValue(table::prefs, 2, c.intoList ? "0" : "1");
        const fs::path path = road.file(c.name, c.bytes);
        // Captures the case by reference and is called only for the workbook cases: the first row
        // of the sheet gives the field names, all rows are the data, and numbers marks the fields
        // of whole numbers.
        road.workbooks = [&c](InputState& state, const std::string&, const zalvort::CommandLine&,
                              platform::ui::Ui&) {
            state.list.listSheetName = "Sheet1";
            return std::unique_ptr<platform::tables::RecordSource>(
                std::make_unique<zvtest::MemorySource>(c.sheet.at(0), c.sheet, c.numbers));
        };
        // A NOWARN keyword run: nobody sees the form, so the roles kept come from the guess and
        // its value checks alone.
        const bool read = road.open(path, "NOWARN") == path.string();
        EXPECT_EQ(fillInsOf(road.state.columns), c.kept);
        const std::string check = c.check;
        // The list is read exactly when the checks say nothing.
        EXPECT_EQ(read, check.empty());
        if (check.empty()) {
            EXPECT_TRUE(road.ui.shown().empty()) << road.ui.shown().front().text;
        } else {
            ASSERT_EQ(road.ui.shown().size(), 1u);
            EXPECT_TRUE(road.ui.shown()[0].text.starts_with(check)) << road.ui.shown()[0].text;
            EXPECT_EQ(road.state.records.records(), 0u);
        }
    }

    // On the screen the guess leaves the person's field free as well; the
    // person, warned there, may still give it the role by hand, and that
    // stands.
    Road screen;
    const fs::path path = screen.file(cases[0].name, cases[0].bytes);
    screen.ui.expectForm("TVerifyDlog", [](platform::ui::Form& form) {
        auto& d = static_cast<TVerifyDlog&>(form);
        EXPECT_EQ(d.column(TVerifyDlog::pkg), -1);
        d.pkgChange(4);
        return FormResult::Ok;
    });
    EXPECT_EQ(screen.open(path, ""), path.string());
    EXPECT_TRUE(screen.ui.allAnswered());
    EXPECT_EQ(screen.state.columns.trayColumn, 3);
    EXPECT_EQ(screen.state.columns.groupColumn, 4);
}

// A run without a screen says which fields it left alone and why, naming the
// first record that holds the person's data.
TEST(OpenMailingList, WithoutAScreenTheFieldsLeftAloneAreToldWithTheirFirstValue) {
    // In this list, Tray holds "00002" in record 2 and the note in record 3, and Group is empty
    // until "VIP2" in record 3, so both lines printed name record 3. The note is printed trimmed
    // of its spaces, cut short and ended with "...".
    zvtest::TempDir dir;
    auto tables = zvtest::inputTables(dir.path());
    const std::string note = "Customer since 1987, prefers mail to the office downtown";
    zvtest::writeBytes(dir / "own.txt", zvtest::crlf({"Name,Zip,Tray,Group", "Al,12203-1234,,",
                                                      "Bo,12180-0001,00002,",
                                                      "Cy,12180-0002,\"  " + note + " \",VIP2"}));
    InputState state;
    const std::string out = openWithoutAScreen(tables, dir / "own.txt", state);
    EXPECT_EQ(fillInsOf(state.columns), (FillIns{-1, -1, -1, -1}));
    EXPECT_TRUE(out.starts_with(
        "zalvort information: Zalvort leaves the field \"Tray\" as it is: it holds "
        "\"Customer since 1987, prefers mail to the...\" (record 3), not a tray or sack number "
        "Zalvort wrote.\n"
        "zalvort information: Zalvort leaves the field \"Group\" as it is: it holds \"VIP2\" "
        "(record 3), not a group number Zalvort wrote.\n"))
        << out;
}
