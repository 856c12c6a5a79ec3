#include "zalvort/input/column_values.h"

#include "platform/text/numbers.h"

namespace zalvort::input {

std::optional<std::size_t> firstRecordFailing(const platform::tables::RecordSource& list,
                                              std::size_t field, std::size_t first,
                                              const std::function<bool(std::string_view)>& passes) {
    // A number field gives the program's zero-padded numbers back without
    // their zeros: its whole numbers are looked at padded as the widest
    // (ten digits) again.
    const bool numbers = list.holdsWholeNumbers(field);
    auto ours = [&](const std::string& value) {
        const std::string_view digits = platform::text::trimmed(value);
        if (numbers && platform::text::isDigits(digits) && digits.size() < 10)
            return passes(std::string(10 - digits.size(), '0') + std::string(digits));
        return passes(value);
    };
    for (std::size_t r = first; list.hasRecord(r); ++r)
        if (!list.deleted(r) && !ours(list.field(r, field))) return r;
    return std::nullopt;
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

}  // namespace zalvort::input
