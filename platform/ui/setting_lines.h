#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_list.h"
#include "platform/ui/ui.h"

// The lines of a settings file checked where they are read: each line has a
// rule saying what it may hold, and a line that breaks its rule is named to the
// user (file, line, what it holds, what it may hold) instead of being read as
// some default in silence.
namespace platform::ui {

// What lines `first` to `last` of a settings file may hold.
struct LineRule {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string mayHold;  // in words: "\"0\" or \"1\"", "a whole number from 25 to 70"
    std::function<bool(std::string_view)> allows;  // empty: any text

    // The same rule for lines first to `lastLine`.
    LineRule through(std::size_t lastLine) &&;
};

// One of the texts given ("0", "1", "2" for a choice of three).
LineRule oneOf(std::size_t line, std::vector<std::string> values);
// The choice index of a radio group of `count` items: "0" to count - 1.
LineRule choiceOf(std::size_t line, int count);
// A switch: "t" or "f".
LineRule switchLine(std::size_t line);
// Digits only, of `fewest` to `most` digits (an empty line when fewest is 0).
LineRule digitsLine(std::size_t line, std::size_t fewest, std::size_t most);
// A whole number of digits only from `low` to `high`.
LineRule wholeNumber(std::size_t line, std::int64_t low, std::int64_t high);
// A decimal number from `low` to `high` as the settings steps take one (digits
// and at most one "."), or an empty line when `orEmpty`.
LineRule decimalNumber(std::size_t line, double low, double high, bool orEmpty = false);
// Any text, only the line must be there.
LineRule anyText(std::size_t line);
// A rule of its own, for the few lines no shape above fits.
LineRule customLine(std::size_t line, std::string mayHold,
                    std::function<bool(std::string_view)> allows);

// Puts `rule`, a rule of one line, in the place of whatever rule of `rules`
// held that line; that rule keeps its other lines. Used where a line is read
// only in some settings and there must hold what its step takes.
void putRule(std::vector<LineRule>& rules, LineRule rule);
// Whether `rules` let line `line` be empty (a line no rule names may be).
bool mayBeEmpty(std::span<const LineRule> rules, std::size_t line);
// Whether every line `list` holds passes its rule of `rules`, whatever lines
// it lacks at its end: a file of the layout `rules` describe, perhaps cut
// short, and not one of an older layout.
bool linesFit(const text::TextList& list, std::span<const LineRule> rules);

// Whether a text reads as a decimal number from low to high, blanks around it
// allowed: the one reading of prices.
bool decimalWithin(std::string_view text, double low, double high);
// A number typed into a settings step: digits and at most one ".", nothing
// else, not even a blank; the readers of those lines take no more.
std::optional<double> typedDecimal(std::string_view text);

// A line that breaks its rule, or a line the file does not reach.
struct LineFault {
    std::string file;                  // the path as the user sees it
    std::size_t line = 0;              // from 0; the messages count from 1
    std::optional<std::string> holds;  // nothing when the file ends before the line
    std::string mayHold;
    std::size_t through = 0;                 // a file that ends early: the last line it must reach
    std::string fileKind = "settings file";  // how the messages call the file

    // "The settings file F, line 4, holds "zz"; it may hold "0" or "1".", the
    // line counted from 1 as an editor shows it.
    std::string message() const;
};

// Every line of `list` that breaks one of `rules`, in line order, and one fault
// for the lines a short file does not reach. `file` names the file in the
// messages, `fileKind` says what it is ("postal chart").
std::vector<LineFault> checkLines(const text::TextList& list, const std::string& file,
                                  std::span<const LineRule> rules,
                                  std::string_view fileKind = "settings file");

// A settings file of an older, shorter layout that loading brought up to
// date as the program's rules for that layout say, or one of the current
// layout that lost lines at its end. It is always said: a line set to its
// default may have held the person's own value, and a line read empty may
// have been lost by an editor.
struct LayoutUpdate {
    std::string file;  // the path as the user sees it
    std::size_t linesRead = 0;
    std::size_t linesNow = 0;
    std::vector<std::string> changes;  // what was changed, in words
    bool written = false;              // the file was written so; else only the run has it
    std::string checkIn;  // where the person sets these lines ("Settings, Preferences")

    explicit operator bool() const { return !changes.empty(); }
    // "The settings file F had 21 lines, not 22, and was brought up to date:
    // lines 10 and 12-20 were set to their defaults; the next serial number is
    // now 1. The file was written so. Check these settings in ...", lines counted
    // from 1 as an editor shows them.
    std::string message() const;
};

// A settings file that lost lines at its end, as an editor that trims
// trailing blank lines leaves one: when every line from its end to
// `lineCount` - 1 may be empty by `rules`, they are added empty and said (not
// written: the step that next saves the file writes them). Nothing is changed
// and nothing said when one of them may not be empty, nor for a file without
// even its line 0; the check names that line as missing.
LayoutUpdate addMissingEmptyLines(text::TextList& list, std::span<const LineRule> rules,
                                  std::size_t lineCount);

// Lines counted from 0, in words counted from 1: "line 5", "lines 10-20",
// "lines 2, 5 and 10-12".
std::string lineNumbersText(std::vector<std::size_t> lines);
// "line 8 was set to its default", "lines 10-20 were set to their defaults".
std::string setToDefaultsText(const std::vector<std::size_t>& lines);
// The lines an update added to `list`, which had `linesRead`, and left empty:
// "line 19 was added, empty"; "" for none.
std::string addedEmptyText(const text::TextList& list, std::size_t linesRead);

// Says every update on `err`, after the program's name, and where a person
// sees the windows also in one box: whoever starts the program learns which
// settings are no longer theirs. A box the Ui repeats on the run's terminal
// is said there once, as the box's warning.
void tellLayoutUpdates(const std::vector<LayoutUpdate>& updates, Ui& ui, std::ostream& err,
                       std::string_view program);
// Says each of `news` (what the start did to the settings files) on `err`,
// after the program's name, and, where `boxed` and a person sees the
// windows, also in one warning box; a box the Ui repeats on the run's
// terminal is said there once, as the box's warning.
void tellStartNews(const std::vector<std::string>& news, bool boxed, Ui& ui, std::ostream& err,
                   std::string_view program);

// Who answers for a damaged settings line.
enum class DamagedLines {
    Stop,  // a keyword run: nobody answers, the run stops before it writes anything
    Ask,   // a person may agree to the installed value of the line for this run
};

// Settles the faults of one file: with Stop, or when the person does not agree
// to go on with the installed values of the lines named, throws a UserError
// naming them (the run ends with exit status 1). Returns when there are none or
// the person agreed; the caller then puts the installed values in, for this
// run only.
void settleLineFaults(const std::vector<LineFault>& faults, Ui& ui, DamagedLines who);

// Puts the lines of every fault (`line` to `through`) from `installed` (or ""
// where that is shorter) into `list`, adding lines the list does not reach.
void useInstalledLines(text::TextList& list, const text::TextList& installed,
                       const std::vector<LineFault>& faults);

}  // namespace platform::ui
