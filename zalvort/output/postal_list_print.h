#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_list.h"

namespace platform::print {
class Canvas;
}

namespace zalvort {
struct Session;
}

namespace zalvort::output {

// The ZIP-range text of every label of a postal list, by label number (entry
// 0 unused): the prefixes the chart gives each label, in one pass over the
// chart. For the OMX destinations file (kind 17) each label's text is its
// line as stored. Lines that are missing or not whole numbers give no prefix.
std::vector<std::string> zipRangeTexts(const platform::text::TextList& chart,
                                       std::size_t labelLines, int kind);

// How a range text is drawn in the ranges column: on one line while it fits
// half the usable width, else broken after commas into as many lines as its
// width needs. Every character is kept, in order, except the blank after a
// comma where a line breaks.
std::vector<std::string> breakRangeText(const std::string& text,
                                        const platform::print::Canvas& canvas);

// Prints the postal list of pair `kind` (1-19, no 9) with the ranges of its
// labels, as a report of its own numbered from page 1.
void printSortingList(Session& session, int kind);

inline constexpr std::string_view postalListCaption = "Ready to print postal sorting lists.";
inline constexpr std::string_view noZipsText = "No Zips Shown For This Label";
inline constexpr std::string_view blankLabelText = "Blank Label";

}  // namespace zalvort::output
