#pragma once
#include <string>
#include <string_view>

namespace zalvort::prices {

// What the forms call a rate cell and an entry discount, so that a printed
// line names its presort level as the clerk at the counter knows it rather
// than by the code the presort keeps.

// Whether a mail category's pieces are flats, whose automation cells AB and
// MB are sorted to ADCs, not to the AADCs of letters.
bool flatsCategory(std::string_view mailCategoryCode);

// The form's words for `cell` ("5B": "5-Digit", "MB": "Mixed AADC", or on
// flats "Mixed ADC"); a cell the forms do not know is given as it stands.
std::string_view rateCellWords(std::string_view cell, bool flats);

// The form's words for an entry discount: "" for "None" (entry at the origin
// office), else the code ("DNDC", "DADC", "DSCF").
std::string_view entryWords(std::string_view entry);

// The name of a priced line: the cell's words and, where the line is for an
// entry discount, that entry ("Mixed AADC", "5-Digit, DNDC entry").
std::string rateLineName(std::string_view cell, std::string_view entry, bool flats);

}  // namespace zalvort::prices
