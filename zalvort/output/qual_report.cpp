/*
 * Prints the USPS qualification report. Each container and each of its bundles gets a row with its
 * pieces in the price column of its cell and a running total. A TOTALS row follows, then a Price
 * Summary for the mail category code. For Periodicals (codes starting with 'P') the Bundle,
 * Container and Zone reports follow, each numbered from its own first page. QualReport keeps
 * references to the session parts plus per-copy state: the pen height y_, the running total and
 * the totals by price cell. copy() runs the parts in order and returns as soon as stopPrinting is
 * set. All drawing goes through helpers that draw only on pages in range, so pages before the
 * range are laid out fully but left blank.
 */
#include "zalvort/output/qual_report.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/print/font_metrics.h"
#include "platform/print/page_fit.h"
#include "platform/print/print_job.h"
#include "platform/text/numbers.h"
#include "zalvort/output/printout.h"
#include "zalvort/presort/sort_result_index.h"
#include "zalvort/prices/rate_methods.h"
#include "zalvort/prices/version_line.h"
#include "zalvort/session/session.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::output {

using platform::print::Canvas;
using platform::print::Font;
using platform::text::roundHalfEven;

namespace {

// Exact match of a code against a short list.
bool among(std::string_view code, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Indexes into totals_; totalCount is the array's size. Summary lines use them as ints, with
// negative numbers for the computed sums.
enum Total { T5B, T3B, TAB, TMB, T5D, T3D, TAD, TMD, TSCF, TNDC, TBS, TBB, totalCount };

// Where the rows of a zone report page begin, under its heading.
constexpr double zoneBodyTop = 162;

// A price column: where a cell's pieces are drawn and which total they add to.
struct PriceColumn {
    double x;
    Total total;
};

// The twelve price cells of the report: the x of their column for the other
// codes and for co-sacked flats, and whether the bundle's own cell, its
// in-county cell or both may name them.
struct CellColumn {
    std::string_view cell;
    double x, xCoSacked;
    Total total;
    bool fromCell, fromInCounty;
};
// The table is searched in order and the first entry matching the cell and its source wins. For
// example, "5B" goes to x 378, or 297 when co-sacked. BB and BS come only from an in-county cell,
// while MB, SCF, NDC, MD and MNDC come only from the bundle's own cell. MNDC adds to the same
// total as MD.
constexpr CellColumn cellColumns[] = {
    {"BB", 342, 270, TBB, false, true},   {"BS", 342, 513, TBS, false, true},
    {"5B", 378, 297, T5B, true, true},    {"3B", 414, 324, T3B, true, true},
    {"AB", 450, 351, TAB, true, true},    {"MB", 486, 378, TMB, true, false},
    {"5D", 378, 405, T5D, true, true},    {"3D", 414, 432, T3D, true, true},
    {"SCF", 414, 414, TSCF, true, false}, {"AD", 450, 459, TAD, true, true},
    {"NDC", 450, 450, TNDC, true, false}, {"MD", 486, 486, TMD, true, false},
    {"MNDC", 486, 486, TMD, true, false},
};

// The summary lines below the Price Summary heading: label and total, or the
// running total; a gap before a line, bold for totals.
struct SummaryLine {
    std::string label;
    int total;  // a Total, or -1 the running total, or -2 the automation sum, -3 the nonauto sum
    double gapBefore = 0;  // added to the usual 14 pt
    bool isTotal = false;
};

// Drops the sign and pads to five digits: -1234 becomes "01234". Longer numbers stay as they are.
std::string padZip(std::int32_t zip) {
    std::string text = std::to_string(std::abs(zip));
    if (text.size() < 5) text.insert(0, 5 - text.size(), '0');
    return text;
}

class QualReport {
  public:
    QualReport(Session& session, ReportRates& rates, platform::print::PrintJob& job)
        : s_(session),
          rates_(rates),
          job_(job),
          canvas_(job.canvas()),
          run_(session.printRun),
          q_(session.qual),
          r_(session.sortResult),
          index_(session.sortIndex),
          code_(session.mailCategoryCode) {
        // Periodicals is any code starting with 'P'; only SCOF and PCOF use the co-sacked layout
        // of 27 pt columns.
        periodicals_ = !code_.empty() && code_[0] == 'P';
        coSacked_ = code_ == "SCOF" || code_ == "PCOF";
        pieceWeight_ = pieceOunces(session.tables.list(table::mailtype));
    }

    void copy(bool& originMark);

  private:
    // --- drawing, only on pages in range while printing goes on
    bool drawing() const { return q_.pageInRange && !run_.stopPrinting; }
    void setStyle(bool bold, bool underline = false) {
        // Every style resets the face and size as well, so a smaller fitted font never carries
        // into the next text.
        Font f = canvas_.font();
        f.face = "Arial";
        f.size = 10;
        f.bold = bold;
        f.underline = underline;
        canvas_.setFont(f);
    }
    void text(double x, double y, std::string_view t) {
        if (drawing() && !t.empty()) canvas_.textOut(x, y, t);
    }
    // The text ends at x, measured in device pixels as the page places it.
    void right(double x, double y, std::string_view t) {
        if (!drawing() || t.empty()) return;
        // Positions are rounded to device pixels with half-even rounding, so right edges line up
        // on the device. With a scale of 2, x 540 is 1080 px, and a text 100.4 pt wide is 201 px,
        // so it starts at (1080-201)/2 = 439.5 pt.
        const double sx = canvas_.printScaleX();
        const double width = static_cast<double>(roundHalfEven(canvas_.textWidth(t) * sx));
        canvas_.textOut((static_cast<double>(roundHalfEven(x * sx)) - width) / sx, y, t);
    }
    // The same, set smaller when it would reach past `room` points left of x
    // into the column before; its baseline stays on the row's.
    void rightWithin(double x, double y, std::string_view t, double room) {
        if (!drawing() || t.empty()) return;
        const Font font = canvas_.font();
        const Font fitted = platform::print::fittedFont(canvas_, t, room);
        canvas_.setFont(fitted);
        right(x, y + (font.size - fitted.size) * platform::print::faceAscent, t);
        canvas_.setFont(font);
    }
    // The room of a count in a price column: the columns' spacing less a gap.
    double countRoom() const { return (coSacked_ ? 27.0 : 36.0) - 3; }
    void centred(double x, double y, std::string_view t) {
        if (!drawing() || t.empty()) return;
        const double sx = canvas_.printScaleX();
        const auto width = roundHalfEven(canvas_.textWidth(t) * sx);
        canvas_.textOut(static_cast<double>(roundHalfEven(x * sx) - width / 2) / sx, y, t);
    }
    void rule(double y) {
        if (!drawing()) return;
        canvas_.moveTo(36, y);
        // Every rule spans x 36 to 545 at the given height.
        canvas_.lineTo(545, y);
    }
    bool fits(double y, double h) const {
        const double sy = canvas_.printScaleY();
        // Compared in device pixels with the same rounding as the drawing, so a block either fits
        // on the device page or moves.
        return roundHalfEven((y + h) * sy) <= roundHalfEven(canvas_.pageHeight() * sy);
    }
    // Before a block of height h: the next page (by `header`) or the end.
    template <class Header>
    void room(double& y, double h, Header header) {
        if (run_.stopPrinting || fits(y, h)) return;
        if (mayBeginPage(run_)) {
            y = header();
        } else {
            run_.stopPrinting = true;
        }
    }
    void roomQual(double& y, double h) {
        room(y, h, [&] { return qualPageHeader(); });
    }

    const std::string& value(int table, std::size_t line) const {
        return s_.tables.value(table, line);
    }

    // --- headings
    void beginPage();
    std::string versionText(bool withStamp) const;
    std::string today() const { return s_.printout.today ? s_.printout.today() : shortDateToday(); }
    double qualPageHeader();
    double uspsReportHeader(std::string_view report);
    // The first page of a USPS report, or nothing when the range is used up.
    std::optional<double> beginUspsReport(std::string_view report);

    // --- body
    std::optional<PriceColumn> column(std::string_view cell, bool inCounty) const;
    void containerLine(int k, double y);
    std::string bundleLine(int i, double y);
    void drawCounts(int k, int i, double y, int pieces, int inCountyPieces,
                    const std::optional<PriceColumn>& col,
                    const std::optional<PriceColumn>& inCountyCol);
    void body();
    void totalsAndSummary();
    std::vector<SummaryLine> summaryLines() const;

    // --- Periodicals reports
    void outsideCountySummaries(double top);
    void bundleReport();
    void containerReport();
    void zoneReport();
    void zoneSummary(double y);

    Session& s_;
    ReportRates& rates_;
    platform::print::PrintJob& job_;
    Canvas& canvas_;
    PrintRun& run_;
    Qual& q_;
    const presort::SortResult& r_;
    const presort::SortResultIndex& index_;
    std::string code_;
    bool periodicals_ = false, coSacked_ = false;
    double pieceWeight_ = 0;

    double y_ = 0;
    double bodyTop_ = 0;  // where the rows of a qualification page begin
    long long running_ = 0;
    std::array<long long, totalCount> totals_{};
    bool* originMark_ = nullptr;
};

void QualReport::beginPage() {
    PrintFrame frame = s_.printFrame();
    const bool inRange = breakPage(frame, job_);
    // The page number counts every page of the copy, the Periodicals reports included. The range
    // flag, once set, stays set for the rest of the copy.
    ++q_.qualPageNumber;
    if (inRange) q_.pageInRange = true;
}

std::string QualReport::versionText(bool withStamp) const {
    std::string line = prices::versionLine(" released ");
    if (withStamp) {
        const platform::text::TextList& chart = s_.tables.list(table::zonechrt);
        // The zone chart's stamp sits in entry 1000, so it is added only when the chart is longer
        // than that.
        if (chart.count() > 1000) line += prices::zoneChartStampText(chart.at(1000));
    }
    return line;
}

double QualReport::qualPageHeader() {
    beginPage();
    double y = 72;
    setStyle(false);
    // Usable pieces are the records less the rejects. For example, 150 weighed pieces of 6 oz are
    // 900 oz, which passes the 800 oz test despite being under 200. FAL also needs 500 pieces.
    // Only a non-Periodicals sort below the minimum gets the demonstration line, which moves the
    // heading down 28 pt.
    const long long usable = s_.counters.recordCount - s_.counters.rejectedCount;
    const bool weighed = value(table::mailtype, 4) == "1";
    const bool belowMinimum =
        (usable < 200 && !(weighed && pieceWeight_ * static_cast<double>(usable) >= 800.0)) ||
        (code_ == "FAL" && usable < 500);
    if (!periodicals_ && belowMinimum) {
        setStyle(true);
        text(18, y, demonstrationLine);
        setStyle(false);
        y += 28;
    }
    const std::string version = versionText(periodicals_);
    // Version texts containing "ZAP" start further left, at 270 instead of 350.
    text(version.find("ZAP") != std::string::npos ? 270 : 350, y, version);
    y += 14;
    text(36, y, "Report: USPS Qualification Report");
    text(250, y,
         periodicals_ ? "Title: " + value(table::per, 3) : "Mailer: " + value(table::mailer, 5));
    text(500, y, "Page " + std::to_string(q_.qualPageNumber));
    y += 14;
    text(36, y, "Entry: " + rates_.entryFacilityName());
    text(250, y, (periodicals_ ? "Pub. #: " : "Mail ID: ") + value(table::mailer, 6));
    y += 14;
    text(36, y, qualSortLine(code_, pieceWeight_));
    text(250, y, "Date: " + today());
    y += 14;
    rule(y);
    y += 14;

    setStyle(true);
    // SMKP pieces under 6 oz use the SIP column heads and summary lines, including SCF.
    const bool smkpLight = code_ == "SMKP" && pieceWeight_ < 6.0;
    if (coSacked_) {
        const bool p = code_ == "PCOF";
        for (double x : {54.0, 108.0, 157.0}) right(x, y, "Sack");
        right(206, y, "Bndl");
        centred(400, y, "Prices");
        right(p ? 555 : 540, y, "Running");
        const double y2 = y + 14;
        right(54, y2, "#");
        right(108, y2, "Lvl");
        right(157, y2, "Zip");
        right(206, y2, "Dest");
        if (p) right(243, y2, "Zone"), right(270, y2, "BB");
        const char* heads[] = {"5B", "3B", "AB", "MB", "5D", "3D", "AD", "MD"};
        // Heads at 297, 324, … 486, 27 pt apart, the same x values as the co-sacked columns of
        // cellColumns.
        for (int c = 0; c < 8; ++c) right(297 + 27.0 * c, y2, heads[c]);
        if (p) right(513, y2, "BS");
        right(p ? 555 : 540, y2, "Total");
    } else {
        const bool sacks = among(code_, {"SAF", "SNAF", "SMKP", "SIP", "SMP", "PAF", "PNAF"});
        const std::string word = sacks ? "Sack" : "Tray";
        // The tray size column appears only for these letter codes when mailtype entry 8 is "0".
        const bool mmLetters = among(code_, {"SNML", "SML", "SAL", "FAL", "PNAL", "PAL"}) &&
                               value(table::mailtype, 8) == "0";
        const double y2 = y + 14;
        right(54, y, word);
        right(54, y2, "#");
        if (mmLetters) right(108, y, word), right(108, y2, "Size");
        right(162, y, word);
        right(162, y2, "Lvl");
        right(216, y, word);
        right(216, y2, "Zip");
        const bool parcels = among(code_, {"SMKP", "SIP", "SMP", "SML"});
        if (among(code_, {"SAL", "FAL"})) {
            right(270, y, "Scheme"), right(270, y2, "Zips");
        } else if (code_ == "PAL") {
            right(270, y, "Group"), right(270, y2, "Dest");
        } else if (!parcels) {
            right(270, y, "Bndl"), right(270, y2, "Dest");
        }
        if (periodicals_) {
            right(306, y2, "Zone");
            right(342, y2, among(code_, {"PAL", "PAF"}) ? "BB" : "BS");
        }
        centred(among(code_, {"SAL", "FAL"}) || periodicals_ ? 414 : 444, y, "Prices");
        std::array<const char*, 4> heads{"", "", "", ""};
        if (among(code_, {"SNML", "SNAF", "PNAL", "PNAF"})) {
            heads = {"5D", "3D", "AD", "MD"};
        } else if (among(code_, {"SAL", "SAF", "FAL", "PAL", "PAF"})) {
            heads = {"5B", "3B", "AB", "MB"};
        } else if (code_ == "SML") {
            heads = {"", "AB", "", "MB"};
        } else if (smkpLight || code_ == "SIP") {
            heads = {"5D", "SCF", "AD", "MD"};
        } else if (code_ == "SMKP" || code_ == "SMP") {
            heads = {"5D", "", "NDC", "MNDC"};
        }
        // The four heads stand at 378, 414, 450 and 486, the x values cellColumns gives these
        // cells in this layout.
        for (int c = 0; c < 4; ++c) right(378 + 36.0 * c, y2, heads[static_cast<std::size_t>(c)]);
        right(540, y, "Running");
        right(540, y2, "Total");
    }
    setStyle(false);
    // Rows start 34 pt below the first head line, 20 pt under the second.
    bodyTop_ = y + 34;
    return bodyTop_;
}

std::optional<PriceColumn> QualReport::column(std::string_view cell, bool inCounty) const {
    for (const CellColumn& c : cellColumns) {
        if (c.cell != cell || (inCounty ? !c.fromInCounty : !c.fromCell)) continue;
        double x = coSacked_ ? c.xCoSacked : c.x;
        Total total = c.total;
        // SML prints AADC cells: an AB bundle goes to the 414 column and the ADC total, and MB to
        // the mixed ADC total, matching its heads "", "AB", "", "MB".
        if (code_ == "SML" && c.total == TAB) x = 414, total = TAD;
        if (code_ == "SML" && c.total == TMB) total = TMD;
        return PriceColumn{x, total};
    }
    return std::nullopt;
}

void QualReport::containerLine(int k, double y) {
    const auto c = static_cast<std::size_t>(k);
    right(54, y, std::to_string(k));
    const std::string& type = r_.containerType[c];
    // Only types 1 and 2 show a tray size.
    if (type == "1" || type == "2") right(108, y, type);
    right(coSacked_ ? 108 : 162, y, r_.containerLevel[c]);
    right(coSacked_ ? 157 : 216, y, r_.containerTarget[c]);
}

std::string QualReport::bundleLine(int i, double y) {
    const auto b = static_cast<std::size_t>(i);
    const std::string& level = r_.bundleLevel[b];
    std::string dest;
    // The destination carries the bundle level's prefix: M, A or S.
    if (level == "MADC" || level == "OMX") {
        dest = "M";
    } else if (level == "ADC" || level == "AADC") {
        dest = "A";
    } else if (level == "3DGS" || level == "5DGS") {
        dest = "S";
    }
    dest += r_.bundleTarget[b];
    const std::string& containerLevel =
        r_.containerLevel[static_cast<std::size_t>(r_.bundleContainer[b])];
    // Letter-group codes show no bundle destination, and neither do PAL 5DG bundles or PAL 3DG
    // bundles in 3DG containers.
    if (among(code_, {"SML", "SAL", "FAL"}) ||
        (code_ == "PAL" && (level == "5DG" || (level == "3DG" && containerLevel == "3DG"))))
        dest.clear();
    right(coSacked_ ? 206 : 270, y, dest);
    std::string mix;
    if (periodicals_) {
        // The zone mix is returned for body to split in-county pieces; it stays empty for other
        // categories.
        mix = rates_.zonepkg(i);
        // The zone mix stands between the destination and the next column.
        if (code_ == "PCOF") {
            // A PCOF mix containing '/' spans several zones and shows as "M". Room is the gap to
            // the previous column less 3 pt.
            rightWithin(243, y, mix.find('/') != std::string::npos ? "M" : mix, 243 - 206 - 3);
        } else {
            rightWithin(306, y, mix, 306 - 270 - 3);
        }
    }
    return mix;
}

void QualReport::drawCounts(int k, int i, double y, int pieces, int inCountyPieces,
                            const std::optional<PriceColumn>& col,
                            const std::optional<PriceColumn>& inCountyCol) {
    if (col && pieces > 0) {
        std::string count = std::to_string(pieces);
        const std::string& level = r_.containerLevel[static_cast<std::size_t>(k)];
        const std::string& cell = r_.bundleRateCell[static_cast<std::size_t>(i)];
        // AB or AD pieces in a 3-digit container get an asterisk, and the shared flag then adds
        // the footnote under the summary.
        if ((level == "3DGS" || level == "3DG") && (cell == "AB" || cell == "AD")) {
            count += "*";
            *originMark_ = true;
        }
        rightWithin(col->x, y, count, countRoom());
    }
    if (inCountyCol && inCountyPieces > 0)
        rightWithin(inCountyCol->x, y, std::to_string(inCountyPieces), countRoom());
    // The running total counts both kinds of pieces and is drawn on every row, even one with no
    // price count.
    running_ += pieces + inCountyPieces;
    right(code_ == "PCOF" ? 555 : 540, y, std::to_string(running_));
}

void QualReport::body() {
    const bool letterGroups = among(code_, {"SAL", "FAL", "SML"});
    const bool parcels = among(code_, {"SMKP", "SIP", "SMP"});
    // Each container and each bundle row asks for 44 pt first. Container 0 is never printed.
    for (int k = 1; k < r_.containerCount && !run_.stopPrinting; ++k) {
        roomQual(y_, 44);
        if (!run_.stopPrinting) containerLine(k, y_);
        for (int i : index_.bundlesOfContainer(k)) {
            if (run_.stopPrinting) break;
            const auto b = static_cast<std::size_t>(i);
            roomQual(y_, 44);
            // Read before bundleLine, so the difference afterwards is what the calls in between
            // (zonepkg, icrate) added to the in-county counter.
            const int inCountyBefore = rates_.zoneCount(Zone::InCounty);
            std::string mix;
            // Parcel codes draw no bundle line, so their mix stays empty and their pieces are
            // never split.
            if (!run_.stopPrinting && !parcels) mix = bundleLine(i, y_);

            int pieces = r_.bundlePieces[b];
            int inCountyPieces = 0;
            std::string cell = r_.bundleRateCell[b];
            std::string inCountyCell;
            // Three cases. If the in-county cell equals the bundle's cell, there is no second
            // column. A pure "IC" mix moves all pieces to in-county. A mixed bundle splits: 40
            // pieces with the counter going from 10 to 25 gives 15 in-county and 25 outside.
            if (periodicals_ && mix.find("IC") != std::string::npos) {
                inCountyCell = rates_.icrate(k, i);
                if (inCountyCell == cell) {
                    inCountyCell.clear();
                } else if (mix == "IC") {
                    cell.clear();
                    pieces = 0;
                    inCountyPieces = r_.bundlePieces[b];
                } else {
                    inCountyPieces = rates_.zoneCount(Zone::InCounty) - inCountyBefore;
                    pieces = r_.bundlePieces[b] - inCountyPieces;
                }
            }
            const auto col = column(cell, false);
            const auto inCountyCol =
                inCountyCell.empty() ? std::nullopt : column(inCountyCell, true);
            // Totals are added whether or not the row is drawn, so the summary is whole even when
            // pages fall outside the range.
            if (col) totals_[col->total] += pieces;
            if (inCountyCol) totals_[inCountyCol->total] += inCountyPieces;

            const std::string& level = r_.bundleLevel[b];
            if (level != "5DGS" && level != "3DGS") {
                if (!run_.stopPrinting)
                    drawCounts(k, i, y_, pieces, inCountyPieces, col, inCountyCol);
            } else {
                // One row per zip group, or per 3-digit prefix of the bundle's
                // own zip groups.
                const auto groups = index_.zipGroupsOfBundle(i);
                const bool threeDigit = level == "3DGS";
                bool firstRow = true;
                for (std::size_t g = 0; g < groups.size() && !run_.stopPrinting;) {
                    const auto first = static_cast<std::size_t>(groups[g]);
                    const int prefix = std::abs(r_.zipGroupZip[first]) / 100;
                    int rowPieces = 0, rowInCounty = 0;
                    do {
                        const auto z = static_cast<std::size_t>(groups[g]);
                        if (!inCountyCell.empty()) {
                            rowPieces += r_.zipGroupPieces[z] - r_.zipGroupInCounty[z];
                            rowInCounty += r_.zipGroupInCounty[z];
                        } else {
                            rowPieces += r_.zipGroupPieces[z];
                        }
                        ++g;
                    } while (threeDigit && g < groups.size() &&
                             std::abs(r_.zipGroupZip[static_cast<std::size_t>(groups[g])]) / 100 ==
                                 prefix);
                    // Letter-group codes put the first zip row on the bundle's own line; the
                    // others start one line down.
                    if (!(firstRow && letterGroups)) y_ += 14;
                    firstRow = false;
                    roomQual(y_, 44);
                    if (run_.stopPrinting) break;
                    std::string zip = padZip(r_.zipGroupZip[first]);
                    if (threeDigit) zip.resize(3);
                    // Zips go in the destination column: at 216 when co-sacked, else 270.
                    if (!letterGroups) zip = "- " + zip;
                    right(coSacked_ ? 216 : 270, y_, zip);
                    drawCounts(k, i, y_, rowPieces, rowInCounty, col, inCountyCol);
                }
            }
            // Moves past the bundle's last row.
            y_ += 14;
        }
    }
}

std::vector<SummaryLine> QualReport::summaryLines() const {
    const bool light = code_ == "SMKP" && pieceWeight_ < 6.0;
    std::vector<SummaryLine> lines;
    // The gap is added to the usual 14 pt; isTotal draws the line bold.
    auto add = [&](std::string label, int total, double gap = 0, bool isTotal = false) {
        lines.push_back({std::move(label), total, gap, isTotal});
    };
    if (among(code_, {"SNML", "SNAF", "PNAL", "PNAF"})) {
        if (periodicals_) add("In-County Basic (BS)", TBS);
        add("5-Digit (5D)", T5D), add("3-Digit (3D)", T3D), add("ADC (AD)", TAD);
        add("Mixed ADC (MD)", TMD), add("TOTAL Nonauto.", -1, 0, true);
    } else if (among(code_, {"SMKP", "SIP", "SMP"})) {
        add("5-Digit (5D)", T5D);
        if (light || code_ == "SIP") add("SCF", TSCF);
        add("NDC", TNDC), add("Mixed NDC (MNDC)", TMD);
        add(code_ == "SMKP"  ? "TOTAL Markt:"
            : code_ == "SIP" ? "TOTAL Irreg:"
                             : "TOTAL Mach:",
            -1, 0, true);
    } else if (code_ == "SML") {
        add("AADC (AB)", TAD), add("Mixed AADC (MB)", TMD), add("TOTAL Nonauto.", -1, 0, true);
    } else if (among(code_, {"SAL", "FAL", "PAL", "PAF"})) {
        if (periodicals_) add("In-County Auto Basic (BB)", TBB);
        add("Automation 5-Digit (5B)", T5B), add("Automation 3-Digit (3B)", T3B);
        add("Automation AADC (AB)", TAB), add("Automation Mixed AADC (MB)", TMB);
        add("TOTAL Automation", -1, 0, true);
    } else if (code_ == "SAF") {
        add("Automation 5-Digit (5B)", T5B), add("Automation 3-Digit (3B)", T3B);
        add("Automation ADC (AB)", TAB), add("Automation Mixed ADC (MB)", TMB);
        add("TOTAL Automation", -1, 0, true);
    } else if (coSacked_) {
        const bool p = code_ == "PCOF";
        if (p) add("In-County Auto Basic (BB)", TBB);
        add("Automation 5-Digit (5B)", T5B), add("Automation 3-Digit (3B)", T3B);
        add("Automation ADC (AB)", TAB), add("Automation Mixed ADC (MB)", TMB);
        // -2 sums the automation totals with BB and -3 the nonautomation totals with BS. The
        // co-sacked total is the running total.
        add("TOTAL Automation", -2, 0, true);
        // The nonautomation block and the co-sacked total stand 28 pt below
        // the line before them instead of 14.
        if (p) add("In-County Basic (BS)", TBS, 14);
        add("Nonauto 5-Digit (5D)", T5D, p ? 0 : 14), add("Nonauto 3-Digit (3D)", T3D);
        add("Nonauto ADC (AD)", TAD), add("Nonauto Mixed ADC (MD)", TMD);
        add("TOTAL Nonauto", -3, 0, true);
        add("TOTAL Co-Sacked", -1, 14, true);
    }
    return lines;
}

void QualReport::totalsAndSummary() {
    rule(y_);
    y_ += 14;
    const std::vector<SummaryLine> lines = summaryLines();
    // What follows the TOTALS row must fit below it: the Price Summary with
    // the closing rule (and the Outside County summaries beside it).
    double extent = 28;
    for (const SummaryLine& l : lines) extent += 14 + l.gapBefore;
    extent += 14 + 2;
    // On a page too short for all of it, as much as a page holds, and the
    // summary lines go on to the next page.
    roomQual(y_, std::min(std::max(extent, periodicals_ ? 28.0 + 84 + 14 : 0.0),
                          canvas_.pageHeight() - bodyTop_));
    if (run_.stopPrinting) return;

    setStyle(true);
    text(36, y_, "TOTALS");
    setStyle(false);
    if (coSacked_) {
        const bool p = code_ == "PCOF";
        if (p) rightWithin(270, y_, std::to_string(totals_[TBB]), countRoom());
        // Same order and spacing as the co-sacked heads, BB and BS at the ends for PCOF only.
        const Total order[] = {T5B, T3B, TAB, TMB, T5D, T3D, TAD, TMD};
        for (int c = 0; c < 8; ++c)
            rightWithin(297 + 27.0 * c, y_, std::to_string(totals_[order[c]]), countRoom());
        if (p) rightWithin(513, y_, std::to_string(totals_[TBS]), countRoom());
        right(p ? 555 : 540, y_, std::to_string(running_));
    } else {
        const bool light = code_ == "SMKP" && pieceWeight_ < 6.0;
        const bool automation = among(code_, {"SAL", "SAF", "FAL", "PAL", "PAF"});
        const bool nonauto = among(code_, {"SNML", "SNAF", "PNAL", "PNAF"});
        const bool parcels = among(code_, {"SMKP", "SIP", "SMP"});
        auto put = [&](double x, std::optional<Total> t) {
            if (t) rightWithin(x, y_, std::to_string(totals_[*t]), countRoom());
        };
        // Each code's totals stand under its own heads: SML leaves 378 and 450 empty and puts the
        // ADC total at 414.
        if (periodicals_) put(342, among(code_, {"PNAL", "PNAF"}) ? TBS : TBB);
        put(378, code_ == "SML" ? std::nullopt : std::optional<Total>(automation ? T5B : T5D));
        std::optional<Total> at414;
        if (nonauto) {
            at414 = T3D;
        } else if (automation) {
            at414 = T3B;
        } else if (code_ == "SML") {
            at414 = TAD;
        } else if (light || code_ == "SIP") {
            at414 = TSCF;
        }
        put(414, at414);
        std::optional<Total> at450;
        if (nonauto) {
            at450 = TAD;
        } else if (automation) {
            at450 = TAB;
        } else if (parcels) {
            at450 = TNDC;
        }
        put(450, at450);
        put(486, automation ? TMB : TMD);
        right(540, y_, std::to_string(running_));
    }

    // The summary's first line sits 28 pt below the TOTALS row.
    y_ += 28;
    const double summaryTop = y_;
    // The Outside County summaries stand beside the Price Summary, on its
    // first page.
    if (periodicals_) outsideCountySummaries(summaryTop);
    setStyle(true);
    text(36, y_, "Price Summary");
    right(216, y_, "Pieces");
    y_ += 14;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const SummaryLine& l = lines[n];
        y_ += l.gapBefore;
        roomQual(y_, 14);
        if (run_.stopPrinting) return;
        long long count = 0;
        if (l.total >= 0) {
            count = totals_[static_cast<std::size_t>(l.total)];
        } else if (l.total == -1) {
            count = running_;
        } else if (l.total == -2) {
            count = totals_[T5B] + totals_[T3B] + totals_[TAB] + totals_[TMB] + totals_[TBB];
        } else {
            count = totals_[T5D] + totals_[T3D] + totals_[TAD] + totals_[TMD] + totals_[TBS];
        }
        // The line before a total gets an underlined count, as does the nonautomation total.
        const bool beforeTotal = n + 1 < lines.size() && lines[n + 1].isTotal && !l.isTotal;
        setStyle(l.isTotal);
        text(36, y_, l.label);
        setStyle(l.isTotal, beforeTotal || l.total == -3);
        right(216, y_, std::to_string(count));
        setStyle(false);
        y_ += 14;
    }
    rule(y_);

    // The flag is shared by every copy, so once any copy drew an asterisk, this and later copies
    // print the footnote.
    if (*originMark_) {
        // The three footnote lines take 52 pt below the closing rule.
        roomQual(y_, 38 + 14);
        if (run_.stopPrinting) return;
        setStyle(false);
        text(36, y_ + 14,
             "* Containers marked with an asterisk are 3-digit origin containers, priced at "
             "ADC/AADC price level per USPS rule.");
        text(36, y_ + 26,
             "USPS personnel: For questions about pricing these 3-digit origin containers at the "
             "ADC/AADC price level, please");
        text(36, y_ + 38,
             "see " + std::string(newsletterAddress) + " and select Issue 119, dated 6/11/09.");
    }
}

void QualReport::outsideCountySummaries(double top) {
    // Slot order: mixed ADC, ADC, 3-digit/SCF, 5-digit. Any other key counts nowhere.
    std::array<long long, 4> containers{}, bundles{};  // mixed ADC, ADC, 3-digit/SCF, 5-digit
    for (int k = 1; k < r_.containerCount; ++k) {
        // Only containers whose charge is "X" count, slotted by the first character of their price
        // key: M, A, 3 or 5.
        if (rates_.containercharge(k) != "X") continue;
        const std::string key = rates_.containerrate(k);
        const char level = key.empty() ? ' ' : key[0];
        const int slot = level == 'M'   ? 0
                         : level == 'A' ? 1
                         : level == '3' ? 2
                         : level == '5' ? 3
                                        : -1;
        if (slot >= 0) ++containers[static_cast<std::size_t>(slot)];
    }
    for (int k = 1; k < r_.containerCount; ++k) {
        for (const auto& [key, count] :
             prices::bundleChargesOf(rates_, code_, k, index_.bundlesOfContainer(k))) {
            // Bundle charges are slotted by the second character of their key (M, A, T or F),
            // adding the count of each.
            const char level = key.size() < 2 ? ' ' : key[1];
            const int slot = level == 'M'   ? 0
                             : level == 'A' ? 1
                             : level == 'T' ? 2
                             : level == 'F' ? 3
                                            : -1;
            if (slot >= 0) bundles[static_cast<std::size_t>(slot)] += count;
        }
    }
    // Two side-by-side tables at 278 and 440, counts right-aligned 100 pt further. The 5-Digit row
    // is underlined and the total sits 84 pt below the title.
    auto table = [&](double labelX, double countX, std::string_view title,
                     const std::array<long long, 4>& counts) {
        setStyle(true);
        text(labelX, top, "Outside County");
        text(labelX, top + 14, title);
        const char* labels[] = {"Mixed ADC", "ADC", "3-Digit/SCF", "5-Digit"};
        for (int n = 0; n < 4; ++n) {
            setStyle(false, n == 3);
            const double y = top + 28 + 14.0 * n;
            text(labelX, y, labels[n]);
            right(countX, y, std::to_string(counts[static_cast<std::size_t>(n)]));
        }
        setStyle(true);
        text(labelX, top + 84, "TOTAL");
        right(countX, top + 84, std::to_string(counts[0] + counts[1] + counts[2] + counts[3]));
        setStyle(false);
    };
    table(278, 378, "Container Summary", containers);
    table(440, 540, "Bundle Summary", bundles);
}

double QualReport::uspsReportHeader(std::string_view report) {
    beginPage();
    setStyle(false);
    const bool zone = report == "Zone";
    const std::string version = versionText(zone);
    text(version.find("ZAP") != std::string::npos ? 270 : 350, 72, version);
    text(36, 86, "Report: USPS " + std::string(report) + " Report");
    text(250, 86, "Title: " + value(table::per, 3));
    // Pages are numbered from the report's base: a qualification part ending on page 3 sets the
    // base to 3, so the first Bundle page reads "Page 1".
    text(500, 86, "Page " + std::to_string(q_.qualPageNumber - q_.subReportPageBase));
    text(36, 100, "Entry: " + rates_.entryFacilityName());
    text(250, 100, "Pub. #: " + value(table::mailer, 6));
    text(36, 114, qualSortLine(code_, pieceWeight_));
    text(250, 114, "Date: " + today());
    rule(128);
    setStyle(true);
    // Each report's column heads end at its own body top: 184 for Bundle, 176 for Container and
    // zoneBodyTop for Zone.
    if (report == "Bundle") {
        const char* first[] = {"Container", "Container", "Container", "Bundle",
                               "Bundle",    "Price",     "Number",    "Bundle"};
        const char* second[] = {"Number", "Type",     "Level",     "Zip",
                                "Level",  "Category", "of Copies", "Charge"};
        for (int n = 0; n < 8; ++n) {
            text(36 + 65.0 * n, 142, first[n]);
            text(36 + 65.0 * n, 156, second[n]);
        }
        setStyle(false);
        return 184;
    }
    if (report == "Container") {
        const char* second[] = {"Number", "Type", "Level", "Entry", "Charge"};
        for (int n = 0; n < 5; ++n) {
            text(36 + 100.0 * n, 142, "Container");
            text(36 + 100.0 * n, 156, second[n]);
        }
        setStyle(false);
        return 176;
    }
    text(36, 142, "3-Digit Zip Code");
    text(125, 142, "Zone");
    right(250, 142, "Pieces");
    setStyle(false);
    return zoneBodyTop;
}

// Each report always starts on a new page; when none may begin, printing stops.
std::optional<double> QualReport::beginUspsReport(std::string_view report) {
    if (!mayBeginPage(run_)) {
        run_.stopPrinting = true;
        return std::nullopt;
    }
    return uspsReportHeader(report);
}

// The destination of the Bundle Report with the level's prefix.
std::string prefixedDestination(std::string_view target, std::string_view level) {
    std::string out;
    if (level == "5DGS" || level == "3DGS") {
        out = "S";
    } else if (level == "ADC" || level == "AADC") {
        out = "A";
    } else if (level == "MADC" || level == "MAAD" || level == "OMX") {
        out = "M";
    }
    return out + std::string(target);
}

// Known type codes spelled out; any other code is shown as it is.
std::string containerTypeText(std::string_view type) {
    if (type == "1") return "1-ft MM Tray";
    if (type == "2") return "2-ft MM Tray";
    if (type == "E") return "EMM Tray";
    if (type == "S") return "Sack";
    return std::string(type);
}

void QualReport::bundleReport() {
    auto header = [&] { return uspsReportHeader("Bundle"); };
    const std::optional<double> first = beginUspsReport("Bundle");
    if (!first) return;
    double y = *first;
    auto bundleRow = [&](const std::string& destination, const std::string& level,
                         const std::string& cell, int copies, const std::string& charge) {
        right(261, y, destination);
        right(321, y, level);
        right(381, y, cell);
        right(456, y, std::to_string(copies));
        right(511, y, charge);
        y += 14;
    };
    for (int k = 1; k < r_.containerCount && !run_.stopPrinting; ++k) {
        const auto c = static_cast<std::size_t>(k);
        room(y, 35, header);
        if (run_.stopPrinting) break;
        right(60, y, std::to_string(k));
        right(141, y, containerTypeText(r_.containerType[c]));
        right(196, y, r_.containerLevel[c]);
        // Bundles charged "F" show as one row holding the whole container's pieces, however many
        // such bundles it has.
        bool fullTrayShown = false;
        for (int i : index_.bundlesOfContainer(k)) {
            if (run_.stopPrinting) break;
            const auto b = static_cast<std::size_t>(i);
            room(y, 35, header);
            if (run_.stopPrinting) break;
            const std::string charge = rates_.bundlecharge(i);
            if (charge == "F") {
                if (!fullTrayShown) {
                    right(456, y, std::to_string(r_.containerPieces[c]));
                    y += 14;
                    fullTrayShown = true;
                }
                continue;
            }
            if (code_ == "PAL") {
                // A PAL container is shown as pseudobundle rows, at least one, built from its
                // first bundle not charged "F". The pieces are shared out and the first row takes
                // the remainder: 100 pieces in 3 rows give 34, 33 and 33.
                const int n = std::max(1, rates_.pseudobundle(k));
                const int share = r_.containerPieces[c] / n;
                for (int line = 0; line < n && !run_.stopPrinting; ++line) {
                    if (line > 0) room(y, 35, header);
                    if (run_.stopPrinting) break;
                    const int copies =
                        line == 0 && n > 1 ? r_.containerPieces[c] - (n - 1) * share : share;
                    bundleRow(prefixedDestination(r_.containerTarget[c], r_.containerLevel[c]),
                              r_.containerLevel[c], r_.bundleRateCell[b], copies, charge);
                }
                // The rest of the container's bundles are then left out.
                break;
            }
            bundleRow(prefixedDestination(r_.bundleTarget[b], r_.bundleLevel[b]), r_.bundleLevel[b],
                      r_.bundleRateCell[b], r_.bundlePieces[b], charge);
        }
    }
}

void QualReport::containerReport() {
    auto header = [&] { return uspsReportHeader("Container"); };
    const std::optional<double> first = beginUspsReport("Container");
    if (!first) return;
    double y = *first;
    for (int k = 1; k < r_.containerCount && !run_.stopPrinting; ++k) {
        room(y, 28, header);
        if (run_.stopPrinting) break;
        const auto c = static_cast<std::size_t>(k);
        right(70, y, std::to_string(k));
        right(180, y, containerTypeText(r_.containerType[c]));
        right(270, y, r_.containerLevel[c]);
        // Entry and charge both come from the container's price key; the entry text drops its
        // first character.
        right(380, y, containerEntryText(rates_.containerrate(k)));
        right(470, y, rates_.containercharge(k));
        y += 14;
    }
}

void QualReport::zoneReport() {
    auto header = [&] { return uspsReportHeader("Zone"); };
    const std::optional<double> first = beginUspsReport("Zone");
    if (!first) return;
    double y = *first;
    // The counters of rates_ are cleared here and again before the summary; the walk keeps its own
    // per-prefix counts in `count`.
    rates_.clearZoneCounters();
    // The walk's own counters, by Zone.
    std::array<long long, zoneKinds> count{};
    auto at = [&](Zone z) -> long long& { return count[static_cast<std::size_t>(z)]; };
    bool zoneMissing = false;
    const bool inCountyPrices = value(table::per, 4) == "t";

    // Zip groups are taken in their stored order, and each change of 3-digit prefix closes the
    // previous one.
    auto prefixOf = [&](int z) {
        return padZip(r_.zipGroupZip[static_cast<std::size_t>(z)]).substr(0, 3);
    };
    auto line = [&](std::string_view label, long long pieces) {
        room(y, 28, header);
        if (run_.stopPrinting) return;
        y += 14;
        text(125, y, label);
        right(250, y, std::to_string(pieces));
    };
    // Per prefix: the prefix, then "Zone Missing" if any group had no zone, then In-County. After
    // that comes one outside-county line: SCF (or ADC when SCF is 0), else Zones 1&2, else the
    // highest zone from 3 to 8 with pieces. Every counter shown is cleared.
    auto drawPrefix = [&](const std::string& prefix) {
        room(y, 28, header);
        if (run_.stopPrinting) return;
        text(36, y + 14, prefix);
        if (zoneMissing) {
            room(y, 28, header);
            if (!run_.stopPrinting) y += 14, text(125, y, "Zone Missing");
            zoneMissing = false;
        }
        if (at(Zone::InCounty) != 0) {
            line("In-County", at(Zone::InCounty));
            at(Zone::InCounty) = 0;
        }
        if (at(Zone::EntrySCF) != 0 || at(Zone::EntryADC) != 0) {
            if (at(Zone::EntrySCF) != 0) {
                line("SCF", at(Zone::EntrySCF));
            } else {
                line("ADC", at(Zone::EntryADC));
            }
            at(Zone::EntrySCF) = at(Zone::EntryADC) = 0;
        } else if (at(Zone::Zones12) != 0) {
            line("Zones 1&2", at(Zone::Zones12));
            at(Zone::Zones12) = 0;
        } else {
            int last = 0;
            long long pieces = 0;
            // Each zone counter is cleared as it is read; `last` ends on the highest zone with
            // pieces.
            for (int n = 3; n <= 8; ++n) {
                long long& c = at(static_cast<Zone>(static_cast<int>(Zone::Zone3) + n - 3));
                if (c != 0) last = n, pieces = c, c = 0;
            }
            if (last != 0) line("Zone " + std::to_string(last), pieces);
        }
    };

    if (r_.zipGroupCount > 0) {
        std::string current = prefixOf(1);
        for (int z = 1; z <= r_.zipGroupCount && !run_.stopPrinting; ++z) {
            const std::string prefix = prefixOf(z);
            if (prefix != current) {
                drawPrefix(current);
                current = prefix;
            }
            const auto g = static_cast<std::size_t>(z);
            const int pieces = r_.zipGroupPieces[g];
            const int inCounty = r_.zipGroupInCounty[g];
            // With in-county prices on, in-county pieces count for In-County, and a group with
            // nothing else is skipped.
            if (inCountyPrices && inCounty > 0) {
                at(Zone::InCounty) += inCounty;
                if (pieces <= inCounty) continue;
            }
            const std::string zone = rates_.zoneFinder(r_.zipGroupZip[g]);
            Zone slot;
            if (zone == "SCF") {
                slot = Zone::EntrySCF;
            } else if (zone == "ADC") {
                slot = Zone::EntryADC;
            } else if (zone == "1-2") {
                slot = Zone::Zones12;
            } else if (zone.size() == 1 && zone[0] >= '3' && zone[0] <= '8') {
                // Zones "3" to "8" map onto consecutive Zone values from Zone3: "5" gives Zone5.
                slot = static_cast<Zone>(static_cast<int>(Zone::Zone3) + zone[0] - '3');
            } else {
                // A group with no known zone is flagged once for its prefix and adds to no
                // counter.
                zoneMissing = true;
                continue;
            }
            at(slot) += pieces - inCounty;
        }
        if (!run_.stopPrinting) drawPrefix(current);
    }
    if (run_.stopPrinting) return;
    y += 14;
    rule(y);
    rates_.clearZoneCounters();
    // The summary reads the counters of rates_ as clearZoneCounters and zonepkg(0) leave them.
    rates_.zonepkg(0);
    zoneSummary(y);
}

void QualReport::zoneSummary(double y) {
    y += 28;
    const auto header = [&] { return uspsReportHeader("Zone"); };
    // Everything down to the closing rule 196 pt below, and its pen; on a
    // page too short for all of it, as much as a page holds, and the rows go
    // on to the next page.
    room(y, std::min(198.0, canvas_.pageHeight() - zoneBodyTop), header);
    if (run_.stopPrinting) return;
    setStyle(true);
    text(36, y, "Zone Summary");
    right(216, y, "Pieces");
    setStyle(false);
    struct Row {
        const char* label;
        Zone zone;
    };
    const Row rows[] = {{"In-County", Zone::InCounty}, {"SCF", Zone::EntrySCF},
                        {"ADC", Zone::EntryADC},       {"Zones 1&2", Zone::Zones12},
                        {"Zone 3", Zone::Zone3},       {"Zone 4", Zone::Zone4},
                        {"Zone 5", Zone::Zone5},       {"Zone 6", Zone::Zone6},
                        {"Zone 7", Zone::Zone7},       {"Zone 8", Zone::Zone8}};
    long long sum = 0;
    for (const Row& row : rows) {
        y += 14;
        room(y, 14, header);
        if (run_.stopPrinting) return;
        const int pieces = rates_.zoneCount(row.zone);
        sum += pieces;
        text(36, y, row.label);
        setStyle(false, row.zone == Zone::Zone8);
        right(216, y, std::to_string(pieces));
        setStyle(false);
    }
    y += 14;
    // The total, the warning beside it and the closing rule stay together.
    room(y, 44, header);
    if (run_.stopPrinting) return;
    setStyle(true);
    std::string label;
    if (among(code_, {"PAL", "PAF"})) {
        label = "TOTAL Automation";
    } else if (code_ == "PCOF") {
        label = "TOTAL Co-Sacked";
    } else if (among(code_, {"PNAL", "PNAF"})) {
        label = "TOTAL Nonauto.";
    }
    text(36, y, label);
    right(216, y, std::to_string(sum));
    setStyle(false);
    // The zone total is checked against the running total of the qualification pages; any
    // difference adds the warning and its help line.
    if (sum != running_) {
        text(230, y, zoneWarning);
        text(230, y + 28, zoneWarningHelp);
    }
    rule(y + 42);
}

void QualReport::copy(bool& originMark) {
    originMark_ = &originMark;
    q_.printScaleX = canvas_.printScaleX();
    q_.printScaleY = canvas_.printScaleY();
    q_.qualPageNumber = 0;
    canvas_.moveTo(0, 0);
    // The first page is in range when the next page of the run reaches the first page asked for.
    q_.pageInRange = run_.pageCounter + 1 >= run_.fromPage();
    y_ = qualPageHeader();
    running_ = 0;
    totals_ = {};
    // For Periodicals, the zone counters start clean because body reads their changes bundle by
    // bundle.
    if (periodicals_) rates_.clearZoneCounters();
    body();
    if (run_.stopPrinting) return;
    totalsAndSummary();
    if (!periodicals_ || run_.stopPrinting) return;
    // Each Periodicals report sets its base to the pages printed so far, so its page numbers start
    // at 1.
    q_.subReportPageBase = q_.qualPageNumber;
    bundleReport();
    if (run_.stopPrinting) return;
    q_.subReportPageBase = q_.qualPageNumber;
    containerReport();
    if (run_.stopPrinting) return;
    q_.subReportPageBase = q_.qualPageNumber;
    zoneReport();
}

}  // namespace

std::string qualSortLine(std::string_view code, double pieceWeight) {
    static const std::map<std::string_view, std::string_view> lines = {
        {"SNML", "Sort: Standard Mail, DMM 245.5.4"},
        {"SNAF", "Sort: Standard Mail, DMM 345.5.0"},
        {"SML", "Sort: Standard Mail, DMM 245.5.3"},
        {"SAL", "Sort: Standard Mail, DMM 245.7.0"},
        {"SAF", "Sort: Standard Mail, DMM 345.7.0"},
        {"SIP", "Sort: Standard Mail, DMM 445.5.4.4"},
        {"SMP", "Sort: Standard Mail, DMM 445.5.3.2"},
        {"FAL", "Sort: First Class, DMM 235.6.0"},
        {"PNAL", "Sort: Periodical Mail, DMM 707.22.5"},
        {"PNAF", "Sort: Periodical Mail, DMM 707.22.6"},
        {"PAL", "Sort: Periodical Mail, DMM 707.24.2"},
        {"PAF", "Sort: Periodical Mail, DMM 707.25.0"},
        {"SCOF", "Sort: Standard Mail, DMM 705.9.3"},
        {"PCOF", "Sort: Periodical Mail, DMM 705.9.2"},
    };
    // SMKP has no line of its own: pieces under 6 oz take the SIP line, heavier ones the SMP line.
    // Unknown codes give an empty line.
    if (code == "SMKP") return std::string(lines.at(pieceWeight < 6.0 ? "SIP" : "SMP"));
    auto it = lines.find(code);
    return it == lines.end() ? std::string() : std::string(it->second);
}

std::string containerEntryText(std::string_view key) {
    // The first character is skipped: a key's second character "D" gives "Dest " and "O" gives
    // "Origin " before the rest, and any other is shown as it is.
    if (key.size() < 2) return {};
    const std::string_view rest = key.substr(1);
    if (rest[0] == 'D') return "Dest " + std::string(rest.substr(1));
    if (rest[0] == 'O') return "Origin " + std::string(rest.substr(1));
    return std::string(rest);
}

void printQualReport(Session& session, ReportRates& rates) {
    PrintFrame frame = session.printFrame();
    if (!decideToPrint(frame, session.printRun.dialog.QualReport, qualCaption)) return;
    bool originMark = false;
    printCopies(frame, std::string(qualJobTitle), "qualification report",
                [&](platform::print::PrintJob& job) {
                    // Every copy gets a fresh QualReport on a canvas fitted to the report width.
                    // The asterisk flag lives here and is shared by every copy.
                    job.canvas().fitWidth(platform::print::reportLayoutWidth);
                    QualReport report(session, rates, job);
                    report.copy(originMark);
                });
}

}  // namespace zalvort::output
