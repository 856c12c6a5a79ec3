/*
 * Maps table numbers to file names, holds the loaded tables, and brings settings files of older
 * layouts up to the current one before every line is checked at start-up. loadTables reads the
 * files of loadOrder into TableLists. It upgrades mailtype, prefs, fonts and statement in memory,
 * lets mailer and per read lost trailing lines as empty, then checks the settings and postal
 * tables and mends damaged lines from the installed copies. settingRules holds each settings
 * file's fixed line rules, and settingLineRules adds those that depend on other lines or files.
 * Upgraded files are written back only when no damage was found.
 */
#include "zalvort/settings/table_registry.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "platform/ui/setting_lines.h"
#include "zalvort/settings/mailer_id.h"
#include "zalvort/settings/piece_weight.h"
#include "zalvort/settings/postal_tables.h"

namespace zalvort {

using platform::text::TextList;

namespace {

// Indexed by table number. Index 0, 9 and the numbers between asflist.dat and the scheme files
// hold "", and tableFileName and TableLists::list treat an empty name as no table.
constexpr std::array<std::string_view, table::count + 1> fileNames = {"",
                                                                      "rates.dat",
                                                                      "mailtype.dat",
                                                                      "mailer.dat",
                                                                      "prefs.dat",
                                                                      "fonts.dat",
                                                                      "statement.dat",
                                                                      "ndcachrt.dat",
                                                                      "per.dat",
                                                                      "",
                                                                      "aadfchrt.dat",
                                                                      "adcschrt.dat",
                                                                      "adcpchrt.dat",
                                                                      "adclist.dat",
                                                                      "aadschrt.dat",
                                                                      "aadclist.dat",
                                                                      "zonelist.dat",
                                                                      "zonechrt.dat",
                                                                      "omxechrt.dat",
                                                                      "omxelist.dat",
                                                                      "omxdchrt.dat",
                                                                      "madclist.dat",
                                                                      "madschrt.dat",
                                                                      "madpchrt.dat",
                                                                      "scfchrt.dat",
                                                                      "scflist.dat",
                                                                      "tdscchrt.dat",
                                                                      "tdsclist.dat",
                                                                      "tdbndlchrt.dat",
                                                                      "tdbndllist.dat",
                                                                      "tdchrt.dat",
                                                                      "tdlist.dat",
                                                                      "ndcalist.dat",
                                                                      "nndschrt.dat",
                                                                      "nndpchrt.dat",
                                                                      "nndclist.dat",
                                                                      "ndcchrt.dat",
                                                                      "ndclist.dat",
                                                                      "asfchrt.dat",
                                                                      "asflist.dat",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "",
                                                                      "schemeCS.dat",
                                                                      "schemeL606.dat",
                                                                      "schemeL007.dat"};

// The files a data-version refresh replaces: the postal charts, lists, scheme files and rates.dat.
// seedDataFolder copies every one except tdchrt.dat first, then tdchrt.dat last, so a refresh cut
// short leaves the old version named.
constexpr std::array<std::string_view, 35> refreshFiles = {
    "tdchrt.dat",   "tdlist.dat",     "scfchrt.dat",    "scflist.dat",    "tdscchrt.dat",
    "tdsclist.dat", "tdbndlchrt.dat", "tdbndllist.dat", "adcschrt.dat",   "adcpchrt.dat",
    "adclist.dat",  "aadschrt.dat",   "aadclist.dat",   "aadfchrt.dat",   "ndcachrt.dat",
    "ndcalist.dat", "ndclist.dat",    "ndcchrt.dat",    "asflist.dat",    "asfchrt.dat",
    "nndschrt.dat", "nndpchrt.dat",   "nndclist.dat",   "madclist.dat",   "madschrt.dat",
    "madpchrt.dat", "zonelist.dat",   "zonechrt.dat",   "omxelist.dat",   "omxechrt.dat",
    "omxdchrt.dat", "schemeCS.dat",   "schemeL606.dat", "schemeL007.dat", "rates.dat"};

// The first 31 refresh files (tdchrt.dat through omxdchrt.dat), then the settings files, scheme
// files and rates.dat. Each of the 41 names is listed once. seedDataFolder skips asfchrt.dat in
// its loop over this order and puts it back after the rest.
constexpr std::array<std::string_view, 41> seedFiles = [] {
    std::array<std::string_view, 41> files{};
    for (int i = 0; i < 31; ++i) files[i] = refreshFiles[i];
    constexpr std::array<std::string_view, 10> rest = {
        "mailtype.dat",   "mailer.dat",     "per.dat",   "prefs.dat",     "schemeCS.dat",
        "schemeL606.dat", "schemeL007.dat", "fonts.dat", "statement.dat", "rates.dat"};
    for (int i = 0; i < 10; ++i) files[31 + i] = rest[i];
    return files;
}();

// Leaves out rates.dat, fonts.dat and statement.dat. loadTables loads those itself after the
// mailtype and prefs upgrades, so each of them is read once, at that point.
constexpr std::array<std::string_view, 38> loadFiles = {
    "tdchrt.dat",   "tdlist.dat",     "scfchrt.dat",    "scflist.dat",  "tdscchrt.dat",
    "tdsclist.dat", "tdbndlchrt.dat", "tdbndllist.dat", "adcschrt.dat", "adcpchrt.dat",
    "adclist.dat",  "aadschrt.dat",   "aadclist.dat",   "aadfchrt.dat", "ndcachrt.dat",
    "ndcalist.dat", "nndschrt.dat",   "nndpchrt.dat",   "nndclist.dat", "madclist.dat",
    "madschrt.dat", "madpchrt.dat",   "zonelist.dat",   "zonechrt.dat", "omxelist.dat",
    "omxechrt.dat", "omxdchrt.dat",   "ndclist.dat",    "ndcchrt.dat",  "asflist.dat",
    "asfchrt.dat",  "mailtype.dat",   "mailer.dat",     "per.dat",      "prefs.dat",
    "schemeCS.dat", "schemeL606.dat", "schemeL007.dat"};

// A line past the end reads as "", so the upgrade can read a short per.dat or mailer.dat without
// indexing past the list.
std::string lineOr(const TextList& list, std::size_t line) {
    return line < list.count() ? list.at(line) : std::string();
}

}  // namespace

// Zero, negative numbers and numbers above table::count give an empty name, as do the unused
// numbers inside the range.
std::string_view tableFileName(int n) {
    return n >= 1 && n <= table::count ? fileNames[static_cast<std::size_t>(n)]
                                       : std::string_view();
}

// A linear search that skips empty names, so an empty or unknown file name gives 0 and never an
// unused table number.
int tableNumber(std::string_view fileName) {
    for (int n = 1; n <= table::count; ++n)
        if (!fileNames[n].empty() && fileNames[n] == fileName) return n;
    return 0;
}

const std::array<std::string_view, 41>& seedOrder() {
    return seedFiles;
}
const std::array<std::string_view, 35>& refreshOrder() {
    return refreshFiles;
}
const std::array<std::string_view, 38>& loadOrder() {
    return loadFiles;
}

// Each list only takes its file name here, and unused numbers take "". Nothing is read until load
// is called for a number.
TableLists::TableLists(std::filesystem::path dataTablesDir)
    : dataTablesDir_(std::move(dataTablesDir)) {
    for (int n = 1; n <= table::count; ++n) lists_[n].setName(std::string(tableFileName(n)));
}

// The non-const overload goes through the const one so both share its check. Casting the constness
// away is sound because *this is non-const in this overload.
TextList& TableLists::list(int n) {
    return const_cast<TextList&>(static_cast<const TableLists&>(*this).list(n));
}

const TextList& TableLists::list(int n) const {
    // Throws std::out_of_range both for numbers outside 1 to table::count and for unused numbers
    // such as 9.
    if (tableFileName(n).empty()) {
        throw std::out_of_range("table list " + std::to_string(n) + " holds no table file");
    }
    return lists_[static_cast<std::size_t>(n)];
}

// Returns the magnitude, so the "-" that marks a chart value is dropped: "-12" gives 12. A line
// parseInt does not read as a whole number gives 0.
int TableLists::chartValue(int n, std::size_t line) const {
    auto v = platform::text::parseInt(value(n, line));
    if (!v) return 0;
    return static_cast<int>(*v < 0 ? -*v : *v);
}

void TableLists::save(int n) const {
    list(n).save(dataTablesDir_ / tableFileName(n));
}

void TableLists::reload(int n) {
    load(n);
}

// A missing file is a UserError that names its path. A present one is first settled by
// settlePostalTableLines and only then replaces the held list, so every reader sees the lines the
// postal check passed.
void TableLists::load(int n) {
    std::filesystem::path path = dataTablesDir_ / tableFileName(n);
    if (!std::filesystem::exists(path)) {
        throw platform::UserError("The table file " + path.string() +
                                  " is missing. Zalvort cannot run without it.");
    }
    TextList loaded = TextList::load(path);
    settlePostalTableLines(n, loaded);
    list(n) = std::move(loaded);
}

namespace {

using platform::ui::LayoutUpdate;

LayoutUpdate updateOf(const TextList& list, int n, std::string_view checkIn) {
    LayoutUpdate update;
    update.linesRead = list.count();
    update.linesNow = std::max(list.count(), requiredLineCount(n));
    update.checkIn = checkIn;
    return update;
}

// Reports the empty lines padding added after linesRead, if padding added any.
void sayAddedEmpty(LayoutUpdate& update, const TextList& list) {
    std::string added = platform::ui::addedEmptyText(list, update.linesRead);
    if (!added.empty()) update.changes.push_back(std::move(added));
}

}  // namespace

LayoutUpdate upgradeMailtype(TextList& mailtype, const TextList& per) {
    LayoutUpdate update = updateOf(mailtype, table::mailtype, "Settings, Mail Categories");
    const TextList before = mailtype;
    std::vector<std::string> blanksFilled;
    // Blank lines at index 10 and 11 are filled first. In a file shorter than 12 lines the mapping
    // below may overwrite index 10, and only its own message is given.
    if (mailtype.count() >= 11 && mailtype.at(10).empty()) {
        mailtype.set(10, "1");
        blanksFilled.push_back("line 11 was empty and now reads \"1\", nonmachinable");
    }
    if (mailtype.count() >= 12 && mailtype.at(11).empty()) {
        mailtype.set(11, "1");
        blanksFilled.push_back("line 12 was empty and now reads \"1\", not barcoded");
    }
    // Fewer than 12 lines is the older layout, whose index 1 held one category code from 0 to 9.
    // That code is spread over index 1, 2, 3, 10 and 11, and the new layout's lines are saved.
    if (mailtype.count() < 12) {
        update.written = true;
        mailtype.padTo(12);
        auto parsed = platform::text::parseInt(mailtype.at(1));
        // When index 1 is not a whole number or lies outside 0 to 9, the lines stay as read apart
        // from the empty index 10 filled below. The change message is still given.
        long long old = parsed ? *parsed : -1;
        if (old >= 0 && old <= 9) {
            if (old == 1 || old == 5) {
                mailtype.set(10, "1");
            } else if (old == 6 || old == 7 || old == 8) {
                // For code 7 with index 3 "2": index 10 becomes "0" only when per.dat index 6 is
                // "0". Index 2 takes per.dat's index 3 with "1" and "2" swapped, index 11 becomes
                // "0", and index 1 becomes "2".
                if (mailtype.at(3) == "2") mailtype.set(10, lineOr(per, 6) == "0" ? "0" : "1");
                std::string category = lineOr(per, 3);
                if (category == "1")
                    category = "2";
                else if (category == "2")
                    category = "1";
                mailtype.set(2, category);
            } else {
                mailtype.set(10, "0");
            }
            if (old == 3 || old == 7 || old == 9)
                mailtype.set(11, "0");
            else if (old == 4 || old == 8)
                mailtype.set(11, "2");
            else
                mailtype.set(11, "1");
            if (old == 5) mailtype.set(3, "3");
            // Codes 0 to 5 become "0", 6 to 8 become "2" (the code pieceWeightIsRead takes as
            // Periodicals), and 9 becomes "1". The comparisons use old, so the earlier branches
            // see the code as read.
            mailtype.set(1, old <= 5 ? "0" : old <= 8 ? "2" : "1");
        }
        // A Periodicals letters mapping leaves machinability open; the first step
        // of the upgrade reads an empty line 10 as "nonmachinable", so say so.
        if (mailtype.at(10).empty()) mailtype.set(10, "1");
        std::vector<std::size_t> remapped;
        for (std::size_t line = 1; line < 12; ++line)
            if (line >= before.count() || before.at(line) != mailtype.at(line))
                remapped.push_back(line);
        update.changes.push_back(
            "it was read as the older layout that kept one mail category code in line 2 (\"" +
            lineOr(before, 1) + "\"), and " + platform::ui::lineNumbersText(remapped) +
            (remapped.size() == 1 ? " now holds" : " now hold") + " what that code names");
    } else {
        // A file already in the current layout reports only the blanks it had filled.
        update.changes = std::move(blanksFilled);
    }
    // A missing index 12 reads "0". After a rewrite from the older layout, loadTables saves only
    // 12 lines, so this default lasts for this run only.
    if (mailtype.count() < 13) {
        mailtype.padTo(13, "0");
        // The file keeps the lines it was written with: line 12 is the
        // run's until the Mail Categories step stores it.
        update.changes.push_back(
            "line 13 was set to its default, \"0\" (Intelligent Mail barcodes, basic service)" +
            std::string(update.written ? ", for this run only" : ""));
    }
    return update;
}

LayoutUpdate upgradePrefs(TextList& prefs) {
    LayoutUpdate update = updateOf(prefs, table::prefs, "Settings, Preferences");
    // Eleven or more lines is the current layout, and the file is left alone.
    if (prefs.count() >= 11) return update;
    // Lines that all fit the current layout are no older layout's: the file
    // lost only its end, which is read empty where it may be.
    const std::span<const platform::ui::LineRule> rules = settingRules(table::prefs);
    if (platform::ui::linesFit(prefs, rules)) {
        LayoutUpdate trimmed = platform::ui::addMissingEmptyLines(prefs, rules, 11);
        if (trimmed) {
            trimmed.checkIn = update.checkIn;
            return trimmed;
        }
    }
    // Any other short file is taken as an older layout: index 1 to 9 are reset wholesale, index 0
    // is kept, and index 10 keeps its text or reads empty.
    prefs.padTo(11);
    // defaults[line - 1] gives index 1 "0" through index 9 "t".
    const char* defaults[] = {"0", "0", "0", "1", "0", "t", "t", "t", "t"};
    std::vector<std::size_t> reset;
    for (std::size_t line = 1; line <= 9; ++line) {
        prefs.set(line, defaults[line - 1]);
        reset.push_back(line);
    }
    update.changes.push_back(platform::ui::setToDefaultsText(reset));
    sayAddedEmpty(update, prefs);
    update.written = true;
    return update;
}

// A 7-line file gets both lines, because the first add makes it 8 lines long. An 8-line file gets
// only the "1". Any other count is left as read.
LayoutUpdate upgradeFonts(TextList& fonts) {
    LayoutUpdate update = updateOf(fonts, table::fonts, "Settings, Tag Style and Fonts");
    std::vector<std::size_t> added;
    if (fonts.count() == 7) {
        fonts.add("0");
        added.push_back(7);
    }
    if (fonts.count() == 8) {
        fonts.add("1");
        added.push_back(8);
    }
    if (added.empty()) return update;
    update.changes.push_back(platform::ui::setToDefaultsText(added));
    // The serial-number restart is mentioned only when the line at index 8 was added.
    if (added.back() == 8)
        update.changes.push_back("the first serial number of the next full-service tags is 1");
    return update;
}

// Never sets written, so loadTables does not save the padding or the "6" default. They hold for
// this run, and later starts apply them again.
LayoutUpdate upgradeStatement(TextList& statement) {
    LayoutUpdate update = updateOf(statement, table::statement, "Settings, Statement Information");
    statement.padTo(19);
    // Catches an index 17 that was empty in the file as well as one padding just added.
    if (statement.at(17).empty()) {
        statement.set(17, "6");
        update.changes.push_back(platform::ui::setToDefaultsText({17}) +
                                 ", \"6\" (move update method 1Code)");
    }
    sayAddedEmpty(update, statement);
    return update;
}

// 0 means no minimum: updateOf then keeps the count read, and addMissingEmptyLines is given
// nothing to reach.
std::size_t requiredLineCount(int n) {
    switch (n) {
        case table::mailtype:
            return 13;
        case table::mailer:
            return 8;
        case table::per:
            return 7;
        case table::prefs:
            return 11;
        case table::fonts:
            return 9;
        case table::statement:
            return 19;
        default:
            return 0;
    }
}

namespace {

using platform::ui::LineRule;

// The lines every settings file must hold after its upgrade, and what each may
// hold: the values the setup steps store, so a file they wrote always passes.
std::vector<LineRule> rulesOf(int n) {
    using namespace platform::ui;
    switch (n) {
        case table::mailtype:
            // A piece weighs at most a full sack: 70 pounds.
            return {choiceOf(1, 3),
                    choiceOf(2, 4),
                    choiceOf(3, 5),
                    choiceOf(4, 2),
                    decimalNumber(5, 0, 1120, true),
                    wholeNumber(6, 0, 99999999),
                    wholeNumber(7, 0, 99999999),
                    choiceOf(8, 2),
                    wholeNumber(9, 25, 70),
                    choiceOf(10, 2),
                    choiceOf(11, 3),
                    choiceOf(12, 3)};
        case table::mailer:
            return {anyText(1).through(2), digitsLine(3, 5, 5), choiceOf(4, 3),
                    anyText(5).through(7)};
        case table::per:
            return {choiceOf(1, 2), decimalNumber(2, 0, 100, true),
                    anyText(3),     switchLine(4),
                    anyText(5),     choiceOf(6, 2)};
        case table::prefs:
            return {choiceOf(1, 2), choiceOf(2, 3), choiceOf(3, 2), choiceOf(4, 2), choiceOf(5, 2),
                    switchLine(6),  switchLine(7),  switchLine(8),  switchLine(9),  anyText(10)};
        case table::fonts:
            return {anyText(1), wholeNumber(2, 1, 999999999).through(6), choiceOf(7, 3),
                    digitsLine(8, 1, 8)};
        case table::statement:
            return {anyText(1).through(5),  choiceOf(6, 3),  anyText(7), choiceOf(8, 3),
                    anyText(9).through(16), choiceOf(17, 8), anyText(18)};
        // rates.dat holds 433 checked lines, each a price isPriceText accepts.
        case table::rates:
            return {customLine(1, "a price in dollars from 0 to 1,000", isPriceText).through(433)};
        default:
            return {};
    }
}

}  // namespace

bool isPriceText(std::string_view text) {
    return platform::ui::decimalWithin(text, 0, highestPrice);
}

// Trims blanks and tabs from both ends of an accepted price, so " 1.25\t" gives "1.25". Anything
// isPriceText refuses gives nothing.
std::optional<std::string> keptPriceText(std::string_view text) {
    if (!isPriceText(text)) return std::nullopt;
    const auto first = text.find_first_not_of(" \t");
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Built once, on the first call, for every table number. Numbers out of range give an empty span,
// as do tables rulesOf has no case for.
std::span<const LineRule> settingRules(int n) {
    static const std::array<std::vector<LineRule>, table::count + 1> rules = [] {
        std::array<std::vector<LineRule>, table::count + 1> all;
        for (int n = 1; n <= table::count; ++n) all[static_cast<std::size_t>(n)] = rulesOf(n);
        return all;
    }();
    if (n < 1 || n > table::count) return {};
    return rules[static_cast<std::size_t>(n)];
}

// Accepts more than 0 and up to 1120 ounces, a full 70-pound sack. Zero, a negative weight or
// unreadable text gives nothing.
std::optional<double> enteredPieceWeight(std::string_view text) {
    constexpr double fullSackOunces = 1120;
    const std::optional<double> ounces = platform::ui::typedDecimal(text);
    if (!ounces || *ounces <= 0 || *ounces > fullSackOunces) return std::nullopt;
    return ounces;
}

// An unreadable, zero or oversized weight reads as 0. The caller must pass a list that has an
// index 5.
double pieceOunces(const TextList& mailtype) {
    return enteredPieceWeight(mailtype.at(5)).value_or(0);
}

// Index 5 is read only when index 4 is "1" or index 1 holds the Periodicals code "2". A file of
// five lines or fewer never has it read.
bool pieceWeightIsRead(const TextList& mailtype) {
    constexpr std::string_view periodicals = "2";
    return mailtype.count() > 5 && (mailtype.at(4) == "1" || mailtype.at(1) == periodicals);
}

std::optional<double> centsPerPieceAmount(std::string_view text) {
    return platform::ui::typedDecimal(text);
}

// Index 15 is read only when the list has more than 15 lines, index 6 is not "0" and index 8 is
// "2".
bool centsPerPieceIsRead(const TextList& statement) {
    return statement.count() > 15 && statement.at(6) != "0" && statement.at(8) == "2";
}

// Zero to two digits, padded to two: "7" gives "07" and "" gives "00", while "123" or "a" gives
// nothing.
std::optional<std::string> cassDatePart(std::string_view text) {
    if (text.size() > 2 || (!text.empty() && !platform::text::isDigits(text))) return std::nullopt;
    return std::string(2 - text.size(), '0') + std::string(text);
}

// A mailtype list of 11 lines or fewer counts as barcoded. A longer one is not barcoded when index
// 11 is "1".
bool cassDateIsRead(const TextList& mailtype) {
    return mailtype.count() <= 11 || mailtype.at(11) != "1";
}

// The first rule whose range covers the line decides. A rule with no test, or a line no rule
// covers, allows any text.
bool settingLineAllows(int n, std::size_t line, std::string_view text) {
    for (const LineRule& rule : settingRules(n))
        if (rule.first <= line && line <= rule.last) return !rule.allows || rule.allows(text);
    return true;
}

std::vector<LineRule> settingLineRules(const TableLists& tables, int n) {
    const TextList& list = tables.list(n);
    std::span<const LineRule> rules = settingRules(n);
    // Lines whose rule depends on other lines: they are read only in some
    // mailings, and there they must hold what their step takes.
    std::vector<LineRule> read(rules.begin(), rules.end());
    auto readAs = [&read](LineRule rule) { platform::ui::putRule(read, std::move(rule)); };
    // A Periodicals mailtype.dat (index 1 "2") gets an index 5 rule built from its own mailing, so
    // the file is checked against the weight this mailing may take.
    if (n == table::mailtype && pieceWeightIsRead(list)) {
        // The readers take an empty or zero weight there as a piece of no
        // weight at all; the weight is checked as the Mail Categories step
        // checks one entered for this mailing.
        const std::string why = list.at(4) == "1" ? ", as line 5 is \"1\"" : " for Periodicals";
        const WeighedMailing mailing = weighedMailing(list);
        readAs(platform::ui::customLine(
            5, pieceWeightWords(mailing) + why,
            [mailing](std::string_view text) { return !pieceWeightRefusal(mailing, text); }));
    }
    // This rule reads mailtype.dat and fonts.dat, so it is right only once both have been
    // upgraded. loadTables therefore checks mailer.dat after those upgrades.
    if (n == table::mailer &&
        mailerIdRequired(tables.list(table::mailtype), tables.list(table::fonts))) {
        readAs(platform::ui::customLine(
            7, std::string(requiredMailerIdWords),
            [](std::string_view text) { return !requiredMailerIdRefusal(text); }));
    }
    if (n == table::statement && centsPerPieceIsRead(list)) {
        readAs(platform::ui::customLine(
            15,
            "the postage on each piece in cents, in digits and \".\", as the pieces carry a "
            "meter or stamps of the amount entered",
            [](std::string_view text) { return centsPerPieceAmount(text).has_value(); }));
    }
    // Index 9 to 11 are read whenever the mailing counts as barcoded. Each must hold at most two
    // digits for cassDatePart to take it.
    if (n == table::statement && cassDateIsRead(tables.list(table::mailtype))) {
        // Each part fills two boxes of the statement: a longer one would
        // push the rest of the date out of place.
        for (const auto& [line, part] : {std::pair<std::size_t, std::string_view>{9, "month"},
                                         {10, "day"},
                                         {11, "year after 2000"}})
            readAs(platform::ui::customLine(
                line,
                "the CASS certification " + std::string(part) +
                    ": one or two digits, as the mailing is barcoded",
                [](std::string_view text) { return cassDatePart(text).has_value(); }));
    }
    return read;
}

// Each fault is named by the working file's full path, using the rules this mailing reads.
std::vector<platform::ui::LineFault> checkSettings(const TableLists& tables, int n) {
    const std::vector<LineRule> rules = settingLineRules(tables, n);
    return platform::ui::checkLines(tables.list(n),
                                    (tables.dataTablesDir() / tableFileName(n)).string(), rules);
}

std::optional<TableLists> loadTables(const std::filesystem::path& programTablesDir,
                                     const std::filesystem::path& dataTablesDir,
                                     platform::ui::Ui& ui, platform::ui::DamagedLines who,
                                     std::vector<platform::ui::LayoutUpdate>* updates) {
    // The installed tdchrt.dat stands for an installed program. Without it the error message is
    // shown, no tables are returned, and nothing is loaded or written.
    if (!std::filesystem::exists(programTablesDir / "tdchrt.dat")) {
        ui.message(platform::ui::MessageKind::Error, platform::Beep::Hand, notInstalledMessage);
        return std::nullopt;
    }
    TableLists tables(dataTablesDir);
    // Each file of loadOrder must exist in the working folder, or load throws a UserError.
    for (std::string_view file : loadOrder()) tables.load(tableNumber(file));

    // The upgrades are made in memory first and written only once every
    // settings line has passed, so a run that stops has written nothing.
    std::vector<std::pair<std::string_view, TextList>> upgraded;
    std::vector<platform::ui::LayoutUpdate> said;
    // Updates with nothing to say are dropped, and the rest are named by the working file's path.
    auto sayUpdate = [&said, &dataTablesDir](int n, platform::ui::LayoutUpdate update) {
        if (!update) return;
        update.file = (dataTablesDir / tableFileName(n)).string();
        said.push_back(std::move(update));
    };
    TextList& mailtype = tables.list(table::mailtype);
    platform::ui::LayoutUpdate mailtypeUpdate = upgradeMailtype(mailtype, tables.list(table::per));
    if (mailtypeUpdate.written) {
        // The new layout's line 12 exists in memory only; the file keeps 12 lines.
        upgraded.emplace_back(
            "mailtype.dat",
            TextList("mailtype.dat", std::vector<std::string>(mailtype.lines().begin(),
                                                              mailtype.lines().begin() + 12)));
        TextList& per = tables.list(table::per);
        per.padTo(4);
        // The older layout kept the publication title at mailer.dat index 7, and it moves to
        // per.dat index 3. The loaded per list is changed as well, so this run reads the title
        // there too.
        per.set(3, lineOr(tables.list(table::mailer), 7));
        upgraded.emplace_back("per.dat", per);
        mailtypeUpdate.changes.push_back(
            "per.dat line 4 now holds the publication title that layout kept in mailer.dat line "
            "8");
    }
    sayUpdate(table::mailtype, std::move(mailtypeUpdate));
    platform::ui::LayoutUpdate prefsUpdate = upgradePrefs(tables.list(table::prefs));
    if (prefsUpdate.written) upgraded.emplace_back("prefs.dat", tables.list(table::prefs));
    sayUpdate(table::prefs, std::move(prefsUpdate));
    // fonts.dat, statement.dat and rates.dat are read only here, after the mailtype and prefs
    // upgrades, because loadOrder leaves them out.
    tables.load(table::fonts);
    sayUpdate(table::fonts, upgradeFonts(tables.list(table::fonts)));
    tables.load(table::statement);
    sayUpdate(table::statement, upgradeStatement(tables.list(table::statement)));
    tables.load(table::rates);
    // A file short of its lines that no upgrade of an older layout took, and
    // that lost only lines its steps let be empty (an editor trims trailing
    // blank lines), reads them as empty; any other is named as damaged. The
    // mailer ID's rule reads mailtype.dat and fonts.dat as brought up to date.
    auto addEmptyEnd = [&tables, &sayUpdate](int n, std::string_view checkIn) {
        platform::ui::LayoutUpdate update = platform::ui::addMissingEmptyLines(
            tables.list(n), settingLineRules(tables, n), requiredLineCount(n));
        update.checkIn = checkIn;
        sayUpdate(n, std::move(update));
    };
    // Mailer comes after mailtype and fonts are upgraded, because its index 7 rule reads both.
    addEmptyEnd(table::mailer, "Settings, Mailer Information");
    addEmptyEnd(table::per, "Settings, Periodicals");

    // An installed file that is missing gives an empty list, so no installed lines are there to
    // take.
    auto installed = [&programTablesDir](int n) {
        const std::filesystem::path file = programTablesDir / tableFileName(n);
        return std::filesystem::exists(file) ? TextList::load(file) : TextList();
    };
    bool damaged = false;
    // Each faulty settings file is settled by the caller's choice in who, marks the run damaged,
    // and has its faulty lines replaced from the installed copy.
    for (int n : {table::mailtype, table::mailer, table::per, table::prefs, table::fonts,
                  table::statement, table::rates}) {
        const auto faults = checkSettings(tables, n);
        if (faults.empty()) continue;
        platform::ui::settleLineFaults(faults, ui, who);
        damaged = true;
        platform::ui::useInstalledLines(tables.list(n), installed(n), faults);
    }
    // Lists come before the charts that name their labels, so a chart is
    // checked against the list this run will use.
    for (int n : postalTables()) {
        const auto faults = checkPostalTable(tables, n);
        if (faults.empty()) continue;
        // A line without a label between labels may be one put in, which
        // moved every label after it: no installed line puts those back in
        // their places.
        const bool labelsMoved =
            std::any_of(faults.begin(), faults.end(), [](const platform::ui::LineFault& f) {
                return f.fileKind == "postal list" && f.holds && holdsNoLabel(*f.holds);
            });
        platform::ui::settleLineFaults(faults, ui,
                                       labelsMoved ? platform::ui::DamagedLines::Stop : who);
        damaged = true;
        platform::ui::useInstalledLines(tables.list(n), installed(n), faults);
        // A table the installed lines mend goes on to the next table. Otherwise the steps below
        // run.
        if (checkPostalTable(tables, n).empty()) continue;
        // The installed chart values name labels of the installed list, which
        // a list cut short lacks: it takes the installed labels past its end.
        if (const int list = listOfChart(n)) {
            const TextList from = installed(list);
            TextList& to = tables.list(list);
            // A list of 40 labels whose installed copy holds 60 takes installed labels 40 to 59,
            // so the installed chart values have labels to name.
            for (std::size_t line = to.count(); line < from.count(); ++line) to.add(from.at(line));
        }
        // Damage the installed copies cannot mend ends the run as in a keyword run.
        platform::ui::settleLineFaults(checkPostalTable(tables, n), ui,
                                       platform::ui::DamagedLines::Stop);
    }
    // Installed values taken for one run stay out of the files: with damage,
    // the next start upgrades the same old files again.
    if (!damaged)
        for (const auto& [name, list] : upgraded) list.save(dataTablesDir / name);
    // Once damage was found nothing was saved, so no update reports itself as written.
    for (platform::ui::LayoutUpdate& update : said) update.written = update.written && !damaged;
    if (updates) *updates = std::move(said);
    return tables;
}

// The plain form asks about damaged lines and hands back no layout updates.
std::optional<TableLists> loadTables(const std::filesystem::path& programTablesDir,
                                     const std::filesystem::path& dataTablesDir,
                                     platform::ui::Ui& ui) {
    return loadTables(programTablesDir, dataTablesDir, ui, platform::ui::DamagedLines::Ask);
}

}  // namespace zalvort
