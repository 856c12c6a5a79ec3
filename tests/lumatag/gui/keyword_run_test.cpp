// lumatag run from the command line without a screen: the dialogs take their
// default buttons on the stored and guessed values and nothing waits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "lumatag/app/postnet.h"
#include "lumatag/imb/tracking_code.h"
#include "platform/tables/split_record.h"
#include "platform/text/text_list.h"
#include "tests/support/address_workbook.h"
#include "tests/support/program_run.h"
#include "tests/support/refused_flock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zint_reads.h"

namespace {

namespace fs = std::filesystem;
using platform::text::TextList;

zvtest::ProgramRun runLumatag(const fs::path& home, const std::vector<std::string>& args) {
    return zvtest::runWithoutScreen(LUMATAG_BIN, "LUMATAG_HOME", home, args);
}

// A first run makes the home folder; then the lines are set in its prefs.dat.
fs::path homeWithPrefs(const zvtest::TempDir& dir,
                       const std::vector<std::pair<std::size_t, std::string>>& lines) {
    const fs::path home = dir / "home";
    runLumatag(home, {});
    TextList prefs = TextList::load(home / "prefs.dat");
    for (const auto& [line, value] : lines) prefs.set(line, value);
    prefs.save(home / "prefs.dat");
    return home;
}

// Lists sorted and written back by zalvort, with their "endorsement" column,
// and OELs on: one from a mailing whose endorsement lines stayed empty, one
// from automation flats, where each record's line gives its barcode ID.
TEST(LumatagKeywordRun, TakesTheGuessedColumnsAndPrintsItsAnswers) {
    struct Case {
        const char* fixture;
        std::size_t lines;                 // header included
        std::set<std::string> barcodeIds;  // from the endorsement lines
    };
    const std::vector<Case> cases = {
        {"sorted_sample.txt", 31, {"00"}},
        {"sorted_flats_oel.txt", 41, {"00", "30", "40", "50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        zvtest::TempDir dir;
        const fs::path home = homeWithPrefs(dir, {{2, "1"}, {9, "123456"}, {15, "t"}});
        const std::string before = platform::text::readFileBytes(home / "prefs.dat");
        const fs::path list = dir / "sorted.txt";
        fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/lumatag/gui/fixtures" / c.fixture, list);

        const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
        for (const char* said :
             {"the Preferences window takes Next",
              "the Intelligent Barcode Setup window takes Next", "mailer ID 123456",
              "flats with OELs: yes", "the Field Identification window takes OK",
              "zip9: field 5 (Zip)", "address: field 2 (Address)", "OEL: field 8 (endorsement)"})
            EXPECT_NE(run.messages.find(said), std::string::npos) << said << "\n" << run.messages;
        EXPECT_EQ(run.status, 0) << run.messages;
        // The command line's "into the list" is not saved; the next serial number is.
        TextList expectedPrefs = TextList::load(home / "prefs.dat");
        TextList beforePrefs("before", platform::text::splitLines(before));
        beforePrefs.set(10, std::to_string(c.lines));
        EXPECT_EQ(expectedPrefs, beforePrefs);

        // Every record with a 9-digit ZIP has libzint's barcode for its tracking
        // code and routing code; the serials run on from line 10 of prefs.dat.
        const TextList out = TextList::load(list);
        ASSERT_EQ(out.count(), c.lines);
        EXPECT_EQ(out.at(0), "Name,Address,City,State,Zip,tray,group,endorsement,barcode,serial");
        int made = 0;
        std::set<std::string> barcodeIds;
        for (std::size_t r = 1; r < out.count(); ++r) {
            std::vector<std::string> f;
            std::string field;
            bool quoted = false;
            for (char ch : out.at(r)) {
                if (ch == '"') {
                    quoted = !quoted;
                } else if (ch == ',' && !quoted) {
                    f.push_back(field);
                    field.clear();
                } else {
                    field += ch;
                }
            }
            f.push_back(field);
            ASSERT_EQ(f.size(), 10u) << out.at(r);
            // A 6-digit mailer ID leaves 9 digits to the serial.
            const std::string number = std::to_string(r);
            const std::string serial = std::string(9 - number.size(), '0') + number;
            EXPECT_EQ(f[9], serial);
            std::string zip = f[4];
            std::erase(zip, '-');
            if (zip.size() != 9) {
                EXPECT_EQ(f[8], "") << out.at(r);
                continue;
            }
            ++made;
            const std::string dp = lumatag::app::Highrise(f[1], zip, "").substr(9, 2);
            const std::string barcodeId = lumatag::imb::barcodeIdFromEndorsement(f[7]);
            barcodeIds.insert(barcodeId);
            const std::string tracking =
                barcodeId + lumatag::imb::serviceTypeId(expectedPrefs) + "123456" + serial;
            EXPECT_EQ(f[8], zvtest::zintImb(tracking, zip + dp)) << out.at(r);
        }
        EXPECT_EQ(barcodeIds, c.barcodeIds);
        EXPECT_NE(
            run.messages.find(std::to_string(made) + " barcodes have been added to sorted.txt."),
            std::string::npos)
            << run.messages;
        EXPECT_EQ(run.messages.find("no real mailer ID"), std::string::npos) << run.messages;
    }
}

// Postnet on the same automation list: digits and check digit are libzint's.
TEST(LumatagKeywordRun, PostnetDigitsAreLibzints) {
    zvtest::TempDir dir;
    const fs::path home = homeWithPrefs(dir, {{1, "1"}, {2, "1"}});
    const fs::path list = dir / "sorted.txt";
    fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/lumatag/gui/fixtures/sorted_flats_oel.txt",
                  list);
    const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
    EXPECT_EQ(run.status, 0) << run.messages;
    const TextList out = TextList::load(list);
    ASSERT_EQ(out.count(), 41u);
    EXPECT_EQ(out.at(0), "Name,Address,City,State,Zip,tray,group,endorsement,barcode");
    int made = 0;
    for (std::size_t r = 1; r < out.count(); ++r) {
        const std::string& line = out.at(r);
        const std::size_t open = line.rfind(",\"");
        ASSERT_NE(open, std::string::npos) << line;
        const std::string barcode = line.substr(open + 2, line.size() - open - 3);
        // The ZIP is the fifth field; only the name may hold a quoted comma.
        std::size_t at = line.starts_with('"') ? line.find('"', 1) : 0;
        for (int skip = 0; skip < 4; ++skip) at = line.find(',', at) + 1;
        std::string zip = line.substr(at, line.find(',', at) - at);
        std::erase(zip, '-');
        if (zip.size() != 9) {
            EXPECT_EQ(barcode, "") << line;
            continue;
        }
        ++made;
        const std::size_t address = line.find(',', line.starts_with('"') ? line.find('"', 1) : 0);
        const std::string street =
            line.substr(address + 1, line.find(',', address + 1) - address - 1);
        const std::string dp = lumatag::app::Highrise(street, zip, "").substr(9, 2);
        ASSERT_EQ(barcode.size(), 14u) << line;
        EXPECT_EQ(barcode.substr(1, 12), zvtest::zintPostnetDigits(zip + dp)) << line;
    }
    EXPECT_NE(run.messages.find(std::to_string(made) + " barcodes have been added to sorted.txt."),
              std::string::npos)
        << run.messages;
}

// A home that lost one of its settings files, as a run killed while seeding
// could leave it: the file is put back and named, and the list is barcoded. The
// installed mailer ID is said to be no real one, without changing the status.
TEST(LumatagKeywordRun, AHomeMissingASettingsFileIsMadeWholeAndBarcodes) {
    struct Case {
        const char* kept;     // the one settings file the home holds
        const char* putBack;  // the one the run puts back
    };
    const std::vector<Case> cases = {{"fonts.dat", "prefs.dat"}, {"prefs.dat", "fonts.dat"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        zvtest::TempDir dir;
        const fs::path home = dir / "home";
        fs::create_directories(home);
        const fs::path installed = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
        fs::copy_file(installed / c.kept, home / c.kept);
        const fs::path list = dir / "list.txt";
        const std::string records =
            "John Smith\t12 Main St\t02134-1234\r\n"
            "Ann Lee\t14 Main St\t02135-1234\r\n";
        platform::text::writeFileAtomically(list, records);

        const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(run.messages.find(std::string(c.putBack) + " was missing from " + home.string() +
                                    ": the installed "),
                  std::string::npos)
            << run.messages;
        // The installed file, but for the next serial number the run moved on.
        TextList back = TextList::load(home / c.putBack);
        const TextList installedFile = TextList::load(installed / c.putBack);
        if (back.count() > 10 && std::string_view(c.putBack) == "prefs.dat")
            back.set(10, installedFile.at(10));
        EXPECT_EQ(back, installedFile);
        EXPECT_NE(run.messages.find("2 barcodes have been added to list.txt."), std::string::npos)
            << run.messages;
        EXPECT_NE(run.messages.find("The mailer ID is 000000000, the installed example: these "
                                    "barcodes carry no real mailer ID."),
                  std::string::npos)
            << run.messages;
        EXPECT_EQ(TextList::load(list).count(), 2u);
        EXPECT_NE(platform::text::readFileBytes(list), records);
    }
}

TEST(LumatagKeywordRun, AFailedCheckEndsTheRunAfterOneMessage) {
    zvtest::TempDir dir;
    const fs::path home = homeWithPrefs(dir, {{1, "1"}});
    const fs::path list = dir / "list.txt";
    platform::text::writeFileAtomically(list, "John Smith\t02134\r\nAnn Lee\t02135\r\n");
    const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOSTOP"});
    EXPECT_EQ(run.status, 1);
    const std::string zip = "which field(s) contains the zip codes";
    const auto first = run.messages.find(zip);
    ASSERT_NE(first, std::string::npos) << run.messages;
    EXPECT_EQ(run.messages.find(zip, first + 1), std::string::npos) << run.messages;
}

// A list headed by names without "ZIP" ("Postal Code") reads as one without a
// header line: its first line is written as a record without a ZIP code would
// be, so it stays first with the field count of the records under it, and a
// second run reads the list again.
TEST(LumatagKeywordRun, AFirstLineOfFieldNamesStaysFirst) {
    for (const char separator : {',', '\t'}) {
        SCOPED_TRACE(separator == ',' ? "comma" : "tab");
        zvtest::TempDir dir;
        const fs::path home = homeWithPrefs(dir, {{1, "1"}});
        const std::string sep(1, separator);
        const std::string header =
            "Name" + sep + "Address" + sep + "City" + sep + "State" + sep + "Postal Code";
        std::vector<std::string> records;
        std::string text = header + "\r\n";
        for (int i = 0; i < 50; ++i) {
            records.push_back("Name " + std::to_string(i) + sep + std::to_string(10 + i) +
                              " Main St" + sep + "ALBANY" + sep + "NY" + sep + "12203-" +
                              std::to_string(1000 + i));
            text += records.back() + "\r\n";
        }
        const fs::path list = dir / "list.txt";
        platform::text::writeFileAtomically(list, text);
        auto fieldCount = [&](const std::string& line) {
            return std::count(line.begin(), line.end(), separator) + 1;
        };
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            const zvtest::ProgramRun done = runLumatag(home, {list.string(), "NOWARN"});
            ASSERT_EQ(done.status, 0) << done.messages;
            const auto out = platform::text::splitLines(platform::text::readFileBytes(list));
            ASSERT_EQ(out.size(), records.size() + 1);
            EXPECT_TRUE(out[0].starts_with(header + sep)) << out[0];
            for (std::size_t r = 1; r < out.size(); ++r) {
                EXPECT_TRUE(out[r].starts_with(records[r - 1] + sep)) << out[r];
                EXPECT_EQ(fieldCount(out[r]), fieldCount(out[0])) << out[r];
            }
        }
    }
}

// A list with nothing lumatag can read, or with a line it cannot cut into its
// fields, is refused with the reason, and the run exits 1.
TEST(LumatagKeywordRun, AListWithoutARecordItCanReadSaysWhy) {
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"", "The file list.txt is empty: there is no mailing list in it."},
        {std::string(4096, '\0'), "Lumatag cannot figure out the format"},
        {"Name,Zip\r\n\"Al,02134\r\nBo,02135\r\n",
         "Lumatag could not read list.txt. Line 2 opens a quote that nothing closes on that "
         "line"},
        {"Name|Zip|\r\nAl|02134||\r\n",
         "Lumatag cannot read this kind of file. Line 2 of list.txt holds 3 fields, where line 1 "
         "holds 2."},
    };
    for (const auto& [bytes, saying] : cases) {
        SCOPED_TRACE(saying);
        zvtest::TempDir dir;
        const fs::path home = homeWithPrefs(dir, {{1, "1"}});
        const fs::path list = dir / "list.txt";
        platform::text::writeFileAtomically(list, bytes);
        const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.messages.find(saying), std::string::npos) << run.messages;
        EXPECT_EQ(platform::text::readFileBytes(list), bytes);
    }
}

// A Windows-1252 list whose names begin with \xD3 or \xD2, letters there and
// curly quotes elsewhere, takes the barcodes and serials after every line,
// read back as written.
TEST(LumatagKeywordRun, NamesBeginningWithLettersThatAreCurlyQuotesElsewhereTakeTheBarcodes) {
    zvtest::TempDir dir;
    const fs::path home =
        homeWithPrefs(dir, {{1, "0"}, {9, "123456789"}, {10, "1"}, {15, "f"}, {19, "0"}});
    const std::string header = "Name,Address,City,State,Zip";
    std::vector<std::string> records;
    std::string text = header + "\r\n";
    for (int i = 0; i < 30; ++i) {
        const std::string name = i % 10 == 0   ? "\xD3SCAR HERNANDEZ"
                                 : i % 10 == 5 ? "\xD2SCAR RUIZ"
                                               : "Person " + std::to_string(i);
        records.push_back(name + "," + std::to_string(10 + i) + " MAIN ST," +
                          (i % 10 == 3 ? "\xD2LBANY" : "ALBANY") + ",NY,12203-" +
                          std::to_string(1000 + i));
        text += records.back() + "\r\n";
    }
    const fs::path list = dir / "list.txt";
    platform::text::writeFileAtomically(list, text);
    const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
    ASSERT_EQ(run.status, 0) << run.messages;
    const auto out = platform::text::splitLines(platform::text::readFileBytes(list));
    ASSERT_EQ(out.size(), records.size() + 1);
    EXPECT_TRUE(out[0].starts_with(header + ",")) << out[0];
    for (std::size_t r = 1; r < out.size(); ++r) {
        const std::string& original = records[r - 1];
        ASSERT_TRUE(out[r].starts_with(original + ",")) << out[r];
        std::vector<std::string> fields;
        platform::tables::splitRecord("Ascii Merge", 7, out[r], fields);
        std::vector<std::string> before;
        platform::tables::splitRecord("Ascii Merge", 5, original, before);
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + 5), before) << out[r];
        EXPECT_EQ(fields[5].size(), 65u) << out[r];
        EXPECT_EQ(fields[5].find_first_not_of("ADFT"), std::string::npos) << out[r];
        const std::string serial = std::to_string(r);
        EXPECT_EQ(fields[6], std::string(6 - serial.size(), '0') + serial) << out[r];
    }
}

// A list on a file system that refuses locks is barcoded all the same, and the
// run says once what the lock could not do.
TEST(LumatagKeywordRun, AListThatCannotBeLockedIsBarcodedWithOneWarning) {
    zvtest::TempDir dir;
    const fs::path home = homeWithPrefs(dir, {{1, "1"}});
    const fs::path list = dir / "list.txt";
    const std::string original = "12 Main St\t021341234\r\n14 Main St\t021341235\r\n";
    platform::text::writeFileAtomically(list, original);
    const zvtest::RefusedFlock refused(REFUSED_FLOCK_MODULE);
    const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
    EXPECT_EQ(run.status, 0) << run.messages;
    const std::string warning = "list.txt cannot be locked on its file system (";
    const auto first = run.messages.find(warning);
    ASSERT_NE(first, std::string::npos) << run.messages;
    EXPECT_EQ(run.messages.find(warning, first + 1), std::string::npos) << run.messages;
    EXPECT_NE(platform::text::readFileBytes(list), original);
}

// A damaged prefs.dat stops a keyword run with the line named, before the list
// or the settings change; an empty, short or binary file is no oldest layout.
TEST(LumatagKeywordRun, ADamagedSettingsLineStopsTheRunWithItsName) {
    struct Case {
        const char* what;
        std::optional<std::pair<std::size_t, std::string>> line;  // else the whole file
        std::string file;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"line 2 -1", std::pair<std::size_t, std::string>{2, "-1"}, "", ", line 3, holds \"-1\""},
        {"line 2 zzz", std::pair<std::size_t, std::string>{2, "zzz"}, "",
         ", line 3, holds \"zzz\""},
        {"line 2 5", std::pair<std::size_t, std::string>{2, "5"}, "", ", line 3, holds \"5\""},
        {"empty", std::nullopt, "", " ends before line 2; it must reach line 9"},
        {"3 lines", std::nullopt, "Lumatag preferences\r\n0\r\n0\r\n",
         " ends before line 4; it must reach line 9"},
        {"binary", std::nullopt,
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\n\x01\x02\xff\n",
                     14),
         ", line 2, holds \"\\x01\\x02\\xFF\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = c.line ? homeWithPrefs(dir, {*c.line}) : homeWithPrefs(dir, {});
        if (!c.line) platform::text::writeFileAtomically(home / "prefs.dat", c.file);
        const std::string prefs = platform::text::readFileBytes(home / "prefs.dat");
        const fs::path list = dir / "list.txt";
        const std::string records =
            "John Smith\t12 Main St\t02134-1234\r\n"
            "Ann Lee\t14 Main St\t02135-1234\r\n";
        platform::text::writeFileAtomically(list, records);
        const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.messages.find((home / "prefs.dat").string() + c.named), std::string::npos)
            << run.messages;
        EXPECT_EQ(platform::text::readFileBytes(list), records);
        EXPECT_EQ(platform::text::readFileBytes(home / "prefs.dat"), prefs);
    }
}

// A prefs.dat shorter than the current layout is brought up to date as an
// older one, and the run says so: one that lost its next-serial line takes the
// line after it for the serial, one cut in half is read as the oldest layout
// and turns to Postnet barcodes.
TEST(LumatagKeywordRun, APrefsFileOfFewerLinesIsBroughtUpToDateAndSaid) {
    struct Case {
        const char* what;
        std::function<void(TextList&)> cut;
        std::vector<std::string> said;  // parts of the message, in order
        const char* kind;               // line 1 after the run
    };
    const std::vector<Case> cases = {
        {"the next-serial line lost",
         [](TextList& l) { l.lines().erase(l.lines().begin() + 10); },
         {" had 21 lines, not 22, and was brought up to date: lines 10 and 12-20 were set to "
          "their defaults; the next serial number is now 1; line 22 was added, empty. The file "
          "was written so."},
         "0"},
        {"cut in half",
         [](TextList& l) { l.lines().resize(11); },
         {" had 11 lines, not 22, and was brought up to date: it was read as the oldest layout",
          "line 2 now reads \"1\", Postnet barcodes", "the next serial number is now 001501"},
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = homeWithPrefs(dir, {{10, "001501"}});
        TextList prefs = TextList::load(home / "prefs.dat");
        c.cut(prefs);
        prefs.save(home / "prefs.dat");
        const fs::path list = dir / "list.txt";
        platform::text::writeFileAtomically(list,
                                            "John Smith\t12 Main St\t02134-1234\r\n"
                                            "Ann Lee\t14 Main St\t02135-1234\r\n");

        const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 0) << run.messages;
        std::size_t at =
            run.messages.find("lumatag: The settings file " + (home / "prefs.dat").string());
        ASSERT_NE(at, std::string::npos) << run.messages;
        for (const std::string& part : c.said) {
            at = run.messages.find(part, at);
            EXPECT_NE(at, std::string::npos) << part << "\n" << run.messages;
        }
        const TextList upgraded = TextList::load(home / "prefs.dat");
        EXPECT_EQ(upgraded.count(), 22u);
        EXPECT_EQ(upgraded.at(1), c.kind);
    }
}

// prefs.dat ends with two empty lines, which an editor that trims trailing
// blank lines, or saves without a final line end, leaves out: the run keeps
// the mailer ID and the next serial number, so its barcodes are those of the
// whole file, and says what it read empty.
TEST(LumatagKeywordRun, APrefsFileThatLostOnlyItsEmptyEndKeepsTheMailerIdAndSerial) {
    struct Case {
        const char* what;
        std::size_t lineEndsCut;  // CR LF pairs cut from the end of the file
        const char* said;         // "" for the whole file
    };
    const std::vector<Case> cases = {
        {"the whole file", 0, ""},
        {"without its final line end", 1,
         " had 21 lines, not 22, and was brought up to date: line 22 was added, empty. The file "
         "itself was left as it was."},
        {"without its empty last lines", 2,
         " had 20 lines, not 22, and was brought up to date: lines 21-22 were added, empty."},
        {"without its empty last lines and final line end", 3,
         " had 20 lines, not 22, and was brought up to date: lines 21-22 were added, empty."},
    };
    std::string wholeRun, wholePrefs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = homeWithPrefs(dir, {{1, "0"}, {9, "901234567"}, {10, "4242"}});
        std::string text = platform::text::readFileBytes(home / "prefs.dat");
        ASSERT_TRUE(text.ends_with("0\r\n\r\n\r\n"));
        text.resize(text.size() - 2 * c.lineEndsCut);
        platform::text::writeFileAtomically(home / "prefs.dat", text);
        const fs::path list = dir / "list.txt";
        platform::text::writeFileAtomically(list,
                                            "John Smith\t12 Main St\t02134-1234\r\n"
                                            "Ann Lee\t14 Main St\t02135-1234\r\n");

        const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 0) << run.messages;
        const std::string said =
            "lumatag: The settings file " + (home / "prefs.dat").string() + c.said;
        EXPECT_EQ(run.messages.find(said) != std::string::npos, *c.said != '\0') << run.messages;
        EXPECT_EQ(run.messages.find("no real mailer ID"), std::string::npos) << run.messages;
        const TextList prefs = TextList::load(home / "prefs.dat");
        ASSERT_EQ(prefs.count(), 22u);
        EXPECT_EQ(prefs.at(9), "901234567");
        EXPECT_NE(prefs.at(10), "4242");  // advanced past the serials used
        if (c.lineEndsCut == 0) {
            wholeRun = platform::text::readFileBytes(list);
            wholePrefs = platform::text::readFileBytes(home / "prefs.dat");
            continue;
        }
        EXPECT_EQ(platform::text::readFileBytes(list), wholeRun);
        EXPECT_EQ(platform::text::readFileBytes(home / "prefs.dat"), wholePrefs);
    }
}

}  // namespace

// A list that cannot take the barcodes (an .xls workbook without Java to write
// it) gets them in Barcode.txt, with the reason; the run did not do what it
// was asked and fails.
TEST(LumatagKeywordRun, BarcodesThatWentIntoTheSeparateFileFailTheRun) {
    zvtest::TempDir dir;
    const fs::path home = homeWithPrefs(dir, {});
    const fs::path list = dir / "list.xls";
    if (!zvtest::writeAddressWorkbook(list, 20, zvtest::SheetFlaw::None, {"barcode", "serial"}))
        GTEST_FAIL() << "python3 with xlwt (python3-xlwt) is needed to make the workbook";
    const std::string before = platform::text::readFileBytes(list);
    const zvtest::ProgramRun run = zvtest::runProgram({{LUMATAG_BIN, list.string(), "NOWARN"},
                                                       {{"DISPLAY", std::nullopt},
                                                        {"WAYLAND_DISPLAY", std::nullopt},
                                                        {"LUMATAG_HOME", home.string()},
                                                        {"ZV_JAVA", (dir / "no-java").string()}},
                                                       dir / "errors",
                                                       "",
                                                       "",
                                                       std::nullopt});
    EXPECT_EQ(run.status, 1) << run.messages;
    EXPECT_EQ(platform::text::readFileBytes(list), before);
    EXPECT_NE(run.messages.find("the barcodes go into the file " + (home / "Barcode.txt").string() +
                                " instead."),
              std::string::npos)
        << run.messages;
    EXPECT_EQ(TextList::load(home / "Barcode.txt").count(), 21u);
}

// A sheet named after the keyword that the workbook does not hold is named,
// with the sheets there; nothing is barcoded.
TEST(LumatagKeywordRun, ASheetTheWorkbookDoesNotHoldIsNamed) {
    zvtest::TempDir dir;
    const fs::path home = homeWithPrefs(dir, {});
    const fs::path list = dir / "list.xlsx";
    fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/list.xlsx", list);
    const std::string before = platform::text::readFileBytes(list);
    const zvtest::ProgramRun run = runLumatag(home, {list.string(), "NOSTOP", "Nope"});
    EXPECT_EQ(run.status, 1) << run.messages;
    EXPECT_NE(run.messages.find("This workbook holds no sheet named \"Nope\". Its sheets are "
                                "\"Addresses\" and \"Notes\": give one of these names after the "
                                "keyword."),
              std::string::npos)
        << run.messages;
    EXPECT_EQ(platform::text::readFileBytes(list), before);
}

namespace {

// A keyword run without a screen, not waited for; its messages go to `errors`.
pid_t startLumatag(const fs::path& home, const fs::path& list, const fs::path& errors) {
    pid_t child = ::fork();
    if (child == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("LUMATAG_HOME", home.c_str(), 1);
        if (!std::freopen(errors.c_str(), "w", stderr)) ::_exit(97);
        const std::string path = list.string();
        char* argv[] = {const_cast<char*>(LUMATAG_BIN), const_cast<char*>(path.c_str()),
                        const_cast<char*>("NOWARN"), nullptr};
        ::execv(LUMATAG_BIN, argv);
        ::_exit(96);
    }
    return child;
}

// The exit status of `child`, or nothing when it had not ended by `until` (it
// is then killed): a run that waits for another gives up by itself long before.
std::optional<int> finishBy(pid_t child, std::chrono::steady_clock::time_point until) {
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Two runs numbering pieces from one home, the second started at a random
// moment of the first: whichever way their start-up, their setup steps and
// their numbering interleave, no serial number goes onto two pieces, in one
// round or over all of them.
TEST(LumatagKeywordRun, TwoRunsInOneHomeNeverGiveOneSerialTwice) {
    zvtest::TempDir dir;
    const fs::path home = homeWithPrefs(dir, {{1, "0"}, {9, "123456"}, {19, "0"}});
    constexpr int records = 400;
    std::string list;
    for (int i = 0; i < records; ++i)
        list += "Name " + std::to_string(i) + "\t" + std::to_string(i + 1) + " Main St\t02134-" +
                std::to_string(1000 + i) + "\r\n";
    // How long one run takes here, so the second starts anywhere within it.
    const fs::path probe = dir / "probe.txt";
    platform::text::writeFileAtomically(probe, list);
    const auto probeStart = std::chrono::steady_clock::now();
    ASSERT_EQ(runLumatag(home, {probe.string(), "NOWARN"}).status, 0);
    const auto oneRun = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - probeStart);

    std::set<std::string> given;
    const TextList probed = TextList::load(probe);
    for (const std::string& line : probed.lines()) given.insert(line.substr(line.rfind('\t') + 1));
    ASSERT_EQ(given.size(), static_cast<std::size_t>(records));

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> offset(0, oneRun.count());
    for (int round = 0; round < 20; ++round) {
        const auto delay = std::chrono::microseconds(offset(random));
        SCOPED_TRACE("round " + std::to_string(round) + ", second run after " +
                     std::to_string(delay.count()) + " us");
        const fs::path lists[2] = {dir / "a.txt", dir / "b.txt"};
        const fs::path errors[2] = {dir / "a.err", dir / "b.err"};
        for (const fs::path& l : lists) platform::text::writeFileAtomically(l, list);
        const pid_t first = startLumatag(home, lists[0], errors[0]);
        std::this_thread::sleep_for(delay);
        const pid_t second = startLumatag(home, lists[1], errors[1]);
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(4);
        const std::optional<int> status[2] = {finishBy(first, until), finishBy(second, until)};
        for (int run = 0; run < 2; ++run) {
            const std::string messages = platform::text::readFileBytes(errors[run]);
            ASSERT_TRUE(status[run]) << "run " << run << " did not end\n" << messages;
            // A run that did not number its list says why.
            if (*status[run] != 0) {
                EXPECT_NE(messages.find("Another Lumatag run is numbering mailpieces"),
                          std::string::npos)
                    << messages;
                EXPECT_EQ(platform::text::readFileBytes(lists[run]), list);
                continue;
            }
            const TextList numbered = TextList::load(lists[run]);
            std::vector<std::string> twice;
            for (const std::string& line : numbered.lines()) {
                const std::string serial = line.substr(line.rfind('\t') + 1);
                if (!given.insert(serial).second) twice.push_back(serial);
            }
            EXPECT_TRUE(twice.empty())
                << "run " << run << " gave " << twice.size() << " serials given before, the first "
                << twice.front() << "\n"
                << messages;
        }
    }
    // Every piece numbered, and prefs.dat holds the number after the last.
    EXPECT_EQ(TextList::load(home / "prefs.dat").at(10), std::to_string(given.size() + 1));
}

}  // namespace

// Lists whose refusal or acceptance turns on what they are, each told in
// words that say what happened and what to do, with the run's exit status.
TEST(LumatagKeywordRun, WhatAListIsAndLacksIsSaid) {
    struct Case {
        const char* what;
        // Writes the list into the folder and gives its path; "" when the
        // workbook could not be made.
        std::function<fs::path(const fs::path&)> make;
        std::vector<std::string> after;  // the arguments after the list
        int status;
        std::string said;
        bool changed;  // the list was barcoded
    };
    auto workbook = [](std::vector<std::string> extra) {
        return [extra](const fs::path& d) {
            const fs::path path = d / "list.xlsx";
            return zvtest::writeAddressWorkbook(path, 5, zvtest::SheetFlaw::None, extra)
                       ? path
                       : fs::path();
        };
    };
    const std::vector<Case> cases = {
        // A list without a header line whose only line is an address is a
        // list of one address.
        {"a tab list of one address",
         [](const fs::path& d) {
             platform::text::writeFileAtomically(d / "one.txt",
                                                 "John Smith\t12 Main St\t021341234\r\n");
             return d / "one.txt";
         },
         {"NOWARN"},
         0,
         "zip9: field 3",
         true},
        // NOSTOP shows no closing message: what it would say is printed.
        {"NOSTOP on a list with a record it skips",
         [](const fs::path& d) {
             platform::text::writeFileAtomically(d / "list.txt",
                                                 "John Smith\t12 Main St\t021341234\r\n"
                                                 "Ann Lee\t14 Main St\t0213\r\n"
                                                 "Bo Li\t16 Main St\t021351234\r\n");
             return d / "list.txt";
         },
         {"NOSTOP"},
         0,
         "lumatag information: 2 barcodes have been added to list.txt.\n1 records had blank or "
         "improper zip codes and were skipped.\n",
         true},
        {"a workbook without a column for the barcodes",
         workbook({}),
         {"NOWARN"},
         1,
         "add to it a column named Barcode and one named Serial for the mailpiece serial "
         "numbers, then start Lumatag on it again.",
         false},
        {"a workbook of one sheet named otherwise",
         workbook({"barcode", "serial"}),
         {"NOSTOP", "Other"},
         0,
         "lumatag: The workbook holds one sheet, \"Mail\": it is read, though the command line "
         "names \"Other\".",
         true},
        // NOWARN names no sheet; nobody is there to pick one.
        {"a workbook of several sheets after NOWARN",
         [](const fs::path& d) {
             fs::copy_file(fs::path(ZV_SOURCE_DIR) / "tests/platform/workbooks/fixtures/list.xlsx",
                           d / "list.xlsx");
             return d / "list.xlsx";
         },
         {"NOWARN", "Addresses"},
         1,
         "This workbook holds several sheets, \"Addresses\" and \"Notes\": give the sheet's "
         "name after the keyword NOSTOP or IDATA.",
         false},
    };
    {
        zvtest::TempDir probe;
        if (workbook({})(probe.path()).empty())
            GTEST_FAIL() << "python3 with openpyxl (python3-openpyxl) is needed for the workbooks";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::TempDir dir;
        const fs::path home = homeWithPrefs(dir, {{1, "0"}, {9, "123456"}});
        const fs::path list = c.make(dir.path());
        ASSERT_FALSE(list.empty());
        const std::string before = platform::text::readFileBytes(list);
        std::vector<std::string> args = {list.string()};
        args.insert(args.end(), c.after.begin(), c.after.end());
        const zvtest::ProgramRun run = runLumatag(home, args);
        EXPECT_EQ(run.status, c.status) << run.messages;
        EXPECT_NE(run.messages.find(c.said), std::string::npos) << run.messages;
        EXPECT_EQ(platform::text::readFileBytes(list) != before, c.changed);
    }
}

// Without a screen there is no window to open: a start without a list says
// so and fails, as its --help says.
TEST(LumatagKeywordRun, AStartWithoutAListOrAScreenFails) {
    zvtest::TempDir dir;
    const zvtest::ProgramRun run = runLumatag(dir / "home", {});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.messages.find("lumatag: no screen to show the main window on; give a list to "
                                "add barcodes to it without one: lumatag LIST NOWARN"),
              std::string::npos)
        << run.messages;
}
