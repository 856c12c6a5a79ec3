#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/text_list.h"
#include "zalvort/settings/table_registry.h"

namespace zvtest {

// Settings of a Standard Mail letters mailing, not barcoded, sort information
// saved into the list, no in-county prices, entry office in NY; every 3-digit
// prefix has a post office except 005.
inline zalvort::TableLists inputTables(const std::filesystem::path& dir) {
    using platform::text::TextList;
    zalvort::TableLists t(dir);
    t.list(zalvort::table::mailtype) = TextList(
        "mailtype.dat", {"h", "0", "0", "0", "0", "1.0", "323", "378", "0", "70", "0", "1", "0"});
    t.list(zalvort::table::prefs) =
        TextList("prefs.dat", {"h", "0", "0", "0", "1", "0", "t", "t", "t", "t", ""});
    t.list(zalvort::table::per) = TextList("per.dat", {"h", "1", "0", "Title", "f", "OTSEGO", "0"});
    t.list(zalvort::table::mailer) =
        TextList("mailer.dat", {"h", "ALBANY", "NY", "12203", "0", "Co", "", ""});
    TextList chart("tdchrt.dat");
    chart.add("8.8.5");
    for (int i = 1; i < 1000; ++i) chart.add(i == 5 ? "0" : std::to_string(i));
    t.list(zalvort::table::tdchrt) = chart;
    return t;
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Lines joined with CR LF, each followed by one.
inline std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace zvtest
