#pragma once
// The rules by which the presort reads a postal-list label, kept here for the
// tests of the installed tables until the presort has its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zvtest::labels {

// The first print line: the text before the first "*", or the whole label.
inline std::string_view firstPrintLine(std::string_view label) {
    return label.substr(0, label.find('*'));
}

// The facility code: the last three characters when the fourth from the end is
// a blank, otherwise the last five. Empty when the line is too short for either.
inline std::string labelCode(std::string_view label) {
    std::string_view line = firstPrintLine(label);
    if (line.size() >= 4 && line[line.size() - 4] == ' ')
        return std::string(line.substr(line.size() - 3));
    if (line.size() >= 5) return std::string(line.substr(line.size() - 5));
    return {};
}

// The code as a five-digit number for ordering: a three-character code is
// extended by "00". Empty when the code is not all digits.
inline std::optional<long> labelCodeNumber(std::string_view label) {
    std::string code = labelCode(label);
    if (code.empty()) return std::nullopt;
    for (char c : code)
        if (c < '0' || c > '9') return std::nullopt;
    if (code.size() == 3) code += "00";
    return std::stol(code);
}

// The target word: the last blank-separated word of the first print line; a
// label read this way must hold a blank, else there is none.
inline std::optional<std::string> labelTargetWord(std::string_view label) {
    std::string_view line = firstPrintLine(label);
    auto blank = line.rfind(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(blank + 1));
}

// The key of a 3-digit scheme label: the three characters before the first
// "*", or the last three.
inline std::string schemeKey(std::string_view label) {
    std::string_view line = firstPrintLine(label);
    return line.size() >= 3 ? std::string(line.substr(line.size() - 3)) : std::string();
}

// ZIP-range text of the prefixes 1-999 whose chart value has the absolute
// value `label`: runs joined by "-", pieces by ", ", three digits each.
inline std::string zipRangeText(const std::vector<long>& chartByPrefix, long label) {
    auto pad = [](int p) {
        std::string s = std::to_string(p);
        return std::string(3 - s.size(), '0') + s;
    };
    auto owned = [&](int p) {
        long v = chartByPrefix[static_cast<std::size_t>(p)];
        return (v < 0 ? -v : v) == label;
    };
    std::string text;
    for (int p = 1; p <= 999; ++p) {
        if (!owned(p)) continue;
        int last = p;
        while (last < 999 && owned(last + 1)) ++last;
        if (!text.empty()) text += ", ";
        text += last == p ? pad(p) : pad(p) + "-" + pad(last);
        p = last;
    }
    return text;
}

}  // namespace zvtest::labels
