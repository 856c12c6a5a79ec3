#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/tables/record_source.h"
#include "platform/ui/ui.h"
#include "zalvort/input/column_values.h"

// The question a field identification window asks before it goes on with a
// field the person chose by hand for results the program writes over it.
namespace zalvort::input {

// The question itself: the field's name (its number, from 0, in a list
// without names), the first value in it that is no `what` the program
// wrote, with its record (from 0).
std::string overwriteQuestion(std::string_view program, std::string_view name, std::size_t field,
                              std::string_view value, std::size_t record, std::string_view what);

// Whether the window may go on with `field` of `list` for `what`s: true when
// every value from record `first` on is one the program could have written
// there (`written`) or the person answered Yes; No is the default, since Yes
// writes over the person's own data. `name` is the field's name, "" in a list
// without names.
bool mayWriteOver(platform::ui::Ui& ui, std::string_view program,
                  const platform::tables::RecordSource& list, std::size_t field, std::size_t first,
                  const WrittenValues& written, std::string_view name, std::string_view what);

}  // namespace zalvort::input
