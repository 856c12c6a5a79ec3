// The built program run on a list as a script would, with a damaged postal
// table in its home folder: the run stops before it sorts or writes anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/text/text_list.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using platform::text::readFileBytes;
using platform::text::TextList;
using platform::text::writeFileAtomically;

namespace {

zvtest::ProgramRun runZalvort(const fs::path& home, const std::vector<std::string>& args) {
    return zvtest::runWithoutScreen(ZALVORT_BIN, "ZALVORT_HOME", home, args);
}

// `count` records with ZIP+4 in one ZIP code.
std::string tabList(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Name " + std::to_string(i) + "\t" + std::to_string(i) +
                " Main St\tALBANY\tNY\t12203-" + std::to_string(1000 + i) + "\r\n";
    return text;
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
    const std::vector<Case> cases = {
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
    const std::string records = tabList(30);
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
