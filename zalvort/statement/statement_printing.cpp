#include "zalvort/statement/statement_printing.h"

#include <array>
#include <vector>

#include "platform/text/numbers.h"
#include "zalvort/statement/unpriced_pieces.h"

namespace zalvort::prices {

using platform::text::formatCurrency;
using platform::text::formatFixed;

namespace {

// The y of each line of a form part; index 0 and the lines a part does not
// have are 0.
struct PartRows {
    std::string_view parts;  // the part letters that share the rows, ", "-separated
    bool firstClass;         // the First-Class form's rows
    std::vector<int> y;
};

const std::vector<PartRows>& partRows() {
    static const std::vector<PartRows> rows = {
        {"A D E", true, {0, 123, 136, 149, 162, 211, 224, 237, 250}},
        {"A", false, {0,   120, 134, 148, 162, 176, 190, 204, 217, 231, 245, 259,
                      329, 343, 357, 374, 388, 402, 417, 432, 448, 462, 476}},
        {"D", false, {0,   115, 129, 143, 157, 171, 185, 199, 212, 226, 240, 254,
                      319, 331, 345, 364, 378, 392, 405, 423, 438, 452, 466}},
        {"E", false, {0,   115, 129, 143, 157, 171, 185, 199, 212, 226, 240, 254,
                      327, 341, 355, 372, 386, 400, 415, 430, 446, 460, 474}},
        {"B", false, {0,   122, 136, 150, 164, 178, 233, 247, 261, 274, 288, 302, 315, 329,
                      342, 355, 369, 438, 451, 462, 480, 496, 509, 522, 538, 554, 567, 580}},
        {"G",
         false,
         {0, 128, 142, 156, 170, 184, 198, 212, 0, 244, 317, 333, 350, 364, 378, 391, 405, 0, 438}},
        {"I", false, {0, 148, 165, 181, 196, 211, 226, 249}},
        {"J",
         false,
         {0, 376, 390, 404, 418, 431, 445, 459, 0, 487, 554, 571, 587, 601, 615, 629, 643, 657,
          672}},
        {"P", false, {0,   120, 134, 145, 159, 173, 187, 201, 215, 250, 264, 278,
                      292, 306, 320, 334, 348, 382, 396, 410, 424, 438, 452, 466,
                      480, 0,   0,   0,   0,   578, 592, 625, 677, 708}},
        {"PA", false, {0, 0, 142, 158, 222, 236, 250, 264, 278, 292, 306, 320, 334,
                       0, 0, 0,   393, 0,   440, 483, 497, 0,   0,   0,   665}},
    };
    return rows;
}

bool partIn(std::string_view parts, std::string_view part) {
    std::size_t at = 0;
    while (at <= parts.size()) {
        std::size_t end = parts.find(' ', at);
        if (end == std::string_view::npos) end = parts.size();
        if (parts.substr(at, end - at) == part) return true;
        at = end + 1;
    }
    return false;
}

bool firstClassPart(const StatementSettings& s, std::string_view part) {
    return s.firstClass && partIn("A D E", part);
}

// The columns of a part's plain layout; 0 for a column it does not have.
struct Columns {
    int quantity = 0, firstPostage = 0, secondPostage = 0;
};

Columns plainColumns(const StatementSettings& s, std::string_view part, int line) {
    if (firstClassPart(s, part)) return {270, 347, 547};
    if (part == "A") return {300, 367, 557};
    if (part == "P") return {line == 30 ? 202 : line == 32 ? 330 : 284, 0, line == 30 ? 460 : 558};
    if (part == "PA") return {line == 2 ? 325 : line == 19 ? 420 : 300, 0, 558};
    return {300, 367, 559};
}

// The pound-rated layout: piece quantity and postage, pound quantity and
// postage, first and second postage, and the highest k printed as a triplet.
struct PoundColumns {
    int pieceQuantity, piecePostage, poundQuantity, poundPostage, firstPostage, secondPostage;
    int lastTripletLine;
};

PoundColumns poundColumns(std::string_view part) {
    if (part == "I") return {244, 284, 362, 403, 442, 559, 22};
    if (part == "J") return {246, 285, 361, 405, 443, 559, 48};
    const int second = part == "A" ? 557 : 559;
    const int last = part == "B" ? 31 : part == "G" ? 48 : 66;
    return {245, 285, 362, 403, 442, second, last};
}

constexpr int poundPriceColumn = 196;
constexpr int firstClassPriceColumn = 200;

}  // namespace

std::optional<int> statementLineY(const StatementSettings& s, std::string_view formPart,
                                  int formLine) {
    const bool firstClass = firstClassPart(s, formPart);
    for (const PartRows& rows : partRows()) {
        if (rows.firstClass != firstClass || !partIn(rows.parts, formPart)) continue;
        if (formLine < 1 || formLine >= static_cast<int>(rows.y.size())) return std::nullopt;
        const int y = rows.y[static_cast<std::size_t>(formLine)];
        if (y == 0) return std::nullopt;
        return y;
    }
    return std::nullopt;
}

bool poundRatedLayout(const StatementSettings& s, std::string_view formPart) {
    if (firstClassPart(s, formPart)) return false;
    if (formPart == "I") return true;
    return partIn("A D E B G J", formPart) && s.overThreePointThreeOunces();
}

int printStatementLine(StatementCopy& copy, int k, int formLine, std::string_view formPart) {
    const StatementSettings& s = copy.run.settings;
    const StatementLines& lines = copy.run.lines;
    const auto at = static_cast<std::size_t>(k);
    const bool pound = poundRatedLayout(s, formPart);
    const Columns plain = plainColumns(s, formPart, formLine);
    const PoundColumns pc = poundColumns(formPart);
    int secondPostage = pound ? pc.secondPostage : plain.secondPostage;
    const std::optional<int> row = statementLineY(s, formPart, formLine);
    if (!row || at >= lines.size()) return secondPostage;
    const double y = *row;

    if (formPart == "PA" && formLine == 18) copy.lineQuantities[at].clear();
    const std::string& quantity = copy.lineQuantities[at];
    static const std::string byHand(byHandText);
    const std::string& postage = copy.run.byHandLines.contains(k) ? byHand : lines.linePostages[at];

    if (formPart == "PA") {
        if (formLine == 2 && !quantity.empty()) {
            secondPostage = 395;
            if (s.allSubscribers == "0") {
                copy.right(190, y, quantity);
                copy.right(250, y, "0");
            }
        }
        if (formLine >= 4 && formLine <= 16) copy.right(380, y, quantity);
    }
    if (formPart == "P" && formLine >= 1 && formLine <= 29) copy.right(374, y, quantity);

    bool complete = false;
    if (pound) {
        if (s.permitImprint) {
            if (k <= pc.lastTripletLine && k % 3 == 0) {
                copy.right(pc.pieceQuantity, y, quantity);
                copy.right(pc.piecePostage, y, postage);
                complete = true;
            } else if (k <= pc.lastTripletLine && k % 3 == 1) {
                copy.right(pc.poundQuantity, y, quantity);
                copy.right(pc.poundPostage, y, postage);
                complete = true;
            }
        } else {
            const double pieces = platform::text::parseDecimal(quantity).value_or(0);
            if (pieces != 0) {
                copy.right(pc.pieceQuantity, y, quantity);
                const std::optional<double> amount = platform::text::parseDecimal(postage);
                if (amount) copy.right(poundPriceColumn, y, formatFixed(*amount / pieces, 3));
            }
        }
    }
    // The price column belongs to First-Class letters, the only statement
    // whose price list runs parallel to its lines.
    if (firstClassPart(s, formPart) && s.letters && at < lines.linePrices.size())
        copy.right(firstClassPriceColumn, y, lines.linePrices[at]);
    if (!pound) copy.right(plain.quantity, y, quantity);
    if (!complete) {
        const int first = pound ? pc.firstPostage : plain.firstPostage;
        if (first != 0 && !s.periodicals) copy.right(first, y, postage);
        copy.right(secondPostage, y, postage);
    }
    return secondPostage;
}

void printPostageTotals(StatementCopy& copy, double total) {
    const StatementSettings& s = copy.run.settings;
    const FormLayout& p = copy.layout;
    const double a = total + 0.000001;
    const std::string totalText = formatCurrency(a, 2);
    const double totalValue = roundedTo(a, 2);
    // Pieces no line prices leave every amount made from the total unknown:
    // such a box asks for its amount by hand rather than show a part as the
    // whole, and page 1 names the pieces.
    const bool complete = copy.run.unpriced.empty();
    auto amount = [&](const LayoutPoint& at, const std::string& text) {
        if (complete) {
            copy.cents(at.x, at.y, text);
        } else {
            // Clear of the cents mark of the box.
            copy.right(at.x - 4, at.y, byHandText);
        }
    };
    if (!complete) printUnpricedNote(copy, totalText);
    copy.setSize(10);

    amount(p[17], totalText);
    if (s.permitImprint) {
        amount(p[22], totalText);
        return;
    }
    const std::string pieces = std::to_string(s.pieces);
    if (s.affixed == "0") {
        copy.left(p[18], "x");
        amount(p[21], totalText);
        copy.cents(p[22].x, p[22].y, "$0.00");
        return;
    }
    std::string priceText;
    if (s.affixed == "1") {
        // A statement with no piece line holding pieces has no lowest price:
        // nothing was affixed at one.
        priceText = formatFixed(copy.run.lines.lowestPriceSet ? copy.run.lines.lowestPrice : 0, 3);
        copy.left(p[18], "x", 46);
    } else {
        priceText = formatFixed(s.centsPerPiece / 100 + 0.000001, 3);
        copy.left(p[18], "x", s.firstClass ? 89 : 92);
    }
    // The postage affixed is the printed price times the pieces, so the block
    // multiplies out also where the price had a fourth decimal (0.1137 is
    // affixed as 0.114).
    const double affixed = platform::text::multiplyRounded(
        s.pieces, platform::text::parseDecimal(priceText).value_or(0), 2);
    copy.left(p[19], pieces);
    if (s.affixed == "1") {
        // An unpriced piece may cost less than the lowest priced one.
        copy.left(p[20], complete ? priceText : std::string(byHandText));
        amount(p[21], formatCurrency(affixed, 2));
    } else {
        copy.left(p[20], priceText);
        copy.cents(p[21].x, p[21].y, formatCurrency(affixed, 2));
    }
    const double additional = roundedTo(totalValue - affixed, 2);
    amount(p[22], formatCurrency(additional, 2));
    // Whatever the unpriced pieces cost, the permit may have to pay for it.
    if (additional > 0 || !complete) copy.left(p[29], s.permitNumber);
}

}  // namespace zalvort::prices
