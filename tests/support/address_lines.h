#pragma once
#include <string>

namespace zvtest {

// `count` tab-delimited addresses in one ZIP code, each with its own ZIP+4:
// enough for a presort that prices every piece, and nothing else to trip on.
inline std::string oneZipTabList(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Name " + std::to_string(i) + "\t" + std::to_string(i) +
                " Main St\tALBANY\tNY\t12203-" + std::to_string(1000 + i % 9000) + "\r\n";
    return text;
}

}  // namespace zvtest
