// The built program run on a list as a script would, with a damaged postal
// table in its home folder: the run stops before it sorts or writes anything.
// A table the editors or a text editor left in a form of their own is no
// damage: the run sorts as with the installed tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/text/text_list.h"
#include "tests/support/address_lines.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "zalvort/settings/postal_tables.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::TextList;
using platform::text::writeFileAtomically;

namespace {

zvtest::ProgramRun runZalvort(const fs::path& home, const std::vector<std::string>& args) {
    return zvtest::runWithoutScreen(ZALVORT_BIN, "ZALVORT_HOME", home, args);
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readFileBytes(entry.path());
    return files;
}

// A few lines of an executable's first bytes, as a file copied over a table
// by mistake would hold.
const std::string binaryBytes(
    "\x7f"
    "ELF\x02\x01\x01\x00\n\x00\x00\x3e\x00\x01\x00\n\xff\xfe\r\n",
    20);

// `count` records with ZIP+4 spread over the prefixes, so the run reaches the
// 3-digit, AADC and mixed levels; the same every time.
std::string spreadList(int count) {
    std::string text;
    unsigned state = 12345;
    auto next = [&state](unsigned below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    for (int i = 0; i < count; ++i) {
        // A third of the pieces in the Albany area, so 3-digit trays fill, a
        // third thin over the Springfield AADC, so an AADC tray fills.
        const unsigned prefix = i % 3 == 0   ? 120 + next(10)
                                : i % 3 == 1 ? 10 + next(18)
                                             : 5 + next(995);
        char zip[16];
        std::snprintf(zip, sizeof zip, "%03u%02u-%04u", prefix, next(100), 1000 + next(9000));
        text += "Name " + std::to_string(i) + "\t" + std::to_string(i) + " Main St\tTOWN\tNY\t" +
                zip + "\r\n";
    }
    return text;
}

// A file's lines after line 0 changed one by one.
void changeLines(const fs::path& file, const std::function<std::string(const std::string&)>& to) {
    TextList list = TextList::load(file);
    for (std::size_t n = 1; n < list.count(); ++n) list.set(n, to(list.at(n)));
    list.save(file);
}

}  // namespace

TEST(DamagedTablesRun, ADamagedPostalLineStopsTheRunWithTheFileAndLineNamed) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> damage;
        const char* named;  // after the tables folder in the messages
    };
    auto setLine = [](const char* file, std::size_t line, std::string value) {
        return [=](const fs::path& tables) {
            TextList list = TextList::load(tables / file);
            list.set(line, value);
            list.save(tables / file);
        };
    };
    // A line put in between two labels, which would move every label after it.
    auto putIn = [](const char* file, std::size_t line, std::string value) {
        return [=](const fs::path& tables) {
            TextList list = TextList::load(tables / file);
            list.lines().insert(list.lines().begin() + static_cast<std::ptrdiff_t>(line), value);
            list.save(tables / file);
        };
    };
    const std::vector<Case> cases = {
        {"a no-break space between two 3-digit labels", "tdlist.dat",
         putIn("tdlist.dat", 5, "\xC2\xA0"), "tdlist.dat, line 6, holds \"\\xC2\\xA0\""},
        {"a no-break space between two zones", "zonelist.dat", putIn("zonelist.dat", 2, "\xA0"),
         "zonelist.dat, line 3, holds \"\\xA0\""},
        {"a form feed between two SCF labels", "scflist.dat", putIn("scflist.dat", 9, "\f"),
         "scflist.dat, line 10, holds \"\\x0C\""},
        {"a tab between two ADC labels", "adclist.dat", putIn("adclist.dat", 3, "\t"),
         "adclist.dat, line 4, holds \"\\x09\""},
        {"letters in the zone chart", "zonechrt.dat", setLine("zonechrt.dat", 122, "X1"),
         "zonechrt.dat, line 123, holds \"X1\"; it may hold a zone"},
        {"an index naming no label", "scfchrt.dat", setLine("scfchrt.dat", 122, "9999"),
         "scfchrt.dat, line 123, holds \"9999\"; it may hold \"0\" or the number of a label of "
         "scflist.dat, 1 to 195"},
        {"a negative index", "adcschrt.dat", setLine("adcschrt.dat", 120, "-3"),
         "adcschrt.dat, line 121, holds \"-3\""},
        {"a binary chart", "tdscchrt.dat",
         [](const fs::path& tables) { writeFileAtomically(tables / "tdscchrt.dat", binaryBytes); },
         "tdscchrt.dat, line 2, holds \"\\x00\\x00>\\x00\\x01\\x00\""},
        {"an empty chart", "aadfchrt.dat",
         [](const fs::path& tables) { writeFileAtomically(tables / "aadfchrt.dat", ""); },
         "aadfchrt.dat ends before line 1; it must reach line 1000"},
        {"half a list", "scflist.dat",
         [](const fs::path& tables) {
             TextList list = TextList::load(tables / "scflist.dat");
             list.lines().resize(98);
             list.save(tables / "scflist.dat");
         },
         "scfchrt.dat, line 516, holds \"98\""},
        {"a label without its code", "adclist.dat", setLine("adclist.dat", 3, "ADC SPRINGFIELD MA"),
         "adclist.dat, line 4, holds \"ADC SPRINGFIELD MA\"; it may hold a label ending in the "
         "facility's code"},
        {"unreadable OMX destinations", "omxdchrt.dat", setLine("omxdchrt.dat", 3, "O10-O17"),
         "omxdchrt.dat, line 4, holds \"O10-O17\""},
        {"an entered weight left empty", "mailtype.dat",
         [setLine](const fs::path& tables) {
             setLine("mailtype.dat", 4, "1")(tables);
             setLine("mailtype.dat", 5, "")(tables);
         },
         "mailtype.dat, line 6, holds \"\"; it may hold a piece weight in ounces above 0"},
    };

    zvtest::TempDir dir;
    const fs::path list = dir / "list.txt";
    const std::string records = zvtest::oneZipTabList(30);
    // The home as the first start leaves it, and a sound run on it.
    const fs::path seeded = dir / "seeded";
    runZalvort(seeded, {(dir / "none.txt").string(), "NOWARN"});
    {
        const fs::path home = dir / "sound";
        fs::copy(seeded, home, fs::copy_options::recursive);
        writeFileAtomically(list, records);
        const auto run = runZalvort(home, {list.string(), "NOWARN"});
        ASSERT_EQ(run.status, 0) << run.messages;
        ASSERT_NE(readFileBytes(list), records);
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path home = dir / c.file;
        fs::remove_all(home);
        fs::copy(seeded, home, fs::copy_options::recursive);
        c.damage(home / "tables");
        const auto before = filesUnder(home);
        writeFileAtomically(list, records);

        const auto run = runZalvort(home, {list.string(), "NOWARN"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.messages.find((home / "tables").string() + "/" + c.named), std::string::npos)
            << run.messages;
        EXPECT_EQ(readFileBytes(list), records);
        EXPECT_EQ(filesUnder(home), before);
    }
}

// Every postal list and chart as a text editor may leave it (LF line ends, an
// extra line end after the last line), chart values with blanks around them,
// labels of two print lines and the labels the editors take: each run sorts
// the list as the installed tables do.
TEST(DamagedTablesRun, TablesAsTheEditorsAndATextEditorLeaveThemSortAsBefore) {
    struct Case {
        std::string what;
        std::function<void(const fs::path& tables)> change;
        // Empty: the saved sort result is the installed tables' one; else a
        // text it shows (a label changed on purpose).
        std::string shows;
    };
    zvtest::TempDir dir;
    const fs::path seeded = dir / "seeded";
    runZalvort(seeded, {(dir / "none.txt").string(), "NOWARN"});
    // The reports and tags after the sort: printed where a label changes,
    // else they would only repeat the sound run's.
    auto printing = [](const fs::path& tables, bool on) {
        TextList prefs = TextList::load(tables / "prefs.dat");
        for (std::size_t line = 6; line <= 9; ++line) prefs.set(line, on ? "t" : "f");
        prefs.save(tables / "prefs.dat");
    };
    printing(seeded / "tables", false);
    const fs::path list = dir / "list.txt";
    const std::string records = spreadList(1500);
    auto sort = [&](const std::string& name, const std::function<void(const fs::path&)>& change) {
        const fs::path home = dir / name;
        fs::copy(seeded, home, fs::copy_options::recursive);
        change(home / "tables");
        writeFileAtomically(list, records);
        zvtest::ProgramRun run = runZalvort(home, {list.string(), "NOWARN"});
        if (run.status == 0) run.output = readFileBytes(home / "ZvPrint");
        fs::remove_all(home);
        return run;
    };
    const zvtest::ProgramRun sound = sort("sound", [](const fs::path&) {});
    ASSERT_EQ(sound.status, 0) << sound.messages;
    const std::string soundList = readFileBytes(list);
    ASSERT_NE(soundList, records);

    // The first 3-digit tray of the sound run: its label is a tdlist.dat label,
    // a blank and its prefix.
    const std::vector<std::string> result = platform::text::splitLines(sound.output);
    std::string trayPrefix, cityLabel;
    for (std::size_t n = 0; n + 2 < result.size() && cityLabel.empty(); ++n) {
        if (result[n] != "3DG") continue;
        trayPrefix = result[n + 1];
        const std::string& label = result[n + 2];
        ASSERT_EQ(label.substr(label.size() - 4), " " + trayPrefix);
        cityLabel = label.substr(0, label.size() - 4);
    }
    ASSERT_FALSE(cityLabel.empty()) << "no 3-digit tray";
    auto relabel = [printing](const char* file, std::string from, std::string to) {
        return [=](const fs::path& tables) {
            changeLines(tables / file, [&](const std::string& l) { return l == from ? to : l; });
            printing(tables, true);
        };
    };

    std::vector<Case> cases;
    for (int n : zalvort::postalTables()) {
        const std::string file(zalvort::tableFileName(n));
        if (file.starts_with("scheme")) continue;
        cases.push_back({file + " with an empty line after its last",
                         [file](const fs::path& tables) {
                             writeFileAtomically(tables / file,
                                                 readFileBytes(tables / file) + "\r\n");
                         },
                         ""});
        cases.push_back({file + " with LF line ends and an empty line after its last",
                         [file](const fs::path& tables) {
                             std::string bytes = readFileBytes(tables / file) + "\n";
                             std::erase(bytes, '\r');
                             writeFileAtomically(tables / file, bytes);
                         },
                         ""});
    }
    // A line without a letter or digit after the last label, one of each kind
    // of list.
    for (const auto& [file, filler] :
         std::vector<std::pair<std::string, std::string>>{{"tdlist.dat", "\xC2\xA0"},
                                                          {"zonelist.dat", "\xA0"},
                                                          {"scflist.dat", "\f"},
                                                          {"adclist.dat", " \t "},
                                                          {"tdsclist.dat", "\xA0"},
                                                          {"omxelist.dat", "\xC2\xA0"}})
        cases.push_back({file + " with a line of no label after its last",
                         [file, filler](const fs::path& tables) {
                             writeFileAtomically(tables / file,
                                                 readFileBytes(tables / file) + filler + "\r\n");
                         },
                         ""});
    for (const char* chart : {"tdchrt.dat", "scfchrt.dat", "aadschrt.dat", "zonechrt.dat"})
        cases.push_back({std::string(chart) + " with blanks around its values",
                         [chart](const fs::path& tables) {
                             changeLines(tables / chart, [](const std::string& l) {
                                 return l.empty() || l.size() > 3 ? l : " " + l + " ";
                             });
                         },
                         ""});
    cases.push_back(
        {"an SCF label with a second print line",
         relabel("scflist.dat", "MID-ISLAND NY 117", "MID-ISLAND NY 117*SECOND PRINT LINE"), ""});
    cases.push_back({"every label with a second print line",
                     [printing](const fs::path& tables) {
                         printing(tables, true);
                         for (int n : zalvort::postalTables()) {
                             if (zalvort::listOfChart(n) != 0 || n == zalvort::table::omxdchrt)
                                 continue;
                             const std::string file(zalvort::tableFileName(n));
                             if (file.starts_with("scheme")) continue;
                             changeLines(tables / file, [](const std::string& l) {
                                 return l.empty() ? l : l + "*SECOND PRINT LINE";
                             });
                         }
                     },
                     "*SECOND PRINT LINE\r\n"});
    // The prefix goes after the first print line, where the trays read it.
    cases.push_back({"a 3-digit label with a second print line",
                     relabel("tdlist.dat", cityLabel, cityLabel + "*SECOND PRINT LINE"),
                     "\n" + cityLabel + " " + trayPrefix + "*SECOND PRINT LINE\r\n"});
    cases.push_back({"a 3-digit label ending in digits",
                     relabel("tdlist.dat", cityLabel, "NEW CITY XX 999"),
                     "\nNEW CITY XX 999 " + trayPrefix + "\r\n"});

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const zvtest::ProgramRun run = sort("case" + std::to_string(i), c.change);
        EXPECT_EQ(run.status, 0) << run.messages;
        if (run.status != 0) continue;
        EXPECT_EQ(readFileBytes(list), soundList);
        if (c.shows.empty()) {
            EXPECT_EQ(run.output, sound.output);
        } else {
            EXPECT_NE(run.output.find(c.shows), std::string::npos) << c.shows;
        }
    }
}
