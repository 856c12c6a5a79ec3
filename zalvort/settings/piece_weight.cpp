/*
 * Bounds the piece weight of the Mail Categories step by the mailing's class, size, machinability
 * and barcoding, read as item indexes from mailtype.dat. weightBounds builds one mailing's bounds
 * in the step's order. pieceWeightRefusal returns the refusal of the first bound a parsed weight
 * breaks. pieceWeightWords folds the same list into the lowest floor and the tightest ceiling.
 */
#include "zalvort/settings/piece_weight.h"

#include <vector>

#include "platform/text/numbers.h"
#include "platform/ui/setting_lines.h"

namespace zalvort {

namespace {

enum MailClass { standard = 0, firstClass = 1, periodicals = 2 };
enum Size { letters = 0, flats = 2, marketingParcels = 3, nonprofitParcels = 4 };

// A missing line, a line not all digits, or one of more than two digits gives -1, which matches no
// class or size case.
int choiceIndex(const platform::text::TextList& list, std::size_t line) {
    if (line >= list.count() || !platform::text::isDigits(list.at(line)) ||
        list.at(line).size() > 2)
        return -1;
    return static_cast<int>(*platform::text::parseInt(list.at(line)));
}

// A weight must be at least `ounces` (`floor`), or at most or below it.
struct WeightBound {
    double ounces;
    bool floor;
    bool inclusive;
    std::string_view refusal;

    // An inclusive floor of 3.5 lets 3.5 pass. An exclusive ceiling of 16 refuses 16 and lets 15.9
    // pass.
    bool broken(double w) const {
        if (floor) return inclusive ? w < ounces : w <= ounces;
        return inclusive ? w > ounces : w >= ounces;
    }
};

// The bounds the step puts on an entered weight, in the order it checks them.
std::vector<WeightBound> weightBounds(const WeighedMailing& m) {
    std::vector<WeightBound> bounds;
    const bool machinable = m.machinability == 0;
    switch (m.size) {
        case letters:
            // The 3.5 bound comes before the 16 one, so a 4-ounce standard letter with barcoding 0
            // gets the letters message.
            if (m.mailClass == firstClass)
                bounds.push_back({3.5, false, true, firstClassOver35});
            else if (m.mailClass == periodicals)
                bounds.push_back({3.5, false, true, periodicalLettersOver35});
            else if (m.mailClass == standard && m.barcoding == 0)
                bounds.push_back({3.5, false, true, standardLettersOver35});
            if (m.mailClass == standard) bounds.push_back({16, false, false, standardNot16});
            break;
        case flats:
            if (m.mailClass == standard) bounds.push_back({16, false, false, standardNot16});
            // Machinable periodical flats check 20 before 70, so 25 ounces gets the 20-ounce
            // message.
            if (m.mailClass == periodicals && machinable)
                bounds.push_back({20, false, true, periodicalFlatsOver20});
            if (m.mailClass == periodicals)
                bounds.push_back({70, false, true, periodicalFlatsOver70});
            break;
        case marketingParcels:
            bounds.push_back({16, false, false, standardNot16});
            break;
        case nonprofitParcels:
            // Only machinable nonprofit parcels get a floor: 3.0 ounces is refused with
            // parcelUnder35, and 3.5 passes.
            if (machinable) bounds.push_back({3.5, true, true, parcelUnder35});
            bounds.push_back({16, false, false, standardNot16});
            break;
        default:
            break;
    }
    // A piece weighs at most a full sack, 70 pounds.
    bounds.push_back({1120, false, true, weightOverFullSack});
    return bounds;
}

}  // namespace

WeighedMailing weighedMailing(const platform::text::TextList& mailtype) {
    return {choiceIndex(mailtype, 1), choiceIndex(mailtype, 3), choiceIndex(mailtype, 10),
            choiceIndex(mailtype, 11)};
}

std::optional<std::string_view> pieceWeightRefusal(const WeighedMailing& mailing,
                                                   std::string_view text) {
    // Empty text is told apart from text that does not parse or is zero or less, such as "0",
    // which gets weightBad.
    if (text.empty()) return weightMissing;
    const std::optional<double> weight = platform::ui::typedDecimal(text);
    if (!weight || *weight <= 0) return weightBad;
    for (const WeightBound& bound : weightBounds(mailing))
        if (bound.broken(*weight)) return bound.refusal;
    return std::nullopt;
}

std::string pieceWeightWords(const WeighedMailing& mailing) {
    std::string lowest = "above 0", highest;
    double ceiling = 0;
    bool ceilingInclusive = true;
    for (const WeightBound& bound : weightBounds(mailing)) {
        // A trailing ".0" is cut, so the bound 16 reads "16" and 3.5 stays "3.5".
        const std::string ounces = platform::text::formatNumber(bound.ounces, 1);
        const std::string number =
            ounces.ends_with(".0") ? ounces.substr(0, ounces.size() - 2) : ounces;
        if (bound.floor) {
            lowest = (bound.inclusive ? "at least " : "above ") + number;
        } else if (highest.empty() || bound.ounces < ceiling ||
                   (bound.ounces == ceiling && ceilingInclusive && !bound.inclusive)) {
            ceiling = bound.ounces;
            ceilingInclusive = bound.inclusive;
            highest = (bound.inclusive ? "up to " : "below ") + number;
        }
    }
    return "a piece weight in ounces " + lowest + ", " + highest + ", in digits and \".\"";
}

}  // namespace zalvort
