#include "zalvort/settings/start_up.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/shell/folders.h"
#include "platform/text/atomic_file.h"
#include "platform/text/errors.h"
#include "platform/text/text_list.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort {

namespace fs = std::filesystem;
using platform::text::TextList;

fs::path findProgramDir(const fs::path& executable) {
#ifdef ZV_SOURCE_DIR
    const fs::path sourceData = fs::path(ZV_SOURCE_DIR) / "data";
#else
    const fs::path sourceData;
#endif
    return platform::shell::installedDataDir(executable, "zalvort", "tables", sourceData);
}

fs::path findHomeDir() {
    return platform::shell::userDataDir("ZALVORT_HOME", "zalvort");
}

Folders makeFolders(const fs::path& programDir, const fs::path& homeDir) {
    Folders f;
    f.programDir = programDir;
    f.programTablesDir = programDir / "tables";
    f.homeDir = homeDir;
    f.dataTablesDir = homeDir / "tables";
    f.printoutsDir = homeDir / "printouts";
    return f;
}

void copyDefaultTable(const Folders& folders, std::string_view name) {
    TextList::load(folders.programTablesDir / name).save(folders.dataTablesDir / name);
}

namespace {

// A new folder under the tables folder, named by the day and time, to keep the
// files a refresh is about to replace.
fs::path makeKeepFolder(const Folders& folders) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string base = std::string("replaced-") + stamp;
    for (int n = 1;; ++n) {
        fs::path folder = folders.dataTablesDir / (n == 1 ? base : base + "-" + std::to_string(n));
        std::error_code ec;
        if (fs::create_directory(folder, ec)) return folder;
        if (ec) {
            throw platform::UserError("Cannot create the folder " + folder.string() +
                                      " to keep the postal tables and prices before they are "
                                      "replaced: " +
                                      ec.message() + ". Nothing was replaced.");
        }
    }
}

// Every working file the refresh replaces is kept byte for byte: the person's
// prices and postal lists must survive a data update.
fs::path keepBeforeRefresh(const Folders& folders) {
    const fs::path folder = makeKeepFolder(folders);
    for (std::string_view name : refreshOrder()) {
        const fs::path file = folders.dataTablesDir / name;
        if (!fs::exists(file)) continue;
        platform::text::writeFileAtomically(folder / name, platform::text::readFileBytes(file));
    }
    return folder;
}

// What a file put back from the installed defaults means for the run.
std::string putBackMeaning(std::string_view name) {
    if (name == "statement.dat")
        return "the installed example was put back; the statement shows \"" +
               std::string(examplePermitHolder) +
               "\" until you set it under Settings, Statement Information";
    if (name == "mailer.dat")
        return "the installed example was put back; the entry post office, company name and "
               "mailer ID are the example's until you set them under Settings, Mailer "
               "Information";
    if (name == "mailtype.dat")
        return "the installed example was put back; the mail class, sizes, piece weight and "
               "trays are the example's until you set them under Settings, Mail Categories";
    if (name == "per.dat")
        return "the installed example was put back; the Periodicals settings are the example's "
               "until you set them under Settings, Periodicals Settings";
    if (name == "prefs.dat")
        return "the installed preferences were put back; where the sort information is saved "
               "and what is printed after a sort are the installed choices until you set them "
               "under Settings, Preferences";
    if (name == "fonts.dat")
        return "the installed tag style and fonts were put back, and full-service tag serial "
               "numbers start again from the installed first number, so numbers already used "
               "may come again; set them under Settings, Tag Style and Fonts";
    if (name == "rates.dat")
        return "the installed prices were put back; they are illustrative, not USPS prices: "
               "enter your prices through the Rates menu";
    if (name == "zonechrt.dat")
        return "the installed zone chart was put back; a zone chart you had installed is gone";
    if (name.ends_with("list.dat"))
        return "the installed postal list was put back; changes you had made to it under Postal "
               "Lists must be made again";
    return "the installed copy was put back";
}

}  // namespace

fs::path seededMarkPath(const Folders& folders) {
    return folders.homeDir / ".tables-seeded";
}

SeedReport seedDataFolder(const Folders& folders, const std::string& version) {
    SeedReport report;
    std::error_code ec;
    fs::create_directories(folders.dataTablesDir, ec);
    if (ec) {
        throw platform::UserError("Cannot create the folder " + folders.dataTablesDir.string() +
                                  ": " + ec.message() + ".");
    }
    auto copy = [&](std::string_view name) {
        copyDefaultTable(folders, name);
        report.copied.emplace_back(name);
    };
    // The mark of a seeded home is a file of its own, written when a first
    // run has copied everything, so a table file lost later (asfchrt.dat
    // included) is put back like any other. A home seeded before the mark
    // existed is known by asfchrt.dat, the last table file a first run writes,
    // and gets the mark now.
    const fs::path seededMark = seededMarkPath(folders);
    constexpr std::string_view lastTable = "asfchrt.dat";
    const bool seeded = fs::exists(seededMark) || fs::exists(folders.dataTablesDir / lastTable);
    if (seeded) {
        fs::path chart = folders.dataTablesDir / "tdchrt.dat";
        std::string dataVersion;
        if (fs::exists(chart)) {
            TextList working = TextList::load(chart);
            if (working.count() > 0) dataVersion = working.at(0);
        }
        if (fs::exists(chart) && dataVersion != version) {
            report.keptIn = keepBeforeRefresh(folders);
            report.replacedVersion = dataVersion;
            // The chart that names the version goes in last: a refresh cut
            // short leaves the old version named, so the next start refreshes
            // again instead of running on a mix of old and new tables.
            for (std::string_view name : refreshOrder())
                if (name != "tdchrt.dat") copy(name);
            copy("tdchrt.dat");
            report.refreshed = true;
        }
    } else {
        report.firstRun = true;
    }
    // A lost file is put back on its own, so one missing file never leaves a
    // program that can only be reinstalled.
    auto putBackIfLost = [&](std::string_view name) {
        if (fs::exists(folders.dataTablesDir / name)) return;
        copy(name);
        if (!report.firstRun) report.putBack.emplace_back(name);
    };
    for (std::string_view name : seedOrder())
        if (name != lastTable) putBackIfLost(name);
    // A list the user already keeps under that name is never overwritten.
    if (report.firstRun && fs::exists(folders.programDir / "sample.txt") &&
        !fs::exists(folders.homeDir / "sample.txt")) {
        TextList::load(folders.programDir / "sample.txt").save(folders.homeDir / "sample.txt");
        report.sampleCopied = true;
    }
    // A first run cut short leaves no mark, so the next start is a first run
    // again: it completes the home and says so once, not file by file.
    putBackIfLost(lastTable);
    if (!fs::exists(seededMark)) {
        platform::text::writeFileAtomically(
            seededMark,
            "Zalvort filled the tables folder beside this file. While this file is here, a "
            "table file missing from that folder is put back on its own and named.\r\n");
    }
    return report;
}

std::vector<std::string> seedMessages(const SeedReport& report, const Folders& folders,
                                      const std::string& version) {
    std::vector<std::string> said;
    const std::string tables = folders.dataTablesDir.string();
    if (report.firstRun)
        said.push_back("copied " + std::to_string(report.copied.size()) + " table files into " +
                       tables);
    if (report.refreshed) {
        const std::string& found = report.replacedVersion;
        // A damaged chart's first line may be any bytes: only a short plain
        // text is shown as a version.
        const bool readable =
            !found.empty() && found.size() <= 20 &&
            std::all_of(found.begin(), found.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
        const std::string what = readable ? "tdchrt.dat in " + tables + " is of data version \"" +
                                                found + "\", not " + version
                                          : "tdchrt.dat in " + tables + " names no data version";
        said.push_back(what + ": the installed postal tables and prices were put back (" +
                       std::to_string(refreshOrder().size()) +
                       " files). The files they replaced are kept as they were in " +
                       report.keptIn.string() +
                       ", with any prices and postal lists you had edited.");
    }
    for (const std::string& name : report.putBack)
        said.push_back(name + " was missing from " + tables + ": " + putBackMeaning(name) + ".");
    if (report.sampleCopied)
        said.push_back("the sample list is " + (folders.homeDir / "sample.txt").string());
    return said;
}

CommandLine parseCommandLine(const std::vector<std::string>& args, const fs::path& currentDir) {
    platform::shell::Arguments parsed = platform::shell::parseArguments(args, currentDir);
    CommandLine line;
    line.args = std::move(parsed.args);
    line.listPath = std::move(parsed.listPath);
    line.keyword = std::move(parsed.keyword);
    line.sheetName = std::move(parsed.third);
    return line;
}

}  // namespace zalvort
