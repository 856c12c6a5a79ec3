/*
 * Tests for writing a PAVE result file beside its list. They cover the result's name, the class
 * codes, the header line, the sort block columns, and how writePaveResult behaves when the list
 * changes, a run fails, the result is busy or the disk is full. PaveJob builds a WriteBackJob from
 * a ResultBuilder's sort result and the test's records, with fixed lookup stubs and a fixed day.
 * Each test fills the builder's containers, bundles and ZIP groups and sets the list. Then it
 * calls make, and only after that swaps any stub and calls the function under test.
 */
#include "zalvort/output/pave_result.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "platform/text/errors.h"
#include "platform/text/list_lock.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/needed_here.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/output/write_back_fixtures.h"

namespace fs = std::filesystem;
using namespace zalvort;
using namespace zalvort::output;
using zvtest::Record;
using zvtest::recordsOf;
using zvtest::ResultBuilder;
using zvtest::settings;

namespace {

// Where each field of a record line starts: the raw record (165), 43 blanks,
// the entry ZIP (5), 58 blanks, then the sort block.
constexpr std::size_t kBlock = 165 + 43 + 5 + 58;

// Sets only year, month and day, with tm's offsets of 1900 years and one month. So day(2026, 3, 9)
// gives tm_year 126 and tm_mon 2, which the header prints as "20260309".
std::tm day(int year, int month, int mday) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = mday;
    return t;
}

// A 165-column record with the name at columns 0-7 and the ZIP, five digits, at column 97. The
// rejected-line check reads the ZIP back from that column.
std::string rawRecord(int zip) {
    std::string line(165, ' ');
    line.replace(0, 8, "RESIDENT");
    line.replace(97, 5, zeroPadded(zip, 5));
    return line;
}

// The members are built in order: the temp dir first, then the tables under it. The job's
// references point into these members, so a PaveJob must outlive any use of job.
struct PaveJob {
    zvtest::TempDir dir;
    TableLists tables = settings(dir / "tables", "0");
    ResultBuilder b;
    std::vector<Record> list;
    input::RecordLists records;
    input::RoleColumns columns;
    input::ListInfo info;
    input::ReadCounters counters;
    std::unique_ptr<WriteBackJob> job;
    // Must run after list and the builder are filled, since records are copied from list here. Any
    // stub a test replaces must be set after this call, because make overwrites all of them.
    void make(const std::string& code) {
        records = recordsOf(list);
        // Index 0 is the header slot; the records follow from index 1, as the four-line result
        // shows.
        records.rawLineList[0] = "HEADER OF THE TEST";
        info = {"Pave", (dir / "JOB1.SET").string(), "", 0, "", {}, ""};
        job = std::make_unique<WriteBackJob>(WriteBackJob{
            b.sr, records, columns, info, counters, code, tables, 0, true, dir.path(), {}});
        // Level "5D" gives "22101", and any other level gives "23107". The sort block expects
        // "22101" because each case sets the container level to "5D".
        job->pave.cinCode = [](const std::string& level) {
            return level == "5D" ? "22101" : "23107";
        };
        job->pave.cinVerbage = [](const std::string&) { return "STD FLTS"; };
        job->pave.icrate = [](int, int) { return "IC5D"; };
        // 75201 lands in zone 4, and every other ZIP in zone 8.
        job->pave.zoneFinder = [](long long zip) { return zip == 75201 ? "4" : "8"; };
        job->today = [] { return day(2026, 3, 9); };
    }
};

}  // namespace

// A three-letter extension other than tst, in any case, is swapped for "tst". Otherwise ".tst" is
// appended, so the result path never equals the list path. An unknown code such as SMP maps to two
// blanks.
TEST(PaveResult, FileNamesAndClassCodes) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"/m/JOB1.SET", "/m/JOB1.tst"},       {"/m/job.set", "/m/job.tst"},
        {"/m/LIST", "/m/LIST.tst"},            // no extension: added
        {"/m/list.data", "/m/list.data.tst"},  // not three letters: added
        {"/m/JOB1.TST", "/m/JOB1.TST.tst"},    // never the list itself
        {"/m/x.tst", "/m/x.tst.tst"}};
    for (const auto& [list, result] : names) EXPECT_EQ(paveResultPath(list).string(), result);
    const std::vector<std::pair<std::string, std::string>> codes = {
        {"SNML", "AH"}, {"SML", "AI"}, {"SAL", "AG"},  {"SNAF", "AK"}, {"SAF", "AJ"},
        {"SMKP", "BU"}, {"SIP", "AN"}, {"FAL", "AA"},  {"PNAL", "AQ"}, {"PAL", "AP"},
        {"PNAF", "AS"}, {"PAF", "AR"}, {"SCOF", "BE"}, {"PCOF", "BG"}, {"SMP", "  "}};
    for (const auto& [code, cls] : codes) EXPECT_EQ(paveClassCode(code), cls) << code;
}

TEST(PaveResult, HeaderLine) {
    struct Case {
        std::string code, per2, percent;
    };
    // per2 is row 2 of the per table. For PAF and PNAF the header shows it times 100 in four
    // digits: 5.5 gives 0550, 100 gives 10000, which is capped to 9999, and text that is not a
    // number gives 0000. SAF shows 0000 even with 5.5.
    const std::vector<Case> cases = {{"SAF", "5.5", "0000"},
                                     {"PAF", "05.50", "0550"},
                                     {"PNAF", "5.5", "0550"},
                                     {"PAF", "100", "9999"},  // does not fit four digits
                                     // 0.145 x 100 is 14.4999... in binary: the half goes up
                                     {"PAF", "0.145", "0015"},
                                     {"PAF", "abc", "0000"}};
    for (const auto& c : cases) {
        PaveJob p;
        p.tables.setValue(table::per, 2, c.per2);
        p.make(c.code);
        std::string header = paveHeaderLine(*p.job, day(2026, 3, 9));
        // 498 columns: the header text padded to 136, the date, a blank, the four-digit percent,
        // 27 columns starting " 1000", 315 more, and a seven-digit count of zero.
        EXPECT_EQ(header.size(), 136u + 8 + 1 + 4 + 27 + 315 + 7) << c.code;
        EXPECT_EQ(header.substr(0, 18), "HEADER OF THE TEST");
        EXPECT_EQ(header.substr(18, 118), std::string(118, ' '));
        EXPECT_EQ(header.substr(136, 18), "20260309 " + c.percent + " 1000") << c.per2;
        EXPECT_EQ(header.substr(header.size() - 7), "0000000");
    }
    // A header longer than 136 is cut at 136, so the date's leading "2" still starts at column
    // 136.
    PaveJob p;
    p.make("SAF");
    p.records.rawLineList[0] = std::string(200, 'H');
    EXPECT_EQ(paveHeaderLine(*p.job, day(2026, 3, 9)).substr(0, 137), std::string(136, 'H') + "2");
}

TEST(PaveResult, SortBlockColumns) {
    struct Case {
        std::string code, label, containerType, bundleLevel;
        int zip;
        bool inCounty;
        // Expected texts at block offsets.
        std::string firstLine, type, content, mark, schemeZip, price, zone;
    };
    // The text after "*" joins the CIN wording in the content field. SMKP turns type S into R.
    // Scheme ZIP is three digits for 3D levels, five for 5DGS, and blank for 5DG. The in-county
    // case takes price "IC5D" and zone "IC", and only P codes show a zone.
    const std::vector<Case> cases = {
        // A label of two lines joined by "*".
        {"SAF", "NY 122*STD FLTS 5D", "1", "5DGS", 12203, false, "NY 122", "1 ",
         "STD FLTS STD FLTS 5D", "G", "12203", "5B", "   "},
        {"SAF", "NY 122", "S", "3DGS", 75201, false, "NY 122", "S ", "STD FLTS", "B", "752  ", "5B",
         "   "},
        {"SMKP", "NY 122", "S", "5DG", 12203, false, "NY 122", "R ", "STD FLTS", "G", "     ", "5B",
         "   "},
        {"SNML", "NY 122", "1", "5DG", 12203, false, "NY 122", "1 ", "STD FLTS", "B", "     ", "5B",
         "   "},
        {"PAF", "NY 122", "2", "3DGS", 75201, false, "NY 122", "2 ", "STD FLTS", "G", "752  ", "5B",
         "4  "},
        {"PAF", "NY 122", "2", "5DGS", 75201, true, "NY 122", "2 ", "STD FLTS", "G", "75201",
         "IC5D", "IC "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code + " " + c.label);
        PaveJob p;
        // The fields below are set at index 1, the slot of this test's one container and bundle.
        int ct = p.b.container();
        p.b.sr.containerLabel[1] = c.label;
        p.b.sr.containerType[1] = c.containerType;
        p.b.sr.containerLevel[1] = "5D";
        p.b.sr.containerTarget[1] = "12203";
        int bd = p.b.bundle(ct, "LABEL LINE");
        p.b.sr.bundleLevel[1] = c.bundleLevel;
        p.b.sr.bundleTarget[1] = "122";
        // One record of c.zip in the bundle; the third argument marks it in county.
        p.b.zipGroup(c.zip, 1, c.inCounty ? 1 : 0, bd);
        // The list holds exactly the one record the ZIP group counts.
        p.list = {{c.zip, rawRecord(c.zip), c.inCounty}};
        p.make(c.code);
        std::string block = paveSortBlock(*p.job, {1, 1, 1, 1}, 1);
        ASSERT_EQ(block.size(), 227u);
        EXPECT_EQ(block.substr(0, 6), "000001");
        EXPECT_EQ(block.substr(6, 43), c.firstLine + std::string(43 - c.firstLine.size(), ' '));
        EXPECT_EQ(block.substr(49, 2), c.type);
        EXPECT_EQ(block.substr(51, 4), "5D  ");
        EXPECT_EQ(block.substr(55, 5), "12203");
        EXPECT_EQ(block.substr(60, 5), "22101");
        EXPECT_EQ(block.substr(65, 23), c.content + std::string(23 - c.content.size(), ' '));
        EXPECT_EQ(block.substr(88, 1), c.mark);
        EXPECT_EQ(block.substr(89, 6), "000001");
        EXPECT_EQ(block.substr(95, 4), c.bundleLevel + std::string(4 - c.bundleLevel.size(), ' '));
        EXPECT_EQ(block.substr(108, 5), c.schemeZip);
        EXPECT_EQ(block.substr(113, 7), c.price + std::string(7 - c.price.size(), ' '));
        EXPECT_EQ(block.substr(120, 4), c.zone + " ");
        EXPECT_EQ(block.substr(124, 2), paveClassCode(c.code));
        EXPECT_EQ(block.substr(126, 30), "LABEL LINE" + std::string(20, ' '));
        EXPECT_EQ(block.substr(156, 64), std::string(64, ' '));
        EXPECT_EQ(block.substr(220), "0000001");
    }
}

// A 3-record list whose second record was rejected: the placed ones get 1 and
// 2, the rejected one 3 and the "XX" mark, last; the list itself is not touched.
TEST(PaveResult, ThreeRecordListWrittenBesideTheList) {
    // The label is longer than its 43 columns, to show it is cut rather than shifting later
    // fields.
    PaveJob p;
    int ct = p.b.container();
    p.b.sr.containerLabel[1] = "A LABEL WHOSE TEXT IS LONGER THAN ITS FORTY-THREE COLUMNS";
    p.b.sr.containerType[1] = "1";
    p.b.zipGroup(12203, 2, 0, p.b.bundle(ct, ""));
    // The negative value is the rejected second record. Its line still carries 12204 at column 97,
    // because rawRecord wrote it there.
    p.list = {{12203, rawRecord(12203)},
              {-(7 * 100000 + 12204), rawRecord(12204)},
              {12203, rawRecord(12203).substr(0, 120)}};  // a short line
    p.make("SAF");
    const std::string list = "the PAVE list\r\n";
    // The list is written to disk so the test can check afterwards that writing the result left
    // its bytes alone.
    platform::text::writeFileAtomically(p.info.listFileName, list);
    platform::ui::ScriptedUi ui;
    auto written = writePaveResult(*p.job, ui);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->filename(), "JOB1.tst");
    // On success the job's list name is pointed at the written result.
    EXPECT_EQ(p.info.listFileName, written->string());
    EXPECT_EQ(platform::text::readFileBytes(p.dir / "JOB1.SET"), list);

    const std::string text = platform::text::readFileBytes(*written);
    auto lines = platform::text::splitLines(text);
    // The header plus three records; the rejected record comes last.
    ASSERT_EQ(lines.size(), 4u);
    // Every line ends in CR LF.
    std::size_t crlf = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++crlf;
    EXPECT_EQ(crlf, 4u);
    // The first line feed is directly preceded by a carriage return, so lines are not split on a
    // bare LF.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    // 271 + 227 = 498 columns, the same width as the header line.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(lines[i].size(), kBlock + 227) << i;
    EXPECT_EQ(lines[1].substr(0, 8), "RESIDENT");
    EXPECT_EQ(lines[1].substr(165 + 43, 5), "12203");
    EXPECT_EQ(lines[1].substr(kBlock + 220), "0000001");
    // A 120-column record is padded with blanks to 165, so the ZIP and the block keep their
    // columns.
    EXPECT_EQ(lines[2].substr(0, 120), rawRecord(12203).substr(0, 120));
    EXPECT_EQ(lines[2].substr(120, 45), std::string(45, ' '));
    EXPECT_EQ(lines[2].substr(kBlock + 220), "0000002");
    // The long label is cut at its field: the columns after it stay put.
    EXPECT_EQ(lines[1].substr(kBlock + 6, 43),
              std::string("A LABEL WHOSE TEXT IS LONGER THAN ITS FORTY"));
    EXPECT_EQ(lines[1].substr(kBlock + 49, 2), "1 ");
    const std::string& rejected = lines[3];
    EXPECT_EQ(rejected.substr(97, 5), "12204");
    // A rejected line has an empty block apart from the "XX" class field and its record number, 3.
    EXPECT_EQ(rejected.substr(kBlock, 124), std::string(124, ' '));
    EXPECT_EQ(rejected.substr(kBlock + 124, 2), "XX");
    EXPECT_EQ(rejected.substr(kBlock + 126, 94), std::string(94, ' '));
    EXPECT_EQ(rejected.substr(kBlock + 220), "0000003");
}

// The result describes the list beside it: a list another program changed
// or took away while the result was made gets none, and the older result
// stays as it was.
TEST(PaveResult, AListChangedWhileItsResultIsMadeGetsNone) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "the list taken away" : "the list changed");
        PaveJob p;
        p.b.zipGroup(12203, 1, 0, p.b.bundle(p.b.container(), ""));
        p.list = {{12203, rawRecord(12203)}};
        p.make("SAF");
        const fs::path set = p.dir / "JOB1.SET", result = p.dir / "JOB1.tst";
        platform::text::writeFileAtomically(set, "the PAVE list\r\n");
        platform::text::writeFileAtomically(result, "an older result\r\n");
        // Holding the list's lock shows that the check for a changed list still fires while this
        // process holds the lock.
        p.info.lock = std::make_shared<platform::text::ListLock>(
            platform::text::ListLock::hold(set, {"Zalvort", "sorting", "Sort it again."}));
        // The old stub is captured by value so the wrapper calls it rather than itself. The
        // wrapper runs during line making, after the result has started.
        auto code = p.job->pave.cinCode;
        p.job->pave.cinCode = [&, code](const std::string& level) {
            if (removed)
                fs::remove(set);
            else if (fs::file_size(set) < 40)
                platform::text::writeFileAtomically(set, "the PAVE list\r\nand a line more\r\n");
            return code(level);
        };
        platform::ui::ScriptedUi ui;
        // ListChanged is thrown in both cases, and the older result keeps its bytes.
        EXPECT_THROW(writePaveResult(*p.job, ui), platform::text::ListChanged);
        EXPECT_EQ(platform::text::readFileBytes(result), "an older result\r\n");
    }
}

namespace {

// The descriptors of this process, each with the file it is open on.
std::map<int, fs::path> openDescriptors() {
    // Reads /proc/self/fd, so it works only where /proc exists. The error_code stops a failed read
    // from throwing; a failed iteration yields an empty map.
    std::map<int, fs::path> open;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::stoi(entry.path().filename().string());
        open[fd] = fs::read_symlink(entry.path(), ec);
    }
    return open;
}

}  // namespace

// The copy being written is closed on exec, so a program started meanwhile
// holds nothing of it; a run that fails while it makes the lines closes the
// copy, removes it and leaves the older result as it was.
TEST(PaveResult, AFailedResultLeavesNoDescriptorAndTheOlderResult) {
    PaveJob p;
    int ct = p.b.container();
    p.b.zipGroup(12203, 3, 0, p.b.bundle(ct, ""));
    p.list = {{12203, rawRecord(12203)}, {12203, rawRecord(12203)}, {12203, rawRecord(12203)}};
    p.make("SAF");
    platform::text::writeFileAtomically(p.info.listFileName, "the PAVE list\r\n");
    const fs::path older = p.dir / "JOB1.tst";
    platform::text::writeFileAtomically(older, "an older result\r\n");
    std::optional<bool> copyClosedOnExec;
    // The explicit std::string return type is needed because the body only throws. Running during
    // line making, it finds the temporary copy, named from ".JOB1.tst", and records its
    // close-on-exec flag before failing the run.
    p.job->pave.cinCode = [&](const std::string&) -> std::string {
        for (const auto& [fd, file] : openDescriptors()) {
            if (file.parent_path() == p.dir.path() &&
                file.filename().string().starts_with(".JOB1.tst"))
                copyClosedOnExec = (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0;
        }
        throw platform::UserError("The CIN table is damaged.");
    };
    const auto before = openDescriptors();
    platform::ui::ScriptedUi ui;
    EXPECT_ANY_THROW(writePaveResult(*p.job, ui));
    // Fails when the stub never saw the copy, so the close-on-exec check cannot pass vacuously.
    ASSERT_TRUE(copyClosedOnExec.has_value()) << "no open copy seen while writing";
    EXPECT_TRUE(*copyClosedOnExec);
    // The same descriptors as before the run show the copy was closed on the failing path.
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(platform::text::readFileBytes(older), "an older result\r\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(p.dir.path()))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the list and the older result remain, so the temporary copy was removed.
    EXPECT_EQ(names, (std::vector<std::string>{"JOB1.SET", "JOB1.tst"}));
}

// Another program holds the result file: the run waits for it through the Ui
// and writes it once the other lets go; given up, the older result is left as
// it was and the run fails with a message that says so.
TEST(PaveResult, ABusyResultIsWaitedForThroughTheUi) {
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "let go");
        PaveJob p;
        p.b.zipGroup(12203, 1, 0, p.b.bundle(p.b.container(), ""));
        p.list = {{12203, rawRecord(12203)}};
        p.make("SAF");
        platform::text::writeFileAtomically(p.info.listFileName, "the PAVE list\r\n");
        const fs::path result = p.dir / "JOB1.tst";
        platform::text::writeFileAtomically(result, "an older result\r\n");
        // Another lock holder on the result makes writePaveResult report a busy wait through the
        // Ui.
        auto other = std::make_unique<platform::text::ListLock>(
            platform::text::ListLock::hold(result, {"zalvort", "sorting", ""}));
        platform::ui::ScriptedUi ui;
        ui.setStrict(true);
        // The first two waits keep waiting. On the third, the run either gives up or the other
        // holder lets go, so each run makes exactly three busy waits and ends them once.
        ui.onBusyWait([&](const std::string&) {
            if (ui.busyWaits().size() < 3) return true;
            if (givenUp) return false;
            other.reset();
            return true;
        });
        if (givenUp) {
            try {
                writePaveResult(*p.job, ui);
                ADD_FAILURE() << "the result was written after the wait was given up";
            } catch (const platform::text::ListBusy& e) {
                EXPECT_STREQ(e.what(), "Waiting for JOB1.tst was given up; nothing was written.");
            }
            EXPECT_EQ(platform::text::readFileBytes(result), "an older result\r\n");
        } else {
            // After the other lets go, the run returns the result path and the file holds the new
            // records.
            EXPECT_EQ(writePaveResult(*p.job, ui), result);
            EXPECT_NE(platform::text::readFileBytes(result).find("RESIDENT"), std::string::npos);
        }
        ASSERT_EQ(ui.busyWaits().size(), 3u);
        EXPECT_EQ(ui.busyWaits()[0],
                  "JOB1.tst is in use by another program. Zalvort waits for it to finish, at most "
                  "two minutes.");
        EXPECT_EQ(ui.busyWaitsEnded(), 1);
    }
}

// A result that the disk cannot take whole says why, so the person knows what
// to put right, and leaves the older result and nothing beside it.
TEST(PaveResult, AResultTheDiskCannotTakeSaysWhyAndLeavesTheOlderResult) {
    struct Case {
        const char* name;
        bool smallDisk;  // else a file size limit
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a full disk", true, "there is no space left on the disk that holds the folder "},
        {"a file size limit", false, "File too large"},
    };
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaveJob p;
        const int ct = p.b.container();
        // Sixty records make 61 lines of 500 bytes with CR LF, 30500 bytes, which is over both the
        // 16k file system and the 1000-byte size limit.
        p.b.zipGroup(12203, 60, 0, p.b.bundle(ct, ""));
        p.list.assign(60, {12203, rawRecord(12203)});
        p.make("SAF");
        std::optional<zvtest::SmallFilesystem> small;
        if (c.smallDisk) {
            small.emplace(p.dir / "small", "size=16k");
            // When no file system can be mounted, this case is skipped. The skip is reported after
            // the loop so the other case still runs.
            if (!small->mounted) {
                skipped = std::string(c.name) + ": cannot mount a file system here";
                continue;
            }
            // Moving the list onto the small file system puts the result and its copy there as
            // well.
            p.info.listFileName = (small->path / "JOB1.SET").string();
        }
        const fs::path folder = fs::path(p.info.listFileName).parent_path();
        platform::text::writeFileAtomically(p.info.listFileName, "the PAVE list\r\n");
        const fs::path older = folder / "JOB1.tst";
        platform::text::writeFileAtomically(older, "an older result\r\n");
        platform::ui::ScriptedUi ui;
        std::string message;
        try {
            // The size limit is scoped to the try block, so the checks that read files afterwards
            // run without it.
            std::optional<zvtest::FileSizeLimit> limit;
            if (!c.smallDisk) limit.emplace(1000);
            writePaveResult(*p.job, ui);
        } catch (const platform::UserError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find("JOB1.tst"), std::string::npos) << message;
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
        EXPECT_NE(message.find("The file was left as it was."), std::string::npos) << message;
        EXPECT_EQ(platform::text::readFileBytes(older), "an older result\r\n");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Nothing is left beside the list and the older result.
        EXPECT_EQ(names, (std::vector<std::string>{"JOB1.SET", "JOB1.tst"}));
    }
    if (!skipped.empty()) ZV_SKIP_FOR_WANT_OF(skipped);
}
