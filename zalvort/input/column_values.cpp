#include "zalvort/input/column_values.h"

namespace zalvort::input {

std::optional<std::size_t> firstRecordFailing(const platform::tables::RecordSource& list,
                                              std::size_t field, std::size_t first,
                                              const std::function<bool(std::string_view)>& passes) {
    for (std::size_t r = first; list.hasRecord(r); ++r)
        if (!list.deleted(r) && !passes(list.field(r, field))) return r;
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
