#pragma once
#include <string>
#include <string_view>

namespace zalvort::prices {

// The USPS content identifier number of a tray or sack of `level` in a mailing
// of `mailCategoryCode`, followed by its processing code "01" or "07": five
// digits, or the processing code alone when that kind of container has no
// number. Periodicals and "OMX" numbers are 100 higher for newspapers; "SMKP"
// numbers depend on whether a piece weighs 6 ounces or more.
std::string cinCodeFor(std::string_view mailCategoryCode, std::string_view level, bool newspaper,
                       double pieceWeight);
// The content line of the tag ("STD LTR 5D BC"), or "" when there is none.
// Periodicals lines begin with "NEWS" instead of "PER" for newspapers.
std::string cinVerbageFor(std::string_view mailCategoryCode, std::string_view level,
                          bool newspaper);

}  // namespace zalvort::prices
