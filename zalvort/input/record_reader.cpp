/*
 * Reads a list's records into per-record lists that stay row for row with one another: zipList,
 * cityStateList and inCountyList, plus the raw line, line end and line number lists for text
 * lists. checkZip turns each ZIP text into a signed value, and that value's sign and size carry
 * the record's status. ZipRules and RecordRules read the settings tables once per list.
 * readRecords takes its fields from a RecordSource, while readPaveList cuts fixed columns out of a
 * PAVE file. Both update state.counters and then call askInCountyQuestion, which may clear the
 * in-county marks.
 */
#include "zalvort/input/record_reader.h"

#include "platform/tables/xls_sheet.h"
#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "zalvort/input/list_types.h"

namespace zalvort::input {

using platform::Beep;
using platform::UserError;
using platform::tables::RecordSource;
using platform::tables::TextRecordSource;

namespace {

// Only ASCII a-z change; other bytes, including non-ASCII ones, are left untouched whatever the
// locale.
void toUpper(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string upper(std::string_view s) {
    std::string out(s);
    toUpper(out);
    return out;
}

// Trailing blanks off; a text of blanks keeps one.
void trimRightKeepOne(std::string& s) {
    while (s.size() > 1 && s.back() == ' ') s.pop_back();
}

// Blanks and control characters off both ends.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

ZipRules ZipRules::from(const TableLists& tables, std::string_view listType) {
    ZipRules rules;
    rules.rejectWithoutPlus4 =
        tables.value(table::prefs, 5) != "1" && tables.value(table::mailtype, 11) == "0";
    rules.coSacked = tables.value(table::mailtype, 11) == "2";
    rules.excel = listType == listType::excel;
    const auto& chart = tables.list(table::tdchrt);
    // Reads at most 1000 chart lines. A missing or non-numeric line stays an empty optional, and
    // checkZip throws only when a ZIP's prefix needs that line.
    for (std::size_t line = 0; line < rules.chart.size() && line < chart.count(); ++line) {
        if (auto v = platform::text::parseInt(chart.at(line)))
            rules.chart[line] = static_cast<int>(*v);
    }
    return rules;
}

std::int32_t checkZip(std::string& text, int recordNumber, const ZipRules& rules,
                      ReadCounters& counters) {
    // Leading blanks go while at least two characters remain, so an all-blank field keeps one
    // blank (n becomes 1) and fails the shape test.
    std::size_t b = 0;
    while (text.size() - b >= 2 && text[b] == ' ') ++b;
    text.erase(0, b);
    while (text.size() >= 2 && text.back() == ' ') text.pop_back();

    const std::size_t n = text.size();
    int problem = 0;
    bool shapeFailed = false;
    // Code 7 can still be replaced below by the shape code or by chart code 6.
    if (n < 9 && rules.rejectWithoutPlus4) {
        problem = 7;
    } else {
        auto digits = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                if (!isDigit(text[i])) return false;
            return true;
        };
        // Accepted shapes: 5 or 9 digits, or 5 digits and a hyphen with 4 optional digits. For
        // example, "12345", "123456789", "12345-" and "12345-6789" pass, and "1234" fails.
        if (n == 5 || n == 9)
            shapeFailed = !digits(0, n);
        else if (n == 6 || n == 10)
            shapeFailed = !digits(0, 5) || text[5] != '-' || (n == 10 && !digits(6, 10));
        else
            shapeFailed = true;
    }
    std::int32_t value = 0;
    // Only digits among the first five characters count: "12345-6789" gives 12345, and "1a234"
    // gives 1234.
    for (std::size_t i = 0; i < 5 && i < n; ++i)
        if (isDigit(text[i])) value = value * 10 + (text[i] - '0');

    if (value < 100 || value > 99999 || shapeFailed) {
        // A sheet's header row is read as record 1; a text list's first line is
        // a record like the others, whatever its ZIP field says.
        const bool header =
            rules.excel && recordNumber == 1 && upper(text).find("ZIP") != std::string::npos;
        problem = header ? zipProblemHeader : zipProblemShape;
    } else {
        const auto& line = rules.chart[static_cast<std::size_t>(value / 100)];
        if (!line) {
            throw UserError("The postal chart tdchrt.dat is damaged: line " +
                            std::to_string(value / 100 + 1) +
                            " is not a number, so the ZIP codes of the list cannot be checked.");
        }
        // A chart entry of 0 marks the prefix as not mailable.
        if (*line == 0) problem = 6;
    }
    if (problem != 0) {
        ++counters.rejectedCount;
        // A problem code of 2 on a blank text also counts as a missing ZIP.
        if (problem == 2 && trimmed(text).empty()) ++counters.noZipCount;
        // The problem code sits above the five ZIP digits: code 6 with 12345 gives -612345, and
        // the ZIP is the magnitude mod 100000.
        return -(problem * 100000 + value);
    }
    // Co-sacked five-digit ZIPs are kept but negated, e.g. -12345. This stays above -100000, so
    // readRecords still treats it as usable for in-county.
    if (rules.coSacked && (n == 5 || n == 6)) {
        ++counters.noPlus4Count;
        return -value;
    }
    return value;
}

// Text under six characters goes whole into both parts: "NY" gives city "NY" and state "NY".
void splitCityState(std::string_view value, std::string& city, std::string& state) {
    std::string v(value);
    if (v.size() < 6) {
        trimRightKeepOne(v);
        toUpper(v);
        city = state = v;
        return;
    }
    while (v.size() > 6 && v.back() == ' ') v.pop_back();
    // Takes the last two characters as the state and everything before the separator as the city.
    // For example, "Albany, NY" gives state "NY" and city "ALBANY,", and the comma is then removed
    // to give "ALBANY".
    state = upper(std::string_view(v).substr(v.size() - 2));
    city = upper(std::string_view(v).substr(0, v.size() - 3));
    while (!city.empty() && (city.back() == ' ' || city.back() == ',')) city.pop_back();
    while (city.size() > 3 && city.back() == ';') city.pop_back();
    trimRightKeepOne(state);
    trimRightKeepOne(city);
}

namespace {

// The settings the per-record rules read, looked up once.
struct RecordRules {
    ZipRules zip;
    bool inCountyPrices = false;
    std::string inCountyWord;
    std::string mailerState;
};

RecordRules recordRules(const TableLists& tables, std::string_view listType) {
    RecordRules r;
    r.zip = ZipRules::from(tables, listType);
    r.inCountyPrices = tables.value(table::per, 4) == "t";
    r.inCountyWord = upper(tables.value(table::per, 5));
    r.mailerState = upper(tables.value(table::mailer, 2));
    return r;
}

}  // namespace

void readRecords(const std::string& path, int records, int fields, const RecordSource& source,
                 InputState& state, TableLists& tables, platform::ui::Ui& ui,
                 ProgressPicture& progress) {
    progress.showReadingPicture(path);
    const std::string& type = state.list.listFileType;
    const RoleColumns& c = state.columns;
    const RecordRules rules = recordRules(tables, type);
    const int highest = c.highest();
    const bool text = isAsciiType(type);
    const bool dbase = type == listType::dbase;
    const bool access = type == listType::access;
    const bool excel = type == listType::excel;
    const platform::tables::ZipFields zipFields{c.zipColumn, c.zip5Column, c.zip4Column};
    // Text lists need line-level access (raw line, line end, line number), so any other source
    // kind raises logic_error.
    const auto* textSource = text ? dynamic_cast<const TextRecordSource*>(&source) : nullptr;
    if (text && !textSource) throw std::logic_error("a text list needs a text record source");

    state.list.listFileName = path;
    if (hasHeaderLine(type)) state.list.listHeaderLine = std::string(textSource->headerLine());
    if (text) {
        state.list.listLineEnd = std::string(textSource->listLineEnd());
        state.list.endsWithoutLineEnd = textSource->endsWithoutLineEnd();
        state.list.fieldCount = fields;
    }

    const std::size_t available = source.recordCount();
    // `records` is capped at what the source holds; an Access table ignores both.
    const std::size_t toRead =
        access ? available : std::min<std::size_t>(static_cast<std::size_t>(records), available);
    auto& lists = state.records;
    lists.zipList.reserve(lists.zipList.size() + toRead);
    lists.cityStateList.reserve(lists.cityStateList.size() + toRead);
    lists.inCountyList.reserve(lists.inCountyList.size() + toRead);
    if (text) {
        lists.rawLineList.reserve(lists.rawLineList.size() + toRead);
        lists.lineEndList.reserve(lists.lineEndList.size() + toRead);
        // Row for row with zipList, whatever an earlier reading left.
        lists.lineNumberList.resize(lists.zipList.size());
        lists.lineNumberList.reserve(lists.zipList.size() + toRead);
    }

    const bool anyCityState = c.cityColumn >= 0 || c.stateColumn >= 0 || c.cityStateColumn >= 0;
    // The number of fields the role columns need is highest + 1, or 0 when no role column is set
    // (highest -1).
    const std::size_t needed = static_cast<std::size_t>(std::max(highest + 1, 0));
    // fieldAt indexes f up to `highest`, so readFields must deliver at least `needed` entries;
    // text and Excel lists read at least `fields`.
    const std::size_t cut = text || excel ? std::max<std::size_t>(needed, fields) : needed;
    std::vector<std::string> f;
    std::string zipText, city, state2;
    state.counters.deletedRecordCount = 0;
    int step = 1;
    // total is at least 1, so the progress division never divides by zero.
    const double total = records > 0 ? records : 1;
    // An unassigned role column (-1) reads as an empty string.
    auto fieldAt = [&](int column) -> const std::string& {
        static const std::string none;
        return column >= 0 ? f[static_cast<std::size_t>(column)] : none;
    };

    // An Access table is read to its end, whatever its definition reported.
    std::size_t r = 0;
    for (; access ? source.hasRecord(r) : r < toRead; ++r) {
        const int i = static_cast<int>(r) + 1;
        // step rises from 1 to 6 as i passes each fifth of total, showing 4, 3, 2, 1, 0. With 100
        // records the steps change at records 20, 40, 60, 80 and 100.
        while (step < 6 && step <= 5.0 * i / total) {
            ++step;
            progress.showProgressStep(6 - step);
        }
        // A deleted dBase record adds no row to any list, so list rows do not match record numbers
        // after it.
        if (dbase && source.deleted(r)) {
            ++state.counters.deletedRecordCount;
            continue;
        }
        if (text) {
            lists.rawLineList.emplace_back(textSource->recordLine(r));
            lists.lineEndList.push_back(
                platform::tables::lineEndCode(textSource->recordLineEnd(r)));
            lists.lineNumberList.push_back(static_cast<std::uint32_t>(textSource->lineNumber(r)));
            if (textSource->fieldCountDiffers(r)) {
                // Its fields are not under the list's: left out of the
                // mailing as a record with no ZIP code to use.
                lists.zipList.push_back(fieldCountDiffersZip);
                ++state.counters.rejectedCount;
                // The empty city-state and false in-county entries keep the lists the same length
                // as zipList.
                lists.cityStateList.emplace_back();
                lists.inCountyList.push_back(false);
                continue;
            }
        }
        source.readFields(r, cut, f);
        if (dbase) {
            for (auto& v : f) {
                trimRightKeepOne(v);
                toUpper(v);
            }
        }
        // readZipCells gets the ZIP role columns and f, so a numeric ZIP cell can get its leading
        // zeros back.
        if (excel) platform::tables::readZipCells(source, r, zipFields, f);

        // A combined ZIP column wins; otherwise "12345" + "6789" joins into "123456789", the
        // nine-digit shape checkZip accepts.
        if (c.zipColumn >= 0) {
            zipText.assign(trimmed(fieldAt(c.zipColumn)));
        } else {
            zipText.assign(trimmed(fieldAt(c.zip5Column)));
            zipText.append(trimmed(fieldAt(c.zip4Column)));
        }

        if (c.cityStateColumn >= 0) {
            splitCityState(fieldAt(c.cityStateColumn), city, state2);
        } else {
            city = upper(fieldAt(c.cityColumn));
            state2 = upper(fieldAt(c.stateColumn));
            trimRightKeepOne(city);
            trimRightKeepOne(state2);
        }

        // i counts from 1, which checkZip needs to spot an Excel header row.
        const std::int32_t zipValue = checkZip(zipText, i, rules.zip, state.counters);
        lists.zipList.push_back(zipValue);

        std::string stateCut;
        if (anyCityState) {
            // City is cut to 18 characters and state to 2, with two blanks standing in for either
            // when empty. An empty city with "NY" gives "   NY".
            if (city.size() > 18) city.resize(18);
            stateCut = state2.empty() ? std::string("  ") : state2.substr(0, 2);
            std::string entry = city.empty() ? std::string("  ") : city;
            entry += ' ';
            entry += stateCut;
            lists.cityStateList.push_back(std::move(entry));
        } else {
            lists.cityStateList.emplace_back();
        }

        // A ZIP value between -100000 and 100000 carries no problem code, so negated co-sacked
        // ZIPs still qualify. The state must match the mailer's state exactly.
        bool inCounty =
            c.countyColumn >= 0 && rules.inCountyPrices && zipValue > -100000 &&
            zipValue < 100000 &&
            platform::text::sameIgnoringCase(fieldAt(c.countyColumn), rules.inCountyWord) &&
            stateCut == rules.mailerState;
        if (inCounty) ++state.counters.inCountyCount;
        lists.inCountyList.push_back(inCounty);
    }
    // An Access table may yield more or fewer rows than reported: with records 100 and 103 rows
    // read, recordCount gains 3.
    if (access && static_cast<int>(r) != records)
        state.counters.recordCount += static_cast<int>(r) - records;
    state.counters.recordCount -= state.counters.deletedRecordCount;
    askInCountyQuestion(state, tables, ui);
}

void readPaveList(const std::string& path, const platform::tables::TextLines& lines,
                  InputState& state, TableLists& tables, platform::ui::Ui& ui) {
    auto& lists = state.records;
    state.list.listFileName = path;
    // Row 0 of rawLineList must already exist; it gets the header line cut to 136 characters.
    lists.rawLineList[0] = std::string(lines.lineOrEmpty(0).substr(0, 136));
    state.counters.rejectedCount = 0;
    const std::string barcoding = tables.value(table::mailtype, 11);
    const bool splitTest = path.find("split") != std::string::npos;
    const bool inCountyPrices = tables.value(table::per, 4) == "t";
    const std::string word = upper(tables.value(table::per, 5));
    const std::string mailerState = upper(tables.value(table::mailer, 2));
    const std::size_t records = lines.count() > 0 ? lines.count() - 1 : 0;
    std::string padded;
    for (std::size_t n = 1; n <= records; ++n) {
        std::string_view line = lines.line(n);
        lists.rawLineList.emplace_back(line.substr(0, 165));
        // A short line reads as blanks in the columns it lacks.
        padded.assign(line);
        // Padding to 128 keeps every fixed-column substring below in range.
        if (padded.size() < 128) padded.resize(128, ' ');
        // Columns 97-101 from 0 are positions 98-102 counted from 1, as the message says.
        auto zip = platform::text::parseInt(std::string_view(padded).substr(97, 5));
        if (!zip) {
            throw UserError("Line " + std::to_string(n + 1) + " of the PAVE file " + path +
                                " has no ZIP code number in positions 98-102.",
                            Beep::Exclamation);
        }
        const auto value = static_cast<std::int32_t>(*zip);
        const bool noPlus4 = std::string_view(padded).substr(102, 4) == "    ";
        std::int32_t zipValue = value;
        // Barcoding "0" rejects a ZIP without +4, and "1" rejects one with +4 when the path
        // contains "split". Both give code 7: 12345 becomes -712345. Barcoding "2" only negates a
        // ZIP without +4.
        if ((barcoding == "0" && noPlus4) || (barcoding == "1" && !noPlus4 && splitTest)) {
            zipValue = -(700000 + value);
            ++state.counters.rejectedCount;
        } else if (barcoding == "2" && noPlus4) {
            zipValue = -value;
            ++state.counters.noPlus4Count;
        }
        lists.zipList.push_back(zipValue);
        // City is columns 67-94 with trailing blanks off; state is columns 95-96.
        std::string city(std::string_view(padded).substr(67, 28));
        while (!city.empty() && city.back() == ' ') city.pop_back();
        std::string st(std::string_view(padded).substr(95, 2));
        lists.cityStateList.push_back(city + " " + st);
        bool inCounty =
            inCountyPrices && std::string_view(padded).substr(125, 3) == word && st == mailerState;
        if (inCounty) ++state.counters.inCountyCount;
        lists.inCountyList.push_back(inCounty);
    }
    // Counts the data lines after the header, replacing any earlier count.
    state.counters.recordCount = static_cast<int>(records);
    askInCountyQuestion(state, tables, ui);
}

void askInCountyQuestion(InputState& state, TableLists& tables, platform::ui::Ui& ui) {
    if (tables.value(table::per, 4) != "t" || tables.value(table::mailtype, 1) != "2") return;
    const int usable = state.counters.recordCount - state.counters.rejectedCount;
    // Returns when usable is under 10000 or in-county is under half. For example, usable 12000
    // with in-county 7000 returns, since 12000 < 14000.
    if (usable < 10000 || usable < 2 * state.counters.inCountyCount) return;
    auto answer =
        ui.message(platform::ui::MessageKind::Information, Beep::Asterisk, inCountyQuestion,
                   platform::ui::Buttons::NoOk, platform::ui::Answer::Ok);
    // Only an explicit No changes anything; Ok is the default answer.
    if (answer != platform::ui::Answer::No) return;
    tables.setValue(table::per, 4, "n");
    auto& list = state.records.inCountyList;
    // Marks are cleared from row 1 on; row 0 keeps its mark.
    for (std::size_t row = 1; row < list.size(); ++row) list[row] = false;
    state.counters.inCountyCount = 0;
}

}  // namespace zalvort::input
