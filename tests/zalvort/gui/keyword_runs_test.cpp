// The built program run from the command line, without a screen, as a script
// would run it: what it did shows in its exit status and in the list.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/tables/dbase_record_source.h"
#include "platform/tables/xls_sheet.h"
#include "platform/tables/xlsx_workbook.h"
#include "platform/text/folder_lock.h"
#include "platform/text/text_list.h"
#include "tests/platform/tables/dbase_writer.h"
#include "tests/support/address_lines.h"
#include "tests/support/address_workbook.h"
#include "tests/support/program_run.h"
#include "tests/support/refused_flock.h"
#include "tests/support/temp_dir.h"
#include "zalvort/settings/start_up.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::writeFileAtomically;

namespace {

using zvtest::ProgramRun;

// `user`: run as that user id (and group of the same number) instead of the
// caller.
ProgramRun runZalvort(const fs::path& home, const std::vector<std::string>& args,
                      std::optional<unsigned> user = std::nullopt) {
    return zvtest::runWithoutScreen(ZALVORT_BIN, "ZALVORT_HOME", home, args, user);
}

std::string zeroPadded3(int n) {
    std::string s = std::to_string(n);
    return std::string(3 - std::min<std::size_t>(3, s.size()), '0') + s;
}

// Sets a line of a table file in the home folder, seeding the folder first.
void setTableLine(const fs::path& home, const std::string& file, std::size_t line,
                  const std::string& value) {
    if (!fs::exists(home / "tables" / file)) runZalvort(home, {"/nonexistent.txt", "NOWARN"});
    auto list = platform::text::TextList::load(home / "tables" / file);
    list.set(line, value);
    list.save(home / "tables" / file);
}

// The PDF a report of the run went to, by the name it is given in the
// printouts folder ("postage-statement", say); empty when there is none.
fs::path printout(const fs::path& home, const std::string& report) {
    if (!fs::exists(home / "printouts")) return {};
    for (const auto& entry : fs::directory_iterator(home / "printouts"))
        if (entry.path().filename().string().starts_with(report + "-")) return entry.path();
    return {};
}

bool havePdftotext() {
    return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// A PDF's text as pdftotext lays it out.
std::string pdfText(const fs::path& pdf) {
    const fs::path text = pdf.string() + ".txt";
    const std::string command = "pdftotext -layout '" + pdf.string() + "' '" + text.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return readFileBytes(text);
}

// A dBase list of 250 records in one ZIP code, with a field for the sort order.
void writeDbaseList(const fs::path& file) {
    std::vector<zvtest::DbaseRecord> records;
    for (int i = 0; i < 250; ++i)
        records.push_back({{"Name " + std::to_string(i), "12203-1000", ""}});
    writeFileAtomically(file,
                        zvtest::dbaseBytes({{"NAME", 20}, {"ZIP", 10}, {"SORT", 6}}, records));
}

// The lines of `text` that hold `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    for (const std::string& line : platform::text::splitLines(text))
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

}  // namespace

TEST(KeywordRuns, ARunThatDidNotDoItsJobExitsNonZero) {
    struct Case {
        const char* what;
        std::function<std::string(const fs::path& dir)> makeList;  // gives the list's path
        std::vector<std::string> after;                            // arguments after the list
        int status;
        const char* saying;  // a part of the program's messages
    };
    const std::vector<Case> cases = {
        {"a missing file",
         [](const fs::path& d) { return (d / "none.txt").string(); },
         {"NOWARN"},
         1,
         "There is no file named none.txt in the folder "},
        {"an unreadable file",
         [](const fs::path& d) {
             fs::create_directory(d / "folder.txt");
             return (d / "folder.txt").string();
         },
         {"NOWARN"},
         1,
         "could not read folder.txt"},
        {"an unknown format",
         [](const fs::path& d) {
             writeFileAtomically(d / "words.txt", "hello world\r\nmore words\r\n");
             return (d / "words.txt").string();
         },
         {"NOSTOP"},
         1,
         "cannot figure out the format"},
        {"a list of its header line alone",
         [](const fs::path& d) {
             writeFileAtomically(d / "header.txt", "Name,Address,City,State,Zip\r\n");
             return (d / "header.txt").string();
         },
         {"NOWARN"},
         1,
         "The file header.txt holds only one line, with no addresses after it."},
        {"a tab list of one address",
         [](const fs::path& d) {
             writeFileAtomically(d / "one.txt", "John Doe\t1 Main St\tBoston\tMA\t02134-1234\r\n");
             return (d / "one.txt").string();
         },
         {"NOWARN"},
         1,
         "The file one.txt holds only one line, an address. Zalvort tells the fields of a list "
         "from its first two lines"},
        {"an empty list",
         [](const fs::path& d) {
             writeFileAtomically(d / "empty.txt", "");
             return (d / "empty.txt").string();
         },
         {"NOWARN"},
         1,
         "The file empty.txt is empty"},
        {"a list of NUL bytes",
         [](const fs::path& d) {
             writeFileAtomically(d / "nul.txt", std::string(4096, '\0'));
             return (d / "nul.txt").string();
         },
         {"NOWARN"},
         1,
         "cannot figure out the format"},
        {"more than 100,000 records",
         [](const fs::path& d) {
             writeFileAtomically(d / "big.txt", zvtest::oneZipTabList(100001));
             return (d / "big.txt").string();
         },
         {"NOWARN"},
         1,
         "exceeding the limit"},
        {"a damaged dBase file",
         [](const fs::path& d) {
             writeFileAtomically(d / "bad.dbf", std::string("\x03\x7f\x01\x01\xff\xff\xff\x7f", 8));
             return (d / "bad.dbf").string();
         },
         {"NOWARN"},
         1,
         ""},
        {"a workbook of several sheets without a sheet name",
         [](const fs::path&) {
             return std::string(ZV_SOURCE_DIR) + "/tests/platform/workbooks/fixtures/list.xlsx";
         },
         {"NOWARN"},
         1,
         "give the sheet's name after the keyword"},
        {"a sheet name the workbook does not hold",
         [](const fs::path&) {
             return std::string(ZV_SOURCE_DIR) + "/tests/platform/workbooks/fixtures/list.xlsx";
         },
         {"NOWARN", "Nope"},
         1,
         "This workbook holds no sheet named \"Nope\". Its sheets are \"Addresses\" and "
         "\"Notes\": give one of these names after the keyword."},
        {"a dBase list that gets its sort order",
         [](const fs::path& d) {
             writeDbaseList(d / "list.dbf");
             return (d / "list.dbf").string();
         },
         {"NOWARN"},
         0,
         "written into"},
        {"a dBase list marked read-only",
         [](const fs::path& d) {
             writeDbaseList(d / "list.dbf");
             ::chmod((d / "list.dbf").c_str(), 0444);
             return (d / "list.dbf").string();
         },
         {"NOWARN"},
         1,
         "Zalvort cannot write the sort results into list.dbf. The file list.dbf is marked "
         "read-only or may not be changed."},
        {"a dBase list without a field for the sort order, and no window's Help to click",
         [](const fs::path& d) {
             std::vector<zvtest::DbaseRecord> records;
             for (int i = 0; i < 250; ++i)
                 records.push_back({{"Name " + std::to_string(i), "12203-1000"}});
             writeFileAtomically(d / "list.dbf",
                                 zvtest::dbaseBytes({{"NAME", 20}, {"ZIP", 10}}, records));
             return (d / "list.dbf").string();
         },
         {"NOWARN"},
         1,
         "in the help page " ZV_SOURCE_DIR "/data/Help/dbase.html"},
        {"a sorted and rewritten list",
         [](const fs::path& d) {
             writeFileAtomically(d / "list.txt", zvtest::oneZipTabList(250));
             return (d / "list.txt").string();
         },
         {"NOWARN"},
         0,
         "written into"},
        {"IDATA, whose setup steps need a screen",
         [](const fs::path& d) {
             writeFileAtomically(d / "list.txt", zvtest::oneZipTabList(250));
             return (d / "list.txt").string();
         },
         {"IDATA"},
         1,
         "needs a screen"},
        {"a word after the list that is no keyword, and no screen for the window",
         [](const fs::path& d) {
             writeFileAtomically(d / "list.txt", zvtest::oneZipTabList(250));
             return (d / "list.txt").string();
         },
         {"FOO"},
         1,
         "zalvort: \"FOO\" is not a keyword (NOSTOP, NOWARN or IDATA)"},
        {"a list without a keyword, and no screen for the window",
         [](const fs::path& d) {
             writeFileAtomically(d / "list.txt", zvtest::oneZipTabList(250));
             return (d / "list.txt").string();
         },
         {},
         1,
         "no screen to show the main window on"},
    };
    for (const auto& c : cases) {
        zvtest::TempDir dir;
        std::vector<std::string> args{c.makeList(dir.path())};
        args.insert(args.end(), c.after.begin(), c.after.end());
        ProgramRun run = runZalvort(dir / "home", args);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.messages;
        EXPECT_NE(run.messages.find(c.saying), std::string::npos) << c.what << "\n" << run.messages;
        EXPECT_EQ(run.messages.find("click Help"), std::string::npos) << c.what << "\n"
                                                                      << run.messages;
    }
}

// A home that lost asfchrt.dat is repaired as for any other lost table file:
// the file is named, the sample list the person deleted stays deleted, and the
// data version is checked as at every start.
TEST(KeywordRuns, AHomeThatLostAsfchrtIsRepairedNotSeededAgain) {
    struct Case {
        const char* what;
        const char* workingVersion;  // line 0 of the working tdchrt.dat
        const char* saying;
    };
    const std::vector<Case> cases = {
        {"only asfchrt.dat lost", zalvort::versionText, "zalvort: asfchrt.dat was missing from "},
        {"and an old data version", "8.8.4", "is of data version \"8.8.4\", not "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        writeFileAtomically(dir / "list.txt", zvtest::oneZipTabList(250));
        const fs::path home = dir / "home";
        ASSERT_EQ(runZalvort(home, {(dir / "list.txt").string(), "NOWARN"}).status, 0);
        fs::remove(home / "tables" / "asfchrt.dat");
        fs::remove(home / "sample.txt");
        setTableLine(home, "tdchrt.dat", 0, c.workingVersion);

        const ProgramRun run = runZalvort(home, {(dir / "list.txt").string(), "NOWARN"});
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(run.messages.find(c.saying), std::string::npos) << run.messages;
        EXPECT_EQ(run.messages.find("table files into"), std::string::npos) << run.messages;
        EXPECT_TRUE(fs::exists(home / "tables" / "asfchrt.dat"));
        EXPECT_FALSE(fs::exists(home / "sample.txt"));
    }
}

// A list on a file system that refuses locks is sorted all the same, and the
// run says once what the lock could not do.
TEST(KeywordRuns, AListThatCannotBeLockedIsSortedWithOneWarning) {
    zvtest::TempDir dir;
    const std::string list = zvtest::oneZipTabList(250);
    writeFileAtomically(dir / "list.txt", list);
    const zvtest::RefusedFlock refused(REFUSED_FLOCK_MODULE);
    ProgramRun run = runZalvort(dir / "home", {(dir / "list.txt").string(), "NOWARN"});
    EXPECT_EQ(run.status, 0) << run.messages;
    const std::string warning = "list.txt cannot be locked on its file system (";
    const auto first = run.messages.find(warning);
    ASSERT_NE(first, std::string::npos) << run.messages;
    EXPECT_EQ(run.messages.find(warning, first + 1), std::string::npos) << run.messages;
    EXPECT_NE(run.messages.find("written into"), std::string::npos) << run.messages;
    EXPECT_NE(readFileBytes(dir / "list.txt"), list);
}

TEST(KeywordRuns, TheSeparateFileInsteadOfTheListIsACompletedRoad) {
    zvtest::TempDir dir;
    setTableLine(dir / "home", "prefs.dat", 2, "1");
    const std::string list = zvtest::oneZipTabList(250);
    writeFileAtomically(dir / "list.txt", list);
    ProgramRun run = runZalvort(dir / "home", {(dir / "list.txt").string(), "NOWARN"});
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(readFileBytes(dir / "list.txt"), list);
    EXPECT_TRUE(fs::exists(dir / "home" / "ZvSort1.txt"));
}

// A PAVE test file is never written: its result goes beside it, one CR LF
// line per record after the header.
TEST(KeywordRuns, APaveListGetsItsResultFileBesideIt) {
    zvtest::TempDir dir;
    std::string list = "PAVE TEST HEADER\r\n";
    for (int i = 0; i < 250; ++i) {
        std::string line(165, ' ');
        line.replace(0, 12, "RESIDENT " + zeroPadded3(i));
        line.replace(67, 6, "ALBANY");
        line.replace(95, 2, "NY");
        line.replace(97, 9, "12203" + std::to_string(1000 + i));
        list += line + "\r\n";
    }
    writeFileAtomically(dir / "JOB1.SET", list);
    ProgramRun run = runZalvort(dir / "home", {(dir / "JOB1.SET").string(), "NOWARN"});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_NE(run.messages.find("JOB1.tst"), std::string::npos) << run.messages;
    EXPECT_EQ(readFileBytes(dir / "JOB1.SET"), list);
    const std::string result = readFileBytes(dir / "JOB1.tst");
    auto lines = platform::text::splitLines(result);
    ASSERT_EQ(lines.size(), 251u);
    EXPECT_EQ(lines[0].substr(0, 16), "PAVE TEST HEADER");
    std::size_t breaks = 0;
    for (std::size_t at = 0; (at = result.find('\n', at)) != std::string::npos; ++at, ++breaks)
        EXPECT_EQ(result[at - 1], '\r');
    EXPECT_EQ(breaks, 251u);
    EXPECT_EQ(lines[250].substr(lines[250].size() - 7), "0000250");
}

// A list the results are to go into that is marked read-only is refused
// before any work, whatever its kind and keyword: the run says why on
// standard error and exits with 1, no report is printed, no sort result is
// saved, and the list stays as it was.
TEST(KeywordRuns, AReadOnlyListIsRefusedBeforeAnyWork) {
    const fs::path fixtures = fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures";
    const fs::path access = fs::path(ZV_SHARED_DIR) / "fixtures/access/nwind-jet3.mdb";
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> make;
        std::vector<std::string> afterKeyword;
    };
    const std::vector<Case> cases = {
        {"a text list",
         [](const fs::path& d) {
             writeFileAtomically(d / "list.txt", zvtest::oneZipTabList(250));
             return d / "list.txt";
         },
         {}},
        {"a dBase list",
         [](const fs::path& d) {
             writeDbaseList(d / "list.dbf");
             return d / "list.dbf";
         },
         {}},
        {"a workbook",
         [&](const fs::path& d) {
             fs::copy_file(fixtures / "list.xlsx", d / "list.xlsx");
             return d / "list.xlsx";
         },
         {"Addresses"}},
        {"an Excel 97 workbook",
         [&](const fs::path& d) {
             fs::copy_file(fixtures / "list.xls", d / "list.xls");
             return d / "list.xls";
         },
         {"Addresses"}},
        {"an Access database",
         [&](const fs::path& d) {
             if (!fs::exists(access)) return fs::path();
             fs::copy_file(access, d / "nwind.mdb");
             return d / "nwind.mdb";
         },
         {"Customers"}},
    };
    std::string skipped;
    for (const Case& c : cases) {
        for (const char* keyword : {"NOWARN", "NOSTOP"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + keyword);
            zvtest::TempDir dir;
            const fs::path list = c.make(dir.path());
            if (list.empty()) {
                skipped = std::string(c.what) + ": no fixture at " + access.string();
                continue;
            }
            ::chmod(list.c_str(), 0444);
            const std::string before = readFileBytes(list);
            std::vector<std::string> args = {list.string(), keyword};
            args.insert(args.end(), c.afterKeyword.begin(), c.afterKeyword.end());
            const fs::path home = dir / "home";
            const ProgramRun run = runZalvort(home, args);
            EXPECT_EQ(run.status, 1) << run.messages;
            const std::string name = list.filename().string();
            EXPECT_NE(run.messages.find("Zalvort cannot write the sort results into " + name +
                                        ". The file " + name +
                                        " is marked read-only or may not be changed. The list "
                                        "was left as it was."),
                      std::string::npos)
                << run.messages;
            EXPECT_EQ(readFileBytes(list), before);
            EXPECT_FALSE(fs::exists(home / "printouts"));
            EXPECT_FALSE(fs::exists(home / "ZvPrint"));
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(KeywordRuns, AnOrdinaryUserIsRefusedItsReadOnlyListAndSomeoneElsesList) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to hand the folder to another user";
    const unsigned nobody = 65534;
    zvtest::TempDir dir;
    const std::string list = zvtest::oneZipTabList(250);
    writeFileAtomically(dir / "own.txt", list);
    writeFileAtomically(dir / "foreign.txt", list);  // the superuser's, readable by all
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown((dir / "own.txt").c_str(), nobody, nobody), 0);
    ::chmod((dir / "own.txt").c_str(), 0444);
    // The program runs from the build tree and reads the source tree's data.
    const std::string unreachable = zvtest::unreachableFor(
        nobody, {{ZALVORT_BIN, X_OK}, {ZV_SOURCE_DIR "/data", R_OK | X_OK}, {dir.path(), X_OK}});
    if (!unreachable.empty())
        GTEST_SKIP() << unreachable << "; the test needs a checkout and a temporary folder that "
                     << "every user may enter";
    for (const char* name : {"own.txt", "foreign.txt"}) {
        ProgramRun run = runZalvort(dir / "home", {(dir / name).string(), "NOWARN"}, nobody);
        EXPECT_EQ(run.status, 1) << name << "\n" << run.messages;
        EXPECT_NE(run.messages.find("is marked read-only or may not be changed"), std::string::npos)
            << run.messages;
        EXPECT_EQ(readFileBytes(dir / name), list) << name;
    }
}

TEST(KeywordRuns, ASecondSortInTheSameHomeFolderSaysWhyItDidNotRun) {
    zvtest::TempDir dir;
    fs::create_directories(dir / "home");
    const std::string list = zvtest::oneZipTabList(250);
    writeFileAtomically(dir / "list.txt", list);
    auto held = platform::text::FolderLock::tryLock(dir / "home");
    ASSERT_TRUE(held);
    ProgramRun run = runZalvort(dir / "home", {(dir / "list.txt").string(), "NOWARN"});
    EXPECT_EQ(run.status, 1) << run.messages;
    EXPECT_NE(run.messages.find("Another sort is running"), std::string::npos) << run.messages;
    EXPECT_EQ(readFileBytes(dir / "list.txt"), list);
    held.reset();
    EXPECT_EQ(runZalvort(dir / "home", {(dir / "list.txt").string(), "NOWARN"}).status, 0);
}

TEST(KeywordRuns, QuotedFieldsComeBackWithOnlyTheThreeValuesAdded) {
    zvtest::TempDir dir;
    // Windows-1252 text: 0xD3 is a capital O with an acute accent.
    std::vector<std::string> lines = {"\"Name\",\"City\",\"Zip\""};
    for (int i = 0; i < 250; ++i) {
        lines.push_back(i % 2
                            ? "\"ACME \"\"BEST\"\" INC\",\"ALBANY\",\"12203-" +
                                  std::to_string(1000 + i) + "\""
                            : "\"Jos\xE9 " + std::to_string(i) + "\",\"ASUNCI\xD3N, PY\",\"12203-" +
                                  std::to_string(1000 + i) + "\"");
    }
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    writeFileAtomically(dir / "list.txt", text);
    ProgramRun run = runZalvort(dir / "home", {(dir / "list.txt").string(), "NOWARN"});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(run.messages.find("rejected"), std::string::npos) << run.messages;
    auto out = platform::text::splitLines(readFileBytes(dir / "list.txt"));
    ASSERT_EQ(out.size(), lines.size());
    EXPECT_EQ(out[0], lines[0] + ",tray,group,endorsement");
    std::vector<std::string> back(out.begin() + 1, out.end());
    std::sort(back.begin(), back.end());
    std::vector<std::string> expected;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Every record in one tray and one bundle; nothing else of the line moves.
        expected.push_back(lines[i] + ",\"00001\",\"00001\",\"" +
                           out[1].substr(out[1].rfind(",\"") + 2));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
}

// The first line of a list as each count takes it. A tab or comma list's first
// line is a record: one of field names ("Postal Code", "Zip5") or an address
// with "UNKNOWN" for its ZIP is read, counted and rejected for its ZIP alike on
// standard error, in the instructions' pieces rejected and their list of
// rejected ZIP codes (each with its reason) and in the saved sort result. A
// comma list whose first line says "ZIP" has a header line; a sheet's first
// row that says "ZIP" is its header row, which the saved sort result counts
// among the records and the rejected ones but nothing else does. Whatever its
// counts, the first line or row stays first in the sorted list, and the
// records under it are sorted.
TEST(KeywordRuns, TheFirstLineIsCountedAlikeEverywhereAndStaysFirst) {
    if (!havePdftotext()) GTEST_FAIL() << "needs pdftotext (poppler-utils)";
    struct Case {
        const char* what;
        const char* file;
        char separator;       // a text list's; none for a workbook
        const char* zipName;  // the first line's ZIP field; "" for an address there
        int read, leftOut;    // said on standard error; left out is also pieces rejected
        int saved, rejected;  // in the saved sort result
        const char* added;    // what the first line of a text list gets
    };
    const std::vector<Case> cases = {
        {"comma, Postal Code", "list.txt", ',', "Postal Code", 301, 2, 301, 2,
         ",\"00000\",\"00000\",\"\""},
        {"comma, an address with UNKNOWN", "list.txt", ',', "", 300, 2, 300, 2,
         ",\"00000\",\"00000\",\"\""},
        {"tab, Zip5", "list.txt", '\t', "Zip5", 301, 2, 301, 2, "\t00000\t00000\t"},
        {"comma, ZIP", "list.txt", ',', "ZIP", 300, 1, 300, 1, ",tray,group,endorsement"},
        {"xlsx, Postal Code", "list.xlsx", 0, "Postal Code", 301, 2, 301, 2, ""},
        {"xlsx, ZIP", "list.xlsx", 0, "Zip", 300, 1, 301, 2, ""},
    };
    const std::regex piecesRejected(
        R"(Pieces rejected \(not counted in Postage Form Information below\):\s+(\d+))");
    const std::regex readLine(R"(read (\d+) records? of list\.\w+; (\d+) (is|are) left out)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path list = dir / c.file;
        const bool sheet = c.separator == 0;
        const bool addressFirst = *c.zipName == '\0';
        // 300 records in the two ZIP codes by turns, one of them without ZIP+4.
        std::vector<std::vector<std::string>> records;
        for (int i = 0; i < 300; ++i) {
            const std::string zip = i == 150 ? std::string("1220")
                                    : i % 2  ? "12208-" + std::to_string(1000 + i)
                                             : "12203-" + std::to_string(1000 + i);
            records.push_back(
                {"Name " + std::to_string(i), std::to_string(i) + " Main St", "ALBANY", "NY", zip});
        }
        if (addressFirst) records[0][4] = "UNKNOWN";
        const std::vector<std::string> header = {"Name", "Address", "City", "State", c.zipName};
        std::vector<std::string> lines;
        if (sheet) {
            if (!zvtest::writeAddressWorkbook(list, 300, zvtest::SheetFlaw::None))
                GTEST_FAIL() << "python3 with openpyxl (python3-openpyxl) is needed to make "
                                "the workbook";
            platform::tables::XlsxWorkbook book(list);
            book.xlsxSheet(0).setCellText(0, 4, c.zipName);
            book.xlsxSheet(0).setCellText(151, 4, "1220");
            book.save();
        } else {
            auto join = [&](const std::vector<std::string>& fields) {
                std::string line;
                for (const std::string& f : fields)
                    line += (line.empty() ? "" : std::string(1, c.separator)) + f;
                return line;
            };
            if (!addressFirst) lines.push_back(join(header));
            for (const auto& r : records) lines.push_back(join(r));
            std::string text;
            for (const std::string& l : lines) text += l + "\r\n";
            writeFileAtomically(list, text);
        }

        const fs::path home = dir / "home";
        const ProgramRun run = runZalvort(home, {list.string(), "NOWARN"});
        ASSERT_EQ(run.status, 0) << run.messages;
        std::smatch said;
        ASSERT_TRUE(std::regex_search(run.messages, said, readLine)) << run.messages;
        EXPECT_EQ(std::stoi(said[1]), c.read) << said[0];
        EXPECT_EQ(std::stoi(said[2]), c.leftOut) << said[0];

        const std::string instructions = pdfText(printout(home, "mail-preparation-instructions"));
        std::smatch pieces;
        ASSERT_TRUE(std::regex_search(instructions, pieces, piecesRejected)) << instructions;
        EXPECT_EQ(std::stoi(pieces[1]), c.leftOut);
        const std::string table = instructions.substr(
            std::min(instructions.rfind("Rejected Zip Codes:"), instructions.size()));
        const std::vector<std::string> listed = linesWith(table, " rejected ");
        EXPECT_EQ(static_cast<int>(listed.size()), c.leftOut) << table;
        for (const std::string& row : listed) {
            EXPECT_TRUE(row.find("Zip code has too few or too many digits.") != std::string::npos ||
                        row.find("Automation mailings require all 9 digits.") != std::string::npos)
                << row;
        }

        const auto saved = platform::text::splitLines(readFileBytes(home / "ZvPrint"));
        ASSERT_GT(saved.size(), 3u);
        EXPECT_EQ(saved[1], std::to_string(c.saved));
        EXPECT_EQ(saved[2], std::to_string(c.rejected));

        // The first line stays first; the records under it are sorted, the
        // one without ZIP+4 last.
        std::vector<std::string> zips;
        if (sheet) {
            auto book = platform::tables::openWorkbook(list);
            auto& rows = book->sheet(0);
            ASSERT_EQ(rows.recordCount(), 301u);
            EXPECT_EQ(rows.field(0, 0), "Name");
            EXPECT_EQ(rows.field(0, 4), c.zipName);
            for (std::size_t r = 1; r < 301; ++r) zips.push_back(rows.field(r, 4));
        } else {
            const auto out = platform::text::splitLines(readFileBytes(list));
            ASSERT_EQ(out.size(), lines.size());
            EXPECT_EQ(out[0], lines[0] + c.added);
            // The fields before the added ones hold no separator or quote.
            for (std::size_t r = 1; r < out.size(); ++r) {
                std::size_t at = 0;
                for (int f = 0; f < 4; ++f) at = out[r].find(c.separator, at) + 1;
                zips.push_back(out[r].substr(at, out[r].find(c.separator, at) - at));
            }
        }
        EXPECT_EQ(zips.back(), "1220");
        int changes = 0;
        for (std::size_t r = 1; r + 1 < zips.size(); ++r)
            changes += zips[r].substr(0, 5) != zips[r - 1].substr(0, 5);
        EXPECT_EQ(changes, 1);
    }
}

// A quote in the last record that never closes would take the results
// written after it: its line is left out of the sort, named, and kept byte
// for byte as the list's last line, and the other records are sorted.
TEST(KeywordRuns, AQuoteLeftOpenLeavesItsLineOutAndAsItWas) {
    zvtest::TempDir dir;
    std::string text = "Name,Zip,Tray,Note\r\n";
    for (int i = 0; i < 250; ++i)
        text += "Name " + std::to_string(i) + ",12203-" + std::to_string(1000 + i) + ",,x\r\n";
    const std::string open = "Last,12203-2000,\"open,x";  // a tray field's quote that never closes
    text += open + "\r\n";
    writeFileAtomically(dir / "list.txt", text);
    ProgramRun run = runZalvort(dir / "home", {(dir / "list.txt").string(), "NOWARN"});
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_NE(run.messages.find("1 whose line does not hold the list's 4 fields (line 252)"),
              std::string::npos)
        << run.messages;
    const std::string written = readFileBytes(dir / "list.txt");
    EXPECT_TRUE(written.ends_with("\r\n" + open + "\r\n")) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 252);
}

TEST(KeywordRuns, AByteOrderMarkIsNoPartOfTheFirstRecordAndStaysInFront) {
    zvtest::TempDir dir;
    const std::string list = "\xEF\xBB\xBF" + zvtest::oneZipTabList(250);
    writeFileAtomically(dir / "list.txt", list);
    ProgramRun run = runZalvort(dir / "home", {(dir / "list.txt").string(), "NOWARN"});
    ASSERT_EQ(run.status, 0) << run.messages;
    const std::string out = readFileBytes(dir / "list.txt");
    EXPECT_EQ(out.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(out.find("\xEF\xBB\xBF", 1), std::string::npos);
    // No record was rejected: none is written last with zeros.
    EXPECT_EQ(out.find("00000"), std::string::npos);
}

// A damaged settings line or price stops a keyword run with the line named,
// before anything is written: the list, the settings, the saved result and
// every report stay as they were.
TEST(KeywordRuns, ADamagedSettingsLineStopsTheRunBeforeAnythingIsWritten) {
    struct Case {
        const char* file;
        std::size_t line;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"prefs.dat", 3, "garbage"}, {"prefs.dat", 7, "yes"},    {"prefs.dat", 9, "x"},
        {"mailtype.dat", 11, "9"},   {"mailer.dat", 3, "ABCDE"}, {"per.dat", 4, "maybe"},
        {"fonts.dat", 8, "abc"},     {"statement.dat", 6, "7"},  {"rates.dat", 5, "-1"},
        {"rates.dat", 5, "1e308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " line " + std::to_string(c.line));
        zvtest::TempDir dir;
        const fs::path home = dir / "home";
        setTableLine(home, c.file, c.line, c.value);
        fs::remove_all(home / "printouts");
        fs::remove(home / "ZvPrint");
        const std::string settings = readFileBytes(home / "tables" / c.file);
        const std::string fonts = readFileBytes(home / "tables" / "fonts.dat");
        const fs::path list = dir / "list.txt";
        const std::string records = zvtest::oneZipTabList(30);
        writeFileAtomically(list, records);

        const ProgramRun run = runZalvort(home, {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 1);
        const std::string named = (home / "tables" / c.file).string() + ", line " +
                                  std::to_string(c.line + 1) + ", holds \"" + c.value + "\"";
        EXPECT_NE(run.messages.find(named), std::string::npos) << run.messages;
        EXPECT_EQ(readFileBytes(list), records);
        EXPECT_EQ(readFileBytes(home / "tables" / c.file), settings);
        EXPECT_EQ(readFileBytes(home / "tables" / "fonts.dat"), fonts);
        EXPECT_FALSE(fs::exists(home / "ZvPrint"));
        EXPECT_FALSE(fs::exists(home / "printouts"));
    }
}

// Postal labels are numbered by their line: a line without a label (empty,
// spaces, a tab) between two labels would give every later label the next
// one's number, and the tags the wrong destination. In every label list the
// run stops naming the file and the line; such lines after the last label are
// only the end of the file.
TEST(KeywordRuns, ALineWithoutALabelBetweenPostalLabelsStopsTheRun) {
    const std::vector<const char*> lists = {
        "tdlist.dat",   "tdsclist.dat", "tdbndllist.dat", "scflist.dat",  "adclist.dat",
        "aadclist.dat", "ndcalist.dat", "nndclist.dat",   "madclist.dat", "zonelist.dat",
        "omxelist.dat", "ndclist.dat",  "asflist.dat"};
    const std::vector<std::pair<std::string, std::string>> blanks = {
        {"spaces", "   "}, {"a tab", "\t"}, {"nothing", ""}};
    zvtest::TempDir dir;
    // One home sorted once: each case starts from a copy of it.
    const fs::path sortedHome = dir / "sorted-home";
    const fs::path sortedList = dir / "sorted.txt";
    writeFileAtomically(sortedList, zvtest::oneZipTabList(30));
    ASSERT_EQ(runZalvort(sortedHome, {sortedList.string(), "NOWARN"}).status, 0);
    // The runs that go through need print nothing.
    fs::remove_all(sortedHome / "printouts");
    for (std::size_t line = 6; line <= 9; ++line) setTableLine(sortedHome, "prefs.dat", line, "f");
    for (const char* file : lists) {
        for (const auto& [kind, blank] : blanks) {
            for (const bool atEnd : {false, true}) {
                const fs::path home = dir / "home";
                const fs::path list = dir / "list.txt";
                fs::remove_all(home);
                fs::remove(list);
                fs::copy(sortedHome, home, fs::copy_options::recursive);
                fs::copy_file(sortedList, list);
                const fs::path table = home / "tables" / file;
                auto labels = platform::text::TextList::load(table);
                // A list of fewer labels has no line 5 between two of them.
                if (!atEnd && labels.count() < 6) continue;
                SCOPED_TRACE(std::string(file) + ", a line of " + kind +
                             (atEnd ? " at the end" : " as line 5"));
                if (atEnd)
                    labels.add(blank);
                else
                    labels.lines().insert(labels.lines().begin() + 4, blank);
                labels.save(table);
                const std::string tableBytes = readFileBytes(table);
                const std::string sorted = readFileBytes(list);

                const ProgramRun run = runZalvort(home, {list.string(), "NOWARN"});
                EXPECT_EQ(readFileBytes(table), tableBytes);
                if (atEnd) {
                    EXPECT_EQ(run.status, 0) << run.messages;
                    continue;
                }
                EXPECT_EQ(run.status, 1);
                const std::string shown = blank == "\t" ? "\\x09" : blank;
                EXPECT_NE(run.messages.find(table.string() + ", line 5, holds \"" + shown + "\""),
                          std::string::npos)
                    << run.messages;
                EXPECT_EQ(readFileBytes(list), sorted);
            }
        }
    }
}

// prefs.dat ends with an empty line, which an editor that trims trailing
// blank lines, or saves without a final line end, leaves out: the run keeps
// every setting, says what it read empty, and a person who chose to save
// nothing into the list has the list left byte for byte.
TEST(KeywordRuns, APrefsFileThatLostItsEmptyLastLineKeepsEverySetting) {
    struct Case {
        const char* what;
        std::size_t lineEndsCut;  // CR LF pairs cut from the end
    };
    for (const Case& c : {Case{"without its final line end", 1},
                          Case{"without its empty last line and final line end", 2}}) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = dir / "home";
        setTableLine(home, "prefs.dat", 2, "2");
        const fs::path prefs = home / "tables" / "prefs.dat";
        std::string text = readFileBytes(prefs);
        ASSERT_TRUE(text.ends_with("\r\n\r\n"));
        text.resize(text.size() - 2 * c.lineEndsCut);
        writeFileAtomically(prefs, text);
        const fs::path list = dir / "list.txt";
        const std::string listText = zvtest::oneZipTabList(30);
        writeFileAtomically(list, listText);

        const ProgramRun run = runZalvort(home, {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(run.messages.find("zalvort: The settings file " + prefs.string() +
                                    " had 10 lines, not 11, and was brought up to date: line 11 "
                                    "was added, empty. The file itself was left as it was."),
                  std::string::npos)
            << run.messages;
        EXPECT_EQ(readFileBytes(list), listText);
        EXPECT_EQ(platform::text::TextList::load(prefs).at(2), "2");
    }
}

// Pieces the statement cannot price: the run prints and writes back, says so
// on standard error and fails; the paper names the pieces where their postage
// would be, and no total on it reads as complete.
TEST(KeywordRuns, UnpricedPiecesAreNamedOnThePaperAndFailTheRun) {
    if (!havePdftotext()) GTEST_FAIL() << "needs pdftotext (poppler-utils)";
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, std::string>> mailtype;
        const char* part;  // of the form
    };
    const std::vector<Case> cases = {
        {"machinable letters at 4.0 oz", {{11, "1"}, {4, "1"}, {5, "4.0"}}, "B"},
        {"machinable parcels without a pound price", {{3, "4"}, {10, "0"}}, "I"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = dir / "home";
        for (const auto& [line, value] : c.mailtype)
            setTableLine(home, "mailtype.dat", line, value);
        const std::string records = zvtest::oneZipTabList(250);
        writeFileAtomically(dir / "list.txt", records);
        const ProgramRun run = runZalvort(home, {(dir / "list.txt").string(), "NOWARN"});
        EXPECT_EQ(run.status, 1) << run.messages;
        EXPECT_NE(run.messages.find("prices 0 of the 250 pieces"), std::string::npos)
            << run.messages;
        EXPECT_NE(run.messages.find("written into"), std::string::npos) << run.messages;
        EXPECT_NE(readFileBytes(dir / "list.txt"), records);

        const std::string statement = pdfText(printout(home, "postage-statement"));
        EXPECT_NE(statement.find("Not priced on this form: 250 of the 250 pieces"),
                  std::string::npos)
            << statement;
        EXPECT_NE(statement.find("Add their postage by hand"), std::string::npos) << statement;
        EXPECT_NE(statement.find("entered at None: 250 pieces"), std::string::npos) << statement;
        EXPECT_NE(statement.find("add by hand"), std::string::npos) << statement;
        EXPECT_EQ(statement.find("$"), std::string::npos) << statement;

        const std::string instructions = pdfText(printout(home, "mail-preparation-instructions"));
        EXPECT_NE(instructions.find("Not priced here - add their postage by hand:"),
                  std::string::npos)
            << instructions;
        const std::vector<std::string> rows = linesWith(instructions, "rate cell ");
        ASSERT_EQ(rows.size(), 1u) << instructions;
        EXPECT_NE(rows[0].find("None"), std::string::npos) << rows[0];
        EXPECT_NE(rows[0].find(" 250 "), std::string::npos) << rows[0];
        EXPECT_NE(rows[0].find("add by hand"), std::string::npos) << rows[0];
        const std::vector<std::string> totals =
            linesWith(instructions, std::string("Total - Part ") + c.part);
        ASSERT_EQ(totals.size(), 1u) << instructions;
        EXPECT_NE(totals[0].find("add by hand"), std::string::npos) << totals[0];
        EXPECT_EQ(totals[0].find("$"), std::string::npos) << totals[0];
    }
}

// Full-service tags need the mailer ID for their barcode: without it the run
// stops before any work, naming mailer.dat, the line and what it may hold, the
// list byte for byte and nothing printed. With the ID the same run prints the
// tags with their barcodes, writes back and succeeds.
TEST(KeywordRuns, FullServiceTagsWithoutTheMailerIdStopBeforeAnyWork) {
    for (const std::string mailerId : {"", "123456"}) {
        SCOPED_TRACE("mailer ID \"" + mailerId + "\"");
        zvtest::TempDir dir;
        const fs::path home = dir / "home";
        setTableLine(home, "mailtype.dat", 12, "1");
        setTableLine(home, "mailer.dat", 7, mailerId);
        const std::string records = zvtest::oneZipTabList(250);
        writeFileAtomically(dir / "list.txt", records);
        const ProgramRun run = runZalvort(home, {(dir / "list.txt").string(), "NOWARN"});
        EXPECT_EQ(run.messages.find("These tags were printed without a barcode"), std::string::npos)
            << run.messages;
        if (mailerId.empty()) {
            EXPECT_EQ(run.status, 1) << run.messages;
            EXPECT_NE(run.messages.find((home / "tables" / "mailer.dat").string() +
                                        ", line 8, holds \"\"; it may hold a USPS mailer ID of "
                                        "6 or 9 digits"),
                      std::string::npos)
                << run.messages;
            EXPECT_EQ(readFileBytes(dir / "list.txt"), records);
            EXPECT_TRUE(!fs::exists(home / "printouts") || fs::is_empty(home / "printouts"));
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(run.messages.find("written into"), std::string::npos) << run.messages;
        EXPECT_NE(readFileBytes(dir / "list.txt"), records);
        EXPECT_FALSE(printout(home, "tag-printout").empty());
    }
}

// A Periodicals mailing whose zone chart has no zone for some destinations:
// the run prints and writes back, says so on standard error and fails; the
// statement and the instructions name the pieces where their pound postage
// would be, and no total on them reads as complete. With every destination
// zoned the same run prints its totals and succeeds.
TEST(KeywordRuns, PeriodicalsPiecesWithoutAZoneAreNamedOnThePaperAndFailTheRun) {
    if (!havePdftotext()) GTEST_FAIL() << "needs pdftotext (poppler-utils)";
    using Setting = std::tuple<std::string, std::size_t, std::string>;
    struct Case {
        const char* what;
        std::vector<Setting> settings;
        std::vector<int> noZone;  // prefixes the zone chart is left without a zone for
        bool statement;           // printed after the sort
        const char* named;        // the pieces and prefixes, as the paper names them
    };
    const std::vector<Setting> flats = {{"mailtype.dat", 1, "2"}, {"mailtype.dat", 3, "2"}};
    std::vector<Setting> letters = {{"mailtype.dat", 1, "2"},
                                    {"per.dat", 2, "30"},
                                    {"per.dat", 4, "t"},
                                    {"per.dat", 5, "ALBANY"}};
    std::vector<Setting> flatsAlone = flats;
    flatsAlone.push_back({"prefs.dat", 6, "f"});
    std::vector<int> everyPrefix(1000);
    for (int p = 0; p < 1000; ++p) everyPrefix[static_cast<std::size_t>(p)] = p;
    const std::vector<Case> cases = {
        {"flats", flats, {606}, true, "100 (ZIP prefix 606)"},
        {"letters with advertising and in-county copies",
         letters,
         {303, 606},
         true,
         "150 (ZIP prefixes 303, 606)"},
        {"flats, the statement not printed", flatsAlone, {606}, false, "100 (ZIP prefix 606)"},
        {"flats, a zone chart of no zones", flats, everyPrefix, true,
         "300 (ZIP prefixes 122, 303, 606)"},
        {"flats, every destination zoned", flats, {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = dir / "home";
        for (const auto& [file, line, value] : c.settings) setTableLine(home, file, line, value);
        if (!c.noZone.empty()) {
            auto chart = platform::text::TextList::load(home / "tables" / "zonechrt.dat");
            for (int p : c.noZone) chart.set(static_cast<std::size_t>(p), "0");
            chart.save(home / "tables" / "zonechrt.dat");
        }
        // Albany, in its county, and two places further off.
        std::string records = "Name,Address,City,State,Zip,County\r\n";
        for (int i = 0; i < 300; ++i) {
            const char* place = i < 150   ? "ALBANY,NY,12203-"
                                : i < 250 ? "CHICAGO,IL,60601-"
                                          : "ATLANTA,GA,30303-";
            records += "Name " + std::to_string(i) + "," + std::to_string(i) + " Main St," + place +
                       std::to_string(1000 + i) + "," + (i < 150 ? "ALBANY" : "") + "\r\n";
        }
        writeFileAtomically(dir / "list.txt", records);
        const ProgramRun run = runZalvort(home, {(dir / "list.txt").string(), "NOWARN"});
        const bool complete = std::string(c.named).empty();
        EXPECT_EQ(run.status, complete ? 0 : 1) << run.messages;
        EXPECT_NE(run.messages.find("written into"), std::string::npos) << run.messages;
        EXPECT_NE(readFileBytes(dir / "list.txt"), records);
        const std::string warned =
            std::string("the zone chart has no zone for, left off the pound charges: ") + c.named;
        EXPECT_EQ(run.messages.find(warned) != std::string::npos, !complete) << run.messages;

        // A total of two decimals is the statement's grand total.
        const std::regex grandTotal(R"(\$[0-9,]+\.[0-9]{2}(?![0-9]))");
        const fs::path statementPdf = printout(home, "postage-statement");
        EXPECT_EQ(!statementPdf.empty(), c.statement);
        if (c.statement) {
            const std::string statement = pdfText(statementPdf);
            EXPECT_EQ(std::regex_search(statement, grandTotal), complete) << statement;
            if (!complete) {
                EXPECT_NE(statement.find("Not priced on this form: add their postage by hand"),
                          std::string::npos)
                    << statement;
                EXPECT_NE(statement.find("Part B: pieces to destinations the zone chart has no "
                                         "zone for, left off the pound charges: " +
                                         std::string(c.named)),
                          std::string::npos)
                    << statement;
                EXPECT_GE(linesWith(statement, "add by hand").size(), 6u) << statement;
            } else {
                EXPECT_EQ(statement.find("add by hand"), std::string::npos) << statement;
            }
        }

        const std::string instructions = pdfText(printout(home, "mail-preparation-instructions"));
        const std::vector<std::string> missing = linesWith(instructions, "Zone Missing: ");
        if (complete) {
            EXPECT_TRUE(missing.empty()) << instructions;
            EXPECT_EQ(instructions.find("add by hand"), std::string::npos) << instructions;
            continue;
        }
        ASSERT_EQ(missing.size(), 1u) << instructions;
        const std::string named(c.named);
        const std::string count = named.substr(0, named.find(' '));
        const std::string prefixes =
            named.substr(named.find('(') + 1, named.size() - count.size() - 3);
        EXPECT_NE(missing[0].find(prefixes), std::string::npos) << missing[0];
        EXPECT_NE(missing[0].find(" " + count + " "), std::string::npos) << missing[0];
        EXPECT_NE(missing[0].find("add by hand"), std::string::npos) << missing[0];
        for (const char* total :
             {"Pound Price Postage Total", "Total Outside County Postage", "Total Postage  "}) {
            const std::vector<std::string> rows = linesWith(instructions, total);
            ASSERT_EQ(rows.size(), 1u) << total << "\n" << instructions;
            EXPECT_NE(rows[0].find("add by hand"), std::string::npos) << rows[0];
            EXPECT_EQ(rows[0].find('$'), std::string::npos) << rows[0];
        }
    }
}

// The demo list: what was read and left out is said, as the window would show
// it, though nobody saw the reading.
TEST(KeywordRuns, TheDemoListsRunNamesTheRecordsItLeftOut) {
    zvtest::TempDir dir;
    fs::copy_file(fs::path(ZV_SOURCE_DIR) / "data/sample.txt", dir / "sample.txt");
    ProgramRun run = runZalvort(dir / "home", {(dir / "sample.txt").string(), "NOWARN"});
    EXPECT_EQ(run.status, 0) << run.messages;
    for (const char* said :
         {"zalvort: read 3000 records of sample.txt; 250 are left out: 5 without a ZIP code, 3 "
          "with a ZIP code of a 3-digit area the postal chart does not serve, 242 without the "
          "ZIP+4 a barcoded mail category needs\n",
          "zalvort: fields used, as Field Identification shows them: Complete Zip Code: field 5 "
          "(Zip); City: field 3 (City); State: field 4 (State)\n",
          "presorted 2750 pieces"})
        EXPECT_NE(run.messages.find(said), std::string::npos) << said << "\n" << run.messages;
}

// A workbook whose rows cannot be put into presort order is never reported
// sorted: it is left as it was, the presort goes to the separate file, the run
// names the reason and fails. A plain workbook is sorted, and one with notes
// (a note on the name of every 7th record, as exporters write them) is sorted
// with each note on its own person's row where the format lets the notes move.
TEST(KeywordRuns, AWorkbookWhoseRowsCannotMoveIsLeftAndItsPresortKept) {
    using zvtest::SheetFlaw;
    struct Case {
        const char* file;
        SheetFlaw flaw;
        bool checkKilled;    // the helper dies when it checks the rows
        const char* reason;  // "" for a workbook that is sorted
        bool notes = false;  // the workbook fixture of that name, with notes
    };
    const std::vector<Case> cases = {
        {"plain.xlsx", SheetFlaw::None, false, ""},
        {"formula.xlsx", SheetFlaw::Formula, false, "the rows cannot move whole (a formula in A5)"},
        {"merge.xlsx", SheetFlaw::Merge, false, "the rows cannot move whole (merged cells A6:B6)"},
        {"notes.xlsx", SheetFlaw::None, false, "", true},
        {"plain.xls", SheetFlaw::None, false, ""},
        {"formula.xls", SheetFlaw::Formula, false,
         "the rows cannot move whole (a formula in row 5)"},
        {"killed.xls", SheetFlaw::None, true,
         "the workbook writer was stopped before it finished (it was killed or crashed)"},
        {"notes.xls", SheetFlaw::None, false, "the rows cannot move whole (a note in A2)", true},
    };
    const bool haveJava = std::system("command -v java >/dev/null 2>&1") == 0;
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        zvtest::TempDir dir;
        const fs::path list = dir / c.file;
        if (c.notes)
            fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures" / c.file,
                          list);
        else if (!zvtest::writeAddressWorkbook(list, 250, c.flaw))
            GTEST_FAIL() << "python3 with openpyxl and xlwt (python3-openpyxl, python3-xlwt) "
                            "is needed to make the workbooks";
        if (list.extension() == ".xls" && !haveJava) {
            skipped += std::string(skipped.empty() ? "" : ", ") + c.file;
            continue;
        }
        const std::string before = readFileBytes(list);
        zvtest::ProgramStart start;
        start.argv = {ZALVORT_BIN, list.string(), "NOWARN"};
        start.environment = {{"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"ZALVORT_HOME", (dir / "home").string()}};
        if (c.checkKilled) {
            writeFileAtomically(dir / "java",
                                "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = --check ] && kill -9 "
                                "$$; done\nexec java \"$@\"\n");
            ::chmod((dir / "java").c_str(), 0755);
            start.environment.push_back({"ZV_JAVA", (dir / "java").string()});
        }
        start.errors = dir / "errors";
        const ProgramRun run = zvtest::runProgram(start);
        const fs::path separate = dir / "home" / "ZvSort1.txt";
        if (*c.reason == '\0') {
            EXPECT_EQ(run.status, 0) << run.messages;
            EXPECT_NE(run.messages.find("the presort order alone was written into " +
                                        list.string() + ", its rows put into that order."),
                      std::string::npos)
                << run.messages;
            EXPECT_FALSE(fs::exists(separate));
            // The ZIP codes alternated; sorted, each ZIP code's records are together.
            auto book = platform::tables::openWorkbook(list);
            auto& sheet = book->sheet(0);
            ASSERT_EQ(sheet.recordCount(), 251u);
            int changes = 0;
            for (std::size_t r = 2; r < 251; ++r)
                changes += sheet.field(r, 4).substr(0, 5) != sheet.field(r - 1, 4).substr(0, 5);
            EXPECT_EQ(changes, 1);
            if (c.notes) {
                // Read as another reader reads the notes: each one's text
                // names the person of the row its cell is on.
                const fs::path said = dir / "notes.txt";
                const std::string command =
                    "/usr/bin/python3 -c 'import openpyxl, sys\n"
                    "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                    "for row in s.iter_rows():\n"
                    "    for c in row:\n"
                    "        if c.comment: print(c.comment.text == \"note for \" + "
                    "s.cell(row=c.row, column=1).value)' '" +
                    list.string() + "' > '" + said.string() + "'";
                ASSERT_EQ(std::system(command.c_str()), 0) << "openpyxl (python3-openpyxl)";
                EXPECT_EQ(readFileBytes(said), [] {
                    std::string all;
                    for (int i = 0; i < 36; ++i) all += "True\n";
                    return all;
                }());
            }
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.messages;
        EXPECT_EQ(readFileBytes(list), before);
        for (const std::string& said :
             {"could not put the rows of the worksheet \"Mail\" in " + std::string(c.file) +
                  " into presort order: " + c.reason +
                  ". The list was left as it was. The sorting "
                  "information goes into a separate file instead.",
              "the sort results were written into " + separate.string()})
            EXPECT_NE(run.messages.find(said), std::string::npos) << said << "\n" << run.messages;
        EXPECT_EQ(run.messages.find("written into " + list.string()), std::string::npos);
        // One line for the header row and one for each record, in file order.
        EXPECT_EQ(platform::text::splitLines(readFileBytes(separate)).size(), 251u);
    }
    if (!skipped.empty())
        GTEST_FAIL() << "needs Java (default-jre-headless) to write .xls workbooks: " << skipped
                     << " not run";
}

// A workbook or dBase list without fields for the tray and group numbers is
// put into presort order, and the run says that this is all it received and
// which fields would take the rest (the installed mailing is of trayed
// letters, which carry no endorsement line); with those fields added, the
// next sort writes them.
TEST(KeywordRuns, AListWithoutFieldsForTheTrayAndGroupNumbersSaysWhichToAdd) {
    const std::string onReports =
        " The tray and bundle numbers are on the reports alone: to have "
        "them written into the ";
    struct Case {
        const char* what;
        const char* file;
        std::vector<std::string> fields;  // besides the addresses (and SORT, in dBase)
        std::string said;                 // after the list's path
    };
    const std::vector<Case> cases = {
        {"a workbook of addresses alone",
         "list.xlsx",
         {},
         ", its rows put into that order." + onReports +
             "worksheet, add to it a column named Tray and one named Group, then sort it "
             "again."},
        {"a workbook with the columns named there",
         "list.xlsx",
         {"Tray", "Group", "Endorsement"},
         ""},
        {"a dBase list with its sort order field alone",
         "list.dbf",
         {},
         ", as sequence numbers in the field \"SORT\"." + onReports +
             "file, add to it a character field named TRAY of at least 5 characters and one "
             "named GROUP of at least 5 characters, then sort it again."},
        {"a dBase list with the fields named there", "list.dbf", {"TRAY", "GROUP", "OEL"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path list = dir / c.file;
        const bool dbase = list.extension() == ".dbf";
        // 250 records in ZIP 12203 and 12208 by turns.
        if (dbase) {
            std::vector<zvtest::DbaseField> fields = {{"NAME", 20}, {"ZIP", 10}, {"SORT", 6}};
            for (const std::string& name : c.fields)
                fields.push_back({name, name == "OEL" ? 25 : 5});
            std::vector<zvtest::DbaseRecord> records;
            for (int i = 0; i < 250; ++i)
                records.push_back({{"Name " + std::to_string(i),
                                    (i % 2 ? "12208-" : "12203-") + std::to_string(1000 + i)}});
            writeFileAtomically(list, zvtest::dbaseBytes(fields, records));
        } else if (!zvtest::writeAddressWorkbook(list, 250, zvtest::SheetFlaw::None, c.fields)) {
            GTEST_FAIL() << "python3 with openpyxl (python3-openpyxl) is needed for the workbook";
        }
        const ProgramRun run = runZalvort(dir / "home", {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 0) << run.messages;
        const std::string line =
            c.said.empty() ? "zalvort: the sort results were written into " + list.string() + "\n"
                           : "zalvort: the presort order alone was written into " + list.string() +
                                 c.said + "\n";
        EXPECT_NE(run.messages.find(line), std::string::npos) << line << "\n" << run.messages;

        // Each ZIP code's records together in presort order, and the tray
        // numbers where there is a field for them.
        std::vector<std::pair<std::string, std::string>> zipAndTray;  // in presort order
        if (dbase) {
            platform::tables::DbaseRecordSource back(list);
            back.checkLayout();
            ASSERT_EQ(back.recordCount(), 250u);
            zipAndTray.resize(250);
            for (std::size_t r = 0; r < 250; ++r) {
                const int sequence = std::stoi(back.field(r, 2));
                ASSERT_TRUE(sequence >= 1 && sequence <= 250) << back.field(r, 2);
                zipAndTray[static_cast<std::size_t>(sequence - 1)] = {
                    back.field(r, 1).substr(0, 5), c.fields.empty() ? "" : back.field(r, 3)};
            }
        } else {
            auto book = platform::tables::openWorkbook(list);
            auto& sheet = book->sheet(0);
            ASSERT_EQ(sheet.recordCount(), 251u);
            for (std::size_t r = 1; r < 251; ++r)
                zipAndTray.push_back(
                    {sheet.field(r, 4).substr(0, 5), c.fields.empty() ? "" : sheet.field(r, 5)});
        }
        int changes = 0;
        for (std::size_t r = 1; r < zipAndTray.size(); ++r)
            changes += zipAndTray[r].first != zipAndTray[r - 1].first;
        EXPECT_EQ(changes, 1);
        const std::regex trayNumber(c.fields.empty() ? "" : "000[0-9][1-9]");
        for (const auto& [zip, tray] : zipAndTray)
            EXPECT_TRUE(std::regex_match(tray, trayNumber)) << zip << " " << tray;
    }
}
