/*
 * Checks the write-back that puts a sort's tray, group and endorsement values back into a text
 * list, or into a separate ZvSort file, and the presort order it walks. Each test builds a sort
 * result with ResultBuilder (containers, bundles, zip groups), records with recordsOf, and a
 * WriteBackJob. It then either calls one step directly (rewriteLine, rewriteHeader,
 * withOwnColumns, presortWalk, rewrittenList, sortInformationText, barcodingArguments) or runs
 * writeBackSortResults against a ScriptedUi that records each message, answer, save choice and
 * busy wait. Lists and output files live in a TempDir per test, so locks, permissions and disk
 * limits act on real files.
 */
#include "zalvort/output/write_back.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/shell/folders.h"
#include "platform/tables/split_record.h"
#include "platform/text/list_lock.h"
#include "platform/text/numbers.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/needed_here.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/output/write_back_fixtures.h"
#include "zalvort/input/ascii_format.h"
#include "zalvort/input/fill_in_fields.h"

namespace fs = std::filesystem;
using namespace zalvort;
using namespace zalvort::output;
using platform::text::TextList;
using zvtest::Record;
using zvtest::recordsOf;
using zvtest::ResultBuilder;
using zvtest::settings;

namespace {
// Keeps only the record numbers of a walk, so expectations compare order and ignore where each
// record was placed; the numbers in the tests below start at 1.
std::vector<int> walkRecords(const std::vector<Placement>& order) {
    std::vector<int> out;
    for (const auto& p : order) out.push_back(p.record);
    return out;
}

// A tab list in a folder of its own whose records (`lines`, each a name and
// a ZIP code) a sort put into one zip group of 12203 in one bundle, with the
// settings of a mailing that is barcoded or not, and what its write-back
// reads.
struct SortedTabList {
    // Writes the lines to list.txt, each ending in CR LF, and makes one container with one bundle
    // holding one zip group of 12203, sized to the lines that carry that code.
    explicit SortedTabList(const std::vector<Record>& lines, bool barcoded = true)
        : tables(settings(dir / "tables", "0", "0", "0", "f", barcoded ? "1" : "0")),
          records(recordsOf(lines)) {
        std::string bytes;
        int pieces = 0;
        for (const Record& line : lines) {
            bytes += line.line + "\r\n";
            // Only lines whose code is 12203 count as pieces; a line given another code, such as
            // input::fieldCountDiffersZip, is written to the list but has no place in the group.
            if (line.zip == 12203) ++pieces;
        }
        // The bytes on disk must match what the records hold, since writeBackSortResults rewrites
        // this file.
        platform::text::writeFileAtomically(listPath, bytes);
        b.zipGroup(12203, pieces, 0, b.bundle(b.container()));
    }

    // Its write-back for the mail category `code`, in a run started with
    // arguments or from the window.
    WriteBackJob job(std::string code, bool withArguments,
                     WriteBackJob::BarcodingStart offerBarcoding = {}) {
        // The 2 is the list's field count, matching the two tab-separated fields of the lines the
        // tests pass in; dir.path() is the folder a separate file goes to by default.
        return WriteBackJob{b.sr,
                            records,
                            columns,
                            list,
                            counters,
                            code,
                            tables,
                            2,
                            withArguments,
                            dir.path(),
                            std::move(offerBarcoding)};
    }

    // Declared first: tables and listPath are built from dir in their initializers, and members
    // are built in declaration order, so moving it lower would use it before it exists.
    zvtest::TempDir dir;
    TableLists tables;
    fs::path listPath = dir / "list.txt";
    ResultBuilder b;
    input::RecordLists records;
    input::RoleColumns columns;
    // No header line is given here, the fifth value being empty.
    input::ListInfo list{"Ascii Tab-Delimited", listPath.string(), "", 0, "", {}, ""};
    input::ReadCounters counters;
};

}  // namespace

TEST(RewriteLine, OnlyTheValuesChangeAndEveryOtherByteStays) {
    // The three values in the order tray, group, endorsement; the endorsement is 17 stars plus the
    // 13 characters of the level and ZIP, 30 in all.
    SortValues v{"00003", "00012", "*****************5-DIGIT 12203"};
    input::RoleColumns none;
    // With the tray column known, the tray value replaces field 2, and only group and endorsement
    // are appended.
    input::RoleColumns tray2;
    tray2.trayColumn = 2;
    // All three roles have columns 3 to 5, so nothing is appended and the Merge line keeps its six
    // fields.
    input::RoleColumns all;
    all.trayColumn = 3;
    all.groupColumn = 4;
    all.endorsementColumn = 5;
    // Each case gives the list type, its field count, the role columns, a line as read and the
    // line rewritten.
    struct Case {
        const char* type;
        int fieldCount;
        input::RoleColumns columns;
        std::string line, expected;
    };
    std::vector<Case> cases = {
        {"Ascii Comma-Delimited", 3, none, "John,\"12 Main, Apt 2\",12203",
         "John,\"12 Main, Apt 2\",12203,\"00003\",\"00012\",\"*****************5-DIGIT 12203\""},
        // A quoted role field keeps its quotes; an unquoted one stays unquoted.
        {"Ascii Merge", 6, all, "\"A\",\"B\",\"12203\",\"old\",,x",
         "\"A\",\"B\",\"12203\",\"00003\",00012,*****************5-DIGIT 12203"},
        // Curly quotes are quotes, kept byte for byte.
        {"Ascii Comma-Delimited", 2, none, "\xd2Smith\xd3,\xd2x\xd3",
         "\xd2Smith\xd3,\xd2x\xd3,\"00003\",\"00012\",\"*****************5-DIGIT 12203\""},
        // A doubled quote ends a quoted field as the reader sees it; the rest of the
        // line lies past the field count and follows the values unchanged.
        {"Ascii Comma-Delimited", 2, none, "S,\"say \"\"hi\"\"\"",
         "S,\"say \"\"hi\"\"\",\"00003\",\"00012\",\"*****************5-DIGIT 12203\""},
        {"Ascii Tab-Delimited", 3, none, "a\tb\t12203",
         "a\tb\t12203\t00003\t00012\t*****************5-DIGIT 12203"},
        // A bar list whose tray column is known: the value takes its place, the
        // others follow as fields, and the closing bar stays last.
        {"Ascii Bar-Delimited", 3, tray2, "a|12203|old|",
         "a|12203|00003|00012|*****************5-DIGIT 12203|"},
        // Fields past the field count follow the values unchanged.
        {"Ascii Tab-Delimited", 2, none, "a\t12203\textra\tmore",
         "a\t12203\t00003\t00012\t*****************5-DIGIT 12203\textra\tmore"},
        // A line shorter than the list gets its missing fields, empty.
        {"Ascii Comma-Delimited", 4, none, "a,12203",
         "a,12203,,,\"00003\",\"00012\",\"*****************5-DIGIT 12203\""},
        {"Ascii Tab-Delimited", 3, none, "x\t|y",
         "x\t|y\t00003\t00012\t*****************5-DIGIT 12203"},
    };
    // Comma lists quote each appended value while tab lists add none; in the short comma case,
    // "a,12203" with a count of 4 first gets two empty fields, then the three quoted values after
    // them.
    for (const auto& c : cases)
        EXPECT_EQ(rewriteLine(c.line, c.type, c.fieldCount, c.columns, v), c.expected) << c.line;
}

// An added column never shares its name with another column, in any case:
// the list is merged by its names.
TEST(RewriteHeader, NamesOfTheValuesWithoutAColumnAreAddedUnderNamesOfTheirOwn) {
    // A tray role with column 1 means no tray column is added.
    input::RoleColumns none;
    input::RoleColumns tray;
    tray.trayColumn = 1;
    struct Case {
        std::string header, type;
        std::vector<std::string> names;
        input::RoleColumns columns;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"name,zip", "Ascii Merge", {"name", "zip"}, none, "name,zip,tray,group,endorsement"},
        {"name|zip|tray|",
         "Ascii Bar-Delimited",
         {"name", "zip", "tray"},
         tray,
         "name|zip|tray|group|endorsement|"},
        {"Name,Group,TRAY",
         "Ascii Merge",
         {"Name", "Group", "TRAY"},
         none,
         "Name,Group,TRAY,tray2,group2,endorsement"},
        {"Name,Group,group2, GROUP3 ",
         "Ascii Merge",
         {"Name", "Group", "group2", " GROUP3 "},
         tray,
         "Name,Group,group2, GROUP3 ,group4,endorsement"},
    };
    // addedColumns picks names for the roles without a column, comparing them case-insensitively
    // and trimmed against the names already there: in the last case "Group", "group2" and " GROUP3
    // " are taken, so the group column becomes group4, and tray, whose role has column 1, gets
    // none. rewriteHeader appends them with the list's delimiter and keeps a bar list's closing
    // bar last.
    for (const Case& c : cases)
        EXPECT_EQ(rewriteHeader(c.header, c.type, addedColumns(c.columns, c.names)), c.expected)
            << c.header;
}

// withOwnColumns starts from the roles the person gave and adds a column for a role only when its
// name is that role's name, in any case, trimmed and perhaps numbered, and the callback says each
// of its values could have come from a write-back for that role.
TEST(OwnColumns, OnlyAColumnAnEarlierWriteBackFilledIsFoundByItsName) {
    // Each field's values, as the records hold them.
    using Values = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::size_t fieldCount;
        Values values;
        input::RoleColumns given;
        input::RoleColumns found;
    };
    // Builds role columns in the order zip, sort, tray, group, endorsement; -1 stands for no
    // column.
    auto roles = [](int zip, int sort, int tray, int group, int endorsement) {
        input::RoleColumns c;
        c.zipColumn = zip;
        c.sortOrderColumn = sort;
        c.trayColumn = tray;
        c.groupColumn = group;
        c.endorsementColumn = endorsement;
        return c;
    };
    // Sets one of the person's cleared flags, chosen by member pointer, on a copy.
    auto cleared = [](input::RoleColumns c, bool input::RoleColumns::*role) {
        c.*role = true;
        return c;
    };
    // Twelve stars and the 13 characters of "5-DIGIT 12203" make 25, the width paddedEndorsement
    // fills; padded is 10 stars and 15 characters, also 25.
    const std::string fiveDigit = std::string(12, '*') + "5-DIGIT 12203";
    const std::string padded = std::string(10, '*') + "SCH 3-DIGIT 120";
    // Thirty characters, past 25, so a write-back writes it whole and it still counts as an
    // endorsement.
    const std::string longLine = "ALL FOR ADC SPRINGFIELD MA 010";
    // Five columns as a first write-back leaves them: names, ZIPs, tray and group numbers, and
    // endorsements, the second empty as for a rejected record.
    const Values afterAWriteBack = {
        {"Ann", "Bob"}, {"12203", "12180"}, {"00001", "00002"}, {"00001", "00003"}, {padded, ""}};
    // With 40 records the accepted tray and group values have five digits and the sort values six;
    // a four-digit tray, a five-digit sort, a tray of 41, a six-digit group and an endorsement
    // shorter than 25 are each refused.
    const std::vector<Case> cases = {
        {"every name after a write-back",
         {"Name", "Zip", "tray", "group", "endorsement"},
         5,
         afterAWriteBack,
         roles(1, -1, -1, -1, -1),
         roles(1, -1, 2, 3, 4)},
        {"a role the user gave keeps its field",
         {"Name", "Zip", "TRAY", "tray", "group", "endorsement"},
         6,
         {{"Ann"}, {"12203"}, {"x"}, {"00001"}, {"00001"}, {fiveDigit}},
         roles(1, -1, 2, -1, -1),
         roles(1, -1, 2, 4, 5)},
        {"any case, blanks around it",
         {"Zip", " Endorsement ", "SORT"},
         3,
         {{"12203", "12180"}, {longLine, fiveDigit}, {"000001", "000002"}},
         roles(0, -1, -1, -1, -1),
         roles(0, 2, -1, -1, 1)},
        {"a column added under a numbered name beside the person's",
         {"Name", "Zip", "Group", "tray", "group2", "TRAY3"},
         6,
         {{"Ann"}, {"12203"}, {"VIP0"}, {"T1"}, {"00002"}, {"00001"}},
         roles(1, -1, -1, -1, -1),
         roles(1, -1, 5, 4, -1)},
        {"numbers past what the list reaches, or not numbered from 2",
         {"Zip", "tray", "group", "endorsement0", "sort1"},
         5,
         {{"12203"}, {"00041"}, {"700000"}, {fiveDigit}, {"000001"}},
         roles(0, -1, -1, -1, -1),
         roles(0, -1, -1, -1, -1)},
        {"a field playing another role is not taken",
         {"group", "Name"},
         2,
         {{"00001"}, {"Ann"}},
         roles(0, -1, -1, -1, -1),
         roles(0, -1, -1, -1, -1)},
        {"only names of the fields the lines have count",
         {"Name", "Zip", "tray"},
         2,
         {{"Ann"}, {"12203"}, {"00001"}},
         roles(1, -1, -1, -1, -1),
         roles(1, -1, -1, -1, -1)},
        {"a name inside another does not count",
         {"Zip", "traynumber", "endorsements"},
         3,
         {{"12203"}, {"00001"}, {fiveDigit}},
         roles(0, -1, -1, -1, -1),
         roles(0, -1, -1, -1, -1)},
        // The person's own columns under the names: their data is no sort's.
        {"the person's group and tray values",
         {"Name", "Zip", "Group", "Tray"},
         4,
         {{"Ann", "Bob", "Cy"}, {"12203", "12180", "13326"}, {"VIP0", "", "VIP2"}, {"", "", "7"}},
         roles(1, -1, -1, -1, -1),
         roles(1, -1, -1, -1, -1)},
        {"the person's endorsement lines and sort keys",
         {"Zip", "Endorsement", "Sort"},
         3,
         {{"12203", "12180"}, {"****AUTO**SCH 5-DIGIT 12203", ""}, {"A-17", "000002"}},
         roles(0, -1, -1, -1, -1),
         roles(0, -1, -1, -1, -1)},
        {"of two columns under a name the one a write-back filled",
         {"Name", "Zip", "Group", "tray", "group", "endorsement"},
         6,
         {{"Ann"}, {"12203"}, {"VIP0"}, {"00001"}, {"00001"}, {fiveDigit}},
         roles(1, -1, -1, -1, -1),
         roles(1, -1, 3, 4, 5)},
        {"padded by dBase, blanked by a sheet, empty",
         {"Zip", "SORT", "TRAY", "GROUP", "ENDORSEMENT"},
         5,
         {{"12203", "12180"},
          {"000001  ", "000002  "},
          {"00001 ", "      "},
          {"", ""},
          {" ", fiveDigit + "   "}},
         roles(0, -1, -1, -1, -1),
         roles(0, 1, 2, 3, 4)},
        {"a write-back writes no shorter numbers and pads endorsements to 25",
         {"Zip", "sort", "tray", "endorsement"},
         4,
         {{"12203"}, {"00001"}, {"0001"}, {"**5-DIGIT 12203"}},
         roles(0, -1, -1, -1, -1),
         roles(0, -1, -1, -1, -1)},
        // A role the person cleared this run keeps its hands off the column,
        // whatever it holds; a role the category left out does not.
        {"the group role cleared by the person",
         {"Name", "Zip", "tray", "group", "endorsement"},
         5,
         afterAWriteBack,
         cleared(roles(1, -1, -1, -1, -1), &input::RoleColumns::groupCleared),
         cleared(roles(1, -1, 2, -1, 4), &input::RoleColumns::groupCleared)},
        {"tray and endorsement cleared by the person",
         {"Name", "Zip", "tray", "group", "endorsement"},
         5,
         afterAWriteBack,
         cleared(cleared(roles(1, -1, -1, -1, -1), &input::RoleColumns::trayCleared),
                 &input::RoleColumns::endorsementCleared),
         cleared(cleared(roles(1, -1, -1, 3, -1), &input::RoleColumns::trayCleared),
                 &input::RoleColumns::endorsementCleared)},
        {"the sort order cleared by the person",
         {"Zip", "SORT"},
         2,
         {{"12203"}, {"000001"}},
         cleared(roles(0, -1, -1, -1, -1), &input::RoleColumns::sortOrderCleared),
         cleared(roles(0, -1, -1, -1, -1), &input::RoleColumns::sortOrderCleared)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Records which columns withOwnColumns asks about.
        std::vector<int> scanned;
        // The columns of a list of 40 records.
        auto holdsOnly = [&](int column, int input::RoleColumns::*role) {
            scanned.push_back(column);
            const auto& values = c.values.at(static_cast<std::size_t>(column));
            const input::WrittenValues written = input::writtenForRole(role, 40);
            return std::all_of(values.begin(), values.end(), [&](const std::string& v) {
                return written.couldHaveWritten(v, false);
            });
        };
        // c.found compares the whole RoleColumns, cleared flags included.
        EXPECT_EQ(withOwnColumns(c.given, c.names, c.fieldCount, holdsOnly), c.found);
        // Each column under a name is scanned once at most, and no other.
        std::vector<int> once = scanned;
        std::sort(once.begin(), once.end());
        EXPECT_EQ(std::unique(once.begin(), once.end()), once.end());
        // Reduces each asked column's name the way a match is made: trimmed, lower case, trailing
        // digits dropped. It must then be one of the four role names, so neither a ZIP column nor
        // "traynumber" is ever scanned.
        for (int column : scanned) {
            std::string name(platform::text::trimmed(c.names.at(static_cast<std::size_t>(column))));
            for (char& ch : name)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
                name.pop_back();
            EXPECT_TRUE(name == "sort" || name == "tray" || name == "group" ||
                        name == "endorsement")
                << name;
        }
    }
}

// A list already written back once: its header names tray, group and endorsement, and the person
// gave only the ZIP column, so the expected text shows those columns overwritten in place with
// none added.
TEST(RewrittenList, ASecondWriteBackRewritesTheColumnsTheFirstAdded) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    ResultBuilder b;
    const int c1 = b.container();
    // The bundle's level "5-DIGIT 12203" gives the endorsement, padded to 25 with 12 stars.
    b.zipGroup(12203, 2, 0, b.bundle(c1, "5-DIGIT 12203"));
    // Sorted before into tray 2, group 3 under another endorsement: every record
    // gets the new values, the rejected one an empty endorsement.
    auto records = recordsOf({{12203, "Ann,12203,00002,00003,\"**************3-DIGIT 122\""},
                              {-212345, "Bob,ABCDE,00002,00003,\"**************3-DIGIT 122\""},
                              {12203, "Cy,12203,00002,00003,\"**************3-DIGIT 122\""}});
    input::RoleColumns columns;
    columns.zipColumn = 1;
    input::ListInfo info{"Ascii Merge", "unused", "", 0, "Name,Zip,tray,group,endorsement", {}, ""};
    input::ReadCounters counters;
    // The field count of 5 matches the header's five names.
    WriteBackJob job{b.sr,   records, columns, info,       counters, "SAF",
                     tables, 5,       true,    dir.path(), {}};
    // Old values are replaced whatever they held; unquoted fields stay unquoted and the quoted
    // endorsement stays quoted. Bob, with a negative code, comes after the placed records with
    // zeros and an empty endorsement.
    EXPECT_EQ(rewrittenList(job),
              "Name,Zip,tray,group,endorsement\r\n"
              "Ann,12203,00001,00001,\"************5-DIGIT 12203\"\r\n"
              "Cy,12203,00001,00001,\"************5-DIGIT 12203\"\r\n"
              "Bob,ABCDE,00000,00000,\"\"\r\n");
}

TEST(Endorsement, PaddedWithStarsToTwentyFiveOrWrittenWhole) {
    // An empty endorsement stays empty rather than becoming 25 stars; "ABC" gets 22 stars, and a
    // 30-character text is kept whole.
    EXPECT_EQ(paddedEndorsement(""), "");
    EXPECT_EQ(paddedEndorsement("ABC"), std::string(22, '*') + "ABC");
    EXPECT_EQ(paddedEndorsement(std::string(30, 'X')), std::string(30, 'X'));
    // The width is a minimum: 1234567 has seven digits and is not cut to six.
    EXPECT_EQ(zeroPadded(7, 5), "00007");
    EXPECT_EQ(zeroPadded(1234567, 6), "1234567");
}

TEST(PresortWalk, InCountyRecordsComeFirstWithinTheirZipGroup) {
    ResultBuilder b;
    int c = b.container();
    int bd = b.bundle(c);
    // With in-county prices asked for, the record flagged true moves ahead of the other two in its
    // group; without them the three keep file order.
    b.zipGroup(12203, 3, 1, bd);
    auto records = recordsOf({{12203, "a"}, {12203, "b"}, {12203, "c", true}});
    // One flag per record number, sized one past the three records since numbering starts at 1.
    std::vector<bool> all(4, true);
    EXPECT_EQ(walkRecords(presortWalk(b.sr, records, "PAL", true, all)),
              (std::vector<int>{3, 1, 2}));
    // Without in-county prices the file order holds.
    EXPECT_EQ(walkRecords(presortWalk(b.sr, records, "PAL", false, all)),
              (std::vector<int>{1, 2, 3}));
}

TEST(PresortWalk, CoSackedPiecesWithoutZipPlus4GoToTheNonbarcodedBundle) {
    ResultBuilder b;
    int c = b.container();
    int barcoded = b.bundle(c);
    // A second bundle in the same container, made nonbarcoded; the -12203 group is put in it.
    int nonbarcoded = b.bundle(c, "", true);
    b.zipGroup(12203, 2, 0, barcoded);
    b.zipGroup(-12203, 1, 0, nonbarcoded);
    auto records = recordsOf({{-12203, "n"}, {12203, "a"}, {12203, "b"}});
    auto order = presortWalk(b.sr, records, "SCOF", false, std::vector<bool>(4, true));
    ASSERT_EQ(order.size(), 3u);
    // Record 1 is first in the file but walks last, after the barcoded bundle's two, and its
    // placement names the nonbarcoded bundle.
    EXPECT_EQ(walkRecords(order), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(order[2].bundle, nonbarcoded);
}

TEST(PresortWalk, OrderFollowsContainersThenBundlesThenZipGroups) {
    ResultBuilder b;
    int c1 = b.container();
    int c2 = b.container();
    int b1 = b.bundle(c2);  // bundle 1 lies in the second tray
    int b2 = b.bundle(c1);
    b.zipGroup(10001, 1, 0, b1);
    b.zipGroup(10002, 2, 0, b2);
    b.zipGroup(10003, 1, 0, 0);  // too small for a bundle: not placed
    auto records = recordsOf({{10001, "1"}, {10002, "2"}, {10003, "3"}, {10002, "4"}});
    // Containers walk in creation order: c1 holds b2 with records 2 and 4, then c2 holds b1 with
    // record 1; record 3's group has no bundle and is left out.
    EXPECT_EQ(walkRecords(presortWalk(b.sr, records, "SAL", false, std::vector<bool>(5, true))),
              (std::vector<int>{2, 4, 1}));
}

TEST(RewrittenList, PlacedRecordsInPresortOrderThenRejectedAndUnplacedInFileOrder) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    ResultBuilder b;
    int c = b.container();
    int bd = b.bundle(c, "5-DIGIT 12203");
    b.zipGroup(12203, 2, 0, bd);
    // Five records: Bad has a negative code, Unplaced a ZIP with no zip group, and record 4 an
    // empty line.
    auto records = recordsOf({{-212, "Bad,12"},
                              {12203, "A,12203"},
                              {12204, "Unplaced,12204"},
                              {12203, ""},
                              {12203, "B,12203"}});
    input::RoleColumns columns;
    input::ListInfo list{"Ascii Merge", (dir / "l.txt").string(), "", 0, "Name,Zip", {}, ""};
    input::ReadCounters counters;
    WriteBackJob job{b.sr,   records, columns, list,       counters, "SAF",
                     tables, 2,       true,    dir.path(), {}};
    std::string text = rewrittenList(job);
    std::string end = "\"" + std::string(12, '*') + "5-DIGIT 12203\"";
    // A and B are the group's two pieces in presort order; the empty line yields no output line;
    // Bad and Unplaced follow in file order with zeros and an empty endorsement, each appended
    // value quoted.
    EXPECT_EQ(text,
              "Name,Zip,tray,group,endorsement\r\n"
              "A,12203,\"00001\",\"00001\"," +
                  end +
                  "\r\n"
                  "B,12203,\"00001\",\"00001\"," +
                  end +
                  "\r\n"
                  "Bad,12,\"00000\",\"00000\",\"\"\r\n"
                  "Unplaced,12204,\"00000\",\"00000\",\"\"\r\n");
}

// The first line of a list without a header line of its own, rejected for its
// ZIP, stays first: a line of field names keeps its names in the role columns,
// and the added columns get a left-out record's values; an address there gets
// those values in the role columns too.
TEST(RewrittenList, ARejectedFirstLineStaysFirst) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    ResultBuilder b;
    const int c = b.container();
    // Two zip groups in one container, 12203 created before 12208, so B walks before A and A gets
    // group 00002.
    b.zipGroup(12203, 1, 0, b.bundle(c));
    b.zipGroup(12208, 1, 0, b.bundle(c));
    input::RoleColumns zip1;
    zip1.zipColumn = 1;
    input::RoleColumns tray2 = zip1;
    tray2.trayColumn = 2;
    struct Case {
        const char* type;
        input::RoleColumns columns;
        std::vector<std::string> lines;  // the first line, a bad ZIP, then 12208 and 12203
        std::int32_t firstZip;           // as the reader gives it
        std::string expected;
    };
    // In each case the first line stays first with zeros: the tab header keeps its "Tray" name in
    // the tray column, while the address's 00007 becomes 00000.
    const std::vector<Case> cases = {
        {"Ascii Comma-Delimited",
         zip1,
         {"Name,Postal Code", "Bad,12", "A,12208", "B,12203"},
         -200000,
         "Name,Postal Code,\"00000\",\"00000\",\"\"\r\n"
         "B,12203,\"00001\",\"00001\",\"\"\r\n"
         "A,12208,\"00001\",\"00002\",\"\"\r\n"
         "Bad,12,\"00000\",\"00000\",\"\"\r\n"},
        {"Ascii Tab-Delimited",
         tray2,
         {"Name\tZip5\tTray", "Bad\t12\t", "A\t12208\t7", "B\t12203\t"},
         -200005,
         "Name\tZip5\tTray\t00000\t\r\n"
         "B\t12203\t00001\t00001\t\r\n"
         "A\t12208\t00001\t00002\t\r\n"
         "Bad\t12\t00000\t00000\t\r\n"},
        {"Ascii Tab-Delimited",
         tray2,
         {"Al\t1220\t00007", "Bad\t12\t", "A\t12208\t7", "B\t12203\t"},
         -201220,
         "Al\t1220\t00000\t00000\t\r\n"
         "B\t12203\t00001\t00001\t\r\n"
         "A\t12208\t00001\t00002\t\r\n"
         "Bad\t12\t00000\t00000\t\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lines[0]);
        auto records = recordsOf({{k.firstZip, k.lines[0]},
                                  {-200012, k.lines[1]},
                                  {12208, k.lines[2]},
                                  {12203, k.lines[3]}});
        input::ListInfo list{k.type, (dir / "l.txt").string(), "", 0, "", {}, ""};
        input::ReadCounters counters;
        // Three fields when tray column 2 is set, since those lines end in a tray field; two
        // otherwise.
        const int fields = k.columns.trayColumn == 2 ? 3 : 2;
        WriteBackJob job{b.sr,   records, k.columns, list,       counters, "SAL",
                         tables, fields,  true,      dir.path(), {}};
        std::string fault;
        // rewrittenList can report a problem through the string passed as its second argument;
        // each case here expects none.
        EXPECT_EQ(rewrittenList(job, &fault), k.expected);
        EXPECT_EQ(fault, "");
    }
}

TEST(WriteBack, RewritesTheListAndARefusedListIsLeftAsItWas) {
    SortedTabList sorted({{12203, "A\t12203"}, {12203, "B\t12203"}});
    const fs::path& listPath = sorted.listPath;
    const std::string original = "A\t12203\r\nB\t12203\r\n";
    WriteBackJob job = sorted.job("SNML", true);
    platform::ui::ScriptedUi ui;
    ui.setStrict(true);

    // A list nobody may write is refused before anything is written, also
    // when the superuser runs the sort.
    fs::permissions(listPath,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ui.setStrict(false);
    // The refusal comes before any write: no question was asked, no separate file was written, and
    // both the bytes and the read-only permissions are unchanged.
    WriteBackOutcome refused = writeBackSortResults(job, ui);
    EXPECT_FALSE(refused.asked);
    EXPECT_FALSE(refused.file);
    EXPECT_TRUE(ui.sawMessageContaining("is marked read-only or may not be changed"));
    EXPECT_EQ(platform::text::readFileBytes(listPath), original);
    EXPECT_EQ(fs::status(listPath).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Gives the owner write permission back so the second run may rewrite the list.
    fs::permissions(listPath, fs::perms::owner_write, fs::perm_options::add);

    platform::ui::ScriptedUi quiet;
    quiet.setStrict(true);
    EXPECT_TRUE(writeBackSortResults(job, quiet).asked);  // started with arguments: no message
    // The bundle was made without a level, so each line gains 00001, 00001 and an empty
    // endorsement as its last tab field.
    EXPECT_EQ(platform::text::readFileBytes(listPath),
              "A\t12203\t00001\t00001\t\r\nB\t12203\t00001\t00001\t\r\n");
    EXPECT_TRUE(quiet.shown().empty());
}

TEST(WriteBack, WithoutArgumentsTheClosingMessageOffersBarcodes) {
    SortedTabList sorted({{12203, "A\t12203"}}, false);
    std::string started;
    // Started from the window for a list that is not barcoded: the closing message asks about
    // barcodes, and Yes hands the list's path to this callback.
    WriteBackJob job = sorted.job("SAL", false, [&](const std::string& p) { started = p; });
    platform::ui::ScriptedUi ui;
    ui.expectMessage("would you like to add barcodes", platform::ui::Answer::Yes);
    writeBackSortResults(job, ui);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(started, sorted.listPath.string());
    // The message names the list by its file name and sounds the asterisk beep.
    EXPECT_NE(ui.shown().at(0).text.find("Zalvort has sorted the file named \"list.txt\""),
              std::string::npos);
    EXPECT_EQ(ui.shown().at(0).beep, platform::Beep::Asterisk);
}

// The closing message of a sort from the window names a line left out for its
// fields, which the rewritten list keeps as it was after the sorted records.
TEST(WriteBack, TheClosingMessageNamesTheLinesOfOtherFields) {
    SortedTabList sorted(
        {{12203, "A\t12203"}, {input::fieldCountDiffersZip, "B\t\t12203"}, {12203, "C\t12203"}});
    // Set after the constructor; it is the count the message reports as the list's 2 fields.
    sorted.list.fieldCount = 2;
    WriteBackJob job = sorted.job("SNML", false);
    platform::ui::ScriptedUi ui;
    EXPECT_TRUE(writeBackSortResults(job, ui).asked);
    // The left-out line comes after the placed ones, byte for byte.
    EXPECT_EQ(platform::text::readFileBytes(sorted.listPath),
              "A\t12203\t00001\t00001\t\r\nC\t12203\t00001\t00001\t\r\nB\t\t12203\r\n");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].text.find(
                  "\". 1 record whose line does not hold the list's 2 fields was left out of the "
                  "sort, its line kept as it was: line 2 of the list as it was read. You can now "
                  "use that file"),
              std::string::npos)
        << ui.shown()[0].text;
}

// The list is free for other programs as soon as it is written: the person
// may start the barcoding program from the closing message, and it must not
// wait for this run.
TEST(WriteBack, TheListIsFreeOnceWrittenBeforeTheClosingMessage) {
    SortedTabList sorted({{12203, "A\t12203"}}, false);
    // The list is held under the sorting holder, as a sort run holds it.
    sorted.list.lock = std::make_shared<platform::text::ListLock>(
        platform::text::ListLock::hold(sorted.listPath, input::sortingHolder()));
    bool freeWhenAsked = false;
    // Tries to take the list as the barcoding program with no wait; success means the write-back
    // let go before offering barcodes, while ListBusy leaves the flag false.
    WriteBackJob job = sorted.job("SAL", false, [&](const std::string& path) {
        try {
            platform::text::ListLock::hold(path, {"lumatag", "barcoding", ""}, false,
                                           std::chrono::milliseconds(0));
            freeWhenAsked = true;
        } catch (const platform::text::ListBusy&) {
        }
    });
    platform::ui::ScriptedUi ui;
    ui.expectMessage("would you like to add barcodes", platform::ui::Answer::Yes);
    writeBackSortResults(job, ui);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(freeWhenAsked);
    EXPECT_EQ(platform::text::readFileBytes(sorted.listPath), "A\t12203\t00001\t00001\t\r\n");
}

// A list another program changed while it was sorted is not written; the
// message says what was done all the same: the reports, when they were made.
TEST(WriteBack, AListChangedMeanwhileSaysWhetherTheReportsWereMade) {
    for (const bool printed : {true, false}) {
        SCOPED_TRACE(printed ? "reports printed" : "printing skipped");
        SortedTabList sorted({{12203, "A\t12203"}});
        const fs::path& listPath = sorted.listPath;
        sorted.list.lock = std::make_shared<platform::text::ListLock>(
            platform::text::ListLock::hold(listPath, input::sortingHolder()));
        WriteBackJob job = sorted.job("SAL", true);
        job.reportsPrinted = printed;
        const std::string changed = "A\t12203\r\nB\t12203\r\n";
        // The change lands after the lock was taken and before the write-back, which must notice
        // it and throw ListChanged instead of writing.
        platform::text::writeFileAtomically(listPath, changed);
        platform::ui::ScriptedUi ui;
        try {
            writeBackSortResults(job, ui);
            ADD_FAILURE() << "a changed list was written";
        } catch (const platform::text::ListChanged& e) {
            const std::string said = e.what();
            EXPECT_EQ(said, printed ? "list.txt was changed by another program while Zalvort was "
                                      "sorting it; the reports were made, but the list was not "
                                      "written. Sort it again."
                                    : "list.txt was changed by another program while Zalvort was "
                                      "sorting it; nothing was written. Sort it again.");
        }
        // The other program's bytes survive.
        EXPECT_EQ(platform::text::readFileBytes(listPath), changed);
    }
}

// The closing message says the pieces match the reports only where reports
// were printed: after Skip Printing there are none to match.
TEST(WriteBack, TheClosingMessageSpeaksOfPrintedReportsOnlyWhenThereWereSome) {
    for (const bool printed : {true, false}) {
        SCOPED_TRACE(printed ? "reports printed" : "printing skipped");
        SortedTabList sorted({{12203, "A\t12203"}}, false);
        WriteBackJob job = sorted.job("SAL", false);
        job.reportsPrinted = printed;
        platform::ui::ScriptedUi ui;
        ui.expectMessage("would you like to add barcodes", platform::ui::Answer::No);
        writeBackSortResults(job, ui);
        ASSERT_TRUE(ui.allAnswered());
        const std::string& said = ui.shown().at(0).text;
        EXPECT_NE(said.find("in the correct order for bulk mailing"), std::string::npos) << said;
        // The phrase about printed reports appears exactly when reportsPrinted is set; the bulk
        // mailing phrase appears either way.
        EXPECT_EQ(said.find("reports Zalvort just printed") != std::string::npos, printed) << said;
    }
}

TEST(SeparateFile, OneLinePerRecordInFileOrder) {
    zvtest::TempDir dir;
    ResultBuilder b;
    int c1 = b.container();
    int c2 = b.container();
    int b1 = b.bundle(c1, "5-DIGIT 12203");
    int b2 = b.bundle(c2, "3-DIGIT 122");
    b.zipGroup(12203, 2, 0, b1);
    b.zipGroup(12203, 1, 0, b2);  // the ZIP's later records spill into the next group
    b.zipGroup(10001, 1, 1, b2);
    // Record 2 is rejected and record 6 has a ZIP with no group; record 5 is flagged and lies in
    // the 10001 group.
    auto records = recordsOf(
        {{12203, ""}, {-612203, ""}, {12203, ""}, {12203, ""}, {10001, "", true}, {99999, ""}});
    input::RoleColumns columns;
    input::ListInfo list;
    input::ReadCounters counters;
    std::string e1 = std::string(12, '*') + "5-DIGIT 12203";
    std::string e2 = std::string(14, '*') + "3-DIGIT 122";

    TableLists comma = settings(dir / "c", "1", "0", "0");
    // Field count 0 and an empty ListInfo: with these settings the results go only to the separate
    // text.
    WriteBackJob job{b.sr, records, columns, list, counters, "SAF", comma, 0, true, dir.path(), {}};
    // One line per record in file order with four values, the third counting zip groups: records 1
    // and 3 fill the first group's two pieces, record 4 spills into the second, record 5 lies in
    // the third, and records 2 and 6 get zeros and an empty endorsement.
    EXPECT_EQ(sortInformationText(job), "\"00001\",\"00001\",\"00001\",\"" + e1 +
                                            "\"\r\n"
                                            "\"00000\",\"00000\",\"00000\",\"\"\r\n"
                                            "\"00001\",\"00001\",\"00001\",\"" +
                                            e1 +
                                            "\"\r\n"
                                            "\"00002\",\"00002\",\"00002\",\"" +
                                            e2 +
                                            "\"\r\n"
                                            "\"00002\",\"00002\",\"00003\",\"" +
                                            e2 +
                                            "\"\r\n"
                                            "\"00000\",\"00000\",\"00000\",\"\"\r\n");

    TableLists tab = settings(dir / "t", "1", "0", "1");
    WriteBackJob sal{b.sr, records, columns, list, counters, "SAL", tab, 0, true, dir.path(), {}};
    std::string text = sortInformationText(sal);
    // Tab form writes the values unquoted; under SAL the first line ends in an empty endorsement
    // although its bundle has a level.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "00001\t00001\t00001\t");
    // Six line ends, one per record.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);

    platform::ui::ScriptedUi ui;
    writeBackSortResults(sal, ui);
    // The run writes that same text to ZvSort1.txt in the job's folder.
    EXPECT_EQ(platform::text::readFileBytes(dir / "ZvSort1.txt"), text);
}

// A separate file the disk cannot take is named with the reason, and the old
// one is left as it was.
TEST(SeparateFile, AFileTheDiskCannotTakeSaysWhy) {
    zvtest::TempDir dir;
    ResultBuilder b;
    int c1 = b.container();
    int b1 = b.bundle(c1, "5-DIGIT 12203");
    // 2000 pieces in one group, so the text far exceeds the 4096-byte limit set below.
    b.zipGroup(12203, 2000, 0, b1);
    auto records = recordsOf(std::vector<zvtest::Record>(2000, {12203, ""}));
    input::RoleColumns columns;
    input::ListInfo list;
    input::ReadCounters counters;
    TableLists tab = settings(dir / "t", "1", "0", "1");
    WriteBackJob job{b.sr, records, columns, list, counters, "SAL", tab, 0, true, dir.path(), {}};
    // An older file that must survive the failed write.
    platform::text::writeFileAtomically(dir / "ZvSort1.txt", "older\r\n");
    platform::ui::ScriptedUi ui;
    {
        // The limit lasts only for this block, so the reads after it run unlimited.
        zvtest::FileSizeLimit limit(4096);
        writeBackSortResults(job, ui);
    }
    EXPECT_EQ(platform::text::readFileBytes(dir / "ZvSort1.txt"), "older\r\n");
    ASSERT_FALSE(ui.shown().empty());
    const std::string& said = ui.shown().back().text;
    EXPECT_TRUE(said.starts_with("Zalvort could not create this output file. ")) << said;
    EXPECT_NE(said.find("ZvSort1.txt"), std::string::npos) << said;
    // The reason is the system's text for EFBIG, the error a write past the file size limit gives.
    EXPECT_NE(said.find(std::strerror(EFBIG)), std::string::npos) << said;
}

// Asked for a name, the chooser starts in the list's folder; cancelled, the
// file gets its default place in the home folder.
TEST(SeparateFile, TheSaveChooserStartsBesideTheList) {
    zvtest::TempDir dir;
    fs::create_directories(dir / "lists");
    ResultBuilder b;
    b.zipGroup(12203, 1, 0, b.bundle(b.container()));
    auto records = recordsOf({{12203, ""}});
    input::RoleColumns columns;
    input::ListInfo list{
        "Ascii Comma-Delimited", (dir / "lists" / "l.txt").string(), "", 0, "", {}, ""};
    input::ReadCounters counters;
    // With these settings the run asks for the separate file's name.
    TableLists tables = settings(dir / "tables", "1", "1");
    WriteBackJob job{b.sr,   records, columns, list,         counters, "SAF",
                     tables, 0,       true,    dir / "home", {}};
    fs::create_directories(dir / "home");
    platform::ui::ScriptedUi ui;
    // Answers the save chooser with no file, as a cancel.
    ui.expectSaveFile(std::nullopt);
    writeBackSortResults(job, ui);
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(ui.fileChoices().size(), 1u);
    // The chooser opens in the list's folder with the default name; after the cancel the file
    // lands in the job's home folder.
    EXPECT_EQ(ui.fileChoices()[0].folder, (dir / "lists").string());
    EXPECT_EQ(ui.fileChoices()[0].fileName, "ZvSort1.txt");
    EXPECT_TRUE(fs::exists(dir / "home" / "ZvSort1.txt"));
}

// Another program holds the separate file: the run waits for it through the
// Ui (a window keeps painting and offers a Cancel) and writes it once the
// other lets go; given up, the file is left as it was and the write-back
// fails, saying so.
TEST(SeparateFile, ABusyFileIsWaitedForThroughTheUi) {
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "let go");
        zvtest::TempDir dir;
        ResultBuilder b;
        b.zipGroup(12203, 1, 0, b.bundle(b.container()));
        auto records = recordsOf({{12203, ""}});
        input::RoleColumns columns;
        input::ListInfo list;
        input::ReadCounters counters;
        TableLists tables = settings(dir / "tables", "1");
        WriteBackJob job{b.sr,   records, columns, list,         counters, "SAF",
                         tables, 0,       true,    dir / "home", {}};
        const fs::path path = dir / "home" / "ZvSort1.txt";
        fs::create_directories(dir / "home");
        platform::text::writeFileAtomically(path, "an older file\r\n");
        // Another holder takes the lock on the output file before the run; other.reset() lets go
        // of it.
        auto other = std::make_unique<platform::text::ListLock>(
            platform::text::ListLock::hold(path, {"zalvort", "sorting", ""}));
        platform::ui::ScriptedUi ui;
        ui.setStrict(true);
        if (givenUp) ui.expectMessage("Waiting for ZvSort1.txt was given up; nothing was written.");
        // Called on each busy wait; returning true keeps waiting. The first two calls wait, and
        // the third either gives up or releases the lock and waits on.
        ui.onBusyWait([&](const std::string&) {
            if (ui.busyWaits().size() < 3) return true;
            if (givenUp) return false;
            other.reset();
            return true;
        });
        const WriteBackOutcome outcome = writeBackSortResults(job, ui);
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_EQ(outcome.asked, !givenUp);
        // Three waits in either case and one wait ended; the first message names the file and the
        // two-minute limit.
        ASSERT_EQ(ui.busyWaits().size(), 3u);
        EXPECT_EQ(ui.busyWaits()[0],
                  "ZvSort1.txt is in use by another program. Zalvort waits for it to finish, at "
                  "most two minutes.");
        EXPECT_EQ(ui.busyWaitsEnded(), 1);
        // Given up, the older text stays; let go, the file holds exactly what sortInformationText
        // gives.
        EXPECT_EQ(platform::text::readFileBytes(path),
                  givenUp ? "an older file\r\n" : sortInformationText(job));
    }
}

TEST(Barcoding, ArgumentsNameTheListAndAnExcelSheet) {
    input::ListInfo excel{"Excel", "/l/list.xlsx", "Mail", 1, "", {}, ""};
    // An Excel list passes its path, the word IDATA and its sheet; an Access list passes only its
    // path, not its table.
    EXPECT_EQ(barcodingArguments(excel),
              (std::vector<std::string>{"/l/list.xlsx", "IDATA", "Mail"}));
    input::ListInfo access{"Access", "/l/list.mdb", "", 0, "", {}, "Customers"};
    EXPECT_EQ(barcodingArguments(access), (std::vector<std::string>{"/l/list.mdb"}));
}

// lumatag refuses a name that reads as an option and, started unseen, would
// end without a word: such a sheet is left for its picker to ask for. Every
// command line made here is one lumatag takes.
TEST(Barcoding, ArgumentsAreAlwaysOnesLumatagTakes) {
    struct Case {
        const char* sheet;
        std::vector<std::string> args;
    };
    // Sheet names that begin with a dash are dropped, leaving path and IDATA; a dash later in the
    // name is kept.
    const std::vector<Case> cases = {
        {"Mail", {"/l/list.xlsx", "IDATA", "Mail"}},
        {"Mail-2", {"/l/list.xlsx", "IDATA", "Mail-2"}},
        {"-Old", {"/l/list.xlsx", "IDATA"}},
        {"--help", {"/l/list.xlsx", "IDATA"}},
        {"-h", {"/l/list.xlsx", "IDATA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        input::ListInfo excel{"Excel", "/l/list.xlsx", c.sheet, 1, "", {}, ""};
        const std::vector<std::string> args = barcodingArguments(excel);
        EXPECT_EQ(args, c.args);
        std::ostringstream out, err;
        // Given lumatag's name and usage, answerOptions returns nothing and prints nothing for
        // every list made here, so lumatag would take none of them as an option to answer.
        EXPECT_EQ(platform::shell::answerOptions(args, "lumatag", "usage\n", out, err),
                  std::nullopt)
            << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

TEST(RewrittenList, TheReaderFindsTheValuesUnderTheirHeaderInEveryTextType) {
    struct Case {
        const char* type;
        std::string header;
        std::vector<std::string> lines;
        input::RoleColumns columns;
    };
    input::RoleColumns none;
    input::RoleColumns trayOnly;
    trayOnly.trayColumn = 2;
    // Quoted fields in each text type, a bar list with a closing bar, and lists with and without a
    // header line.
    std::vector<Case> cases = {
        {"Ascii Merge", "Name,Zip", {"\"Smith, J\",12203", "Lee,\"12203\""}, none},
        {"Ascii Bar-Delimited", "Name|Zip|Tray|", {"Smith|12203||", "Lee|12203|x|"}, trayOnly},
        {"Ascii Comma-Delimited", "", {"Smith,12203", "\"Lee\",12203"}, none},
        {"Ascii Tab-Delimited", "", {"Smith\t12203", "\"Lee\"\t12203"}, none},
    };
    for (const auto& c : cases) {
        zvtest::TempDir dir;
        platform::ui::ScriptedUi ui;
        ui.setStrict(true);
        TableLists tables = settings(dir / "tables", "0");
        ResultBuilder b;
        b.zipGroup(12203, 2, 0, b.bundle(b.container(), "5-DIGIT 12203"));
        auto records = recordsOf({{12203, c.lines[0]}, {12203, c.lines[1]}});
        input::ListInfo list{c.type, (dir / "l.txt").string(), "", 0, c.header, {}, ""};
        input::ReadCounters counters;
        const std::string first = c.header.empty() ? c.lines[0] : c.header;
        const std::string second = c.header.empty() ? c.lines[1] : c.lines[0];
        // Counts fields from the first two lines a reader sees, the header being the first when
        // there is one.
        const int fieldCount = input::countFields(c.type, first, second, ui);
        WriteBackJob job{b.sr,   records,    c.columns, list,       counters, "SAF",
                         tables, fieldCount, true,      dir.path(), {}};
        auto lines = platform::text::splitLines(rewrittenList(job));
        // With a header the result has three lines, without one two.
        ASSERT_EQ(lines.size(), c.header.empty() ? 2u : 3u) << c.type;
        // Fields are counted again on the rewritten text, as a later read would count them.
        const int newCount = input::countFields(c.type, lines[0], lines[1], ui);
        // Tray is the known tray column or else the first appended field, and endorsement follows
        // the appended group: for the Merge list of 2 fields, tray is 2, group 3 and endorsement
        // 4.
        const int tray = c.columns.trayColumn >= 0 ? c.columns.trayColumn : fieldCount;
        const int endorsement = fieldCount + (c.columns.trayColumn >= 0 ? 1 : 2);
        ASSERT_GT(newCount, endorsement) << c.type;
        std::vector<std::string> fields;
        if (!c.header.empty()) {
            platform::tables::splitRecord(c.type, static_cast<std::size_t>(newCount), lines[0],
                                          fields);
            // The header keeps the person's "Tray"; an added column is named tray.
            EXPECT_EQ(fields[static_cast<std::size_t>(tray)],
                      c.columns.trayColumn >= 0 ? "Tray" : "tray");
            EXPECT_EQ(fields[static_cast<std::size_t>(endorsement)], "endorsement");
        }
        // Data lines start after the header when there is one.
        for (std::size_t i = c.header.empty() ? 0 : 1; i < lines.size(); ++i) {
            platform::tables::splitRecord(c.type, static_cast<std::size_t>(newCount), lines[i],
                                          fields);
            EXPECT_EQ(fields[static_cast<std::size_t>(tray)], "00001") << c.type << ' ' << lines[i];
            // Twelve asterisks, then the level and ZIP code.
            EXPECT_EQ(fields[static_cast<std::size_t>(endorsement)], "************5-DIGIT 12203")
                << c.type;
        }
    }
}

// A full disk: the list lives on a small filesystem that has room for the list
// but not for the list and its rewritten copy together.
TEST(WriteBack, AFullDiskLeavesTheListByteIdentical) {
    zvtest::TempDir dir;
    fs::path small = dir / "small";
    fs::create_directories(small);
    // Mounting needs root; elsewhere the test is skipped with the reason.
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=128k") != 0) {
        ZV_SKIP_FOR_WANT_OF(
            "cannot mount a small filesystem here (needs root): " << std::strerror(errno));
    }
    // Detaches the mount when the test ends, whichever way it leaves.
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{small};

    TableLists tables = settings(dir / "tables", "0");
    ResultBuilder b;
    int bd = b.bundle(b.container(), "5-DIGIT 12203");
    std::vector<Record> list;
    std::string original;
    // 1500 lines of about 50 bytes each, near 75 KB, fit in 128 KB; the list and its longer
    // rewritten copy together do not.
    for (int i = 0; i < 1500; ++i) {
        std::string line = "Resident " + std::to_string(i) + ",\"" + std::to_string(i) +
                           " Main Street\",ALBANY,NY,12203";
        list.push_back({12203, line});
        original += line + "\r\n";
    }
    b.zipGroup(12203, 1500, 0, bd);
    fs::path listPath = small / "list.txt";
    platform::text::writeFileAtomically(listPath, original);
    auto records = recordsOf(list);
    input::RoleColumns columns;
    input::ListInfo info{"Ascii Comma-Delimited", listPath.string(), "", 0, "", {}, ""};
    input::ReadCounters counters;
    WriteBackJob job{b.sr,   records, columns, info,       counters, "SAF",
                     tables, 5,       true,    dir.path(), {}};
    platform::ui::ScriptedUi ui;
    // The failed write surfaces as a UserError.
    EXPECT_THROW(writeBackSortResults(job, ui), platform::UserError);
    EXPECT_EQ(platform::text::readFileBytes(listPath), original);
    // Only list.txt remains in the small filesystem: no half-written copy is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 1);
}

TEST(WriteBack, AListThatWouldNotReadBackIsLeftAndTheSeparateFileWritten) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    fs::path listPath = dir / "list.txt";
    // The tray field of the second record opens a quote it never closes, so a
    // value written into it would swallow the fields after it.
    const std::string original = "A,12203,\"1\",x\r\nB,12203,\"2,x\r\n";
    platform::text::writeFileAtomically(listPath, original);
    ResultBuilder b;
    b.zipGroup(12203, 2, 0, b.bundle(b.container()));
    // Tray column 2 is the field holding "1" in the first line and "2,x" in the second; the field
    // count 4 matches the first line.
    auto records = recordsOf({{12203, "A,12203,\"1\",x"}, {12203, "B,12203,\"2,x"}});
    input::RoleColumns columns;
    columns.trayColumn = 2;
    input::ListInfo list{"Ascii Comma-Delimited", listPath.string(), "", 0, "", {}, ""};
    input::ReadCounters counters;
    WriteBackJob job{b.sr,   records, columns, list,       counters, "SNML",
                     tables, 4,       true,    dir.path(), {}};
    platform::ui::ScriptedUi ui;
    // The write-back leaves this list and writes ZvSort1.txt instead: no closing question is
    // asked, the outcome names that file, and the message gives the first field that would not
    // read back, record 2, field 3 counting from 1.
    WriteBackOutcome outcome = writeBackSortResults(job, ui);
    EXPECT_FALSE(outcome.asked);
    ASSERT_TRUE(outcome.file);
    EXPECT_EQ(*outcome.file, dir / "ZvSort1.txt");
    EXPECT_TRUE(ui.sawMessageContaining("did not rewrite list.txt"));
    EXPECT_TRUE(ui.sawMessageContaining("record 2: field 3"));
    EXPECT_EQ(platform::text::readFileBytes(listPath), original);
    // The bundle has no level, so the comma form writes quoted values and an empty endorsement for
    // each record.
    EXPECT_EQ(platform::text::readFileBytes(dir / "ZvSort1.txt"),
              "\"00001\",\"00001\",\"00001\",\"\"\r\n\"00001\",\"00001\",\"00001\",\"\"\r\n");
}

TEST(WriteBack, AByteOrderMarkStaysInFrontOfTheRewrittenList) {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    ResultBuilder b;
    b.zipGroup(12203, 1, 0, b.bundle(b.container()));
    auto records = recordsOf({{12203, "Name,12203"}});
    input::RoleColumns columns;
    input::ListInfo list{"Ascii Merge", (dir / "l.txt").string(), "", 0, "Name,Zip", {}, ""};
    // The list was read with a byte order mark; the rewritten text puts the mark's three bytes
    // before the header.
    list.utf8Mark = true;
    input::ReadCounters counters;
    WriteBackJob job{b.sr,   records, columns, list,       counters, "SAF",
                     tables, 2,       true,    dir.path(), {}};
    EXPECT_EQ(rewrittenList(job),
              "\xEF\xBB\xBFName,Zip,tray,group,endorsement\r\n"
              "Name,12203,\"00001\",\"00001\",\"\"\r\n");
}
