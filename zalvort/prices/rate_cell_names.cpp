/*
 * Maps the presort's rate-cell codes and entry-discount codes to the words the printed forms use.
 * A fixed table gives each cell one word for letters and one for flats, and rateLineName joins the
 * cell's words with the entry's.
 */
#include "zalvort/prices/rate_cell_names.h"

namespace zalvort::prices {

namespace {

struct CellWords {
    std::string_view cell, letters, flats;
};

// Only AB and MB differ between letters and flats; the search is linear and the first match wins.
constexpr CellWords cellWords[] = {
    {"5D", "5-Digit", "5-Digit"},
    {"3D", "3-Digit", "3-Digit"},
    {"AD", "ADC", "ADC"},
    {"MD", "Mixed ADC", "Mixed ADC"},
    {"5B", "5-Digit", "5-Digit"},
    {"3B", "3-Digit", "3-Digit"},
    {"AB", "AADC", "ADC"},
    {"MB", "Mixed AADC", "Mixed ADC"},
    {"SCF", "SCF", "SCF"},
    {"NDC", "NDC", "NDC"},
    {"MNDC", "Mixed NDC", "Mixed NDC"},
    // The Periodicals in-county cells below the 5-digit and 3-digit ones.
    {"BS", "Basic", "Basic"},
    {"BB", "Basic automation", "Basic automation"},
};

}  // namespace

bool flatsCategory(std::string_view code) {
    for (std::string_view flats : {"SNAF", "SAF", "SCOF", "PNAF", "PAF", "PCOF"})
        if (code == flats) return true;
    return false;
}

std::string_view rateCellWords(std::string_view cell, bool flats) {
    for (const CellWords& w : cellWords)
        if (w.cell == cell) return flats ? w.flats : w.letters;
    // An unknown cell comes back as the caller's own view.
    return cell;
}

std::string_view entryWords(std::string_view entry) {
    return entry == "None" ? std::string_view() : entry;
}

std::string rateLineName(std::string_view cell, std::string_view entry, bool flats) {
    std::string name(rateCellWords(cell, flats));
    const std::string_view at = entryWords(entry);
    // For example ("5B", "DNDC", false) gives "5-Digit, DNDC entry", and ("5B", "None", false)
    // gives "5-Digit".
    if (!at.empty()) name += ", " + std::string(at) + " entry";
    return name;
}

}  // namespace zalvort::prices
