#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/record_source.h"
#include "platform/text/text_list.h"
#include "zalvort/input/majority_of_three.h"
#include "zalvort/input/record_lists.h"

namespace zalvort::input {

// The roles the file's own field names give. Names are compared in upper case
// without surrounding blanks and control characters; for each role the last
// matching name of the name table wins, wherever its field stands.
void guessFromHeader(const std::vector<std::string>& names, RoleColumns& columns);

// The roles the values of three records suggest (each record's fields in field
// order); of the seven value roles those the header left open take the
// majority of the three passes, and the fill-in roles and the county keep
// what the header gave. No ZIP role is taken from values once the header
// named the complete ZIP or both its parts, no city-state field beside a
// named city or state, and no city or state beside a named city-state.
void guessFromValues(const std::vector<std::string>& pass1, const std::vector<std::string>& pass2,
                     const std::vector<std::string>& pass3, RoleColumns& columns);

// A complete ZIP from a lone first-five field; a complete ZIP clears the split ones.
void adjustZipColumns(RoleColumns& columns);

// The result roles (sort order, tray, group, endorsement) keep or get only a
// field whose every value the write-back could have written there for this
// list, or an empty one: of the field the names or values suggested, the
// fields of the role's names and those the write-back added, the first that
// holds the program's values, else the first empty one, else none. The
// person may still choose any field by hand. Gives what a run without a
// screen says of each field suggested that holds the person's data.
std::vector<std::string> keepResultGuessesOfOurs(std::string_view listType,
                                                 const platform::tables::RecordSource& source,
                                                 RoleColumns& columns);

// The whole guess for an open list of `listType`: the header guess where the
// type has names, the value guess when it found no complete ZIP, the
// adjustment, then the result roles kept to fields of the program's own.
// `columns` must be all -1. Gives what a run without a screen says of the
// fields of the person's it left alone.
std::vector<std::string> guessFieldRoles(std::string_view listType,
                                         const platform::tables::RecordSource& source,
                                         RoleColumns& columns);

// The sixteen lines that carry the list and the role columns to the Field
// Identification dialog and the user's choice back.
platform::text::TextList fieldMapRecord(const ListInfo& list, int records, int fields,
                                        const RoleColumns& columns, std::string_view mode);
// Lines 4-14 into the role columns (unreadable numbers count as -1).
RoleColumns readFieldMapColumns(const platform::text::TextList& map);
// The role columns into lines 4-14.
void writeFieldMapColumns(const RoleColumns& columns, platform::text::TextList& map);

}  // namespace zalvort::input
