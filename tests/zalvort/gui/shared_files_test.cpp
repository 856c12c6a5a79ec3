// The files both programs make and rewrite, as the people who share them see
// them: a list rewritten by another member of its group stays the group's, a
// strict umask leaves nothing the programs make readable by others, and a
// folder without hard links or nameless files still takes the reports and the
// rewritten lists.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/text/atomic_file.h"
#include "platform/text/text_list.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/address_lines.h"
#include "tests/support/needed_here.h"
#include "tests/support/program_run.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::writeFileAtomically;

std::string dbaseList(int count) {
    std::vector<zvtest::DbaseRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back({{"Name " + std::to_string(i), "12203-" + std::to_string(1000 + i), ""}});
    return zvtest::dbaseBytes({{"NAME", 20}, {"ZIP", 10}, {"SORT", 6}}, records);
}

// A one-sheet workbook ("Mail") of `count` addresses and a header row, cells as
// inline strings; `empty` names more columns, left empty.
void writeWorkbook(const fs::path& path, int count, const std::vector<std::string>& empty = {}) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string office =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    auto cell = [](char column, int row, const std::string& text) {
        return "<c r=\"" + std::string(1, column) + std::to_string(row) +
               "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    std::string sheet = "<worksheet xmlns=\"" + main + "\"><sheetData><row r=\"1\">" +
                        cell('A', 1, "Name") + cell('B', 1, "Address") + cell('C', 1, "City") +
                        cell('D', 1, "State") + cell('E', 1, "ZIP");
    for (std::size_t k = 0; k < empty.size(); ++k)
        sheet += cell(static_cast<char>('F' + k), 1, empty[k]);
    sheet += "</row>";
    for (int i = 0; i < count; ++i) {
        const int row = i + 2;
        sheet += "<row r=\"" + std::to_string(row) + "\">" +
                 cell('A', row, "Name " + std::to_string(i)) +
                 cell('B', row, std::to_string(i) + " Main St") + cell('C', row, "ALBANY") +
                 cell('D', row, "NY") + cell('E', row, "12203-" + std::to_string(1000 + i)) +
                 "</row>";
    }
    sheet += "</sheetData></worksheet>";
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" +
                            office +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + office +
                                "\"><sheets><sheet name=\"Mail\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + office +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0) << name;
    }
    ASSERT_EQ(zip_close(archive), 0);
}

fs::path workbookFixture(const std::string& name) {
    return fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures" / name;
}

// A list of one kind, made in `folder`, and the run that rewrites it.
struct ListKind {
    const char* what;
    const char* program;                               // ZALVORT_BIN or LUMATAG_BIN
    std::function<fs::path(const fs::path&)> make;     // makes the list, gives its path
    std::vector<std::string> after;                    // arguments after the list
    std::function<fs::path(const fs::path&)> written;  // the file the run rewrites
    bool needsJava = false;                            // the .xls writer runs on Java
};

// Whether the .xls writer can run here; without Java such a list gets the
// separate file instead.
bool javaThere() {
    if (const char* java = std::getenv("ZV_JAVA")) return ::access(java, X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t at = 0; at <= folders.size();) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos) end = folders.size();
        if (::access((fs::path(folders.substr(at, end - at)) / "java").c_str(), X_OK) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// The kinds this machine can write; the others are named in `skipped`.
std::vector<const ListKind*> kindsHere(std::string& skipped);

fs::path itself(const fs::path& list) {
    return list;
}

const std::vector<ListKind>& listKinds() {
    static const std::vector<ListKind> kinds = {
        {"zalvort, a text list",
         ZALVORT_BIN,
         [](const fs::path& d) {
             writeFileAtomically(d / "list.txt", zvtest::oneZipTabList(250));
             return d / "list.txt";
         },
         {"NOWARN"},
         itself},
        {"zalvort, a dBase list",
         ZALVORT_BIN,
         [](const fs::path& d) {
             writeFileAtomically(d / "list.dbf", dbaseList(250));
             return d / "list.dbf";
         },
         {"NOWARN"},
         itself},
        {"zalvort, a workbook",
         ZALVORT_BIN,
         [](const fs::path& d) {
             writeWorkbook(d / "list.xlsx", 250);
             return d / "list.xlsx";
         },
         {"NOWARN"},
         itself},
        {"zalvort, an Excel 97 workbook",
         ZALVORT_BIN,
         [](const fs::path& d) {
             fs::copy_file(workbookFixture("list.xls"), d / "list.xls");
             return d / "list.xls";
         },
         {"NOWARN", "Addresses"},
         itself,
         true},
        {"zalvort, the result of a PAVE list",
         ZALVORT_BIN,
         [](const fs::path& d) {
             writeFileAtomically(d / "JOB1.SET", zvtest::paveList(250));
             writeFileAtomically(d / "JOB1.tst", "an older result\r\n");
             return d / "JOB1.SET";
         },
         {"NOWARN"},
         [](const fs::path& list) { return list.parent_path() / "JOB1.tst"; }},
        {"lumatag, a text list",
         LUMATAG_BIN,
         [](const fs::path& d) {
             writeFileAtomically(d / "list.txt", zvtest::oneZipTabList(250));
             return d / "list.txt";
         },
         {"NOWARN"},
         itself},
        {"lumatag, a workbook",
         LUMATAG_BIN,
         [](const fs::path& d) {
             writeWorkbook(d / "list.xlsx", 250, {"Barcode", "Serial"});
             return d / "list.xlsx";
         },
         {"NOWARN"},
         itself},
    };
    return kinds;
}

std::vector<const ListKind*> kindsHere(std::string& skipped) {
    std::vector<const ListKind*> here;
    for (const ListKind& kind : listKinds()) {
        if (kind.needsJava && !javaThere())
            skipped += std::string(skipped.empty() ? "" : "; ") + kind.what + ": no Java here";
        else
            here.push_back(&kind);
    }
    return here;
}

// Runs the program of `kind` on `list` without a screen, its home folder in
// `home`.
zvtest::ProgramRun runOn(const ListKind& kind, const fs::path& list, const fs::path& home,
                         zvtest::ProgramStart start = {}) {
    const bool zalvort = std::string(kind.program) == ZALVORT_BIN;
    start.argv = {kind.program, list.string()};
    start.argv.insert(start.argv.end(), kind.after.begin(), kind.after.end());
    start.environment.push_back({"DISPLAY", std::nullopt});
    start.environment.push_back({"WAYLAND_DISPLAY", std::nullopt});
    start.environment.push_back({zalvort ? "ZALVORT_HOME" : "LUMATAG_HOME", home.string()});
    start.environment.push_back({"HOME", home.string()});
    start.errors = home.parent_path() / (home.filename().string() + ".err");
    return zvtest::runProgram(start);
}

struct stat statusOf(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st;
}

bool hidden(const fs::path& file) {
    return file.filename().string().starts_with(".");
}

// The run found the file it writes changed by another program just before
// it would have replaced it, said so and failed.
void expectChangedBeforeTheReplace(const zvtest::ProgramRun& done, const fs::path& written) {
    EXPECT_EQ(done.status, 1) << done.messages;
    EXPECT_NE(
        done.messages.find(written.filename().string() + " was changed by another program while"),
        std::string::npos)
        << done.messages;
}

// No working copy of a run was left in `folder`.
void expectNothingHiddenIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_FALSE(hidden(entry.path())) << entry.path() << " was left in " << folder;
}

// A list of one kind made in a folder of its own, the home beside that
// folder, and what the file the run rewrites held before.
struct MadeList {
    explicit MadeList(const ListKind& kind) {
        fs::create_directories(lists);
        list = kind.make(lists);
        written = kind.written(list);
        before = readFileBytes(written);
    }

    zvtest::TempDir dir;
    const fs::path lists = dir / "lists", home = dir / "home";
    fs::path list, written;
    std::string before;
};

// A list in a shared folder, owned by one member of the group and rewritten by
// another whose own group is a different one: the list (or result) stays the
// group's with its mode, so its owner can still open it; the one who saved it
// owns it now, as after any save by rename.
TEST(SharedFiles, AListRewrittenByAnotherMemberOfItsGroupKeepsGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to make the users' files";
    constexpr unsigned owner = 1235, saver = 1234, sharedGroup = 3000, saversGroup = 2345;
    std::string skipped;
    for (const ListKind* each : kindsHere(skipped)) {
        const ListKind& kind = *each;
        SCOPED_TRACE(kind.what);
        zvtest::TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        const fs::path shared = dir / "shared", home = dir / "home";
        fs::create_directories(shared);
        fs::create_directories(home);
        const fs::path list = kind.make(shared);
        const fs::path written = kind.written(list);
        const std::string before = readFileBytes(written);
        for (const fs::path& file : {list, written}) {
            ASSERT_EQ(::chown(file.c_str(), owner, sharedGroup), 0);
            ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
        }
        ASSERT_EQ(::chown(shared.c_str(), owner, sharedGroup), 0);
        ASSERT_EQ(::chmod(shared.c_str(), 0770), 0);
        ASSERT_EQ(::chown(home.c_str(), saver, saversGroup), 0);
        writeFileAtomically(dir / "home.err", "");
        ASSERT_EQ(::chown((dir / "home.err").c_str(), saver, saversGroup), 0);

        zvtest::ProgramStart start;
        start.user = saver;
        start.groups = {saversGroup, sharedGroup};
        const zvtest::ProgramRun run = runOn(kind, list, home, start);
        if (run.status == 96)
            GTEST_SKIP() << "user " << saver << " cannot reach the program " << kind.program;
        ASSERT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(readFileBytes(written), before);
        const struct stat after = statusOf(written);
        EXPECT_EQ(after.st_gid, sharedGroup);
        EXPECT_EQ(after.st_mode & 07777, 0660u);
        EXPECT_EQ(after.st_uid, saver);
        expectNothingHiddenIn(shared);
    }
    if (!skipped.empty()) GTEST_FAIL() << skipped;
}

// Mailing lists and what is made from them are personal data: under umask 077
// nothing either program makes, in its home folder, its printouts or beside the
// list, can be read by anyone else.
TEST(SharedFiles, UnderAStrictUmaskNoFileTheProgramsMakeIsReadableByOthers) {
    std::string skipped;
    for (const ListKind* each : kindsHere(skipped)) {
        SCOPED_TRACE(each->what);
        const MadeList made(*each);
        ::chmod(made.lists.c_str(), 0700);
        for (const auto& entry : fs::directory_iterator(made.lists))
            ::chmod(entry.path().c_str(), 0600);
        zvtest::ProgramStart start;
        start.umask = 077;
        const zvtest::ProgramRun run = runOn(*each, made.list, made.home, start);
        ASSERT_EQ(run.status, 0) << run.messages;
        std::size_t files = 0;
        std::vector<std::string> open;
        for (const fs::path& folder : {made.lists, made.home}) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                ++files;
                if (statusOf(entry.path()).st_mode & 077) open.push_back(entry.path().string());
            }
        }
        EXPECT_EQ(open, std::vector<std::string>{}) << "others may read these";
        EXPECT_GT(files, 2u);
    }
    if (!skipped.empty()) GTEST_FAIL() << skipped;
}

// On FAT, exFAT and many SMB mounts a file can be neither nameless nor linked:
// the reports are made under their free names all the same, two runs of one
// second give two files of each, and the list is written back as ever.
TEST(SharedFiles, WithoutLinksOrNamelessFilesTheReportsAndTheListAreWritten) {
    std::string skipped;
    for (const ListKind* each : kindsHere(skipped)) {
        SCOPED_TRACE(each->what);
        const MadeList made(*each);
        zvtest::ProgramStart start;
        start.environment = {{"ZV_REFUSE_LINKS", "1"}, {"LD_PRELOAD", REFUSED_LINKS_MODULE}};
        std::set<fs::path> reports;
        for (int run = 1; run <= 2; ++run) {
            const std::string before = readFileBytes(made.written);
            const zvtest::ProgramRun done = runOn(*each, made.list, made.home, start);
            ASSERT_EQ(done.status, 0) << "run " << run << "\n" << done.messages;
            if (run == 1) {
                EXPECT_NE(readFileBytes(made.written), before);
            }
            expectNothingHiddenIn(made.lists);
            if (std::string(each->program) != ZALVORT_BIN) continue;
            const fs::path printouts = made.home / "printouts";
            expectNothingHiddenIn(printouts);
            std::set<fs::path> now;
            for (const auto& entry : fs::directory_iterator(printouts)) now.insert(entry.path());
            // The statement, the instructions, the qualification report and the
            // tags, each a file of its own beside those of the first run.
            EXPECT_EQ(now.size(), 4u * run);
            for (const fs::path& earlier : reports) EXPECT_TRUE(now.count(earlier)) << earlier;
            reports = now;
        }
    }
    if (!skipped.empty()) GTEST_FAIL() << skipped;
}

// Another program appends to the list (or result) at the last moment, after
// the run's last look at it and just before the new file takes its place, and
// once more, into the new file standing at the name, just before the exchange
// back: the first edit is in the file afterwards, the new file with the second
// one is kept beside it under a name of its own, the run says the file was
// changed and where the other was kept, and exits with 1; nothing hidden is
// left beside it. Where the file system cannot exchange two names, the file
// is written as ever.
TEST(SharedFiles, AnEditAtTheLastMomentIsKeptAndToldOf) {
    const std::string edit = "an edit of another program\r\n";
    std::string skipped;
    for (const ListKind* each : kindsHere(skipped)) {
        SCOPED_TRACE(each->what);
        for (const bool exchange : {true, false}) {
            SCOPED_TRACE(exchange ? "with an exchange" : "without one");
            const MadeList made(*each);
            const fs::path& written = made.written;
            zvtest::ProgramStart start;
            start.environment = {
                {exchange ? "ZV_EDIT_BEFORE_REPLACE" : "ZV_REFUSE_EXCHANGE", exchange ? edit : "1"},
                {"LD_PRELOAD", LAST_MOMENT_EDIT_MODULE}};
            const zvtest::ProgramRun done = runOn(*each, made.list, made.home, start);
            if (exchange) {
                expectChangedBeforeTheReplace(done, written);
                EXPECT_EQ(readFileBytes(written), made.before + edit);
                const fs::path kept = made.lists / (written.stem().string() + " (kept)" +
                                                    written.extension().string());
                EXPECT_NE(done.messages.find("is kept as " + kept.string() + "."),
                          std::string::npos)
                    << done.messages;
                const std::string keptBytes = fs::exists(kept) ? readFileBytes(kept) : "";
                EXPECT_TRUE(keptBytes.ends_with(edit) && keptBytes.size() > edit.size() &&
                            keptBytes != made.before + edit)
                    << "the new file with the second edit was not kept as " << kept;
            } else {
                EXPECT_EQ(done.status, 0) << done.messages;
                EXPECT_NE(readFileBytes(written), made.before);
            }
            expectNothingHiddenIn(made.lists);
        }
    }
    if (!skipped.empty()) GTEST_FAIL() << skipped;
}

// Another program writes over the start of the list (or result) in place at
// the last moment, keeping its size and setting its modification time back
// to the nanosecond: the run still finds it changed, says so and exits with
// 1, and the file holds the edit; nothing hidden is left beside it.
TEST(SharedFiles, AnEditThatKeepsSizeAndTimeIsKeptAndToldOf) {
    const std::string edit = "EDITED";
    std::string skipped;
    for (const ListKind* each : kindsHere(skipped)) {
        SCOPED_TRACE(each->what);
        const MadeList made(*each);
        zvtest::ProgramStart start;
        start.environment = {{"ZV_EDIT_BEFORE_EXCHANGE", "1:" + edit},
                             {"LD_PRELOAD", LAST_MOMENT_EDIT_MODULE}};
        const zvtest::ProgramRun done = runOn(*each, made.list, made.home, start);
        expectChangedBeforeTheReplace(done, made.written);
        EXPECT_EQ(readFileBytes(made.written), edit + made.before.substr(edit.size()));
        expectNothingHiddenIn(made.lists);
    }
    if (!skipped.empty()) GTEST_FAIL() << skipped;
}

// A disk with room for the list (and an older result) and no more: the run
// says that the disk is full, naming its folder, exits with 1 and leaves the
// file byte for byte, with nothing beside it.
TEST(SharedFiles, AFullDiskIsSaidAsSuchAndTheListLeft) {
    std::string skipped;
    for (const ListKind* each : kindsHere(skipped)) {
        const ListKind& kind = *each;
        SCOPED_TRACE(kind.what);
        zvtest::TempDir dir;
        const fs::path made = dir / "made", lists = dir / "lists", home = dir / "home";
        fs::create_directories(made);
        const fs::path list = lists / kind.make(made).filename();
        std::uintmax_t pages = 0;
        for (const auto& entry : fs::directory_iterator(made))
            pages += (entry.file_size() + 4095) / 4096;
        const zvtest::SmallFilesystem small(lists,
                                            ("size=" + std::to_string(pages * 4) + "k").c_str());
        if (!small.mounted) {
            skipped = "cannot mount a file system here (needs root)";
            break;
        }
        for (const auto& entry : fs::directory_iterator(made))
            fs::copy_file(entry.path(), lists / entry.path().filename());
        const fs::path written = kind.written(list);
        const std::string before = readFileBytes(written);
        const zvtest::ProgramRun done = runOn(kind, list, home);
        EXPECT_EQ(done.status, 1) << done.messages;
        EXPECT_NE(done.messages.find("there is no space left on the disk that holds the folder " +
                                     lists.string()),
                  std::string::npos)
            << done.messages;
        EXPECT_EQ(readFileBytes(written), before);
        expectNothingHiddenIn(lists);
    }
    if (!skipped.empty()) ZV_SKIP_FOR_WANT_OF(skipped);
}

}  // namespace
