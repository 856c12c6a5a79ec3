/*
 * Decides whether a column of the person's list may take a program's results. WrittenValues
 * describes what the program writes into one role's column, and firstRecordNotWritten reads a
 * field record by record against it, stopping at the first value the program could not have
 * written. chooseResultColumn runs that test over a role's candidate fields. keepGuessesOfOurs
 * builds those candidates for each role in turn, keeping earlier choices out of later roles
 * through the shared column pointers and a growing list of refused fields. The remaining functions
 * name added columns and build the texts a run shows about them.
 */
#include "zalvort/input/column_values.h"

#include <algorithm>
#include <cmath>

#include "platform/text/numbers.h"

namespace zalvort::input {

namespace {

// The value of a run of digits, or nothing when it has none or more than a
// count can hold.
std::optional<long long> digitsValue(std::string_view digits) {
    // Leading zeros are skipped before the length check, so "000042" gives 42 and "000" gives 0;
    // at most 18 significant digits are taken, since every such number stays below the largest
    // long long.
    if (digits.empty() || !platform::text::isDigits(digits)) return std::nullopt;
    const std::size_t nonZero = digits.find_first_not_of('0');
    if (nonZero == std::string_view::npos) return 0;
    if (digits.size() - nonZero > 18) return std::nullopt;
    long long value = 0;
    for (char c : digits.substr(nonZero)) value = value * 10 + (c - '0');
    return value;
}

using platform::text::sameIgnoringCase;

// A record's value of `field` as the program's values are judged: a sheet's
// number cell by its number, not by how the sheet shows it. False when it
// holds a number where the program's values could never have become one.
bool judgedValue(const platform::tables::RecordSource& list, std::size_t r, std::size_t field,
                 const WrittenValues& written, bool numberField, std::string& value, bool& number) {
    // The number flag starts as the field's own kind and becomes true only when the source offers
    // a whole number cell.
    value = list.field(r, field);
    number = numberField;
    if (const std::optional<double> cell = list.numberValue(r, field)) {
        // A sheet number cannot be the program's when its writer puts a prefix before the digits,
        // so the column is refused at this record.
        if (!written.mayTurnIntoNumbers()) return false;
        // Only whole numbers below 10^15 become digit text, where a double still holds every
        // integer exactly and the cast cannot overflow: 42.0 becomes "42", while 4.5 keeps the
        // field's text and the incoming flag.
        if (std::floor(*cell) == *cell && std::fabs(*cell) < 1e15) {
            value = std::to_string(static_cast<long long>(*cell));
            number = true;
        }
    }
    return true;
}

}  // namespace

WrittenValues WrittenValues::numbers(std::size_t digits, long long lowest, long long highest,
                                     std::string prefix) {
    WrittenValues w;
    w.digits_ = digits;
    w.lowest_ = lowest;
    w.highest_ = highest;
    w.prefix_ = std::move(prefix);
    return w;
}

WrittenValues WrittenValues::texts(std::function<bool(std::string_view)> isWritten) {
    // Only the text test is set; the default bounds 0 to -1 stay, but couldHaveWritten asks the
    // test before it reaches them.
    WrittenValues w;
    w.isWritten_ = std::move(isWritten);
    return w;
}

bool WrittenValues::couldHaveWritten(std::string_view value, bool numberField) const {
    value = platform::text::trimmed(value);
    if (value.empty()) return true;
    // A text writer's test decides alone: prefix, digits and bounds are not consulted.
    if (isWritten_) return isWritten_(value);
    if (!numberField) {
        // Exactly the text the writer makes: its prefix, then its zeros.
        if (!value.starts_with(prefix_)) return false;
        value.remove_prefix(prefix_.size());
        // Example with digits_ 5: "00042" has 2 own digits and length 5, the larger of 2 and 5, so
        // it passes; "042" is too short, and "0123456" fails because a number with six own digits
        // gets no padding. An all-zero value counts as one own digit.
        const std::size_t padded = value.find_first_not_of('0');
        const std::size_t own = padded == std::string_view::npos ? 1 : value.size() - padded;
        if (value.size() != std::max(own, digits_)) return false;
    }
    // In a number field the prefix is not stripped, so the value must be bare digits; the default
    // bounds, 0 to -1, reject every number.
    const std::optional<long long> number = digitsValue(value);
    return number && *number >= lowest_ && *number <= highest_;
}

std::optional<long long> WrittenValues::numberInRun(std::string_view value) const {
    if (runLast_ < 0) return std::nullopt;
    value = platform::text::trimmed(value);
    // The prefix is dropped only when present, because a number field's value reaches here as bare
    // digits.
    if (value.starts_with(prefix_)) value.remove_prefix(prefix_.size());
    return digitsValue(value);
}

bool WrittenValues::oneRun(const std::vector<long long>& numbers, std::size_t slots) const {
    if (numbers.empty()) return true;
    const auto room = static_cast<long long>(slots);
    // Numbers whose span is shorter than the records read fit without wrapping: 5, 7 and 9 over 5
    // records span 4.
    if (numbers.back() - numbers.front() < room) return true;
    // A run that went past the last number went on at 1. A start beyond the
    // last (or at 0) is followed by 1 and never reached again.
    if (runLast_ <= 0 || numbers.front() < 1 || numbers.back() > runLast_) return false;
    // The gap across the wrap runs from the last number through runLast_ and 1 to the first; the
    // run starts just after the widest gap and spans runLast_ minus it. Example with runLast_ 100
    // and 5 records: 1, 2, 98, 99, 100 has gaps 1, 1, 96, 1, 1, so the run 98 to 2 spans 4 and
    // fits.
    long long widestGap = numbers.front() + runLast_ - numbers.back();
    for (std::size_t i = 1; i < numbers.size(); ++i)
        widestGap = std::max(widestGap, numbers[i] - numbers[i - 1]);
    return runLast_ - widestGap < room;
}

std::optional<std::size_t> firstRecordNotWritten(const platform::tables::RecordSource& list,
                                                 std::size_t field, std::size_t first,
                                                 const WrittenValues& written, bool* holdsValues) {
    const bool numbers = list.holdsWholeNumbers(field);
    if (holdsValues) *holdsValues = false;
    // Numbers handed out in order, with their records, and the records they
    // could have gone to.
    std::vector<std::pair<long long, std::size_t>> handedOut;
    // Every record read counts as a slot, deleted ones and lines of another field count too, and
    // oneRun takes the total as the room a run may span.
    std::size_t slots = 0;
    std::string value;
    for (std::size_t r = first; list.hasRecord(r); ++r) {
        ++slots;
        // Nothing is written into either, and a line of other fields holds
        // the person's values anywhere.
        if (list.deleted(r) || list.fieldCountDiffers(r)) continue;
        bool number = false;
        // The kind of the field is passed in, and judgedValue may turn it into a number for this
        // record alone.
        if (!judgedValue(list, r, field, written, numbers, value, number)) return r;
        const bool blank = platform::text::trimmed(value).empty();
        if (holdsValues && !blank) *holdsValues = true;
        if (!written.couldHaveWritten(value, number)) return r;
        if (blank) continue;
        if (const std::optional<long long> n = written.numberInRun(value))
            handedOut.emplace_back(*n, r);
    }
    if (handedOut.empty()) return std::nullopt;
    // The first holding record is taken in list order before the sort, so a broken run is reported
    // at the earliest record holding a number.
    const std::size_t firstHolding = handedOut.front().second;
    std::sort(handedOut.begin(), handedOut.end());
    std::vector<long long> run;
    run.reserve(handedOut.size());
    for (std::size_t i = 0; i < handedOut.size(); ++i) {
        // A number handed out twice: the later record holds the person's.
        if (i > 0 && handedOut[i].first == handedOut[i - 1].first) return handedOut[i].second;
        run.push_back(handedOut[i].first);
    }
    if (!written.oneRun(run, slots)) return firstHolding;
    return std::nullopt;
}

ResultColumn chooseResultColumn(const platform::tables::RecordSource& list, std::size_t first,
                                const std::vector<int>& candidates,
                                const std::function<WrittenValues(int field)>& writtenIn) {
    ResultColumn chosen;
    int empty = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const int field = candidates[i];
        // A candidate below 0 stands for no field, and a field given twice is judged only at its
        // first place.
        if (field < 0) continue;
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = candidates[j] == field;
        if (seen) continue;
        bool holdsValues = false;
        const auto at = static_cast<std::size_t>(field);
        if (const auto record =
                firstRecordNotWritten(list, at, first, writtenIn(field), &holdsValues)) {
            // Only the first candidate, the guess's own choice, is reported as refused; when that
            // slot holds -1, refused stays -1.
            if (i == 0) {
                chosen.refused = field;
                chosen.record = *record;
            }
            chosen.persons.push_back(field);
            continue;
        }
        // The first candidate holding only values the program wrote wins at once, so later
        // candidates are not read and persons lists only those judged before it.
        if (holdsValues) {
            chosen.field = field;
            return chosen;
        }
        if (empty < 0) empty = field;
    }
    // With no candidate holding values, the first wholly blank one is taken, or -1 when none was.
    chosen.field = empty;
    return chosen;
}

std::vector<std::string> keepGuessesOfOurs(std::string_view program,
                                           const platform::tables::RecordSource& list,
                                           std::size_t first, const std::vector<std::string>& names,
                                           std::span<const GuardedRole> roles,
                                           std::span<int* const> allRoles) {
    // A field counts as named only when both the names and the list reach it.
    const std::size_t named = std::min(names.size(), list.fieldCount());
    // allRoles points at every role's column, including those already replaced in earlier rounds,
    // so a field kept by an earlier role is no candidate for a later one.
    auto playsAnotherRole = [&](int field, const int* role) {
        return std::any_of(allRoles.begin(), allRoles.end(),
                           [&](const int* r) { return r != role && *r == field; });
    };
    std::vector<int> refused;
    auto wasRefused = [&](int field) {
        return std::find(refused.begin(), refused.end(), field) != refused.end();
    };
    auto hasRoleName = [&](const GuardedRole& role, std::size_t field) {
        // Blanks and control characters around a name count for nothing.
        std::string_view name = names[field];
        while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ')
            name.remove_prefix(1);
        while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ')
            name.remove_suffix(1);
        return std::any_of(role.names.begin(), role.names.end(),
                           [&](std::string_view n) { return sameIgnoringCase(name, n); }) ||
               isAddedColumnName(name, role.added);
    };
    std::vector<std::string> leftAlone;
    for (const GuardedRole& role : roles) {
        const int guessed = *role.column;
        // The guess keeps the first place even when an earlier role refused it, as -1, so a
        // refusal is reported only for this role's own guess.
        std::vector<int> candidates{wasRefused(guessed) ? -1 : guessed};
        for (std::size_t f = 0; f < named; ++f) {
            const int field = static_cast<int>(f);
            if (hasRoleName(role, f) && !playsAnotherRole(field, role.column) && !wasRefused(field))
                candidates.push_back(field);
        }
        // Without names, the fields whose first value the program could have
        // written there: a run may have added any of them.
        if (role.valuesNeedAName && names.empty()) {
            // Only the first record from `first` that is not deleted is read here; without such a
            // record no field is added.
            std::size_t r = first;
            while (list.hasRecord(r) && list.deleted(r)) ++r;
            std::string value;
            for (std::size_t f = 0; list.hasRecord(r) && f < list.fieldCount(); ++f) {
                const int field = static_cast<int>(f);
                if (field == guessed || playsAnotherRole(field, role.column) || wasRefused(field))
                    continue;
                const WrittenValues written = role.writtenIn(field);
                bool number = false;
                if (judgedValue(list, r, f, written, list.holdsWholeNumbers(f), value, number) &&
                    !platform::text::trimmed(value).empty() &&
                    written.couldHaveWritten(value, number))
                    candidates.push_back(field);
            }
        }
        const ResultColumn chosen = chooseResultColumn(list, first, candidates, [&](int field) {
            // In a list with names, a field under another name is the
            // program's only while it is empty.
            if (role.valuesNeedAName && !names.empty() &&
                (static_cast<std::size_t>(field) >= named ||
                 !hasRoleName(role, static_cast<std::size_t>(field))))
                return WrittenValues::texts([](std::string_view) { return false; });
            return role.writtenIn(field);
        });
        *role.column = chosen.field;
        // Fields holding the person's data for this role are refused for every later role.
        refused.insert(refused.end(), chosen.persons.begin(), chosen.persons.end());
        if (chosen.refused < 0) continue;
        const auto at = static_cast<std::size_t>(chosen.refused);
        // A field past the names gets an empty name, so fieldNamedText shows its number instead.
        leftAlone.push_back(leftAloneText(
            program, at < names.size() ? platform::text::trimmed(names[at]) : std::string_view(),
            at, platform::text::trimmed(list.field(chosen.record, at)), chosen.record, role.what));
    }
    return leftAlone;
}

bool isAddedColumnName(std::string_view name, std::string_view base) {
    name = platform::text::trimmed(name);
    // Example with base "Result": "result" and " Result2 " pass, while "Result1", "Result02" and
    // "Results" fail.
    if (name.size() < base.size() || !sameIgnoringCase(name.substr(0, base.size()), base))
        return false;
    const std::string_view number = name.substr(base.size());
    if (number.empty()) return true;
    const std::optional<long long> n = digitsValue(number);
    return number[0] != '0' && n && *n >= 2;
}

int addedColumn(const std::vector<std::string>& names, std::size_t fieldCount,
                std::string_view base, const std::function<bool(int field)>& taken) {
    const std::size_t fields = std::min(names.size(), fieldCount);
    for (std::size_t f = 0; f < fields; ++f)
        if (isAddedColumnName(names[f], base) && !taken(static_cast<int>(f)))
            return static_cast<int>(f);
    return -1;
}

std::string freeColumnName(const std::vector<std::string>& names, std::string_view base) {
    auto used = [&](std::string_view name) {
        for (const std::string& n : names)
            if (sameIgnoringCase(platform::text::trimmed(n), name)) return true;
        return false;
    };
    std::string name(base);
    // Example: names holding "Result" and "result2" give "Result3".
    for (int n = 2; used(name); ++n) name = std::string(base) + std::to_string(n);
    return name;
}

std::string fieldNamedText(std::string_view name, std::size_t field) {
    // Field index 2 with no name gives "field 3" in quotes.
    return "\"" + (name.empty() ? "field " + std::to_string(field + 1) : std::string(name)) + "\"";
}

std::string valueShownText(std::string_view value, std::size_t record) {
    // A field may hold a long note: enough of it to recognise it.
    constexpr std::size_t shown = 40;
    // Only the first 40 characters are shown, with "..." after them when the value is longer.
    std::string text = "\"" + std::string(value.substr(0, shown));
    if (value.size() > shown) text += "...";
    return text + "\" (record " + std::to_string(record + 1) + ")";
}

std::string leftAloneText(std::string_view program, std::string_view name, std::size_t field,
                          std::string_view value, std::size_t record, std::string_view what) {
    std::string text(program);
    // With program "Zalvort", the text reads: Zalvort leaves the field "Code" as it is: it holds
    // "abc" (record 3), not a barcode Zalvort wrote.
    text += " leaves the field " + fieldNamedText(name, field) + " as it is: it holds " +
            valueShownText(value, record) + ", not a ";
    text += what;
    text += ' ';
    text += program;
    text += " wrote.";
    return text;
}

std::string newColumnText(std::string_view program, const std::vector<std::string>& names,
                          std::string_view base, std::string_view added, std::string_view what) {
    std::string_view existing = base;
    // The list's own spelling of `base` is quoted, the last matching name, trimmed, or `base`
    // itself when none matches.
    for (const std::string& n : names)
        if (sameIgnoringCase(platform::text::trimmed(n), base))
            existing = platform::text::trimmed(n);
    std::string text = "The list already has a field named \"" + std::string(existing) + "\", so ";
    text += program;
    text += " wrote the ";
    text += what;
    text += "s into a new field named \"" + std::string(added) + "\".";
    return text;
}

}  // namespace zalvort::input
