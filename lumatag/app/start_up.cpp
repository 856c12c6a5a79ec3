#include "lumatag/app/start_up.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "lumatag/app/prefs_rules.h"
#include "lumatag/imb/imb_encoder.h"
#include "platform/shell/folders.h"
#include "platform/text/errors.h"
#include "platform/text/list_lock.h"
#include "platform/text/numbers.h"
#include "platform/ui/setting_lines.h"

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

namespace {

// What a settings file put back from the installed defaults means for the run.
std::string putBackMeaning(std::string_view name) {
    if (name == "prefs.dat")
        return "the installed settings were put back; the barcode kind, the mailer ID and the "
               "next serial number are the installed ones until you set them in the Preferences "
               "and Intelligent Barcode Setup steps, so serial numbers already used may come "
               "again";
    return "the installed tag font and sizes were put back; set yours under Set Tag Size and "
           "Fonts";
}

}  // namespace

SeedReport initDataDir(const fs::path& programDir, const fs::path& dataDir) {
    SeedReport report;
    const bool fontsMissing = !fs::exists(dataDir / "fonts.dat");
    const bool prefsMissing = !fs::exists(dataDir / "prefs.dat");
    if (!fontsMissing && !prefsMissing) return report;
    report.firstRun = fontsMissing && prefsMissing;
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
    auto copy = [&](const char* name) {
        TextList::load(programDir / name).save(dataDir / name);
        report.copied.emplace_back(name);
        if (!report.firstRun && std::string_view(name) != "sample.txt")
            report.putBack.push_back(std::string(name) + " was missing from " + dataDir.string() +
                                     ": " + putBackMeaning(name) + ".");
    };
    if (prefsMissing) copy("prefs.dat");
    // The sample goes with the seeding that fonts.dat's absence marks.
    if (fontsMissing && fs::exists(programDir / "sample.txt") &&
        !fs::exists(dataDir / "sample.txt"))
        copy("sample.txt");
    if (fontsMissing) copy("fonts.dat");
    return report;
}

platform::ui::LayoutUpdate upgradePrefs(TextList& prefsList) {
    platform::ui::LayoutUpdate update;
    update.linesRead = prefsList.count();
    update.linesNow = std::max(prefsList.count(), prefsLineCount);
    update.checkIn = "Preferences and Intelligent Barcode Setup";
    const std::size_t linesRead = prefsList.count();
    if (linesRead >= prefsLineCount) return update;
    update.written = true;
    prefsList.padTo(prefsLineCount);
    // The next serial survives: resetting it would print serials already used.
    const bool keepSerial = linesRead > 10 && platform::text::isDigits(prefsList.at(10));
    const std::string serial = prefsList.at(10);
    static const char* const defaults[] = {"000000000", "000001", "1", "0", "0", "f",
                                           "f",         "0",      "0", "f", "0"};
    std::vector<std::size_t> reset;
    for (std::size_t i = 0; i < std::size(defaults); ++i) {
        prefsList.set(9 + i, defaults[i]);
        reset.push_back(9 + i);
    }
    if (keepSerial) {
        prefsList.set(10, serial);
        reset.erase(std::find(reset.begin(), reset.end(), 10));
    }
    if (linesRead < 19) {
        // The oldest layout had no barcode type line: its settings sit one line up.
        prefsList.set(8, prefsList.at(6));
        for (std::size_t line = 6; line >= 2; --line) prefsList.set(line, prefsList.at(line - 1));
        prefsList.set(1, "1");
        update.changes.push_back(
            "it was read as the oldest layout, before line 2 held the barcode kind: lines 2-6 "
            "moved down one line, line 7 moved to line 9 in place of the old line 9, and line 2 "
            "now reads \"1\", Postnet barcodes");
    }
    update.changes.push_back(platform::ui::setToDefaultsText(reset));
    // A serial number that comes again on a full-service piece is the worst of
    // what a lost line can do: it is named whatever happened to it.
    update.changes.push_back("the next serial number is now " + prefsList.at(10));
    std::string added = platform::ui::addedEmptyText(prefsList, linesRead);
    if (!added.empty()) update.changes.push_back(std::move(added));
    return update;
}

namespace {

using platform::ui::LineRule;

// Empty until the Intelligent Mail setup or the tag dialog asks for one.
bool mailerId(std::string_view text) {
    return text.empty() ||
           (platform::text::isDigits(text) && (text.size() == 6 || text.size() == 9));
}

// What the lines of prefs.dat (22 lines) may hold: the values its dialogs store.
const std::vector<LineRule>& prefsRules() {
    using namespace platform::ui;
    static const std::vector<LineRule> rules = {
        choiceOf(1, 2),
        choiceOf(2, 2),
        choiceOf(3, 2),
        // The frame bar, the mailer ID and the serial numbers are held to their
        // steps' rules by putStepRules where those steps read them.
        anyText(4).through(5),
        digitsLine(6, 0, 4),
        anyText(7).through(8),
        customLine(9, "nothing, or 6 or 9 digits", mailerId),
        digitsLine(10, 0, 18),
        choiceOf(11, 4),
        choiceOf(12, 3),
        choiceOf(13, 4),
        switchLine(14).through(15),
        choiceOf(16, 2),
        choiceOf(17, 5),
        switchLine(18),
        choiceOf(19, 3),
        digitsLine(20, 0, 18),
        anyText(21),
    };
    return rules;
}

// The oldest layout, before line 1 held the barcode type: its settings sit one
// line up, and it reaches at least line 8 (the line the upgrade drops).
const std::vector<LineRule>& oldestPrefsRules() {
    using namespace platform::ui;
    static const std::vector<LineRule> rules = {
        choiceOf(1, 2),      choiceOf(2, 2),        anyText(3).through(4),
        digitsLine(5, 0, 4), anyText(6).through(8),
    };
    return rules;
}

const std::vector<LineRule>& fontsRules() {
    using namespace platform::ui;
    static const std::vector<LineRule> rules = {
        anyText(1),
        wholeNumber(2, 1, 999999999).through(6),
        choiceOf(7, 2),
    };
    return rules;
}

TextList installedFile(const fs::path& programDir, const char* name) {
    const fs::path path = programDir / name;
    if (!fs::exists(path)) {
        throw platform::UserError("The default settings file " + path.string() +
                                  " is missing. Please reinstall Lumatag.");
    }
    return TextList::load(path);
}

}  // namespace

Settings loadSettingsAndTables(const fs::path& dataDir, const SettingsCheck& check) {
    lumatag::imb::imbCharacterTables();
    Settings settings;
    settings.dataDir = dataDir;
    settings.prefsList = TextList::load(settings.prefsPath());
    const std::string prefsName = settings.prefsPath().string();
    TextList& prefs = settings.prefsList;
    // A file of fewer than 19 lines is taken for the oldest layout, which the
    // upgrade turns to Postnet; only a file that holds that layout's values is
    // one. An empty, binary or otherwise damaged file is named, never read as
    // a switch of barcode kind.
    const bool oldest = prefs.count() < 19;
    auto faults = oldest ? platform::ui::checkLines(prefs, prefsName, oldestPrefsRules())
                         : std::vector<platform::ui::LineFault>{};
    bool upgraded = false;
    if (!faults.empty()) {
        platform::ui::settleLineFaults(faults, check.ui, check.who);
        // No layout can be told from the file: this run takes the installed one.
        prefs = installedFile(check.programDir, "prefs.dat");
    } else {
        // The lines the steps check are checked by the steps' own rules.
        std::vector<LineRule> rules = prefsRules();
        putStepRules(rules, prefs);
        // A file of 19 lines or more whose every line fits the current layout
        // is of that layout, however many lines it lost at its end: those its
        // steps let be empty (an editor trimmed them, or the final line end)
        // are read empty, and any other is named as missing below. Only a file
        // whose lines do not fit is of an older layout and takes its upgrade.
        const bool current = !oldest && platform::ui::linesFit(prefs, rules);
        platform::ui::LayoutUpdate update =
            current ? platform::ui::addMissingEmptyLines(prefs, rules, prefsLineCount)
                    : upgradePrefs(prefs);
        update.checkIn = "Preferences and Intelligent Barcode Setup";
        upgraded = update.written;
        update.file = prefsName;
        if (update) settings.updates.push_back(std::move(update));
        rules = prefsRules();
        putStepRules(rules, prefs);
        faults = platform::ui::checkLines(prefs, prefsName, rules);
        platform::ui::settleLineFaults(faults, check.ui, check.who);
        if (!faults.empty())
            platform::ui::useInstalledLines(prefs, installedFile(check.programDir, "prefs.dat"),
                                            faults);
    }
    settings.fontsList = TextList::load(settings.fontsPath());
    if (settings.fontsList.count() == 7) {
        settings.fontsList.add("0");
        platform::ui::LayoutUpdate update;
        update.file = settings.fontsPath().string();
        update.linesRead = 7;
        update.linesNow = 8;
        update.changes.push_back(platform::ui::setToDefaultsText({7}) +
                                 ", \"0\": 1-inch sack tags");
        update.checkIn = "Set Tag Size and Fonts";
        settings.updates.push_back(std::move(update));
    }
    const auto fontFaults =
        platform::ui::checkLines(settings.fontsList, settings.fontsPath().string(), fontsRules());
    platform::ui::settleLineFaults(fontFaults, check.ui, check.who);
    if (!fontFaults.empty())
        platform::ui::useInstalledLines(settings.fontsList,
                                        installedFile(check.programDir, "fonts.dat"), fontFaults);
    // Written only when every line passed: a run that stopped has written
    // nothing, and installed values taken for one run stay out of the file.
    const bool write = upgraded && faults.empty() && fontFaults.empty();
    for (platform::ui::LayoutUpdate& update : settings.updates)
        update.written = update.written && write;
    if (write) {
        // Another run may have upgraded the file meanwhile and numbered pieces
        // since: only a file still of the old layout takes this upgrade.
        const std::optional<platform::text::FolderLock> hold =
            holdDataFolder(check.ui, settings.dataDir);
        if (hold && TextList::load(settings.prefsPath()).count() < prefsLineCount)
            prefs.save(settings.prefsPath());
    }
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

bool Settings::savePrefs(platform::ui::Ui& ui, const std::vector<std::size_t>& lines) const {
    const std::optional<platform::text::FolderLock> hold = holdDataFolder(ui, dataDir);
    if (!hold) return false;
    putPrefsLines(lines);
    return true;
}

void Settings::putPrefsLines(const std::vector<std::size_t>& lines) const {
    TextList file;
    if (fs::exists(prefsPath())) {
        file = TextList::load(prefsPath());
    } else {
        // Gone since start-up: this run's list is all there is to write.
        file = prefsList;
        for (const auto& [line, saved] : memoryOnly) file.set(line, saved);
    }
    file.padTo(std::max(file.count(), prefsList.count()));
    for (std::size_t line : lines)
        if (!memoryOnly.count(line)) file.set(line, prefsList.at(line));
    file.save(prefsPath());
}

std::string Settings::storedPrefsLine(std::size_t line) const {
    if (fs::exists(prefsPath())) {
        const TextList file = TextList::load(prefsPath());
        if (line < file.count()) return file.at(line);
    }
    return prefsList.at(line);
}

std::optional<platform::text::FolderLock> holdDataFolder(platform::ui::Ui& ui,
                                                         const fs::path& folder) {
    using namespace std::chrono;
    const minutes patience(2);
    const auto giveUp = steady_clock::now() + patience;
    struct EndWait {
        platform::ui::Ui& ui;
        ~EndWait() { ui.endBusyWait(); }
    } endWait{ui};
    const std::string waiting =
        "Another Lumatag run is numbering mailpieces. Lumatag waits for it to finish, at most " +
        platform::text::waitInWords(patience) + ".";
    for (;;) {
        if (auto lock = platform::text::FolderLock::tryLock(folder)) return lock;
        if (steady_clock::now() > giveUp) {
            throw platform::UserError(
                "Another Lumatag run is numbering mailpieces and has not finished. Please try "
                "again once it has.",
                platform::Beep::Exclamation);
        }
        if (!ui.waitWhileBusy(waiting)) return std::nullopt;
    }
}

}  // namespace lumatag::app
