/*
 * Builds rules for the lines of a settings file, checks a file against them and turns what it
 * finds into words for the person. checkLines collects LineFaults; settleLineFaults then asks or
 * throws; useInstalledLines puts the installed copy's lines in their place. A rule covers a range
 * of 0-based lines with a text test, and an empty test allows any text. addMissingEmptyLines pads
 * a file cut short, and its LayoutUpdates are told by tellLayoutUpdates and tellStartNews on the
 * error stream and, for a person at a screen, in one warning box. Lines are counted from 0 inside
 * and shown counted from 1.
 */
#include "platform/ui/setting_lines.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"

namespace platform::ui {

namespace {

// Every shape starts as a rule of one line; through() widens it afterwards.
LineRule rule(std::size_t line, std::string mayHold, std::function<bool(std::string_view)> allows) {
    return LineRule{line, line, std::move(mayHold), std::move(allows)};
}

// Only blanks and tabs are stripped, not other whitespace such as a carriage return.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// What a line holds, fit to be shown: control and non-ASCII bytes of a damaged
// (perhaps binary) file as \xNN, a long line cut.
std::string shown(std::string_view text) {
    // At most 40 bytes are shown; each escaped byte takes four characters, so the text may reach
    // 160 characters plus the three dots.
    constexpr std::size_t longest = 40;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes below a space and from DEL up, every byte of non-ASCII text included, become \xNN.
        if (c < 0x20 || c >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > longest) out += "...";
    return out;
}

std::string numberText(double value) {
    // Whole values are asked for with no decimals and others with 3: 25 is passed with 0, 2.5 with
    // 3.
    return text::formatNumber(value,
                              value == static_cast<double>(static_cast<long long>(value)) ? 0 : 3);
}

// The faults of a file as one text: the first few named, the rest counted.
std::string faultsText(const std::vector<LineFault>& faults) {
    // Five faults are named; with eight, the text ends "(and 3 more lines of the file)".
    constexpr std::size_t named = 5;
    std::string out;
    for (std::size_t i = 0; i < faults.size() && i < named; ++i)
        out += (i ? "\n" : "") + faults[i].message();
    if (faults.size() > named)
        out += "\n(and " + std::to_string(faults.size() - named) + " more lines of the file)";
    return out;
}

}  // namespace

LineRule LineRule::through(std::size_t lastLine) && {
    last = lastLine;
    return std::move(*this);
}

LineRule oneOf(std::size_t line, std::vector<std::string> values) {
    std::string words;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Commas between values and " or " before the last: {"0","1","2"} gives "\"0\", \"1\" or
        // \"2\"".
        if (i) words += i + 1 == values.size() ? " or " : ", ";
        words += "\"" + values[i] + "\"";
    }
    // Matching is exact, with no trimming, so "0 " does not pass as "0".
    return rule(line, std::move(words), [values = std::move(values)](std::string_view text) {
        return std::find(values.begin(), values.end(), text) != values.end();
    });
}

// A count of 3 allows "0", "1" and "2".
LineRule choiceOf(std::size_t line, int count) {
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) values.push_back(std::to_string(i));
    return oneOf(line, std::move(values));
}

LineRule switchLine(std::size_t line) {
    return oneOf(line, {"t", "f"});
}

// fewest 0 and most 4 read "nothing or 1 to 4 digits"; fewest 3 and most 3 read "3 digits".
LineRule digitsLine(std::size_t line, std::size_t fewest, std::size_t most) {
    std::string words = fewest == most ? std::to_string(most) + " digits"
                                       : std::to_string(std::max<std::size_t>(fewest, 1)) + " to " +
                                             std::to_string(most) + " digits";
    if (fewest == 0) words = "nothing or " + words;
    return rule(line, std::move(words), [fewest, most](std::string_view text) {
        // The empty line is settled here: it passes only when fewest is 0.
        if (text.empty()) return fewest == 0;
        return text::isDigits(text) && text.size() >= fewest && text.size() <= most;
    });
}

LineRule wholeNumber(std::size_t line, std::int64_t low, std::int64_t high) {
    return rule(line,
                "a whole number from " + numberText(static_cast<double>(low)) + " to " +
                    numberText(static_cast<double>(high)),
                [low, high](std::string_view text) {
                    // More than 18 characters is refused before parsing, so the value stays below
                    // 10^18 and fits an int64; leading zeros count toward the 18.
                    if (!text::isDigits(text) || text.size() > 18) return false;
                    const auto v = text::parseInt(text);
                    return v && *v >= low && *v <= high;
                });
}

LineRule decimalNumber(std::size_t line, double low, double high, bool orEmpty) {
    std::string words = "a number from " + numberText(low) + " to " + numberText(high);
    if (orEmpty) words = "nothing or " + words;
    return rule(line, std::move(words), [low, high, orEmpty](std::string_view text) {
        if (orEmpty && text.empty()) return true;
        // typedDecimal takes no blanks around the number, unlike decimalWithin.
        const auto v = typedDecimal(text);
        return v && *v >= low && *v <= high;
    });
}

LineRule anyText(std::size_t line) {
    // An empty test: linesFit, checkLines and mayBeEmpty let it pass every text, the empty line
    // too.
    return rule(line, "any text", {});
}

LineRule customLine(std::size_t line, std::string mayHold,
                    std::function<bool(std::string_view)> allows) {
    return rule(line, std::move(mayHold), std::move(allows));
}

void putRule(std::vector<LineRule>& rules, LineRule rule) {
    // Only rule.first is looked up, as the new rule is one of a single line.
    const auto held = std::find_if(rules.begin(), rules.end(), [&rule](const LineRule& r) {
        return r.first <= rule.first && rule.first <= r.last;
    });
    if (held == rules.end()) {
        rules.push_back(std::move(rule));
        return;
    }
    // The rule this one replaces keeps its other lines.
    LineRule before = *held, after = *held;
    // Old rule 3-8 and a new rule at 5: the slot takes the new rule, copies 3-4 and 6-8 are
    // appended, and all are sorted.
    const std::size_t line = rule.first;
    *held = std::move(rule);
    if (before.first < line) {
        before.last = line - 1;
        rules.push_back(std::move(before));
    }
    if (after.last > line) {
        after.first = line + 1;
        rules.push_back(std::move(after));
    }
    // The appends leave the list out of line order; this puts it back by first line.
    std::sort(rules.begin(), rules.end(),
              [](const LineRule& a, const LineRule& b) { return a.first < b.first; });
}

bool mayBeEmpty(std::span<const LineRule> rules, std::size_t line) {
    // The first rule holding the line decides: no test, or a test that passes "", lets it be
    // empty.
    for (const LineRule& r : rules)
        if (r.first <= line && line <= r.last) return !r.allows || r.allows("");
    return true;
}

bool linesFit(const text::TextList& list, std::span<const LineRule> rules) {
    for (const LineRule& r : rules)
        for (std::size_t line = r.first; line <= r.last && line < list.count(); ++line)
            if (r.allows && !r.allows(list.at(line))) return false;
    return true;
}

bool decimalWithin(std::string_view text, double low, double high) {
    // Blanks and tabs around the number are stripped before parsing.
    const auto v = text::parseDecimal(trimmed(text));
    return v && *v >= low && *v <= high;
}

std::optional<double> typedDecimal(std::string_view text) {
    // The empty text and anything but digits and dots are refused here; how many dots may stand is
    // left to parseDecimal.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    return text::parseDecimal(text);
}

std::string LineFault::message() const {
    if (!holds) {
        return "The " + fileKind + " " + file + " ends before line " + std::to_string(line + 1) +
               "; it must reach line " + std::to_string(through + 1) + ".";
    }
    return "The " + fileKind + " " + file + ", line " + std::to_string(line + 1) + ", holds \"" +
           shown(*holds) + "\"; it may hold " + mayHold + ".";
}

std::string lineNumbersText(std::vector<std::size_t> lines) {
    // Sorted and deduplicated first, so the order and repeats of the input do not matter.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t last = i;
        while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1) ++last;
        runs.push_back(std::to_string(lines[i] + 1) +
                       (last == i ? "" : "-" + std::to_string(lines[last] + 1)));
        i = last + 1;
    }
    std::string out = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < runs.size(); ++i)
        out += (i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ") + runs[i];
    return out;
}

std::string setToDefaultsText(const std::vector<std::size_t>& lines) {
    return lineNumbersText(lines) +
           (lines.size() == 1 ? " was set to its default" : " were set to their defaults");
}

std::string addedEmptyText(const text::TextList& list, std::size_t linesRead) {
    std::vector<std::size_t> lines;
    for (std::size_t line = std::max<std::size_t>(linesRead, 1); line < list.count(); ++line)
        if (list.at(line).empty()) lines.push_back(line);
    if (lines.empty()) return {};
    return lineNumbersText(lines) +
           (lines.size() == 1 ? " was added, empty" : " were added, empty");
}

LayoutUpdate addMissingEmptyLines(text::TextList& list, std::span<const LineRule> rules,
                                  std::size_t lineCount) {
    LayoutUpdate update;
    // The counts are filled in even when nothing is added; an update without changes is false and
    // is not told.
    update.linesRead = list.count();
    update.linesNow = std::max(list.count(), lineCount);
    // A file with no lines at all, or one already long enough, is left alone.
    if (list.empty() || list.count() >= lineCount) return update;
    // All or nothing: when any missing line may not be empty none are added, and checkLines then
    // names the file as ending early.
    for (std::size_t line = list.count(); line < lineCount; ++line)
        if (!mayBeEmpty(rules, line)) return update;
    list.padTo(lineCount);
    update.changes.push_back(addedEmptyText(list, update.linesRead));
    return update;
}

std::string LayoutUpdate::message() const {
    std::string out = "The settings file " + file;
    // The counts are said only when lines were added, as " had 19 lines, not 21, and".
    if (linesRead != linesNow)
        out += " had " + std::to_string(linesRead) + (linesRead == 1 ? " line" : " lines") +
               ", not " + std::to_string(linesNow) + ", and";
    out += " was brought up to date: ";
    for (std::size_t i = 0; i < changes.size(); ++i) out += (i ? "; " : "") + changes[i];
    // written and checkIn come from the caller; while written is false the file is said to be left
    // as it was.
    out += written ? ". The file was written so." : ". The file itself was left as it was.";
    if (!checkIn.empty()) out += " Check these settings in " + checkIn + ".";
    return out;
}

void tellLayoutUpdates(const std::vector<LayoutUpdate>& updates, Ui& ui, std::ostream& err,
                       std::string_view program) {
    std::vector<std::string> news;
    // Each update with changes becomes one piece of news, and these are always boxed.
    for (const LayoutUpdate& update : updates)
        if (update) news.push_back(update.message());
    tellStartNews(news, true, ui, err, program);
}

void tellStartNews(const std::vector<std::string>& news, bool boxed, Ui& ui, std::ostream& err,
                   std::string_view program) {
    if (news.empty()) return;
    const bool shown = boxed && ui.interactive();
    // A box that is said on the run's terminal as it comes up needs no line
    // of its own there.
    if (!shown || !ui.repeatsOnTerminal())
        for (const std::string& said : news) err << program << ": " << said << '\n';
    if (!shown) return;
    // All news goes in one warning box, the pieces parted by a blank line.
    std::string text;
    for (const std::string& said : news) text += (text.empty() ? "" : "\n\n") + said;
    ui.warning(text);
}

std::vector<LineFault> checkLines(const text::TextList& list, const std::string& file,
                                  std::span<const LineRule> rules, std::string_view fileKind) {
    std::vector<LineFault> faults;
    // Both bounds widen over every rule, so rules in any order still give the smallest first line
    // and the largest last line.
    std::size_t firstLine = rules.empty() ? 0 : rules.front().first, lastLine = 0;
    for (const LineRule& r : rules) {
        firstLine = std::min(firstLine, r.first);
        lastLine = std::max(lastLine, r.last);
        // Each fault of a broken line has through equal to its line; lines past the end are
        // handled below as one fault.
        for (std::size_t line = r.first; line <= r.last && line < list.count(); ++line)
            if (r.allows && !r.allows(list.at(line)))
                faults.push_back(
                    {file, line, list.at(line), r.mayHold, line, std::string(fileKind)});
    }
    // Rules may come in any order, so the faults are put in line order here.
    std::sort(faults.begin(), faults.end(),
              [](const LineFault& a, const LineFault& b) { return a.line < b.line; });
    if (!rules.empty() && list.count() <= lastLine)
        faults.push_back({file, std::max(list.count(), firstLine), std::nullopt, "", lastLine,
                          std::string(fileKind)});
    return faults;
}

void settleLineFaults(const std::vector<LineFault>& faults, Ui& ui, DamagedLines who) {
    if (faults.empty()) return;
    const std::string named = faultsText(faults);
    if (who == DamagedLines::Ask) {
        // No is given as the safe answer.
        const Answer answer =
            ui.message(MessageKind::Warning, Beep::Exclamation,
                       named +
                           "\n\nGo on with the installed values of these lines for this run? "
                           "Answer No to stop and correct the file.",
                       Buttons::YesNo, Answer::No);
        // Yes returns, and the caller puts the installed lines in; any other answer falls through
        // to the throw, as Stop always does.
        if (answer == Answer::Yes) return;
    }
    throw UserError(named +
                        "\nNothing was changed. Correct the file, or restore it from the "
                        "installed copy.",
                    Beep::Hand);
}

void useInstalledLines(text::TextList& list, const text::TextList& installed,
                       const std::vector<LineFault>& faults) {
    for (const LineFault& fault : faults) {
        // Pads to the fault's last line first so every set reaches a line; max covers faults whose
        // through is the line itself, and lines the installed copy lacks become empty.
        list.padTo(std::max(fault.line, fault.through) + 1);
        for (std::size_t line = fault.line; line <= std::max(fault.line, fault.through); ++line)
            list.set(line, line < installed.count() ? installed.at(line) : "");
    }
}

}  // namespace platform::ui
