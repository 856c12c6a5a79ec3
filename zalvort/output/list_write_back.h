#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/tables/record_source.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/output/write_back.h"

namespace zalvort::output {

// The lists that receive the sort values field by field.
enum class FieldListKind { Access, Excel, Dbase };

// The texts one record of a database or workbook list receives, by role; a
// role whose column is not identified is never written.
struct RecordTexts {
    std::string sequence, tray, group, endorsement;
};

// The per-record tables of the walk turned into the texts each record gets,
// indexed 1 to recordCount (row 0 a filler). `headerRecord` (an Excel header
// row) is neither placed nor numbered; `prefix` goes before every sort-order
// value. Placed records get their sequence, tray, group and endorsement;
// trayed letters get the kind's cleared endorsement (Access an empty text,
// Excel a blank, dBase blanks). Records never placed get "00000" and an empty
// endorsement, and a sequence after the placed ones: one shared number in
// Access, consecutive numbers in file order elsewhere.
struct FieldListValues {
    std::vector<RecordTexts> texts;
    std::vector<int> sequence;  // 0 for a record never placed and the header row
    int placed = 0;
    // Rows of the records in the order the sheet is put into: the placed ones
    // by sequence, then the others in file order, the header row left out; a
    // first row rejected for its ZIP stays first.
    std::vector<std::size_t> presortOrder;
};
FieldListValues fieldListValues(const WriteBackJob& job, FieldListKind kind, bool headerRecord,
                                const std::string& prefix);

// The identified role columns with the value each record puts there, in the
// order they are written: sort order, endorsement, tray, group.
struct RoleField {
    int column;
    std::string RecordTexts::*value;
};
std::vector<RoleField> writtenFields(const input::RoleColumns& columns);

// A value wider than its field, or a field of a type that takes no text,
// found before anything was written.
struct TooWide {
    std::string field;
    std::size_t capacity = 0;
    std::size_t needed = 0;
    std::string type;  // the field's type where it takes no text at all, else ""
};
// The first role field whose values the list cannot hold, if any.
std::optional<TooWide> findTooWide(const platform::tables::WritableRecordSource& list,
                                   const std::vector<RoleField>& fields,
                                   const FieldListValues& values);

// Writes each record's texts into the list: record r (1-based, file order)
// into the list's record rowOf[r - 1]. `advance` is called with the fraction
// done. Throws UserError from the list; nothing is saved here.
void putRecordTexts(platform::tables::WritableRecordSource& list,
                    const std::vector<RoleField>& fields, const FieldListValues& values,
                    const std::vector<std::size_t>& rowOf,
                    const std::function<void(double)>& advance);

// What a dBase, Access or Excel list without fields for the tray or group
// numbers received, and which fields to add to have them written (with the
// endorsement lines, for a mailing that has them); nothing when it has both.
// `fields` are those written, `sortFieldName` the sort order field's name
// ("" when none), `reordered` whether the rows were put into presort order.
std::optional<ResultsLeftOut> resultsLeftOut(FieldListKind kind,
                                             const std::vector<RoleField>& fields, bool reordered,
                                             const std::string& sortFieldName,
                                             const std::string& mailCategoryCode);

// Writes the sort values into a dBase, Access or Excel list (prefs.dat line 2
// "0"). Part of writeBackSortResults.
std::optional<std::filesystem::path> writeFieldList(WriteBackJob& job, platform::ui::Ui& ui,
                                                    FieldListKind kind);

}  // namespace zalvort::output
