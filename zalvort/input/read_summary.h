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

// The lines, numbered from 1 as an editor numbers them, of the records left
// out because their line holds another number of fields than the list's.
std::vector<std::size_t> fieldCountDiffersLines(const ListInfo& list, const RecordLists& records);
// What a closing message says of those records: how many, that the sort left
// them out and their lines as they were, and which lines; "" when there are
// none.
std::string fieldCountDiffersSentence(const ListInfo& list, const RecordLists& records);

}  // namespace zalvort::input
