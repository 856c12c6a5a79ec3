/*
 * Tests the write-back of presort results into a mailing list of each kind: tab-delimited text,
 * dBase, Excel workbooks (real xls and xlsx files and an in-memory sheet) and Access tables. A
 * text write-back, run through rewrittenList, is the reference: the file-kind tests compare each
 * record's sort order, tray, group and endorsement against the line the text list gets for that
 * same record. ResultBuilder assembles a sort result from containers, bundles and ZIP groups,
 * recordsOf turns test records into input lists, and a WriteBackJob joins these with the role
 * columns, list info and settings before writeBackSortResults runs against a ScriptedUi that
 * answers prompts and records what was shown. The failure cases check that the list stays
 * byte-identical and that the results go to the separate file ZvSort1.txt with a message giving
 * the reason.
 */
#include "zalvort/output/list_write_back.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/tables/access_writer.h"
#include "platform/tables/dbase_record_source.h"
#include "platform/tables/sheet_writer.h"
#include "platform/tables/xls_workbook.h"
#include "platform/tables/xlsx_workbook.h"
#include "platform/text/errors.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/needed_here.h"
#include "tests/support/temp_dir.h"
#include "tests/support/waiting_run.h"
#include "tests/zalvort/output/write_back_fixtures.h"

namespace fs = std::filesystem;
namespace pt = platform::tables;
using namespace zalvort;
using namespace zalvort::output;
using platform::UserError;
using platform::text::readFileBytes;
using zvtest::Record;
using zvtest::recordsOf;
using zvtest::ResultBuilder;
using zvtest::settings;

namespace {

// Fixture workbooks sit in the source tree; the tests copy them into a temporary directory before
// writing, so the fixtures themselves are never changed.
fs::path workbookFixture(const std::string& name) {
    return fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures" / name;
}

// The seven records of the workbook fixtures, in file order, and a sort that
// places six of them: container 1 holds the 90210 bundle, container 2 the
// 02134 bundle and the 10001 bundle (no endorsement line); Ed's ZIP is bad.
struct SevenRecords {
    // Builds the sort result that every test below compares against.
    ResultBuilder b;
    // Records in file order; a negative zip marks a record the sort rejected, as Ed's is.
    std::vector<Record> list;
    // With headerRow a rejected record built from zipProblemOfHeader comes first, making eight
    // records in all, so every file position below moves down by one.
    SevenRecords(bool headerRow, int zipProblemOfHeader = 3) {
        int c1 = b.container(), c2 = b.container();
        // Each ZIP group gets 2 pieces, one for each of the two records of that ZIP in the list
        // below.
        b.zipGroup(90210, 2, 0, b.bundle(c1, "5-DIGIT 90210"));
        b.zipGroup(2134, 2, 0, b.bundle(c2, "5-DIGIT 02134"));
        // An empty bundle text gives the 10001 bundle no endorsement line.
        b.zipGroup(10001, 2, 0, b.bundle(c2, ""));
        if (headerRow) list.push_back({-(zipProblemOfHeader * 100000), ""});
        // Without a header row, the presort order is the two 90210 records (positions 6 and 7,
        // container 1), then 02134 at 1 and 3, then 10001 at 2 and 4, and last Ed at 5, who was
        // never placed.
        for (int zip : {2134, 10001, 2134, 10001, -200000 - 12345, 90210, 90210})
            list.push_back({zip, ""});
    }
};

// What the text write-back gives each record, by file position from 1: the
// sequence k of line k, its tray, group and endorsement. Rejected records
// follow the placed ones.
struct TextResult {
    // File position of the record, from 1, mapped to the line number, from 1, that it got in the
    // rewritten text.
    std::map<int, int> sequence;
    // File position mapped to the tray, group and endorsement read from the second, third and
    // fourth tab fields of its line.
    std::map<int, SortValues> values;
};
// Each record's line is replaced by its own position as text, so the first field of every
// rewritten line tells which input record it came from, whatever order the write-back put the
// lines in.
TextResult textWriteBack(const presort::SortResult& sr, const std::vector<Record>& list,
                         const std::string& code, TableLists& tables, const fs::path& home) {
    std::vector<Record> numbered = list;
    for (std::size_t i = 0; i < numbered.size(); ++i) numbered[i].line = std::to_string(i + 1);
    auto records = recordsOf(numbered);
    input::RoleColumns none;
    // A tab-delimited list; rewrittenList hands back the new text, which is then split into lines
    // below.
    input::ListInfo info{"Ascii Tab-Delimited", "unused", "", 0, "", {}, ""};
    input::ReadCounters counters;
    WriteBackJob job{sr, records, none, info, counters, code, tables, 1, true, home, {}};
    TextResult out;
    auto lines = platform::text::splitLines(rewrittenList(job));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::vector<std::string> f;
        std::size_t start = 0;
        // Splits one line on tabs; when no tab is left, substr with npos takes the rest of the
        // line, and that last field is pushed before the loop ends.
        for (;;) {
            std::size_t tab = lines[k].find('\t', start);
            f.push_back(lines[k].substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        int r = std::stoi(f.at(0));
        out.sequence[r] = static_cast<int>(k) + 1;
        // at() throws if a line has fewer than four fields, so a line without the sort values
        // fails loudly rather than reading garbage.
        out.values[r] = {f.at(1), f.at(2), f.at(3)};
    }
    return out;
}

}  // namespace

// Checks the per-record texts fieldListValues makes for Access, dBase and Excel lists: sequence
// numbers with an optional prefix, tray, endorsement, the numbers given to rejected records and
// the effect of a header row.
TEST(FieldListValues, NumberingByListKind) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    // 3 rejected records among 100 placed ones.
    ResultBuilder b;
    // One container, one bundle and one ZIP group of 100 pieces, all at 12203.
    int bd = b.bundle(b.container(), "5-DIGIT 12203");
    b.zipGroup(12203, 100, 0, bd);
    std::vector<Record> list;
    // Indexes 5, 45 and 85 are rejected; texts is read by file position from 1, so they are
    // texts[6], texts[46] and texts[86], and index 1 (texts[2]) is the second placed record.
    for (int i = 0; i < 103; ++i) list.push_back({i % 40 == 5 ? -212203 : 12203, ""});
    auto records = recordsOf(list);
    input::RoleColumns columns;
    input::ListInfo info;
    input::ReadCounters counters;
    // rejected1 and rejected3 are the numbers expected for the first and third rejected records;
    // endorsement is the line expected on a placed record.
    struct Case {
        FieldListKind kind;
        std::string code, prefix;
        bool header;
        std::string rejected1, rejected3, endorsement;
    };
    // Thirteen asterisks then the bundle text; the cases expect the twelve-asterisk form that
    // substr(1) leaves.
    const std::string line = "*************5-DIGIT 12203";
    std::vector<Case> cases = {
        // Access gives every rejected record the same number: one past the placed.
        {FieldListKind::Access, "SAF", "", false, "000101", "000101", line.substr(1)},
        {FieldListKind::Dbase, "SAF", "", false, "000101", "000103", line.substr(1)},
        {FieldListKind::Excel, "SAF", "SEQ", false, "SEQ000101", "SEQ000103", line.substr(1)},
        // Trayed letters carry no endorsement: each kind clears it its own way.
        {FieldListKind::Access, "SAL", "", false, "000101", "000101", ""},
        {FieldListKind::Excel, "SAL", "", false, "000101", "000103", " "},
        {FieldListKind::Dbase, "FAL", "", false, "000101", "000103", ""},
        // A header row is neither placed nor numbered.
        {FieldListKind::Excel, "SAF", "", true, "000100", "000102", line.substr(1)},
    };
    // Every case reuses the same sort result and records; only the list kind, mail code, prefix
    // and header flag change.
    for (const auto& c : cases) {
        WriteBackJob job{b.sr,   records, columns, info,       counters, c.code,
                         tables, 0,       true,    dir.path(), {}};
        FieldListValues v = fieldListValues(job, c.kind, c.header, c.prefix);
        // With a header row, file record 1 is the header, so 99 of the 100 zip-12203 records are
        // placed.
        const int placed = c.header ? 99 : 100;
        EXPECT_EQ(v.placed, placed);
        // Without a header, Dbase and Excel number the rejected records one after another past the
        // placed ones: 100 placed gives 000101 for the first and 000103 for the third, while
        // Access gives both 000101; with a header they become 000100 and 000102.
        EXPECT_EQ(v.texts[6].sequence, c.rejected1);
        EXPECT_EQ(v.texts[86].sequence, c.rejected3);
        // A rejected record gets tray 00000 and no endorsement, whatever the list kind.
        EXPECT_EQ(v.texts[6].tray, "00000");
        EXPECT_EQ(v.texts[6].endorsement, "");
        // texts[2] is the second placed record without a header (000002) but the first placed
        // record with one (000001), since record 1 is then the header.
        EXPECT_EQ(v.texts[2].sequence, c.prefix + (c.header ? "000001" : "000002"));
        EXPECT_EQ(v.texts[2].endorsement, c.endorsement);
        EXPECT_EQ(v.texts[2].tray, "00001");
        // The presort order covers every record but a header row: 103, or 102 with a header.
        EXPECT_EQ(v.presortOrder.size(), c.header ? 102u : 103u);
        if (c.header) {
            // The header row itself is given no sequence number.
            EXPECT_TRUE(v.texts[1].sequence.empty());
        }
    }
}

// dBase: record r of the sort is the r-th live record; a deleted record in
// between keeps its bytes, and a 7-wide tray field gets the digits and blanks.
TEST(DbaseWriteBack, WritesWhatTheTextWriteBackWritesIntoTheLiveRecords) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    SevenRecords seven(false);
    std::vector<zvtest::DbaseRecord> rows;
    for (std::size_t i = 0; i < seven.list.size(); ++i) {
        rows.push_back({{"R" + std::to_string(i + 1), "old", "old", "old", "old"}});
        // A deleted record is inserted after the third live one, so file record 3 is deleted and
        // the file holds eight records for seven sort records.
        if (i == 2) rows.push_back({{"Deleted", "keep", "keep", "keep", "keep"}, true});
    }
    fs::path path = dir / "LIST.DBF";
    platform::text::writeFileAtomically(
        path, zvtest::dbaseBytes(
                  {{"NAME", 10}, {"SORTORDER", 8}, {"TRAY", 7}, {"GRP", 5}, {"OEL", 25}}, rows));
    auto records = recordsOf(seven.list);
    input::RoleColumns columns;
    // Role columns are field indexes in the table: NAME is 0, SORTORDER 1, TRAY 2, GRP 3, OEL 4.
    columns.sortOrderColumn = 1;
    columns.trayColumn = 2;
    columns.groupColumn = 3;
    columns.endorsementColumn = 4;
    input::ListInfo info{"dBase", path.string(), "", 0, "", {10, 8, 7, 5, 25}, ""};
    input::ReadCounters counters;
    // With the eighth argument false, the run talks to the window, so the closing message and the
    // barcoding offer are shown and answered.
    WriteBackJob job{seven.b.sr, records, columns, info,       counters, "SAF",
                     tables,     0,       false,   dir.path(), {}};
    platform::ui::ScriptedUi ui;
    // The barcoding offer is answered No, so the run ends after the closing message.
    ui.expectMessage("Before you do, would you like to add barcodes to this file?",
                     platform::ui::Answer::No);
    WriteBackOutcome written = writeBackSortResults(job, ui);
    ASSERT_TRUE(written.file);
    EXPECT_TRUE(written.asked);
    EXPECT_TRUE(ui.sawMessageContaining(
        "Zalvort has saved sorting information in the file named \"LIST.DBF\". Using your mailing "
        "list software, you should now sort \"LIST.DBF\" in ascending order based on the field "
        "named \"SORTORDER\"."));

    // The reference: what the text write-back gives the same seven records with the same mail code
    // and tables.
    TextResult expected = textWriteBack(seven.b.sr, seven.list, "SAF", tables, dir.path());
    pt::DbaseRecordSource back(path);
    back.checkLayout();
    ASSERT_EQ(back.recordCount(), 8u);
    // The deleted record keeps its flag and its old bytes, padded to the widths 8 and 25.
    EXPECT_TRUE(back.deleted(3));
    EXPECT_EQ(back.field(3, 1), "keep    ");
    EXPECT_EQ(back.field(3, 4), "keep" + std::string(21, ' '));
    // file walks all eight records and r counts only live ones from 1, so the deleted file record
    // 3 is skipped and file record 4 is sort record 4.
    for (std::size_t file = 0, r = 1; file < 8; ++file) {
        if (back.deleted(file)) continue;
        const int record = static_cast<int>(r++);
        SCOPED_TRACE("record " + std::to_string(record));
        EXPECT_EQ(back.field(file, 1), zeroPadded(expected.sequence[record], 6) + "  ");
        EXPECT_EQ(back.field(file, 2), expected.values[record].tray + "  ");
        EXPECT_EQ(back.field(file, 3), expected.values[record].group);
        std::string oel = expected.values[record].endorsement;
        EXPECT_EQ(back.field(file, 4), oel + std::string(25 - oel.size(), ' '));
    }
}

TEST(DbaseWriteBack, FieldsNamedLikeTheSortValuesAreWrittenOnlyWhenAnEarlierSortFilledThem) {
    // The Field Identification step named only the sort order. TRAY is found
    // by its name and written when it holds what a sort writes there, unless
    // the person cleared the tray role; GROUP, 3 characters wide, cannot hold
    // a group number and is left as it was, and the list is still written.
    struct Case {
        // Each case is run in its own temporary directory and with a fresh list.
        const char* name;
        std::string tray;  // every record's TRAY before the sort
        bool trayCleared;
        bool trayWritten;
    };
    const std::vector<Case> cases = {
        {"an earlier sort's tray numbers", "00007", false, true},
        {"empty", "", false, true},
        {"the person's own values", "stale", false, false},
        {"an earlier sort's numbers, the role cleared by the person", "00007", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvtest::TempDir dir;
        TableLists tables = settings(dir / "tables", "0");
        SevenRecords seven(false);
        std::vector<zvtest::DbaseRecord> rows;
        for (std::size_t i = 0; i < seven.list.size(); ++i)
            rows.push_back({{"R" + std::to_string(i + 1), "old", c.tray, ""}});
        fs::path path = dir / "LIST.DBF";
        platform::text::writeFileAtomically(
            path, zvtest::dbaseBytes({{"NAME", 10}, {"SORT", 6}, {"TRAY", 5}, {"GROUP", 3}}, rows));
        auto records = recordsOf(seven.list);
        input::RoleColumns columns;
        // Only the sort order role is set; TRAY and GROUP must be found by their names.
        columns.sortOrderColumn = 1;
        columns.trayCleared = c.trayCleared;
        input::ListInfo info{"dBase", path.string(), "", 0, "", {10, 6, 5, 3}, ""};
        input::ReadCounters counters;
        WriteBackJob job{seven.b.sr, records, columns, info,       counters, "SAF",
                         tables,     0,       true,    dir.path(), {}};
        platform::ui::ScriptedUi ui;
        ui.setStrict(true);
        WriteBackOutcome written = writeBackSortResults(job, ui);
        ASSERT_TRUE(written.file);
        EXPECT_TRUE(written.asked);

        TextResult expected = textWriteBack(seven.b.sr, seven.list, "SAF", tables, dir.path());
        pt::DbaseRecordSource back(path);
        back.checkLayout();
        for (std::size_t file = 0; file < seven.list.size(); ++file) {
            const int record = static_cast<int>(file + 1);
            SCOPED_TRACE("record " + std::to_string(record));
            // SORT is exactly 6 wide, so the sequence number fills it with no padding.
            EXPECT_EQ(back.field(file, 1), zeroPadded(expected.sequence[record], 6));
            // When TRAY is not written it keeps its old value padded to 5: "stale" and "00007" as
            // they were, an empty value as five blanks.
            EXPECT_EQ(back.field(file, 2), c.trayWritten
                                               ? expected.values[record].tray
                                               : c.tray + std::string(5 - c.tray.size(), ' '));
            // The 3-wide GROUP stays blank in every case.
            EXPECT_EQ(back.field(file, 3), "   ");
        }
    }
}

// A list without a field for the tray or group numbers is told what it
// received and which fields to add, named as the next sort finds them, in
// the words of its kind: a dBase field's name and width. Trayed letters carry
// no endorsement line and are asked for no field of it.
TEST(ResultsLeftOut, SayWhatWentInAndWhichFieldsToAdd) {
    using F = std::string RecordTexts::*;
    const F sequence = &RecordTexts::sequence, tray = &RecordTexts::tray,
            group = &RecordTexts::group, endorsement = &RecordTexts::endorsement;
    struct Case {
        const char* what;
        FieldListKind kind;
        std::vector<F> written;
        bool reordered;
        const char* sortField;
        const char* code;
        // The three parts of the result joined with " | ", so a whole outcome is compared with one
        // string.
        const char* said;  // written, how and advice, "" for nothing left out
    };
    const std::vector<Case> cases = {
        {"a sheet of addresses alone",
         FieldListKind::Excel,
         {},
         true,
         "",
         "SAF",
         "the presort order alone was | its rows put into that order | The tray and bundle "
         "numbers are on the reports alone: to have them written into the worksheet, add to it a "
         "column named Tray, one named Group and one named Endorsement, then sort it again."},
        {"a large old sheet with its sort order column",
         FieldListKind::Excel,
         {sequence},
         false,
         "SEQ",
         "SAL",
         "the presort order alone was | as sequence numbers in the column \"SEQ\" | The tray and "
         "bundle numbers are on the reports alone: to have them written into the worksheet, add to "
         "it a column named Tray and one named Group, then sort it again."},
        {"a dBase list with its tray field",
         FieldListKind::Dbase,
         {sequence, tray},
         false,
         "SORT",
         "SAF",
         "the presort order and the tray numbers were | as sequence numbers in the field \"SORT\" "
         "| The bundle numbers are on the reports alone: to have them written into the file, add "
         "to it "
         "a character field named GROUP of at least 5 characters and one named OEL of at least "
         "25 characters, then sort it again."},
        {"a dBase list of trayed letters",
         FieldListKind::Dbase,
         {sequence, tray, endorsement},
         false,
         "SORT",
         "FAL",
         "the presort order and the tray numbers were | as sequence numbers in the field \"SORT\" "
         "| The bundle numbers are on the reports alone: to have them written into the file, add "
         "to it "
         "a character field named GROUP of at least 5 characters, then sort it again."},
        {"an Access table with its endorsement field",
         FieldListKind::Access,
         {sequence, endorsement},
         false,
         "SortOrder",
         "SAF",
         "the presort order and the endorsement lines were | as sequence numbers in the field "
         "\"SortOrder\" | The tray and bundle numbers are on the reports alone: to have them "
         "written into the table, add to it a text field named Tray and one named Group, then sort "
         "it again."},
        {"tray and group fields, no endorsement field",
         FieldListKind::Dbase,
         {sequence, tray, group},
         false,
         "SORT",
         "SAF",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RoleField> fields;
        // Each written value gets a role field at the next column index, in the case's order.
        for (std::size_t i = 0; i < c.written.size(); ++i)
            fields.push_back({static_cast<int>(i), c.written[i]});
        const auto left = resultsLeftOut(c.kind, fields, c.reordered, c.sortField, c.code);
        // resultsLeftOut gives nothing when no field is missing; the empty string stands for that
        // outcome.
        EXPECT_EQ(left ? left->written + " | " + left->how + " | " + left->advice : "", c.said);
    }
}

// The person at the window reads the same advice after the closing message,
// before the barcoding offer; a keyword run hears it on the terminal with what
// the list received.
TEST(DbaseWriteBack, AListWithoutTrayAndGroupFieldsIsToldWhichToAdd) {
    // The dBase advice names each missing field with its width: TRAY and GROUP of 5 and OEL of 25.
    const std::string advice =
        "The tray and bundle numbers are on the reports alone: to have them written into the "
        "file, add to it a character field named TRAY of at least 5 characters, one named GROUP "
        "of at least 5 characters and one named OEL of at least 25 characters, then sort it "
        "again.";
    // false runs as from the window, true as a run started on the list; the messages differ, the
    // written outcome must not.
    for (bool arguments : {false, true}) {
        SCOPED_TRACE(arguments ? "started on the list" : "from the window");
        zvtest::TempDir dir;
        TableLists tables = settings(dir / "tables", "0");
        SevenRecords seven(false);
        // Seven rows with NAME "x" and an empty SEQ, the only two fields.
        std::vector<zvtest::DbaseRecord> rows(seven.list.size(), zvtest::DbaseRecord{{"x", ""}});
        fs::path path = dir / "LIST.DBF";
        platform::text::writeFileAtomically(path,
                                            zvtest::dbaseBytes({{"NAME", 10}, {"SEQ", 6}}, rows));
        auto records = recordsOf(seven.list);
        input::RoleColumns columns;
        columns.sortOrderColumn = 1;
        input::ListInfo info{"dBase", path.string(), "", 0, "", {10, 6}, ""};
        input::ReadCounters counters;
        WriteBackJob job{seven.b.sr, records, columns,   info,       counters, "SAF",
                         tables,     0,       arguments, dir.path(), {}};
        platform::ui::ScriptedUi ui;
        ui.setStrict(true);
        // Only the window run gets the closing message; the advice follows the closing text and
        // comes before the barcoding offer.
        if (!arguments)
            ui.expectMessage(
                "\"SEQ\". Use that same software to print your labels or cards or "
                "envelopes. They will be printed in the correct order for bulk "
                "mailing and will match the reports Zalvort just printed. " +
                    advice +
                    " Before you do, would you like to add barcodes to "
                    "this file?",
                platform::ui::Answer::No);
        const WriteBackOutcome written = writeBackSortResults(job, ui);
        EXPECT_TRUE(ui.allAnswered());
        ASSERT_TRUE(written.file);
        EXPECT_TRUE(written.asked);
        // Both runs report the same thing: what went in, where, in which field, then the advice.
        EXPECT_EQ(whereWritten(written),
                  "the presort order alone was written into " + path.string() +
                      ", as sequence numbers in the field \"SEQ\". " + advice);
        pt::DbaseRecordSource back(path);
        back.checkLayout();
        // File record 5 is the first 90210 record, the first in presort order, so its SEQ is
        // 000001.
        EXPECT_EQ(back.field(5, 1), "000001");
    }
}

// However the sort results went, into the list or beside it, the list is
// free for other programs before the closing message: a program that waited
// for it goes on while the message is still open, with the list as it is now.
TEST(WriteBackRoads, AProgramWaitingForTheListGoesOnWhileTheClosingMessageIsOpen) {
    struct Case {
        const char* what;
        // "0" puts the results into the list; "1" puts them in the separate file beside it.
        const char* saving;  // line 2 of prefs.dat
        bool dbase;
        bool intoList;
    };
    const std::vector<Case> cases = {
        {"a text list", "0", false, true},
        {"the separate file beside it", "1", false, false},
        {"a dBase table", "0", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        TableLists tables = settings(dir / "tables", c.saving);
        const fs::path path = dir / (c.dbase ? "list.dbf" : "list.txt");
        platform::text::writeFileAtomically(
            path, c.dbase ? zvtest::dbaseBytes({{"NAME", 10}, {"SORT", 6}}, {{{"A", ""}}})
                          : "A\t12203\r\n");
        // Kept to tell afterwards whether the list itself was written.
        const std::string before = readFileBytes(path);
        ResultBuilder b;
        b.zipGroup(12203, 1, 0, b.bundle(b.container()));
        auto records = recordsOf({{12203, "A\t12203"}});
        input::RoleColumns columns;
        if (c.dbase) columns.sortOrderColumn = 1;
        input::ListInfo info{c.dbase ? "dBase" : "Ascii Tab-Delimited",
                             path.string(),
                             "",
                             0,
                             "",
                             c.dbase ? std::vector<int>{10, 6} : std::vector<int>{},
                             ""};
        // The list is held by the sorting run, as it would be after reading, so the waiting
        // program below finds it held.
        info.lock = std::make_shared<platform::text::ListLock>(
            platform::text::ListLock::hold(path, input::sortingHolder()));
        input::ReadCounters counters;
        WriteBackJob job{b.sr,   records, columns, info,       counters, "SNML",
                         tables, 2,       false,   dir.path(), {}};
        // Another program that waits for the list to be free.
        zvtest::WaitingRun other(path, {"Lumatag", "barcoding", ""});
        // It must really be waiting, or the check that it goes on would prove nothing.
        ASSERT_TRUE(other.foundHeld());
        platform::ui::ScriptedUi ui;
        bool wentOn = false;
        // Called for each message shown; while the closing message is still open, the other
        // program must be able to go on within 30 seconds, so the hold must already be released.
        ui.whileShowing([&](std::string_view shown) {
            if (shown.starts_with("Zalvort has s"))
                wentOn = other.goesOnWithin(std::chrono::seconds(30));
        });
        ASSERT_TRUE(writeBackSortResults(job, ui).asked);
        EXPECT_TRUE(wentOn);
        // The other program's hold is on the file as it now is, after any write-back, and not on
        // an earlier copy.
        EXPECT_EQ(other.hold().identity(), platform::text::identityOf(path));
        // The bytes change only where the results went into the list.
        EXPECT_EQ(readFileBytes(path) != before, c.intoList);
    }
}

TEST(DbaseWriteBack, RefusalsLeaveTheListByteIdentical) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    SevenRecords seven(false);
    // Four fields: NAME, SEQ, TRAY and OEL, with only NAME filled.
    std::vector<zvtest::DbaseRecord> rows(seven.list.size(),
                                          zvtest::DbaseRecord{{"x", "", "", ""}});
    fs::path path = dir / "list.dbf";
    // Rewrites the list with the given OEL width and returns its bytes, so each block starts from
    // a known file.
    auto make = [&](int oelWidth) {
        platform::text::writeFileAtomically(
            path,
            zvtest::dbaseBytes({{"NAME", 10}, {"SEQ", 6}, {"TRAY", 5}, {"OEL", oelWidth}}, rows));
        return readFileBytes(path);
    };
    auto records = recordsOf(seven.list);
    input::RoleColumns columns;
    columns.sortOrderColumn = 1;
    columns.trayColumn = 2;
    columns.endorsementColumn = 3;
    // No field widths are given in the list info, so widths come from the file itself.
    input::ListInfo info{"dBase", path.string(), "", 0, "", {}, ""};
    input::ReadCounters counters;
    // A fresh job for each block, since a run can change the job it is given.
    auto job = [&] {
        return WriteBackJob{seven.b.sr, records, columns, info,       counters, "SAF",
                            tables,     0,       true,    dir.path(), {}};
    };

    // An endorsement wider than its field: found before anything is written,
    // the results go to the separate file and the message says what is needed.
    {
        // OEL of 20 is too narrow for an endorsement of 25 characters.
        const std::string before = make(20);
        WriteBackJob j = job();
        platform::ui::ScriptedUi ui;
        WriteBackOutcome written = writeBackSortResults(j, ui);
        // No barcoding offer follows a fallback to the separate file.
        EXPECT_FALSE(written.asked);
        ASSERT_TRUE(written.file);
        EXPECT_EQ(written.file->filename(), "ZvSort1.txt");
        EXPECT_TRUE(
            ui.sawMessageContaining("The field OEL holds 20 characters, but the sorting "
                                    "information needs 25."));
        EXPECT_TRUE(readFileBytes(path) == before);
    }
    // A write that fails half-way: nothing was saved.
    {
        const std::string before = make(25);
        WriteBackJob j = job();
        int calls = 0;
        // Lets six field writes through and throws on the seventh, so the failure comes after the
        // write-back has begun.
        struct Failing : pt::DbaseRecordSource {
            int& calls;
            Failing(const fs::path& p, int& c) : DbaseRecordSource(p), calls(c) { checkLayout(); }
            void setField(std::size_t r, std::size_t f, const std::string& v) override {
                if (++calls == 7) throw UserError("the disk went away");
                DbaseRecordSource::setField(r, f, v);
            }
        };
        // The hook replaces how the job opens the list, so the failing source is used in place of
        // a real one.
        j.openFieldList = [&](const input::ListInfo&) {
            return std::make_unique<Failing>(path, calls);
        };
        platform::ui::ScriptedUi ui;
        try {
            writeBackSortResults(j, ui);
            // Reaching this line means the failure was swallowed.
            FAIL() << "a failed write was reported as success";
        } catch (const UserError& e) {
            // The cause is known: no guess at another application beside it.
            EXPECT_NE(
                std::string(e.what()).find("Sorry, Zalvort could not save the sorting "
                                           "information in the file list.dbf. You may correct"),
                std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("the disk went away"), std::string::npos);
            EXPECT_EQ(std::string(e.what()).find("another application"), std::string::npos);
        }
        // Even after six successful setField calls the file is unchanged, so the writes must not
        // reach it until the whole set is done.
        EXPECT_TRUE(readFileBytes(path) == before);
    }
    // A list another program changed after it was read: whatever way the
    // changed file fails in, the change is what the person is told.
    {
        // The list is written, then held as though it had just been read.
        make(25);
        WriteBackJob j = job();
        info.lock = std::make_shared<platform::text::ListLock>(
            platform::text::ListLock::hold(path, input::sortingHolder()));
        // One record fewer, written after the hold was taken: the file on disk no longer matches
        // what was read.
        rows.pop_back();
        const std::string changed = make(25);
        platform::ui::ScriptedUi ui;
        try {
            writeBackSortResults(j, ui);
            FAIL() << "a changed list was written";
        } catch (const platform::text::ListChanged& e) {
            EXPECT_NE(std::string(e.what()).find("list.dbf was changed by another program while "
                                                 "Zalvort was sorting it"),
                      std::string::npos)
                << e.what();
        }
        // The changed file is left as the other program wrote it.
        EXPECT_TRUE(readFileBytes(path) == changed);
        // The hold and the seventh row are restored so the next block starts as the first ones
        // did.
        info.lock.reset();
        rows.push_back(zvtest::DbaseRecord{{"x", "", "", ""}});
    }
    // A list marked read-only is refused before any work.
    {
        const std::string before = make(25);
        // Read-only for the owner, so the write-back must refuse.
        fs::permissions(path, fs::perms::owner_read);
        WriteBackJob j = job();
        platform::ui::ScriptedUi ui;
        EXPECT_THROW(writeBackSortResults(j, ui), UserError);
        // No progress was shown, so the refusal came before any work.
        EXPECT_TRUE(ui.progress().empty());
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        // The permission is restored and the list is still as it was.
        EXPECT_TRUE(readFileBytes(path) == before);
    }
    // Three entries are left in the directory, so no block left extra files behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

namespace {

// The write-back of the seven records with their header row into the first
// sheet of a workbook: sort order in the last column, tray, group and
// endorsement in three others.
struct WorkbookJob {
    // Members are initialized in declaration order: seven, records, columns, info and counters all
    // exist before job, which takes references to them, so job must stay last.
    TableLists tables;
    // With its header row: eight records, the header first.
    SevenRecords seven{true};
    input::RecordLists records = recordsOf(seven.list);
    input::RoleColumns columns;
    input::ListInfo info;
    input::ReadCounters counters;
    WriteBackJob job;
    // withArguments is passed on as the job's eighth argument, choosing a window run or a run
    // started on the list.
    WorkbookJob(const fs::path& dir, const fs::path& list, bool withArguments)
        : tables(settings(dir / "tables", "0")),
          columns(roles()),
          info{"Excel", list.string(), "Sheet1", 0, "", {}, ""},
          job(seven.b.sr, records, columns, info, counters, "SAF", tables, 0, withArguments, dir) {}
    // The column layout of the fixture sheets: endorsement in 1, group in 2, ZIP in 4, tray in 5
    // and sort order in 6.
    static input::RoleColumns roles() {
        input::RoleColumns c;
        c.zipColumn = 4;
        c.sortOrderColumn = 6;
        c.trayColumn = 5;
        c.groupColumn = 2;
        c.endorsementColumn = 1;
        return c;
    }
};

// A workbook write-back of the seven records with their header row: the SEQ
// prefix, the rows in presort order under the header.
void expectSortedWorkbook(const fs::path& path, bool xlsx) {
    zvtest::TempDir dir;
    fs::path list = dir / path.filename();
    // A copy, since the write-back sorts the workbook in place.
    fs::copy_file(path, list);
    if (xlsx) {
        pt::XlsxWorkbook book(list);
        // The xlsx copy gets " SEQ " as the heading of the sort order column; the numbers take the
        // trimmed heading as their prefix, while the xls keeps its "Sort Order" heading.
        book.xlsxSheet(0).setCellText(0, 6, " SEQ ");
        book.save();
    }
    // A window run, so the closing message and barcoding offer are shown.
    WorkbookJob w(dir.path(), list, false);
    WriteBackJob& job = w.job;
    TableLists& tables = w.tables;
    SevenRecords& seven = w.seven;
    platform::ui::ScriptedUi ui;
    ui.expectMessage("would you like to add barcodes to this worksheet?", platform::ui::Answer::No);
    ASSERT_TRUE(writeBackSortResults(job, ui).asked);
    EXPECT_TRUE(ui.sawMessageContaining("Zalvort has sorted the worksheet named \"Sheet1\"."));

    auto book = pt::openWorkbook(list);
    auto& sheet = book->sheet(0);
    EXPECT_EQ(sheet.field(0, 0), "Name");
    EXPECT_EQ(sheet.field(0, 6), xlsx ? " SEQ " : "Sort Order");
    // The prefix the numbers take from the heading of their column.
    const std::string prefix = xlsx ? "SEQ" : "Sort Order";
    TextResult expected = textWriteBack(seven.b.sr, seven.list, "SAF", tables, dir.path());
    // Presort order: Fay, Gus, Ann, Cy, Bob, Di, then Ed, who was not placed.
    const std::vector<std::pair<std::string, int>> rows = {
        {"Fay Wu", 7},    {"Gus Li", 8}, {"Ann Smith", 2}, {"Cy Ng", 4},
        {"Bob Jones", 3}, {"Di Ro", 5},  {"Ed Poe", 6}};
    // The header row and the seven records.
    ASSERT_EQ(sheet.recordCount(), 8u);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(rows[k].first);
        const int record = rows[k].second;
        EXPECT_EQ(sheet.field(k + 1, 0), rows[k].first);
        // The text write-back keeps the header row first, above the same order.
        EXPECT_EQ(expected.sequence[1], 1);
        // In the text write-back record k of the sheet order is on line k + 2, below the header
        // line.
        EXPECT_EQ(expected.sequence[record], static_cast<int>(k) + 2);
        // In the sheet the numbering starts at 1 in the first row under the header, so row k + 1
        // gets number k + 1.
        EXPECT_EQ(sheet.field(k + 1, 6), prefix + zeroPadded(static_cast<int>(k) + 1, 6));
        EXPECT_EQ(sheet.field(k + 1, 5), expected.values[record].tray);
        EXPECT_EQ(sheet.field(k + 1, 2), expected.values[record].group);
        EXPECT_EQ(sheet.field(k + 1, 1), expected.values[record].endorsement);
    }
    // Only the tables directory and the list: no separate file was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

}  // namespace

TEST(ExcelWriteBack, AnXlsxSheetIsSortedUnderItsHeaderRow) {
    expectSortedWorkbook(workbookFixture("list.xlsx"), true);
}

TEST(ExcelWriteBack, AnXlsSheetIsSortedThroughTheHelper) {
    expectSortedWorkbook(workbookFixture("list.xls"), false);
}

namespace {

// A sheet in memory: what the write-back did to it, without a file. The test
// keeps the state; the write-back owns and drops the sheet.
struct SheetState {
    // Row 0 holds the field names.
    std::vector<std::vector<std::string>> rows;
    // When set, reorderRows throws before it moves anything.
    bool refuseReorder = false;
    bool reordered = false, saved = false;
};
struct MemorySheet : pt::SheetWriter {
    SheetState& s;
    explicit MemorySheet(SheetState& state) : s(state) {}
    // The width of the first row counts as the field count; no rows gives 0.
    std::size_t fieldCount() const override { return s.rows.empty() ? 0 : s.rows[0].size(); }
    std::vector<std::string> fieldNames() const override { return s.rows.at(0); }
    std::size_t recordCount() const override { return s.rows.size(); }
    std::string field(std::size_t r, std::size_t f) const override { return s.rows.at(r).at(f); }
    void setField(std::size_t r, std::size_t f, const std::string& v) override {
        s.rows.at(r).at(f) = v;
    }
    // order lists, for each position from first on, the row index in the old rows that goes there;
    // the copy keeps the old rows while they are overwritten.
    void reorderRows(std::size_t first, const std::vector<std::size_t>& order) override {
        if (s.refuseReorder) throw UserError("a formula in row 3");
        auto copy = s.rows;
        for (std::size_t k = 0; k < order.size(); ++k) s.rows[first + k] = copy[order[k]];
        s.reordered = true;
    }
    // Only marks the save, so a test can see whether a half-done sheet would have been saved.
    void save() override { s.saved = true; }
};

}  // namespace

TEST(ExcelWriteBack, LargeOldWorkbooksKeepTheirOrderAndRowsThatCannotMoveKeepTheWorkbook) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    struct Case {
        std::string name;
        int rows;
        bool refuse;
        bool reordered;
    };
    // An .xls of 32768 rows keeps its row order while one of 32767 is reordered, whatever the case
    // of the extension; 40000 rows of xlsx are reordered, and the small sheet refuses to move.
    const std::vector<Case> cases = {{"big.XLS", 32768, false, false},
                                     {"big.xls", 32767, false, true},
                                     {"big.XLSX", 40000, false, true},
                                     {"small.xlsx", 10, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultBuilder b;
        int bd = b.bundle(b.container(), "");
        // One ZIP group for every row but the header, which is rejected below.
        b.zipGroup(12203, c.rows - 1, 0, bd);
        std::vector<Record> list{{-300000, ""}};
        for (int i = 1; i < c.rows; ++i) list.push_back({12203, ""});
        auto records = recordsOf(list);
        SheetState state;
        SheetState* sheet = &state;
        // Rows of three empty cells, the first replaced by the field names.
        sheet->rows.assign(static_cast<std::size_t>(c.rows), {"", "", ""});
        sheet->rows[0] = {"Name", "ZIP", "Order"};
        sheet->refuseReorder = c.refuse;
        input::RoleColumns columns;
        columns.zipColumn = 1;
        columns.sortOrderColumn = 2;
        input::ListInfo info{"Excel", (dir / c.name).string(), "Data", 0, "", {}, ""};
        input::ReadCounters counters;
        WriteBackJob job{b.sr,   records, columns, info,       counters, "SNAF",
                         tables, 0,       false,   dir.path(), {}};
        // The write-back opens the in-memory sheet in place of the file; state outlives the job,
        // so the test can read it after the run.
        job.openFieldList = [&](const input::ListInfo&) {
            return std::unique_ptr<pt::WritableRecordSource>(new MemorySheet(state));
        };
        platform::ui::ScriptedUi ui;
        // The separate file of an earlier case is removed, so the checks below see only this
        // case's file.
        fs::remove(dir / "ZvSort1.txt");
        const WriteBackOutcome outcome = writeBackSortResults(job, ui);
        EXPECT_EQ(sheet->reordered, c.reordered);
        if (c.refuse) {
            // Rows that cannot move: the workbook is never saved half done, and
            // the presort is in the separate file, with the reason.
            EXPECT_FALSE(outcome.asked);
            // The job records that it fell back to the separate file.
            EXPECT_TRUE(job.fellBack);
            EXPECT_FALSE(sheet->saved);
            EXPECT_EQ(outcome.file, dir / "ZvSort1.txt");
            EXPECT_TRUE(fs::exists(dir / "ZvSort1.txt"));
            EXPECT_TRUE(ui.sawMessageContaining(
                "Zalvort could not put the rows of the worksheet \"Data\" in small.xlsx into "
                "presort order: a formula in row 3. The list was left as it was. The sorting "
                "information goes into a separate file instead. That file is " +
                (dir / "ZvSort1.txt").string() + "."));
            EXPECT_FALSE(ui.sawMessageContaining("has sorted"));
            continue;
        }
        EXPECT_TRUE(outcome.asked);
        EXPECT_TRUE(sheet->saved);
        EXPECT_FALSE(fs::exists(dir / "ZvSort1.txt"));
        // The first row under the header gets the heading "Order" as its prefix and number 1,
        // whether or not the rows were moved.
        EXPECT_EQ(sheet->rows[1][2], "Order000001");
        if (!c.reordered) {
            // When the rows stay in place, the message tells the person to sort the sheet by the
            // sort order column.
            EXPECT_TRUE(ui.sawMessageContaining(
                "Zalvort has saved sorting information in the worksheet named \"Data\". Using "
                "Excel, you should now sort the table in ascending order based on the field named "
                "\"Order\". You can then use that file for a mail merge in Word to print your"));
        }
    }
}

// A sheet's first row rejected for its ZIP stays on top, the records sorted
// under it. A row that names the fields, with its ZIP column headed otherwise
// than "ZIP" ("Postal Code") or its ZIP in two columns of which only the second
// says "ZIP", is left as it is and the sort order numbers follow the heading of
// their column; an address there gets the next number after the placed ones.
TEST(ExcelWriteBack, AFirstRowRejectedForItsZipStaysOnTop) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    ResultBuilder b;
    const int c = b.container();
    // One piece at 12203 and two at 12208, all in one container: Bob sorts first, then Ann and Cy
    // in their file order.
    b.zipGroup(12203, 1, 0, b.bundle(c));
    b.zipGroup(12208, 2, 0, b.bundle(c));
    struct Case {
        std::vector<std::string> first;
        bool split;
        std::int32_t firstZip;  // as the reader gives it
        std::vector<std::string> firstAfter;
        std::string prefix;
    };
    const std::vector<Case> cases = {
        {{"Name", "Postal Code", "", "Order"},
         false,
         -200000,
         {"Name", "Postal Code", "", "Order"},
         "Order"},
        {{"Name", "First5", "ZIP4", "Order"},
         true,
         -300000,
         {"Name", "First5", "ZIP4", "Order"},
         "Order"},
        {{"Al", "1220", "", ""}, false, -201220, {"Al", "1220", "", "000004"}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.first[1]);
        auto records = recordsOf({{k.firstZip, ""}, {12208, ""}, {12203, ""}, {12208, ""}});
        SheetState state;
        state.rows = {k.first,
                      {"Ann", "12208", "1001", ""},
                      {"Bob", "12203", "1002", ""},
                      {"Cy", "12208", "1003", ""}};
        input::RoleColumns columns;
        (k.split ? columns.zip5Column : columns.zipColumn) = 1;
        if (k.split) columns.zip4Column = 2;
        columns.sortOrderColumn = 3;
        input::ListInfo info{"Excel", (dir / "l.xlsx").string(), "Data", 0, "", {}, ""};
        input::ReadCounters counters;
        WriteBackJob job{b.sr,   records, columns, info,       counters, "SNAF",
                         tables, 0,       true,    dir.path(), {}};
        job.openFieldList = [&](const input::ListInfo&) {
            return std::unique_ptr<pt::WritableRecordSource>(new MemorySheet(state));
        };
        platform::ui::ScriptedUi ui;
        ASSERT_TRUE(writeBackSortResults(job, ui).asked);
        // A reorder must happen in every case, the first row included or not.
        ASSERT_TRUE(state.reordered);
        // A heading row keeps its cells; the address "Al" gets 000004 in its empty Order cell, the
        // number after the three placed records, with no prefix since that column has no heading.
        EXPECT_EQ(state.rows[0], k.firstAfter);
        const std::vector<std::vector<std::string>> sorted = {
            {"Bob", "12203", "1002", k.prefix + "000001"},
            {"Ann", "12208", "1001", k.prefix + "000002"},
            {"Cy", "12208", "1003", k.prefix + "000003"}};
        // The rows under the first, as the sort put them, each numbered with its column's prefix.
        EXPECT_EQ(std::vector<std::vector<std::string>>(state.rows.begin() + 1, state.rows.end()),
                  sorted);
    }
}

namespace {

std::filesystem::path accessFixture() {
    return fs::path(ZV_SHARED_DIR) / "fixtures/access/nwind-jet3.mdb";
}

// A writable copy of the fixture at `path`, as a user's list is, and the
// position of its table `name`.
int accessCopyWithTable(const fs::path& path, const std::string& name) {
    // Copied first, since the write-back changes the database in place.
    fs::copy_file(accessFixture(), path);
    // The fixture is kept read-only; the user's list is not.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    // The table's position is its index in tableNames(); a missing table gives the count of
    // tables.
    pt::AccessDatabase probe(path);
    const auto& names = probe.tableNames();
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

}  // namespace

// Access: the Customers table of the Jet 3 fixture, the only one holding
// addresses. Its 5-digit postal codes are sorted; the others are rejected.
TEST(AccessWriteBack, WritesWhatTheTextWriteBackWritesAndRefusesAnIndexedColumn) {
    // The test is skipped, not failed, when the fixture database is absent.
    if (!fs::exists(accessFixture()))
        ZV_SKIP_FOR_WANT_OF("Access fixtures not found at "
                            << accessFixture().string()
                            << " (no program on Linux can make an Access file)");
    zvtest::TempDir dir;
    fs::path path = dir / "nwind.mdb";
    const int customers = accessCopyWithTable(path, "Customers");
    pt::AccessDatabase probe(path);
    auto table = probe.openTable(static_cast<std::size_t>(customers));
    const std::vector<std::string> f = table->fieldNames();
    // Index of a field by name; a missing name gives the field count.
    auto column = [&](const std::string& name) {
        return static_cast<int>(std::find(f.begin(), f.end(), name) - f.begin());
    };
    ResultBuilder b;
    int c1 = b.container();
    std::map<int, int> pieces;
    std::vector<Record> list;
    for (std::size_t r = 0; table->hasRecord(r); ++r) {
        std::string code = table->field(r, static_cast<std::size_t>(column("PostalCode")));
        // Only postal codes of exactly five digits are placed; every other record is rejected.
        bool five = code.size() == 5 && std::all_of(code.begin(), code.end(), ::isdigit);
        int zip = five ? std::stoi(code) : 0;
        list.push_back({five ? zip : -200000, ""});
        // Counts the pieces of each ZIP for its ZIP group.
        if (five) ++pieces[zip];
    }
    // One bundle per ZIP, all in container 1, in ascending ZIP order as the map keeps them.
    for (auto [zip, n] : pieces)
        b.zipGroup(zip, n, 0, b.bundle(c1, "5-DIGIT " + std::to_string(zip)));
    const std::string before = readFileBytes(path);
    // The table is closed before the write-back opens the database.
    table.reset();

    TableLists tables = settings(dir / "tables", "0");
    auto records = recordsOf(list);
    input::RoleColumns columns;
    // The roles go onto text columns that already exist in Customers: ContactTitle, Phone, Fax and
    // ContactName.
    columns.sortOrderColumn = column("ContactTitle");
    columns.trayColumn = column("Phone");
    columns.groupColumn = column("Fax");
    columns.endorsementColumn = column("ContactName");
    input::ListInfo info{"Access", path.string(), "", 0, "", {}, "[Customers]", customers};
    input::ReadCounters counters;
    WriteBackJob job{b.sr,   records, columns, info,       counters, "SAF",
                     tables, 0,       false,   dir.path(), {}};

    // An indexed sort-order column: a warning with the reason, then the
    // separate file; the database as it was.
    {
        input::RoleColumns indexed = columns;
        // PostalCode is the sort order column only in this block.
        indexed.sortOrderColumn = column("PostalCode");
        WriteBackJob j{b.sr,   records, indexed, info,       counters, "SAF",
                       tables, 0,       true,    dir.path(), {}};
        platform::ui::ScriptedUi ui;
        WriteBackOutcome written = writeBackSortResults(j, ui);
        ASSERT_TRUE(written.file);
        EXPECT_EQ(written.file->filename(), "ZvSort1.txt");
        EXPECT_FALSE(written.asked);
        EXPECT_TRUE(ui.sawMessageContaining("PostalCode"));
        EXPECT_TRUE(ui.sawMessageContaining("index"));
        // The database is byte-identical after the refusal.
        EXPECT_TRUE(readFileBytes(path) == before);
    }

    // The sort order field alone: the run says what the table received and
    // which fields would take the rest.
    {
        // Only the sort order role, so the run must say what is missing.
        input::RoleColumns orderOnly;
        orderOnly.sortOrderColumn = columns.sortOrderColumn;
        WriteBackJob j{b.sr,   records, orderOnly, info,       counters, "SAF",
                       tables, 0,       true,      dir.path(), {}};
        platform::ui::ScriptedUi ui;
        ui.setStrict(true);
        const WriteBackOutcome written = writeBackSortResults(j, ui);
        ASSERT_TRUE(written.file);
        EXPECT_EQ(whereWritten(written),
                  "the presort order alone was written into " + path.string() +
                      ", as sequence numbers in the field \"ContactTitle\". The tray and bundle "
                      "numbers are on the reports alone: to have them written into the table, "
                      "add to it a text field named Tray, one named Group and one named "
                      "Endorsement, then sort it again.");
    }

    platform::ui::ScriptedUi ui;
    // Answered No, so the run ends after the closing message.
    ui.expectMessage("Before you sort and print, would you like to add barcodes to this file?",
                     platform::ui::Answer::No);
    ASSERT_TRUE(writeBackSortResults(job, ui).asked);
    EXPECT_TRUE(ui.sawMessageContaining(
        "Zalvort has saved sorting information in the table named \"Customers\". Using Access (or "
        "other software that created your Access file), you should now sort the table in a-z "
        "order based on the field named \"ContactTitle\"."));

    TextResult expected = textWriteBack(b.sr, list, "SAF", tables, dir.path());
    // The count of placed records: every record with a positive zip, or none when the sort made no
    // ZIP groups.
    const int placed =
        b.sr.zipGroupCount > 0
            ? static_cast<int>(std::count_if(list.begin(), list.end(),
                                             [](const Record& r) { return r.zip > 0; }))
            : 0;
    pt::AccessDatabase after(path);
    auto back = after.openTable(static_cast<std::size_t>(customers));
    for (std::size_t r = 0; r < list.size(); ++r) {
        const int record = static_cast<int>(r) + 1;
        SCOPED_TRACE("record " + std::to_string(record));
        // Every record never placed shares one number.
        const int sequence = list[r].zip > 0 ? expected.sequence[record] : placed + 1;
        EXPECT_EQ(back->field(r, static_cast<std::size_t>(columns.sortOrderColumn)),
                  zeroPadded(sequence, 6));
        EXPECT_EQ(back->field(r, static_cast<std::size_t>(columns.trayColumn)),
                  expected.values[record].tray);
        EXPECT_EQ(back->field(r, static_cast<std::size_t>(columns.groupColumn)),
                  expected.values[record].group);
        // An empty endorsement is a blank where the column allows no empty text.
        std::string oel = expected.values[record].endorsement;
        std::string got = back->field(r, static_cast<std::size_t>(columns.endorsementColumn));
        EXPECT_TRUE(got == oel || (oel.empty() && got == " ")) << got;
    }
}

// A role column of a type that takes no text (a Memo) is refused by its type
// before anything is written; the results go to the separate file.
TEST(AccessWriteBack, AColumnThatTakesNoTextIsRefusedByItsType) {
    if (!fs::exists(accessFixture()))
        ZV_SKIP_FOR_WANT_OF("Access fixtures not found at "
                            << accessFixture().string()
                            << " (no program on Linux can make an Access file)");
    zvtest::TempDir dir;
    fs::path path = dir / "nwind.mdb";
    const int employees = accessCopyWithTable(path, "Employees");
    pt::AccessDatabase probe(path);
    auto table = probe.openTable(static_cast<std::size_t>(employees));
    const std::vector<std::string> f = table->fieldNames();
    std::vector<Record> list;
    // Every record is rejected, so the sort result below is empty.
    for (std::size_t r = 0; table->hasRecord(r); ++r) list.push_back({-200000, ""});
    table.reset();
    const std::string before = readFileBytes(path);

    ResultBuilder b;
    TableLists tables = settings(dir / "tables", "0");
    auto records = recordsOf(list);
    input::RoleColumns columns;
    // Notes is the Memo column that cannot take the sorting information.
    columns.sortOrderColumn = static_cast<int>(std::find(f.begin(), f.end(), "Notes") - f.begin());
    input::ListInfo info{"Access", path.string(), "", 0, "", {}, "[Employees]", employees};
    input::ReadCounters counters;
    WriteBackJob job{b.sr,   records, columns, info,       counters, "SAF",
                     tables, 0,       true,    dir.path(), {}};
    platform::ui::ScriptedUi ui;
    WriteBackOutcome written = writeBackSortResults(job, ui);
    ASSERT_TRUE(written.file);
    EXPECT_FALSE(written.asked);
    EXPECT_TRUE(ui.sawMessageContaining(
        "The field Notes is of the type Memo, which cannot hold the sorting information. The "
        "list was left as it was."));
    // The refusal names the type; the field is not reported as having a width of 0.
    EXPECT_FALSE(ui.sawMessageContaining("holds 0 characters"));
    EXPECT_TRUE(readFileBytes(path) == before);
}

// A workbook that cannot be written here at all: the separate file, and why.
TEST(ExcelWriteBack, AnOldWorkbookOrNoJavaGivesTheSeparateFileAndTheReason) {
    struct Case {
        std::string fixture, java, reason;
    };
    // An old BIFF5 workbook, and an xls with ZV_JAVA naming a path that does not exist.
    const std::vector<Case> cases = {{"old_biff5.xls", "", "older than Excel 97"},
                                     {"list.xls", "/nonexistent/java",
                                      "ZV_JAVA names \"/nonexistent/java\", which is not a "
                                      "program that can be run here"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        zvtest::TempDir dir;
        fs::path list = dir / c.fixture;
        fs::copy_file(workbookFixture(c.fixture), list);
        const std::string before = readFileBytes(list);
        // Only the case with a java path sets ZV_JAVA; it is unset after the run so later cases
        // and tests do not see it.
        if (!c.java.empty()) ::setenv("ZV_JAVA", c.java.c_str(), 1);
        // A run started on the list, so no closing message is scripted.
        WorkbookJob w(dir.path(), list, true);
        platform::ui::ScriptedUi ui;
        WriteBackOutcome outcome = writeBackSortResults(w.job, ui);
        ::unsetenv("ZV_JAVA");
        EXPECT_FALSE(outcome.asked);
        ASSERT_TRUE(outcome.file);
        EXPECT_EQ(outcome.file->filename(), "ZvSort1.txt");
        EXPECT_TRUE(ui.sawMessageContaining(c.reason));
        // The workbook is byte-identical after the fallback.
        EXPECT_TRUE(readFileBytes(list) == before);
    }
}
