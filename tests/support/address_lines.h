#pragma once
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zalvort/input/list_types.h"

namespace zvtest {

// The line a text list separated by `separator` holds `fields` in (no line
// end): a comma list quotes a field that holds a comma, a bar list ends every
// field with its bar.
inline std::string textLine(char separator, const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0 && separator != '|') line += separator;
        const bool quoted = separator == ',' && fields[f].find(',') != std::string::npos;
        line += quoted ? "\"" + fields[f] + "\"" : fields[f];
        if (separator == '|') line += '|';
    }
    return line;
}

// The same for a text list of `type` ("Ascii Tab-Delimited").
inline std::string textLine(std::string_view type, const std::vector<std::string>& fields) {
    namespace listType = zalvort::input::listType;
    return textLine(type == listType::tab ? '\t' : type == listType::bar ? '|' : ',', fields);
}

// `count` tab-delimited addresses in one ZIP code, each with its own ZIP+4:
// enough for a presort that prices every piece, and nothing else to trip on.
inline std::string oneZipTabList(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Name " + std::to_string(i) + "\t" + std::to_string(i) +
                " Main St\tALBANY\tNY\t12203-" + std::to_string(1000 + i % 9000) + "\r\n";
    return text;
}

// `count` comma-delimited addresses in Albany without a line of names, the
// first without a ZIP+4, so that of the first three records only the second
// and third agree on the field of the ZIP+4. Each line numbered in `misfits`
// (from 1) holds a field more: a second name after the name.
inline std::string commaListWithMisfits(int count, const std::set<int>& misfits = {}) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Name " + std::to_string(i) + (misfits.count(i + 1) ? ",Jr," : ",") +
                std::to_string(i + 1) + " Main St,ALBANY,NY,12203" +
                (i == 0 ? "" : "-" + std::to_string(1000 + i)) + "\r\n";
    return text;
}

// How a list of addresses with a phone number is written, as office programs
// write them (see officeList).
struct OfficeListStyle {
    char separator = ',';
    bool names = true;  // a first line of field names
    // A bar list ends every field with "|"; else the bars stand only between
    // fields, so a line whose last field is empty ends with "|".
    bool barsAfter = false;
    // From this line (from 1) on, a line whose phone is empty leaves out the
    // separator before it, as a spreadsheet's export does; 0: never.
    std::size_t shortFrom = 0;
    // The record on this line (from 1) holds an address of two lines, with
    // `cellBreak` between them, in quotes; 0: none.
    std::size_t cellLine = 0;
    std::string cellBreak = "\r\n";
};

inline const std::vector<std::string> officeListNames{"NAME",  "ADDRESS", "CITY",
                                                      "STATE", "ZIP",     "PHONE"};

// Record `i` of an office list: NAME, ADDRESS, CITY, STATE, ZIP+4 in one of
// four 5-digit areas and PHONE, empty on every third record.
inline std::vector<std::string> officeRecord(int i) {
    static const char* const places[][3] = {{"ALBANY", "NY", "12203"},
                                            {"TROY", "NY", "12180"},
                                            {"AUSTIN", "TX", "78741"},
                                            {"PHOENIX", "AZ", "85253"}};
    const auto& place = places[i % 4];
    return {"Person " + std::to_string(i),
            std::to_string(100 + i) + " Main St",
            place[0],
            place[1],
            std::string(place[2]) + "-" + std::to_string(1000 + i),
            i % 3 == 2 ? "" : "555-" + std::to_string(1000 + i)};
}

// A list of `count` office records written in `style`, lines ending CR LF.
inline std::string officeList(int count, const OfficeListStyle& style) {
    auto line = [&](std::vector<std::string> fields, std::size_t number) {
        if (number == style.cellLine)
            fields[1] = "\"" + fields[1] + style.cellBreak + "Rear entrance\"";
        std::string text;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0 && !style.barsAfter) text += style.separator;
            text += fields[f];
            if (style.barsAfter) text += '|';
        }
        const bool shortened = style.shortFrom > 0 && number >= style.shortFrom &&
                               fields.back().empty() && !style.barsAfter;
        if (shortened) text.pop_back();
        return text + "\r\n";
    };
    std::string text;
    std::size_t number = 1;
    if (style.names) text += line(officeListNames, number++);
    for (int i = 0; i < count; ++i) text += line(officeRecord(i), number++);
    return text;
}

// An office list in a style of an office program, and the same list written
// whole, as read and rewritten alike.
struct OfficeListCase {
    const char* what;
    OfficeListStyle style, whole;
    int records;
    // Records 0 and 1 left out, so that line 2 holds record 2, which has no
    // phone.
    bool noPhoneOnLine2 = false;
};

// The comma style with the address of line 11 in two lines, `cellBreak`
// between them.
inline OfficeListStyle officeCellStyle(std::string cellBreak) {
    OfficeListStyle style;
    style.cellLine = 11;
    style.cellBreak = std::move(cellBreak);
    return style;
}

// Lists as office programs write them: a spreadsheet's lines without the
// separators of empty last cells (comma and tab), a bar list with a bar only
// between fields whose lines without a phone end with the bar before it (also
// on line 2), and a cell of two lines in a comma list, and in a tab list among
// lines without the separators of empty last cells, also on such a line.
inline std::vector<OfficeListCase> officeListCases() {
    const OfficeListStyle tab{'\t', false};
    const OfficeListStyle bar{'|'};
    OfficeListStyle barsAfter{'|'};
    barsAfter.barsAfter = true;
    auto shortFrom = [](OfficeListStyle style, std::size_t line) {
        style.shortFrom = line;
        return style;
    };
    auto tabCell = [](OfficeListStyle style, std::string cellBreak) {
        style.cellLine = 11;
        style.cellBreak = std::move(cellBreak);
        return style;
    };
    // A record without a phone: line 13 of a list with names, 12 of one without.
    auto cellOn = [](OfficeListStyle style, std::size_t line, std::string cellBreak) {
        style.cellLine = line;
        style.cellBreak = std::move(cellBreak);
        return style;
    };
    return {
        {"comma, short lines after line 17", shortFrom({}, 18), {}, 300},
        {"tab, short lines after line 17", shortFrom(tab, 18), tab, 300},
        {"bar, bars between fields, a phone on line 2", bar, barsAfter, 300},
        {"bar, bars between fields, no phone on line 2", bar, barsAfter, 300, true},
        {"comma, a cell of two lines", officeCellStyle("\r\n"), officeCellStyle(" "), 150},
        {"tab, a cell of two lines among short lines", tabCell(shortFrom(tab, 3), "\r\n"),
         tabCell(tab, " "), 150},
        {"comma, a cell of two lines on a line short of its empty phone",
         cellOn(shortFrom({}, 3), 13, "\r\n"), cellOn({}, 13, " "), 150},
        {"tab, a cell of two lines on a line short of its empty phone",
         cellOn(shortFrom(tab, 3), 12, "\r\n"), cellOn(tab, 12, " "), 150},
    };
}

// The list of case `c` written in `style` (its own or its whole one).
inline std::string officeListOf(const OfficeListCase& c, const OfficeListStyle& style) {
    std::string text = officeList(c.records, style);
    if (c.noPhoneOnLine2) {
        const std::size_t second = text.find("\r\n") + 2;
        text.erase(second, text.find("\r\n", second) + 2 - second);
        text.erase(second, text.find("\r\n", second) + 2 - second);
    }
    return text;
}

// The office record that `fields` read back from a list in `style` hold, by
// the number in its name: with the cell's second line where the address has
// one.
inline std::vector<std::string> officeRecordRead(const std::vector<std::string>& fields,
                                                 const OfficeListStyle& style) {
    const int i = std::stoi(fields[0].substr(fields[0].find(' ') + 1));
    std::vector<std::string> record = officeRecord(i);
    if (style.cellLine > 0 && fields[1].ends_with("Rear entrance"))
        record[1] += style.cellBreak + "Rear entrance";
    return record;
}

// A PAVE test file of `count` addresses in Albany: a header line, then
// fixed-column records, each with a ZIP+4 of its own where `withZip4` (without
// one, positions 103-106 blank, no record makes a piece of a barcoded
// mailing).
inline std::string paveList(int count, bool withZip4 = true) {
    std::string list = "PAVE TEST HEADER\r\n";
    for (int i = 0; i < count; ++i) {
        std::string line(165, ' ');
        line.replace(0, 12, "RESIDENT " + std::to_string(100 + i));
        line.replace(67, 6, "ALBANY");
        line.replace(95, 2, "NY");
        line.replace(97, 5, "12203");
        if (withZip4) line.replace(102, 4, std::to_string(1000 + i));
        list += line + "\r\n";
    }
    return list;
}

}  // namespace zvtest
