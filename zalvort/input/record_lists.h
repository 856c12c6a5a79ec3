#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/line_splice.h"
#include "platform/text/list_lock.h"

namespace zalvort::input {

// The per-record lists of a read mailing list, indexed from 1 in file order with
// a dummy row 0 (deleted dBase records get no row).
//   zipList: the 5-digit ZIP of an accepted record; its negative for an accepted
//     co-sacked piece without ZIP+4; -(zipProblem * 100000 + ZIP5) when rejected.
//   rawLineList: the record's line as read (text and PAVE lists only).
//   lineEndList: how that line ended in a text list (the rewritten list keeps it).
//   lineNumberList: the number of the record's first line in a text list, from
//     1 (a record whose quoted field holds line breaks takes several lines).
//   cityStateList: city + " " + state in upper case, or "".
//   inCountyList: true when the piece counts as in-county.
struct RecordLists {
    std::vector<std::int32_t> zipList{0};
    std::vector<std::string> rawLineList{""};
    std::vector<platform::tables::LineEnd> lineEndList{platform::tables::LineEnd::None};
    std::vector<std::uint32_t> lineNumberList{0};
    std::vector<std::string> cityStateList{"0"};
    std::vector<bool> inCountyList{false};

    void reset() { *this = RecordLists(); }
    std::size_t records() const { return zipList.size() - 1; }
};

// Reject codes inside a negative zipList value. zipProblemFieldCount is no
// ZIP code's: the record's line holds another number of fields than the list,
// so no field of it can be trusted, its ZIP code's neither.
inline constexpr int zipProblemShape = 2, zipProblemHeader = 3, zipProblemNoPostOffice = 6,
                     zipProblemNoPlus4 = 7, zipProblemFieldCount = 8;
inline constexpr std::int32_t fieldCountDiffersZip = -zipProblemFieldCount * 100000;

inline bool acceptedZip(std::int32_t zipValue) {
    return zipValue >= -99999;
}

struct ReadCounters {
    int recordCount = 0;
    int rejectedCount = 0;
    int noZipCount = 0;  // of those rejected, the records whose ZIP field was blank
    int noPlus4Count = 0;
    int inCountyCount = 0;
    int deletedRecordCount = 0;
};

// Whether record `r` is a sheet's header row: the reader reads the first row
// of a sheet as record 1 and rejects it as the header row (code 3) when its
// ZIP cell says "ZIP". It counts among the records and the rejected ones, as
// the saved sort result keeps them, but it is no piece: what a run says of the
// list, the pieces rejected of the reports and their list of rejected ZIP
// codes leave it out, whatever digits its ZIP cell holds.
inline bool isHeaderRow(const RecordLists& lists, std::size_t r) {
    return r == 1 && r < lists.zipList.size() && lists.zipList[r] <= -100000 &&
           -lists.zipList[r] / 100000 == zipProblemHeader;
}

// Whether record `r` of a text list was left out because its line holds
// another number of fields than the list. Like a header row it counts among
// the records and the rejected ones, but it is no piece: the line may hold
// two addresses as well as none.
inline bool fieldCountDiffers(const RecordLists& lists, std::size_t r) {
    return r < lists.zipList.size() && lists.zipList[r] == fieldCountDiffersZip;
}

// The number of record `r`'s first line in the text list read, from 1, for
// messages; where the reading kept none (a reprint's lists), each record is
// taken for one line, after the header line when the list has one.
inline std::size_t recordLineNumber(const RecordLists& lists, std::size_t r, bool headerLine) {
    if (r < lists.lineNumberList.size() && lists.lineNumberList[r] > 0)
        return lists.lineNumberList[r];
    return r + (headerLine ? 1 : 0);
}

// The pieces left out of the mailing: the rejected records that are pieces.
inline int piecesRejected(const ReadCounters& counters, const RecordLists& lists) {
    int noPieces = isHeaderRow(lists, 1) ? 1 : 0;
    for (std::size_t r = 1; r < lists.zipList.size(); ++r)
        if (fieldCountDiffers(lists, r)) ++noPieces;
    return counters.rejectedCount - noPieces;
}

// The role columns: the 0-based field that plays each role, or -1.
struct RoleColumns {
    int zipColumn = -1, zip5Column = -1, zip4Column = -1, cityColumn = -1, stateColumn = -1,
        cityStateColumn = -1, countyColumn = -1, sortOrderColumn = -1, trayColumn = -1,
        groupColumn = -1, endorsementColumn = -1;
    // The fill-in roles the person cleared in the Field Identification step of
    // this run, and left without a field. A role the mail category or the
    // preferences leave out ("** not needed **") is not cleared by the person:
    // the write-back may still find an earlier sort's column for it by name,
    // while a column under a cleared role's name stays the person's own.
    bool sortOrderCleared = false, trayCleared = false, groupCleared = false,
         endorsementCleared = false;

    // The highest column of any role, -1 when none has one.
    int highest() const {
        int h = -1;
        for (int c : {zipColumn, zip5Column, zip4Column, cityColumn, stateColumn, cityStateColumn,
                      countyColumn, sortOrderColumn, trayColumn, groupColumn, endorsementColumn})
            if (c > h) h = c;
        return h;
    }
    bool operator==(const RoleColumns&) const = default;
};

// Zalvort as the messages about a held list name it, in a window's box as on
// the terminal.
inline platform::text::ListHolder sortingHolder() {
    return {"Zalvort", "sorting", "Sort it again."};
}

// The open mailing list.
struct ListInfo {
    std::string listFileType;  // "Ascii Tab-Delimited", ..., "Excel", "Pave"
    std::string listFileName;  // absolute path
    std::string listSheetName;
    int listSheetIndex = 0;
    std::string listHeaderLine;
    std::vector<int> dbfFieldWidths;
    std::string accessTableName;       // "[" + name + "]" of the chosen Access table
    int accessTableIndex = -1;         // its position among the database's user tables
    bool utf8Mark = false;             // the text list begins with a UTF-8 byte order mark
    std::string listLineEnd = "\r\n";  // the text list's own line end
    bool endsWithoutLineEnd = false;   // its last line has none
    // The hold on the list from its reading to the write-back; none once the
    // run is over.
    std::shared_ptr<platform::text::ListLock> lock = nullptr;
    int fieldCount = 0;  // the fields a text list's records were counted against
};

// Everything the opening and reading of a list leaves for the sort, the reports
// and the write-back.
struct InputState {
    ListInfo list;
    RoleColumns columns;
    RecordLists records;
    ReadCounters counters;
};

}  // namespace zalvort::input
