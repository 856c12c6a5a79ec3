#pragma once
#include <string>
#include <vector>

#include "zalvort/input/record_lists.h"

namespace zalvort::input {

// What a keyword run says of a list it read, nobody having seen the Field
// Identification step or the progress: how many records it read of `listName`,
// how many the sort leaves out and why, and the field each role was given, in
// the captions of Field Identification. `fieldList` names the fields as the
// step lists them (empty for a list without names: the fields go by number).
// One line each.
std::vector<std::string> readSummary(const InputState& state,
                                     const std::vector<std::string>& fieldList,
                                     const std::string& listName);

}  // namespace zalvort::input
