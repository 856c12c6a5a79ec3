#pragma once
#include <array>
#include <string_view>

// The pages of the Instructions/Help menu, opened from lumatag's own Help
// folder; the field dialogs open "Help/fields.html" from the same folder.
namespace lumatag::app {

struct HelpPage {
    std::string_view handler;
    std::string_view caption;
    std::string_view page;
};

inline constexpr std::array<HelpPage, 8> helpPages = {{
    {"Contents1Click", "Table of Contents", "Help/contents.html"},
    {"ForAccessFiles1Click", "For Access Files", "Help/access.html"},
    {"ForActFIles1Click", "For Act! FIles", "Help/act.html"},
    {"ForAsciiCsvMailMergeorOtherTextFiles1Click",
     "For Ascii, Csv, Mail Merge or Other Text Files ", "Help/ascii.html"},
    {"FordBaseFiles1Click", "For dBase Files", "Help/dbase.html"},
    {"ForExcelWorksheets1Click", "For Excel Worksheets", "Help/excel.html"},
    {"ForFilemakerProFiles1Click", "For Filemaker Pro Files", "Help/fmp.html"},
    {"ForOtherFileTypes1Click", "For Other File Types", "Help/othersoft.html"},
}};

}  // namespace lumatag::app
