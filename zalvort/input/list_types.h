#pragma once
#include <string_view>

namespace zalvort::input {

// The type texts of `listFileType`, as the write-back and the barcoding program
// read them.
namespace listType {
inline constexpr std::string_view tab = "Ascii Tab-Delimited";
inline constexpr std::string_view bar = "Ascii Bar-Delimited";
inline constexpr std::string_view comma = "Ascii Comma-Delimited";
inline constexpr std::string_view merge = "Ascii Merge";
inline constexpr std::string_view dbase = "dBase";
inline constexpr std::string_view access = "Access";
inline constexpr std::string_view access2007 = "Access2007";  // only while connecting
inline constexpr std::string_view excel = "Excel";
inline constexpr std::string_view pave = "Pave";
}  // namespace listType

inline bool isAsciiType(std::string_view type) {
    return type == listType::tab || type == listType::bar || type == listType::comma ||
           type == listType::merge;
}
// Merge and bar lists begin with a line of field names.
inline bool hasHeaderLine(std::string_view type) {
    return type == listType::merge || type == listType::bar;
}
// An Access table's name as the openers keep it, "[" + name + "]", without its
// brackets.
inline std::string_view unbracketedTableName(std::string_view kept) {
    if (kept.size() >= 2 && kept.front() == '[' && kept.back() == ']')
        return kept.substr(1, kept.size() - 2);
    return kept;
}
// A workbook file of the binary Excel format, by its name's ending in any case.
inline bool endsWithXls(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view tail = path.substr(path.size() - 4);
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return tail[0] == '.' && upper(tail[1]) == 'X' && upper(tail[2]) == 'L' &&
           upper(tail[3]) == 'S';
}

}  // namespace zalvort::input
