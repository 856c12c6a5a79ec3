#pragma once
#include <set>
#include <string>
#include <string_view>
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
