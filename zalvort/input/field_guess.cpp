/*
 * Works out which field of a mailing list holds each address role (ZIP, its two parts, city,
 * state, city-state, county) and each result role (sort order, tray, group, endorsement), and
 * carries those choices to and from a text map. guessFieldRoles drives the whole guess. It reads
 * the field names first where the list type has them. If no complete ZIP was named, it samples
 * three records and lets the values vote on the open roles. It then folds the ZIP roles together
 * and keeps result roles only on fields the program's own write-back could have filled.
 * fieldMapRecord, readFieldMapColumns and writeFieldMapColumns share one column order, so a map
 * written by one is read back by the other.
 */
#include "zalvort/input/field_guess.h"

#include <algorithm>
#include <array>

#include "platform/tables/xls_sheet.h"
#include "platform/text/numbers.h"
#include "zalvort/input/fill_in_fields.h"
#include "zalvort/input/list_types.h"

namespace zalvort::input {

namespace {

// Strips leading and trailing bytes at or below a blank (blanks and control characters) and
// upper-cases ASCII letters only, leaving other bytes unchanged; "  zip\t" becomes "ZIP".
std::string upperTrimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    std::string out(s.substr(b, e - b));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Trailing blanks off, but a value of blanks keeps one.
std::string_view trimRightKeepOne(std::string_view s) {
    while (s.size() > 1 && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// An empty view counts as all digits, so callers check the length first.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// ASCII letters and blanks only; an empty view passes, so callers require a minimum length.
bool lettersAndBlanks(std::string_view s) {
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ')) return false;
    return true;
}

// The names that give a result role its field, in the order in which a later
// one wins.
struct ResultNames {
    // Member pointer selecting which RoleColumns field a name in this entry assigns.
    int RoleColumns::*column;
    std::vector<std::string_view> names;
};
// Also looked up by column pointer in keepResultGuessesOfOurs, which uses each role's name list to
// find fields to check.
const ResultNames resultNames[] = {
    {&RoleColumns::sortOrderColumn,
     {"SORT", "SORT ORDER", "SORT_ORDER", "SEQUENCE", "ORDER", "MAILSORT", "MAIL SORT", "USER6"}},
    {&RoleColumns::groupColumn,
     {"GROUP", "GRP", "GROUP NUMBER", "GRP NUMBER", "GROUP_NUMBER", "GRP_NUMBER", "BUNDLE", "BNDL",
      "BUNDLE NUMBER", "BNDL NUMBER", "BUNDLE_NUMBER", "BNDL_NUMBER", "PACKAGE", "PKG",
      "PACKAGE NUMBER", "PKG NUMBER", "PACKAGE_NUMBER", "PKG_NUMBER", "USER8"}},
    {&RoleColumns::trayColumn,
     {"TRAY", "SACK", "TRAY NUMBER", "SACK NUMBER", "TRAY_NUMBER", "SACK_NUMBER", "TRAY/SACK",
      "USER7"}},
    {&RoleColumns::endorsementColumn, {"OEL", "ENDORSEMENT", "USER9"}}};

}  // namespace

// All names are normalised once. A name found at several fields yields its first field. Within
// each apply list, every present name overwrites, so the last listed name wins and leftmost field
// order does not matter.
void guessFromHeader(const std::vector<std::string>& rawNames, RoleColumns& columns) {
    std::vector<std::string> names;
    names.reserve(rawNames.size());
    for (const auto& n : rawNames) names.push_back(upperTrimmed(n));
    // Exact match against the normalised names; -1 when no field has the name.
    auto position = [&](std::string_view name) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    };
    auto apply = [&](std::initializer_list<std::string_view> list, int& column) {
        for (auto name : list) {
            int p = position(name);
            if (p >= 0) column = p;
        }
    };
    apply({"ZIP4"}, columns.zip4Column);
    apply({"ZIP+4"}, columns.zipColumn);
    apply({"ZIP5"}, columns.zip5Column);
    // Overrides a ZIP+4 match, and a later plain ZIP name overrides both when no ZIP4 field
    // exists.
    apply({"OWNERZIP", "TAXPAYERZIP"}, columns.zipColumn);
    bool zip4Found = columns.zip4Column >= 0;
    apply({"ZIP", "ZIPCODE", "ZIP CODE", "ZIP_CODE"},
          zip4Found ? columns.zip5Column : columns.zipColumn);
    apply({"CITYSTATE", "CITY,STATE", "CITY,ST", "CITY, ST", "CITY, STATE", "CITY_STATE",
           "OWNERADDR4", "TAXPAYERADDR4"},
          columns.cityStateColumn);
    apply({"CITY"}, columns.cityColumn);
    apply({"STATE"}, columns.stateColumn);
    // Same last-name-wins rule as apply, driven by the shared result-name table.
    for (const ResultNames& role : resultNames)
        for (auto name : role.names) {
            const int p = position(name);
            if (p >= 0) columns.*role.column = p;
        }
    apply({"COUNTY"}, columns.countyColumn);
}

namespace {

// The first field of one record that fits each value shape; -1 means no field fitted.
struct PassCandidates {
    int zip = -1, zip5 = -1, zip4 = -1, state = -1, city = -1, cityState = -1, endorsement = -1;
};

// Scans one record left to right and gives each shape to the first field that fits it. Values lose
// trailing blanks first, so "MA   " has length 2 and becomes the state candidate.
PassCandidates valuePass(const std::vector<std::string>& record, const RoleColumns& columns) {
    PassCandidates c;
    // A header endorsement column is kept as the candidate, which stops the "**" search below and
    // keeps that field out of the city-state test.
    c.endorsement = columns.endorsementColumn;
    const int county = columns.countyColumn;
    auto value = [&](int f) { return trimRightKeepOne(record[static_cast<std::size_t>(f)]); };
    const int fields = static_cast<int>(record.size());
    for (int f = 0; f < fields; ++f) {
        std::string_view v = value(f);
        std::size_t n = v.size();
        // Any two-character value qualifies; no state is taken once a city-state candidate exists.
        if (n == 2 && c.state < 0 && c.cityState < 0) c.state = f;
        if (n == 4 && c.zip4 < 0 && allDigits(v)) c.zip4 = f;
        if (n == 5 && c.zip5 < 0 && allDigits(v)) c.zip5 = f;
        // Nine digits, or the ten-character form below whose first five and last four characters
        // are digits, count as a complete ZIP.
        if (n == 9 && c.zip < 0 && allDigits(v)) c.zip = f;
        if (n == 10 && c.zip < 0 && allDigits(v.substr(0, 5)) && allDigits(v.substr(6, 4)) &&
            v[5] >= '-')
            c.zip = f;
        // A field already claimed by a ZIP shape may not become the city-state or the endorsement.
        bool zipCandidate = f == c.zip || f == c.zip5 || f == c.zip4;
        // City-state shape is "letters, XX": for "BOSTON, MA" n is 10, v[6] is ',' and v[7] is '
        // ', and "BOSTON" passes lettersAndBlanks.
        if (!zipCandidate && f != county && f != c.endorsement && c.state < 0 && c.cityState < 0 &&
            n > 6 && v[n - 4] == ',' && v[n - 3] == ' ' && lettersAndBlanks(v.substr(0, n - 4)))
            c.cityState = f;
        // Only fields longer than three characters that contain "**" are taken as the endorsement.
        if (c.endorsement < 0 && !zipCandidate && f != county && f != c.state && f != c.cityState &&
            n > 3 && v.find("**") != std::string_view::npos)
            c.endorsement = f;
    }
    // The field just left of the state is tried first as the city. A state in field 0 has no left
    // neighbour, hence the strict > 0.
    if (c.state > 0 && c.cityState < 0) {
        int f = c.state - 1;
        std::string_view v = value(f);
        if (f != c.zip && f != c.endorsement && f != county && v.size() > 2 && lettersAndBlanks(v))
            c.city = f;
    }
    // Fallback: the first unclaimed field of at least three letters and blanks.
    if (c.city < 0 && c.cityState < 0) {
        for (int f = 0; f < fields; ++f) {
            std::string_view v = value(f);
            if (f != c.zip && f != c.state && f != county && f != c.endorsement && v.size() > 2 &&
                lettersAndBlanks(v)) {
                c.city = f;
                break;
            }
        }
    }
    return c;
}

}  // namespace

// Each record is scanned independently, and each open role gets majorityOfThree of the three
// candidates.
void guessFromValues(const std::vector<std::string>& pass1, const std::vector<std::string>& pass2,
                     const std::vector<std::string>& pass3, RoleColumns& columns) {
    PassCandidates a = valuePass(pass1, columns);
    PassCandidates b = valuePass(pass2, columns);
    PassCandidates c = valuePass(pass3, columns);
    // What the names answer the values never change: the fields of the first
    // five and the last four tell where the ZIP code is, and a city or a
    // state field that the city and state are not in one field. A role the
    // names left open takes what the values say.
    const RoleColumns named = columns;
    // A single named ZIP part does not count, so the values may still supply the other part or a
    // complete ZIP.
    const bool zipNamed = named.zipColumn >= 0 || (named.zip5Column >= 0 && named.zip4Column >= 0);
    // Writes only roles that are still -1 and not blocked by the header.
    auto fill = [](int& column, bool answered, int a, int b, int c) {
        if (column < 0 && !answered) column = majorityOfThree(a, b, c);
    };
    fill(columns.zipColumn, zipNamed, a.zip, b.zip, c.zip);
    fill(columns.zip5Column, zipNamed, a.zip5, b.zip5, c.zip5);
    fill(columns.zip4Column, zipNamed, a.zip4, b.zip4, c.zip4);
    fill(columns.stateColumn, named.cityStateColumn >= 0, a.state, b.state, c.state);
    fill(columns.cityStateColumn, named.cityColumn >= 0 || named.stateColumn >= 0, a.cityState,
         b.cityState, c.cityState);
    // Never blocked, but a header endorsement already makes the column non-negative, so it stays.
    fill(columns.endorsementColumn, false, a.endorsement, b.endorsement, c.endorsement);
    fill(columns.cityColumn, named.cityStateColumn >= 0, a.city, b.city, c.city);
}

// A lone first-five field becomes the complete ZIP: zip5Column 3 with no zip4 gives zipColumn 3
// and zip5Column -1. Whenever a complete ZIP exists, both split columns are cleared.
void adjustZipColumns(RoleColumns& columns) {
    if (columns.zipColumn < 0 && columns.zip4Column < 0 && columns.zip5Column >= 0)
        columns.zipColumn = columns.zip5Column;
    if (columns.zipColumn >= 0) columns.zip5Column = columns.zip4Column = -1;
}

std::vector<std::string> keepResultGuessesOfOurs(std::string_view listType,
                                                 const platform::tables::RecordSource& source,
                                                 RoleColumns& columns) {
    // Tab and comma lists carry no field names.
    const bool namedFields = listType != listType::tab && listType != listType::comma;
    const std::size_t first = firstWrittenRecord(source, listType, columns);
    // A sheet's first row names its fields only when it is no record.
    const std::vector<std::string> names =
        namedFields && (listType != listType::excel || first == 1) ? source.fieldNames()
                                                                   : std::vector<std::string>();
    std::vector<GuardedRole> roles;
    for (const FillInRole& role : fillInRoles) {
        // A text list is rewritten in presort order: no sort order number
        // goes into it.
        if (role.column == &RoleColumns::sortOrderColumn && isAsciiType(listType)) continue;
        // Every fill-in role's column must appear in resultNames, since table is dereferenced
        // unchecked.
        const ResultNames* table = nullptr;
        for (const ResultNames& r : resultNames)
            if (r.column == role.column) table = &r;
        roles.push_back({&(columns.*role.column), table->names, role.name, role.value,
                         [&source, listType, first, column = role.column](int field) {
                             return writtenInField(column, source, listType, first, field);
                         }});
    }
    std::vector<int*> allRoles;
    for (int RoleColumns::*role :
         {&RoleColumns::zipColumn, &RoleColumns::zip5Column, &RoleColumns::zip4Column,
          &RoleColumns::cityColumn, &RoleColumns::stateColumn, &RoleColumns::cityStateColumn,
          &RoleColumns::countyColumn, &RoleColumns::sortOrderColumn, &RoleColumns::trayColumn,
          &RoleColumns::groupColumn, &RoleColumns::endorsementColumn})
        allRoles.push_back(&(columns.*role));
    return keepGuessesOfOurs("Zalvort", source, first, names, roles, allRoles);
}

// Expects every column at -1 on entry, because both guess steps only write roles still at -1.
std::vector<std::string> guessFieldRoles(std::string_view listType,
                                         const platform::tables::RecordSource& source,
                                         RoleColumns& columns) {
    bool namedFields = listType != listType::tab && listType != listType::comma;
    if (namedFields) guessFromHeader(source.fieldNames(), columns);
    // The value guess also runs when only the ZIP parts were named. guessFromValues then leaves
    // all three ZIP roles alone, since the header answered them.
    if (columns.zipColumn < 0) {
        const std::size_t fields = source.fieldCount();
        std::array<std::vector<std::string>, 3> passes;
        // dBase and Access look at their first record three times; the others at
        // their first three records that hold the list's fields, any missing
        // ones seen as empty.
        const bool firstOnly = listType == listType::dbase || listType == listType::access;
        // For dBase and Access this gives three copies of record 0, or no samples for an empty
        // list.
        const std::vector<std::size_t> samples =
            firstOnly ? std::vector<std::size_t>(source.recordCount() > 0 ? 3 : 0, 0)
                      : platform::tables::sampleRecords(source, 3);
        // A number in a field the names give a ZIP role is seen as the reading
        // takes it: 2134 under ZIP is the first five 02134.
        const platform::tables::ZipFields named{columns.zipColumn, columns.zip5Column,
                                                columns.zip4Column};
        // Passes without a sample become empty values of the full field count, which match no
        // shape in valuePass.
        for (std::size_t p = 0; p < 3; ++p) {
            if (p < samples.size()) {
                source.readFields(samples[p], fields, passes[p]);
                // Overwrites the ZIP cells with the reading's own form, using the columns the
                // header named.
                platform::tables::readZipCells(source, samples[p], named, passes[p]);
            } else {
                passes[p].assign(fields, std::string());
            }
        }
        guessFromValues(passes[0], passes[1], passes[2], columns);
    }
    adjustZipColumns(columns);
    return keepResultGuessesOfOurs(listType, source, columns);
}

platform::text::TextList fieldMapRecord(const ListInfo& list, int records, int fields,
                                        const RoleColumns& c, std::string_view mode) {
    platform::text::TextList map("fieldMapRecord");
    map.add(list.listFileType);
    map.add(list.listFileName);
    map.add(std::to_string(records));
    map.add(std::to_string(fields));
    map.padTo(15);
    writeFieldMapColumns(c, map);
    map.add(std::string(mode));
    return map;
}

namespace {
constexpr std::array<int RoleColumns::*, 11> mapOrder = {
    &RoleColumns::zipColumn,         &RoleColumns::zip5Column,  &RoleColumns::zip4Column,
    &RoleColumns::cityColumn,        &RoleColumns::stateColumn, &RoleColumns::cityStateColumn,
    &RoleColumns::sortOrderColumn,   &RoleColumns::trayColumn,  &RoleColumns::groupColumn,
    &RoleColumns::endorsementColumn, &RoleColumns::countyColumn};
}  // namespace

RoleColumns readFieldMapColumns(const platform::text::TextList& map) {
    RoleColumns c;
    for (std::size_t i = 0; i < mapOrder.size(); ++i)
        c.*mapOrder[i] = static_cast<int>(platform::text::parseIntOr(map.at(4 + i), -1));
    return c;
}

void writeFieldMapColumns(const RoleColumns& c, platform::text::TextList& map) {
    map.padTo(15);
    for (std::size_t i = 0; i < mapOrder.size(); ++i)
        map.set(4 + i, std::to_string(c.*mapOrder[i]));
}

}  // namespace zalvort::input
