#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tables/record_source.h"

namespace zalvort::input {

// The first record from `first` on, deleted records aside, whose value in
// `field` fails `passes`; nothing when every one passes. A whole number of a
// number field is passed as the ten digits it was written as. The list is read
// once, and only up to that record: both programs ask it of a field before
// they fill it, and a list may hold 100,000 records.
std::optional<std::size_t> firstRecordFailing(const platform::tables::RecordSource& list,
                                              std::size_t field, std::size_t first,
                                              const std::function<bool(std::string_view)>& passes);

// What a run without a screen says of a field it leaves as it is, although
// its name suggests the program fills it: the field's name (its number, from
// 0, in a list without names), and the first value that is no `what` the
// program wrote there, with its record (from 0).
std::string leftAloneText(std::string_view program, std::string_view name, std::size_t field,
                          std::string_view value, std::size_t record, std::string_view what);

}  // namespace zalvort::input
