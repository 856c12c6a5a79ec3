#include "zalvort/input/column_values.h"

#include <cmath>

#include "platform/text/numbers.h"

namespace zalvort::input {

namespace {

// The value of a run of digits, or nothing when it has none or more than a
// count can hold.
std::optional<long long> digitsValue(std::string_view digits) {
    if (digits.empty() || !platform::text::isDigits(digits)) return std::nullopt;
    const std::size_t nonZero = digits.find_first_not_of('0');
    if (nonZero == std::string_view::npos) return 0;
    if (digits.size() - nonZero > 18) return std::nullopt;
    long long value = 0;
    for (char c : digits.substr(nonZero)) value = value * 10 + (c - '0');
    return value;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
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
    WrittenValues w;
    w.isWritten_ = std::move(isWritten);
    return w;
}

bool WrittenValues::couldHaveWritten(std::string_view value, bool numberField) const {
    value = platform::text::trimmed(value);
    if (value.empty()) return true;
    if (isWritten_) return isWritten_(value);
    if (!numberField) {
        // Exactly the text the writer makes: its prefix, then its zeros.
        if (!value.starts_with(prefix_)) return false;
        value.remove_prefix(prefix_.size());
        const std::size_t padded = value.find_first_not_of('0');
        const std::size_t own = padded == std::string_view::npos ? 1 : value.size() - padded;
        if (value.size() != std::max(own, digits_)) return false;
    }
    const std::optional<long long> number = digitsValue(value);
    return number && *number >= lowest_ && *number <= highest_;
}

std::optional<std::size_t> firstRecordNotWritten(const platform::tables::RecordSource& list,
                                                 std::size_t field, std::size_t first,
                                                 const WrittenValues& written, bool* holdsValues) {
    const bool numbers = list.holdsWholeNumbers(field);
    if (holdsValues) *holdsValues = false;
    for (std::size_t r = first; list.hasRecord(r); ++r) {
        if (list.deleted(r)) continue;
        std::string value = list.field(r, field);
        bool number = numbers;
        // A sheet's number cell is judged by its number, not by how the
        // sheet shows it, where the program's values could have become one.
        if (const std::optional<double> cell = list.numberValue(r, field)) {
            if (!written.mayTurnIntoNumbers()) return r;
            if (std::floor(*cell) == *cell && std::fabs(*cell) < 1e15) {
                value = std::to_string(static_cast<long long>(*cell));
                number = true;
            }
        }
        if (holdsValues && !platform::text::trimmed(value).empty()) *holdsValues = true;
        if (!written.couldHaveWritten(value, number)) return r;
    }
    return std::nullopt;
}

ResultColumn chooseResultColumn(const platform::tables::RecordSource& list, std::size_t first,
                                const std::vector<int>& candidates,
                                const std::function<WrittenValues(int field)>& writtenIn) {
    ResultColumn chosen;
    int empty = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const int field = candidates[i];
        if (field < 0) continue;
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = candidates[j] == field;
        if (seen) continue;
        bool holdsValues = false;
        const auto at = static_cast<std::size_t>(field);
        if (const auto record =
                firstRecordNotWritten(list, at, first, writtenIn(field), &holdsValues)) {
            if (i == 0) {
                chosen.refused = field;
                chosen.record = *record;
            }
            continue;
        }
        if (holdsValues) {
            chosen.field = field;
            return chosen;
        }
        if (empty < 0) empty = field;
    }
    chosen.field = empty;
    return chosen;
}

bool isAddedColumnName(std::string_view name, std::string_view base) {
    name = platform::text::trimmed(name);
    if (name.size() < base.size() || !sameName(name.substr(0, base.size()), base)) return false;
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
            if (sameName(platform::text::trimmed(n), name)) return true;
        return false;
    };
    std::string name(base);
    for (int n = 2; used(name); ++n) name = std::string(base) + std::to_string(n);
    return name;
}

std::string leftAloneText(std::string_view program, std::string_view name, std::size_t field,
                          std::string_view value, std::size_t record, std::string_view what) {
    std::string text(program);
    text += " leaves the field \"";
    if (name.empty())
        text += "field " + std::to_string(field + 1);
    else
        text += name;
    text += "\" as it is: it holds \"";
    // A field may hold a long note: enough of it to recognise it.
    constexpr std::size_t shown = 40;
    text += value.substr(0, shown);
    if (value.size() > shown) text += "...";
    text += "\" (record " + std::to_string(record + 1) + "), not a ";
    text += what;
    text += ' ';
    text += program;
    text += " wrote.";
    return text;
}

std::string newColumnText(std::string_view program, const std::vector<std::string>& names,
                          std::string_view base, std::string_view added, std::string_view what) {
    std::string_view existing = base;
    for (const std::string& n : names)
        if (sameName(platform::text::trimmed(n), base)) existing = platform::text::trimmed(n);
    std::string text = "The list already has a field named \"" + std::string(existing) + "\", so ";
    text += program;
    text += " wrote the ";
    text += what;
    text += "s into a new field named \"" + std::string(added) + "\".";
    return text;
}

}  // namespace zalvort::input
