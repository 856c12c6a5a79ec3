// The pages of a Periodicals statement after page 1: In-County, pounds,
// pieces, bundles and containers, over the form's page images.
#include <any>
#include <iterator>

#include "platform/text/numbers.h"
#include "zalvort/session/session.h"
#include "zalvort/statement/periodicals_form.h"
#include "zalvort/statement/periodicals_statement.h"
#include "zalvort/statement/statement.h"
#include "zalvort/statement/statement_printing.h"

namespace zalvort::prices {

namespace {

namespace L = periodicalLine;

// markSize is for the "X" that marks a page, figureSize for the figures and footerSize for the
// footer. mark() puts the size back to figureSize, so text drawn after a mark is at figure size.
constexpr double markSize = 12, figureSize = 9, footerSize = 8;

// at() throws std::out_of_range when k is past the end of lineQuantities, so every k used here
// must be a line that the computation added.
const std::string& quantity(const StatementCopy& copy, int k) {
    return copy.lineQuantities.at(static_cast<std::size_t>(k));
}
// A line listed in run.byHandLines prints byHandText in place of its computed postage. The string
// is static, so the reference it returns stays valid after the call.
const std::string& postage(const StatementCopy& copy, int k) {
    static const std::string byHand(byHandText);
    if (copy.run.byHandLines.contains(k)) return byHand;
    return copy.run.lines.linePostages.at(static_cast<std::size_t>(k));
}

void mark(StatementCopy& copy, double x, double y) {
    copy.setSize(markSize);
    copy.left(x, y, "X");
    copy.setSize(figureSize);
}

// footer() leaves the size at footerSize. Each page's draw function sets its own size again before
// it prints figures.
void footer(StatementCopy& copy) {
    copy.setSize(footerSize);
    copy.left(copy.layout[26], laterPageVersionLine(true));
}

// (k, line) pairs of a page part.
struct LineAt {
    // k indexes the statement lines, and formLine is the row of the form where that line is
    // printed.
    int k, formLine;
};

// Pairs print in vector order. The same k may appear twice so that one line prints on two rows.
void printLines(StatementCopy& copy, const std::vector<LineAt>& at, std::string_view part) {
    for (const LineAt& l : at) printStatementLine(copy, l.k, l.formLine, part);
}

// kind picks a column of rows: "PAL" gives 1 (letters), "PAF" or "PCOF" gives 2 (flats), and any
// other code gives 0. For "PAF", the basic, 3-digit and 5-digit lines land on rows 6, 9 and 12.
// "PCOF" also prints its nonbarcoded levels on rows 4, 7 and 10.
void inCountyPage(StatementCopy& copy) {
    const StatementSettings& s = copy.run.settings;
    mark(copy, 30, 60);
    std::vector<LineAt> at = {
        {L::inCountyPounds, 2}, {L::inCountyPoundPostage, 2}, {L::inCountyPoundPostage, 3}};
    const int levelLines[3] = {L::inCountyBasic, L::inCountyThreeDigit, L::inCountyFiveDigit};
    const int rows[3][3] = {{4, 7, 10}, {5, 8, 11}, {6, 9, 12}};  // nonbarcoded, letters, flats
    const int kind = s.code == "PAL" ? 1 : s.code == "PAF" || s.code == "PCOF" ? 2 : 0;
    for (int i = 0; i < 3; ++i) at.push_back({levelLines[i], rows[kind][i]});
    if (s.code == "PCOF") {
        const int nonbarcoded[3] = {L::inCountyBasicNB, L::inCountyThreeDigitNB,
                                    L::inCountyFiveDigitNB};
        for (int i = 0; i < 3; ++i) at.push_back({nonbarcoded[i], rows[0][i]});
    }
    at.push_back({L::inCountyPieces, 16});
    at.push_back({L::inCountyPieces, 18});
    if (copy.run.session.tables.value(table::mailtype, 12) == "1")
        at.push_back({L::inCountyDiscount, 19});
    at.push_back({L::inCountyAfterDiscount, 20});
    at.push_back({L::inCountyTotal, 24});
    printLines(copy, at, "PA");
}

// The piece page's lines of k 27 to 30 and, for co-sacked flats, 31 to 34.
struct PieceRows {
    std::string_view code;
    // first and second hold form rows, given in the order of the four piece lines starting at
    // firstPiece and at firstNonbarcodedPiece.
    int machinable;  // 1 machinable, 0 nonmachinable, -1 either
    int first[4], second[4];
};
// An empty second list leaves its entries at zero, and piecePage reads that as "no co-sacked
// rows". For example, nonmachinable "PAF" prints its four piece lines on rows 9, 11, 13 and 7.
constexpr PieceRows pieceRows[] = {
    {"PNAL", -1, {18, 20, 22, 24}, {}},
    {"PAL", -1, {17, 19, 21, 23}, {}},
    {"PNAF", 1, {2, 4, 6, 8}, {}},
    {"PNAF", 0, {10, 12, 14, 16}, {}},
    {"PAF", 1, {1, 3, 5, 7}, {}},
    {"PAF", 0, {9, 11, 13, 7}, {}},
    {"PCOF", 1, {1, 3, 5, 7}, {2, 4, 6, 8}},
    {"PCOF", 0, {9, 11, 13, 7}, {10, 12, 14, 16}},
};

void piecePage(StatementCopy& copy) {
    const StatementSettings& s = copy.run.settings;
    const int machinable = copy.run.session.tables.value(table::mailtype, 10) == "0" ? 1 : 0;
    mark(copy, 30, 60);
    std::vector<LineAt> at;
    for (const PieceRows& r : pieceRows) {
        // A code that has no entry in pieceRows gets no piece rows, only the five Outside-County
        // total rows.
        if (r.code != s.code || (r.machinable != -1 && r.machinable != machinable)) continue;
        for (int i = 0; i < 4; ++i) at.push_back({L::firstPiece + i, r.first[i]});
        if (r.second[0] != 0)
            for (int i = 0; i < 4; ++i) at.push_back({L::firstNonbarcodedPiece + i, r.second[i]});
    }
    // The five lines starting at outsidePieces print on form rows 29 to 33.
    for (int i = 0; i < 5; ++i) at.push_back({L::outsidePieces + i, 29 + i});
    printLines(copy, at, "P");
}

void poundPage(StatementCopy& copy) {
    mark(copy, 30, 60);
    printPoundTable(copy);
}

// Rows whose quantity is "0" are skipped. The total postage at y 353 is printed even when every
// row is skipped.
void bundlePage(StatementCopy& copy) {
    mark(copy, 30, 52);
    const auto& rows = periodicals_form::bundleRows;
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const int k = L::firstBundle + i;
        if (quantity(copy, k) == "0") continue;
        const double y = periodicals_form::bundleRowY(rows[static_cast<std::size_t>(i)].line);
        copy.right(350, y, quantity(copy, k));
        copy.right(550, y, postage(copy, k));
    }
    copy.right(550, 353, postage(copy, L::bundleTotal));
}

// The mark is drawn only when there are charged containers, so the figure size is set here
// directly instead of relying on mark().
void containerPage(StatementCopy& copy) {
    if (quantity(copy, L::containerTotal) != "0") mark(copy, 30, 60);
    copy.setSize(figureSize);
    for (const periodicals_form::ChargeRow& row : periodicals_form::containerRows) {
        const int k = L::firstContainer + row.line - 1;
        if (quantity(copy, k) == "0") continue;
        const double y = periodicals_form::containerRowY(row.line);
        copy.right(350, y, quantity(copy, k));
        copy.right(550, y, postage(copy, k));
    }
    copy.right(550, 472, postage(copy, L::containerTotal));
}

// Page 1's account of what the lines leave off: a note left of the postage
// summary, and under the certification what each part lacks, part by part.
void printLeftOffNote(StatementCopy& copy, const PeriodicalsLeftOff& leftOff) {
    static constexpr UnpricedNoteRoom room{22, 318, 148, 610, 680, 554};
    // Rows left after the part items go to the unpriced pairs, with at least 1. For example, 8
    // rows and 3 items leave 5 rows for pairs.
    const std::size_t rows = room.listRows();
    std::vector<std::string> list;
    // Items whose part letter sorts before piecePart go first, then the pairs, then the later
    // items, so the list runs in part order.
    auto items = [&](bool beforePieces) {
        for (const LeftOff& item : leftOff.items)
            if ((item.part < periodicals_form::piecePart) == beforePieces)
                list.push_back(std::string("Part ") + item.part + ": " + leftOffLine(item));
    };
    items(true);
    const std::size_t forPairs = rows > leftOff.items.size() ? rows - leftOff.items.size() : 1;
    for (std::string& line : unpricedPairLines(
             leftOff.unpriced, forPairs, std::string("Part ") + periodicals_form::piecePart + ": "))
        list.push_back(std::move(line));
    items(false);
    // An overflowing list keeps rows - 1 entries and counts the rest on the last row. For example,
    // 12 entries in 8 rows keep 7 and end with "and 5 more".
    if (list.size() > rows) {
        const std::size_t more = list.size() - (rows - 1);
        list.resize(rows - 1);
        list.push_back("and " + std::to_string(more) + " more, named in the program's warning");
    }
    printUnpricedNote(copy, room,
                      {"Not priced on this form: the", "pieces and charges listed below.",
                       "Add their postage by hand", "where a box says add by hand."},
                      "Not priced on this form: add their postage by hand", list);
}

void printPeriodicals(StatementCopy& copy) {
    // std::any_cast throws std::bad_any_cast unless computePeriodicals has already stored
    // PeriodicalsFigures in this run.
    const auto& figures = std::any_cast<const PeriodicalsFigures&>(copy.run.sectionFigures);
    // Page 1's amounts, with the font page 1 left set.
    for (const PeriodicalsFigures::Amount& a : figures.pageOne)
        copy.right(a.x, a.y, a.byHand ? byHandText : std::string_view(a.text));
    if (figures.leftOff.complete()) {
        // The grand total's right edge is moved left by the width of "00".
        copy.right(550 - copy.canvas().textWidth("00"), 533, figures.grandTotal);
    } else {
        copy.right(550, 533, byHandText);
        printLeftOffNote(copy, figures.leftOff);
    }

    struct Page {
        const char* image;
        void (*draw)(StatementCopy&);
    };
    std::vector<Page> pages;
    // The In-County page, and its "x" on page 1, appear only when there are in-county copies.
    // Without it, the pound page is numbered 2.
    if (figures.inCounty > 0) {
        copy.left(copy.layout[27], "x");
        pages.push_back({"3541_p2", inCountyPage});
    }
    pages.push_back({"3541_p3", poundPage});
    pages.push_back({"3541_p4", piecePage});
    pages.push_back({"3541_p5", bundlePage});
    pages.push_back({"3541_p6", containerPage});
    int n = 1;
    for (const Page& page : pages) {
        // When pageStep rejects a page, neither its drawing nor its footer is printed, but its
        // number is still used up.
        if (!copy.pageStep(++n, page.image)) continue;
        page.draw(copy);
        footer(copy);
    }
}

// The warning goes out only when leftOffText returns non-empty text. The page names added here are
// the four pages after the In-County page.
void computePeriodicals(StatementRun& run) {
    PeriodicalsFigures figures = periodicalStatement(run);
    const std::string warning = leftOffText(figures, run.settings.pieces);
    if (!warning.empty()) warnLeftOff(run.session, warning);
    run.sectionFigures = std::move(figures);
    for (const char* name : {"3541_p3", "3541_p4", "3541_p5", "3541_p6"})
        run.pageNames.emplace_back(name);
}

}  // namespace

void printPoundTable(StatementCopy& copy) {
    const StatementRun& run = copy.run;
    const TableLists& t = run.session.tables;
    copy.setSize(figureSize);
    const double advertising = platform::text::parseDecimal(t.value(table::per, 2)).value_or(0);
    const std::string& category = run.settings.priceCategory;
    const bool exempt = (category == "1" || category == "2") && advertising <= 10;
    // When the allSubscribers setting is "0", copies() also prints each copy count in a second
    // column and "0" in a third.
    const bool subscribers = run.settings.allSubscribers == "0";
    auto q = [&](int k) -> const std::string& { return quantity(copy, k); };
    auto p = [&](int k) -> const std::string& { return postage(copy, k); };
    // The quantity of the pound total is an amount too: the nonadvertising
    // pound postage, short of what the total is short of.
    const std::string_view nonadvertisingTotal = run.byHandLines.contains(L::poundPostage)
                                                     ? byHandText
                                                     : std::string_view(q(L::poundPostage));
    auto copies = [&](double x, double subscriberX, double otherX, double y,
                      const std::string& text) {
        copy.right(x, y, text);
        if (!subscribers) return;
        copy.right(subscriberX, y, text);
        copy.right(otherX, y, "0");
    };

    if (advertising == 0 || exempt) {
        // This sums every second line, from zonesOneTwo through zoneThree + 10, which are the
        // groups' piece lines. Text that does not parse adds 0.
        long long zoneCopies = 0;
        for (int k = L::zonesOneTwo; k <= L::zoneThree + 10; k += 2)
            zoneCopies += platform::text::parseIntOr(q(k), 0);
        const struct {
            double y;
            std::string copies;
            int k;
        } rows[] = {{592, q(L::entrySCF), L::scfNonadvertising},
                    {606, q(L::entryADC), L::adcNonadvertising},
                    {620, std::to_string(zoneCopies), L::zoneNonadvertising}};
        for (const auto& r : rows) {
            copies(282, 160, 228, r.y, r.copies);
            copy.right(342, r.y, q(r.k));
            copy.right(558, r.y, p(r.k));
        }
        copy.right(558, 634, nonadvertisingTotal);
        copy.right(558, 662, p(L::poundPostage));
        return;
    }
    for (int r = 0; r <= L::poundGroups; ++r) {
        const double y = 168 + 14 * r;
        const int k = 2 * r;
        if (r < L::poundGroups) {
            copies(262, 150, 208, y, q(k));
        } else {
            copy.right(262, y, q(k));
        }
        copy.right(322, y, p(k));
        copy.right(382, y, q(k + 1));
        copy.right(558, y, p(k + 1));
    }
    // These three rows are the pound and advertising pairs and the nonadvertising amounts that
    // nonadvertisingLines adds, starting at scfPounds.
    for (int r = 0; r < 3; ++r) {
        const double y = 404 + 14 * r;
        const int k = L::scfPounds + 2 * r;
        copy.right(120, y, q(k));
        copy.right(205, y, p(k));
        copy.right(320, y, q(k + 1));
        copy.right(558, y, p(k + 1));
    }
    copy.right(558, 446, nonadvertisingTotal);
    copy.right(558, 474, p(L::poundPostage));
}

StatementSection periodicalsSection() {
    return {computePeriodicals, printPeriodicals};
}

}  // namespace zalvort::prices
