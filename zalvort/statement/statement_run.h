#pragma once
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/print_job.h"
#include "zalvort/prices/rate_methods.h"
#include "zalvort/session/print_run.h"
#include "zalvort/statement/form_layout.h"
#include "zalvort/statement/statement_lines.h"
#include "zalvort/statement/unpriced_pieces.h"

namespace zalvort {
struct Session;
}

namespace zalvort::prices {

// The settings a statement reads, taken and checked once before the first job
// so that no copy can stop half printed on a value that does not convert.
struct StatementSettings {
    std::string code;  // mailCategoryCode
    bool periodicals = false, firstClass = false, standard = false;
    std::string priceCategory;   // mailtype.dat line 2: "0" Commercial
    bool letters = false;        // mailtype.dat line 3 "0"
    bool weightEntered = false;  // mailtype.dat line 4 "1"
    double pieceOunces = 0;      // mailtype.dat line 5, read when the weight is entered
    std::string imprint;         // statement.dat line 6: "0" permit imprint, "1" meter, "2" stamps
    bool permitImprint = false;
    std::string permitNumber;    // statement.dat line 7
    std::string affixed;         // statement.dat line 8: "0" each piece, "1" lowest price, other
    double centsPerPiece = 0;    // statement.dat line 15, read where the entered amount is used
    int pieces = 0;              // recordCount - rejectedCount
    std::string allSubscribers;  // per.dat line 6: "0" when every recipient subscribes

    // Pieces heavier than 3.3 ounces with the weight entered.
    bool overThreePointThreeOunces() const { return weightEntered && pieceOunces > 3.3; }
};

// The full-service discount of a mailing: the pieces it is taken on and the
// amount, rounded to the decimals of the amounts beside it.
struct FullServiceDiscount {
    int pieces = 0;
    double amount = 0;
};

// The page section that follows page 1, chosen by code and branch.
enum class PageSection {
    None,
    Parcels,               // SMKP, SIP, SMP
    FirstClass,            // FAL
    StandardPieceRated,    // SAL, SNML, SML, SNAF, SAF, SCOF
    StandardPoundLetters,  // SAL, SNML pound-rated
    StandardPoundFlats,    // SNAF, SAF, SCOF pound-rated
    Periodicals,           // codes beginning with "P"
};

// One statement run: what is decided and computed before the first job and
// then drawn the same in every copy.
struct StatementRun {
    Session& session;
    StatementSettings settings;
    std::filesystem::path bitmapsDir;
    std::string page1Name, page2Name;
    // Every page image the copies will draw; a page section adds the names of
    // its further pages when it computes, and each is checked before a job.
    std::vector<std::string> pageNames;
    FormLayout layout;
    std::string mailingDateText, cassDateText;
    std::string partLetter;
    bool poundRated = false;
    PageSection section = PageSection::None;
    int decimals = 3;  // of the currency amounts of the later pages
    // A price table's base line for the section's prices (set by the section).
    int priceBase = 0;

    StatementLines lines;
    // The rate methods over the session's sort result and counters, and the
    // bundles of each price cell, made when the run is prepared.
    std::unique_ptr<RateMethods> rates;
    std::unique_ptr<RateCellSource> cells;

    // Appends the line of one price cell, priced from rates.dat line
    // `priceLine` (a price that does not read is a UserError naming the line
    // and the price page to correct it on). Returns the line's postage.
    double rateCellLine(RateMode mode, const std::string& cell, std::string_view entry,
                        int priceLine);

    // Set by the page section when it computes: the postage total(s) it hands
    // to the totals block (SCOF keeps two), and the full-service discount.
    std::vector<double> runningTotals{0.0};
    double discount = 0;
    // The pieces and amount of that discount, when the run takes one.
    std::optional<FullServiceDiscount> fullService;
    // Whatever else the page section works out once for its pages to draw.
    std::any sectionFigures;
    // The price per piece of each rate row of a piece-rated Standard Mail
    // page, in the order of its rows, then that of the parcel surcharge: the
    // text of the price table's line the row was priced with.
    std::vector<std::string> rowPrices;
    // The pieces no line prices, by rate cell and entry. Page 1 names them
    // where the postage would be and prints no total as if it were complete.
    std::vector<UnpricedPair> unpriced;
    // The lines whose postage lacks what no line carries: the pages print the
    // word to add it by hand in its place.
    std::set<int> byHandLines;

    explicit StatementRun(Session& s) : session(s) {}
};

// One copy being drawn: the job, the page state and a per-copy view of the
// line quantities (a line printed in two places may blank its quantity in one
// without losing it for the next copy).
class StatementCopy {
  public:
    StatementCopy(StatementRun& run, PrintFrame frame, platform::print::PrintJob& job);

    StatementRun& run;
    PrintFrame frame;
    platform::print::PrintJob& job;
    FormLayout layout;
    bool pageInRange = false;
    std::vector<std::string> lineQuantities;

    platform::print::Canvas& canvas() { return job.canvas(); }
    // True while the current page is drawn.
    bool drawing() const { return pageInRange && !frame.run.stopPrinting; }
    void setSize(double points);
    // A value for the form position (x, y): left at x, right-aligned to end at
    // x, or with its cents starting at x. Nothing is drawn off the range. A
    // value wider than the page's box at its position is drawn smaller. The
    // boxes where the form prints its own "$" take their money with `cents`,
    // which draws it without its "$" (the layout test finds any other).
    void left(double x, double y, std::string_view text);
    void right(double x, double y, std::string_view text);
    void cents(double x, double y, std::string_view text);
    void left(const LayoutPoint& p, std::string_view text, double dx = 0, double dy = 0) {
        left(p.x + dx, p.y + dy, text);
    }

    // The page step to page `n`, whose image is `imageName`: turns the sheet,
    // counts the page and draws its image when the page is in the range.
    // Returns true when the page's values are to be drawn.
    bool pageStep(int n, std::string_view imageName);
    // Draws the image of the current page.
    void drawPageImage(std::string_view imageName);

  private:
    struct FigureBox {
        FormShape shape;
        bool printsSign = false;  // the form page prints its own "$" in it
    };
    // The current page's figure box a value at form position (x, y) goes
    // into, ending at x (right) or starting there; none when it is in no box.
    const FigureBox* boxAt(double x, double y, bool endsAtX) const;
    // The room the value has in that box; 0 when it is in none.
    double roomAt(double x, double y, bool endsAtX) const;
    std::vector<FigureBox> figureBoxes_;
};

// A page section: its lines are computed once before the first job (every
// price it reads is read then, so a bad one stops the run before anything is
// printed); its pages are drawn in each copy, the totals block while page 1
// is still current.
struct StatementSection {
    std::function<void(StatementRun&)> compute;
    std::function<void(StatementCopy&)> print;
};
using StatementSections = std::map<PageSection, StatementSection>;

// The page sections built so far; a section not in the table prints page 1
// only.
const StatementSections& statementSections();

// Values are placed this far up and left of their form position: the margin
// the forms were measured with.
inline constexpr double pageMargin = 8.4;

}  // namespace zalvort::prices
