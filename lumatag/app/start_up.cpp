#include "lumatag/app/start_up.h"

#include <cstdlib>

#include "lumatag/imb/imb_encoder.h"
#include "platform/shell/folders.h"
#include "platform/text/errors.h"
#include "platform/text/numbers.h"

namespace lumatag::app {

namespace fs = std::filesystem;

std::string versionLine() {
    return std::string("Version ") + versionText + " - Updated " + releaseDate;
}

fs::path findProgramDir(const fs::path& executable) {
#ifdef ZV_SOURCE_DIR
    const fs::path sourceData = fs::path(ZV_SOURCE_DIR) / "data" / "lumatag";
#else
    const fs::path sourceData;
#endif
    return platform::shell::installedDataDir(executable, "lumatag", "prefs.dat", sourceData);
}

fs::path findDataDir() {
    return platform::shell::userDataDir("LUMATAG_HOME", "lumatag");
}

SeedReport initDataDir(const fs::path& programDir, const fs::path& dataDir) {
    SeedReport report;
    if (fs::exists(dataDir / "fonts.dat")) return report;
    report.firstRun = true;
    for (const char* name : {"fonts.dat", "prefs.dat"}) {
        if (!fs::exists(programDir / name)) {
            throw platform::UserError("The default settings file " + (programDir / name).string() +
                                      " is missing. Please reinstall Lumatag.");
        }
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        throw platform::UserError("Cannot create the folder " + dataDir.string() + ": " +
                                  ec.message() + ".");
    }
    for (const char* name : {"fonts.dat", "prefs.dat", "sample.txt"}) {
        const bool optional = std::string_view(name) == "sample.txt";
        if (optional && !fs::exists(programDir / name)) continue;
        // fonts.dat was missing; the others may be the user's own.
        if (std::string_view(name) != "fonts.dat" && fs::exists(dataDir / name)) continue;
        TextList::load(programDir / name).save(dataDir / name);
        report.copied.emplace_back(name);
    }
    return report;
}

bool upgradePrefs(TextList& prefsList) {
    const std::size_t linesRead = prefsList.count();
    if (linesRead >= prefsLineCount) return false;
    prefsList.padTo(prefsLineCount);
    // The next serial survives: resetting it would print serials already used.
    const bool keepSerial = linesRead > 10 && platform::text::isDigits(prefsList.at(10));
    const std::string serial = prefsList.at(10);
    static const char* const defaults[] = {"000000000", "000001", "1", "0", "0", "f",
                                           "f",         "0",      "0", "f", "0"};
    for (std::size_t i = 0; i < std::size(defaults); ++i) prefsList.set(9 + i, defaults[i]);
    if (keepSerial) prefsList.set(10, serial);
    if (linesRead < 19) {
        // The oldest layout had no barcode type line: its settings sit one line up.
        prefsList.set(8, prefsList.at(6));
        for (std::size_t line = 6; line >= 2; --line) prefsList.set(line, prefsList.at(line - 1));
        prefsList.set(1, "1");
    }
    return true;
}

Settings loadSettingsAndTables(const fs::path& dataDir) {
    lumatag::imb::imbCharacterTables();
    Settings settings;
    settings.dataDir = dataDir;
    settings.prefsList = TextList::load(settings.prefsPath());
    if (upgradePrefs(settings.prefsList)) settings.prefsList.save(settings.prefsPath());
    settings.fontsList = TextList::load(settings.fontsPath());
    if (settings.fontsList.count() == 7) settings.fontsList.add("0");
    return settings;
}

CommandLine parseCommandLine(const std::vector<std::string>& args, const fs::path& currentDir) {
    platform::shell::Arguments parsed = platform::shell::parseArguments(args, currentDir);
    CommandLine line;
    line.args = std::move(parsed.args);
    line.listPath = std::move(parsed.listPath);
    line.keyword = std::move(parsed.keyword);
    line.tableName = std::move(parsed.third);
    return line;
}

void Settings::setInMemoryOnly(std::size_t line, std::string value) {
    if (!memoryOnly.count(line)) memoryOnly[line] = prefsList.at(line);
    prefsList.set(line, std::move(value));
}

void Settings::savePrefs() const {
    if (memoryOnly.empty()) return prefsList.save(prefsPath());
    TextList file = prefsList;
    for (const auto& [line, saved] : memoryOnly) file.set(line, saved);
    file.save(prefsPath());
}

}  // namespace lumatag::app
