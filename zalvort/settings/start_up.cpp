#include "zalvort/settings/start_up.h"

#include <algorithm>
#include <cstdlib>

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

void backUp(const Folders& folders, std::string_view name, SeedReport& report) {
    fs::path file = folders.dataTablesDir / name;
    if (!fs::exists(file)) return;
    fs::path backup = file;
    backup += ".bak";
    // Written as any file of ours: a new copy takes the mode the umask allows,
    // not the mode the table happened to have.
    platform::text::writeFileAtomically(backup, platform::text::readFileBytes(file));
    report.backups.push_back(backup.filename().string());
}

}  // namespace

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
    if (fs::exists(folders.dataTablesDir / "asfchrt.dat")) {
        fs::path chart = folders.dataTablesDir / "tdchrt.dat";
        std::string dataVersion;
        if (fs::exists(chart)) {
            TextList working = TextList::load(chart);
            if (working.count() > 0) dataVersion = working.at(0);
        }
        if (fs::exists(chart) && dataVersion != version) {
            // The user may have edited prices or installed a zone chart: keep them.
            backUp(folders, "rates.dat", report);
            backUp(folders, "zonechrt.dat", report);
            for (std::string_view name : refreshOrder()) copy(name);
            report.refreshed = true;
        }
    } else {
        report.firstRun = true;
    }
    // A lost file is put back on its own, so one missing file never leaves a
    // program that can only be reinstalled.
    for (std::string_view name : seedOrder())
        if (!fs::exists(folders.dataTablesDir / name)) copy(name);
    // A list the user already keeps under that name is never overwritten.
    if (report.firstRun && fs::exists(folders.programDir / "sample.txt") &&
        !fs::exists(folders.homeDir / "sample.txt")) {
        TextList::load(folders.programDir / "sample.txt").save(folders.homeDir / "sample.txt");
        report.sampleCopied = true;
    }
    return report;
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
