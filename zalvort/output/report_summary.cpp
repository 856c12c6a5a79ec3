/*
 * Lays out the summary that opens each copy of the instructions or the verification report.
 * printReportSummary always runs printHead first, because printHead sets the page's pageInRange
 * flag that every later ReportPage draw call checks; it then runs one of the two summary bodies.
 * Each body line gets its y from ReportPage::lineAt and keeps it in a local y, so a line that
 * would pass the page foot moves to the next page and the following lines are spaced from there.
 * Small code tables turn a mail category code into form parts and names, and entryFacilityName
 * reads the mailer settings and chart lists to name the entry facility.
 */
#include "zalvort/output/report_summary.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <span>

#include "platform/text/numbers.h"
#include "zalvort/output/postage_computation.h"
#include "zalvort/output/printout.h"
#include "zalvort/output/report_page.h"
#include "zalvort/prices/version_line.h"
#include "zalvort/session/session.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort::output {

namespace {

using platform::text::formatFixed;
using platform::text::formatNumber;
using platform::text::parseDecimal;
using platform::text::parseIntOr;

// The room of a line of text, its descenders included.
constexpr double roomOf12Point = 14;
constexpr double roomOf10Point = 12;

// One row of a lookup table: a mail category code and the text printed for it.
struct CodeText {
    std::string_view code, text;
};

// Periodicals codes are absent because formPartText answers "A." for them before looking here;
// "SCOF" is the only two-part row, and printInstructionsSummary finds its "and" to print "Parts".
constexpr CodeText formParts[] = {
    {"SAL", "A."},  {"FAL", "A."},  {"SML", "B."}, {"SNML", "B."}, {"SAF", "D."},
    {"SNAF", "E."}, {"SMKP", "G."}, {"SMP", "I."}, {"SIP", "J."},  {"SCOF", "D and E."},
};

// "FAL" is absent because categoryName names it from the postcard setting before looking here.
constexpr CodeText categoryNames[] = {
    {"SNML", "Standard Non-Machinable Letters"},   {"SML", "Standard Machinable Letters"},
    {"SAL", "Standard Automation Letters"},        {"SNAF", "Standard Non-Automation Flats"},
    {"SAF", "Standard Automation Flats"},          {"SMKP", "Standard Marketing Parcels"},
    {"SIP", "Standard Irregular Parcels"},         {"SMP", "Standard Machinable Parcels"},
    {"PNAL", "Periodical Non-Automation Letters"}, {"PAL", "Periodical Automation Letters"},
    {"PNAF", "Periodical Non-Automation Flats"},   {"PAF", "Periodical Automation Flats"},
    {"SCOF", "Standard Co-Sacked Flats"},          {"PCOF", "Periodical Co-Sacked Flats"},
};

// Linear scan that returns the first matching row's text, or "" for a code not in the table.
std::string_view lookUp(std::span<const CodeText> table, std::string_view code) {
    for (const CodeText& row : table)
        if (row.code == code) return row.text;
    return "";
}

std::string processingCategory(std::string_view code, const TableLists& tables) {
    if (code == "SNML" && tables.value(table::mailtype, 4) == "1" &&
        pieceOunces(tables.list(table::mailtype)) > 3.3) {
        return "Letters - Paid as Nonauto Flats";
    }
    for (std::string_view c : {"SAL", "SML", "SNML", "FAL", "PAL", "PNAL"})
        if (c == code) return "Letters";
    for (std::string_view c : {"SNAF", "PNAF", "SAF", "PAF", "SCOF", "PCOF"})
        if (c == code) return "Flats";
    if (code == "SMKP") return "Parcels - Marketing";
    if (code == "SIP") return "Parcels - Irregular";
    if (code == "SMP") return "Parcels - Machinable";
    return "";
}

std::string postageForm(std::string_view code, const TableLists& tables) {
    if (code.starts_with('P')) return "(Use Form 3541.)";
    if (code == "FAL") return "(Use Form 3600-FCM.)";
    return tables.value(table::mailtype, 2) != "0" ? "(Use Form 3602-N.)" : "(Use Form 3602-R.)";
}

std::string settingsLine(const Session& s) {
    const TableLists& t = s.tables;
    const std::string& code = s.mailCategoryCode;
    std::string line = categoryName(code, t);
    const std::string& category = t.value(table::mailtype, 2);
    // Values other than "0", "1" and "2" all print as Sci. of Ag.
    line += category == "0"   ? " - Commercial"
            : category == "1" ? " - Nonprofit"
            : category == "2" ? " - Classroom"
                              : " - Sci. of Ag.";
    const bool emm = t.value(table::mailtype, 8) != "0";
    if (code.ends_with('L')) {
        line += emm ? " - emm tray" : " - mm tray";
        line += " (" + t.value(table::mailtype, 7) + " pcs. max.)";
    } else if (code != "SMKP" && code != "SIP" && code != "SMP") {
        const double perTray = parseDecimal(t.value(table::mailtype, 7)).value_or(0);
        // Pieces per 5-inch bundle from the tray maximum: 100 in an MM tray gives 100/4.2 = 23.81,
        // truncated to 23, plus 1 = 24. Subtracting 0.0001 stops an exact multiple from gaining
        // one: 84/4.2 = 20 gives 19 + 1 = 20, not 21.
        const auto perBundle =
            static_cast<long long>(std::trunc(perTray / (emm ? 4.35 : 4.2) - 0.0001)) + 1;
        line += " - " + std::to_string(perBundle) + " pcs. per 5\" bndl.";
    }
    if (t.value(table::mailtype, 4) != "0") {
        line += " - " + t.value(table::mailtype, 5) + " oz. per pc.";
    } else {
        line += " - Minimum weight";
    }
    return line;
}

// The stamp is an installed picture; one that is missing, unreadable or no
// bitmap at all leaves the logo box empty rather than the report unprinted.
bool readableBitmap(const std::string& path) {
    // A file shorter than the 54 header bytes fails the read and counts as unreadable. The size
    // field, read from bytes 2 to 5, must be at least the header's length.
    std::ifstream file(path, std::ios::binary);
    char head[54] = {};
    if (!file.read(head, sizeof head)) return false;
    std::uint32_t size = 0;
    std::memcpy(&size, head + 2, sizeof size);
    return head[0] == 'B' && head[1] == 'M' && size >= sizeof head;
}

// The report head: title, logo box and date.
void printHead(ReportPage& page) {
    Session& s = page.session;
    PrintRun& run = s.printRun;
    platform::print::Canvas& canvas = page.canvas;
    // Decides whether this page lies between the run's From and To pages; every text, rule and
    // image call after this is skipped when it does not.
    s.printout.pageInRange = run.pageCounter >= run.fromPage() && run.pageCounter <= run.toPage();
    if (s.printout.pageInRange && !run.stopPrinting) run.sheetInUse = true;
    s.printingWindow.showPage(run.pageCounter);
    // A cancel seen while the window handles its messages is only recorded on the run here.
    if (s.printingWindow.processMessages()) run.cancelPrintRequested = true;

    const std::string title =
        s.printout.instructionsKind ? "Mail Preparation Instructions" : "Verification Report";
    page.setFont(14, true);
    page.text((canvas.pageWidth() - canvas.textWidth(title)) / 2 + 18, 36, title);

    if (page.draw()) {
        canvas.setPenWidth(2);
        canvas.roundRect(36, 34, 180, 79, 12, 12);
        // The frame is drawn with a 2-point pen, then the pen goes back to a width of
        // 1/printScaleX for the rules drawn later.
        canvas.setPenWidth(1 / canvas.printScaleX());
        const std::string stamp = (s.folders.programTablesDir / "stampbw.bmp").string();
        if (readableBitmap(stamp)) canvas.drawImage(52, 41, 84, 73, stamp);
    }
    page.setFont(4);
    page.text(86, 70, "TM");
    page.setFont(12, true);
    page.text(108, 41, "Zalvort");
    page.setFont(12, false, true);
    // A date hook set on the printout takes the place of today's date.
    const std::string date = s.printout.today ? s.printout.today() : shortDateToday();
    page.text((canvas.pageWidth() - canvas.textWidth(date)) / 2 + 10, 54, date);
}

void printInstructionsSummary(ReportPage& page) {
    Session& s = page.session;
    const TableLists& t = s.tables;
    const std::string& code = s.mailCategoryCode;
    const bool periodicals = code.starts_with('P');
    // Each line stands below the one before it, on the next page where the
    // page is too short for it.
    double y = 0;
    // The stored y is where lineAt actually placed the line, so the next line's offset counts from
    // the new page's pen when a break happened.
    auto line = [&](double at, double height = roomOf12Point) {
        y = page.lineAt(at, height);
        return y;
    };
    page.setFont(12, true);
    page.text(36, line(99), "Software Settings:");
    page.setFont(12);
    page.text(54, line(y + 19), settingsLine(s));

    std::string origin = "Originating Zip: " + t.value(table::mailer, 3) + " - ";
    const std::string& entry = t.value(table::mailer, 4);
    origin += entry == "0"   ? "Local entry"
              : entry == "1" ? "SCF entry"
              : entry == "2" ? (periodicals ? "ADC entry" : "NDC entry")
                             : "";
    if (periodicals) {
        origin += " - Advertising: " + t.value(table::per, 2) + "%";
        if (t.value(table::per, 4) == "t") origin += " - In-County Prices";
    }
    page.text(54, line(y + 14), origin);
    page.text(54, line(y + 14), prices::versionLine(" - Released "));

    page.setFont(12, true);
    page.text(36, line(y + 27), "Rejected Zip Codes Information:");
    page.setFont(10);
    page.text(54, line(y + 22, roomOf10Point),
              "Zalvort rejects any zip codes that do not have five or nine digits, or that have "
              "only five digits for auto");
    page.text(54, line(y + 12, roomOf10Point),
              "mailings (if you select that option), or whose first three digits do not match a "
              "listing on the USPS list of 3-digit");
    page.text(54, line(y + 12, roomOf10Point),
              "zip code areas. All rejected zip codes are included in a \"Rejected Zip Codes\" "
              "list at the end of this report.");
    page.setFont(12);
    page.text(54, line(y + 17),
              "Pieces rejected (not counted in Postage Form Information below):  " +
                  std::to_string(input::piecesRejected(s.counters, s.records)));

    const std::string heading = "Postage Form Information: ";
    page.setFont(12, true);
    // The height has 2 extra points because the smaller form text at y + 2 shares this line.
    page.text(36, line(y + 27, roomOf12Point + 2), heading);
    const double formX = 36 + page.canvas.textWidth(heading);
    page.setFont(10);
    // Not passed through lineAt: it rides on the heading's y, so it moves to a new page with the
    // heading.
    page.text(formX, y + 2, postageForm(code, t));
    page.setFont(12);
    page.text(54, line(y + 20), "Processing Category:  " + processingCategory(code, t));

    const double ounces = pieceOunces(t.list(table::mailtype));
    // Ounces become pounds rounded to 4 places, e.g. 2.25 oz / 16 = 0.140625, then 1406.25 rounds
    // to 1406, giving 0.1406.
    const double pounds = std::round(ounces / 16 * 10000) / 10000;
    if (periodicals) {
        page.text(54, line(y + 14),
                  "Weight per Copy for Issue: " + formatNumber(pounds, 4) + " pounds");
        page.text(54, line(y + 14),
                  "Advertising Percentage in This Issue: " + t.value(table::per, 2) + "%");
    } else {
        // Rejected records are left out of both the piece count and the total weight.
        const int pieces = s.counters.recordCount - s.counters.rejectedCount;
        std::string total = "Total Pieces: " + std::to_string(pieces);
        if (t.value(table::mailtype, 4) == "1")
            total += "   Total Weight: " + formatFixed(pieces * pounds, 4);
        page.text(54, line(y + 14), total);
    }

    const auto& sr = s.sortResult;
    // Containers are read from index 1 here and in the tray loop, so the printed count is
    // containerCount less one.
    const int containers = sr.containerCount - 1;
    line(y + 14);
    if (sr.containerType.size() > 1 && sr.containerType[1] == "S") {
        page.text(54, y, "Number of Containers: " + std::to_string(containers) + " Sacks");
    } else if (t.value(table::mailtype, 8) != "0") {
        page.text(54, y, "Number of Containers: " + std::to_string(containers) + " 2-Ft EMM Trays");
    } else {
        int oneFoot = 0;
        for (std::size_t c = 1; c < sr.containerType.size(); ++c)
            if (sr.containerType[c] == "1") ++oneFoot;
        page.text(54, y, "Number of Containers: " + std::to_string(containers));
        page.text(220, y,
                  "(1-Ft MM Trays: " + std::to_string(oneFoot) +
                      "      2-Ft MM Trays: " + std::to_string(containers - oneFoot) + ")");
    }

    s.printout.formPartText = formPartText(code);
    const std::string& part = s.printout.formPartText;
    // The heading goes with the table's headings and first row, onto the
    // next page where they would not fit under it.
    line(y + 20, 82);
    // Periodicals print no part letters. A part text containing "and" (SCOF's "D and E.") takes
    // the plural "Parts".
    if (periodicals) {
        page.text(54, y, "Postage Computation");
    } else {
        page.text(54, y,
                  std::string(part.find("and") != std::string::npos
                                  ? "Postage Computation - Enter in Parts "
                                  : "Postage Computation - Enter in Part ") +
                      part);
    }
    // The postage computation table starts from the pen, so the pen is set on the heading's line
    // first.
    page.canvas.moveTo(54, y);
    printPostageComputation(page);
}

void printVerificationSummary(ReportPage& page) {
    double y = 0;
    auto line = [&](double at, double height = roomOf12Point) {
        y = page.lineAt(at, height);
        return y;
    };
    page.setFont(12, true);
    page.text(36, line(99), "Rejected Zip Codes Information:");
    page.setFont(10);
    page.text(54, line(y + 19, roomOf10Point),
              "Zalvort rejects any zip codes that do not have five digits, nine digits, or five "
              "digits followed by a dash");
    page.text(54, line(y + 12, roomOf10Point),
              "followed by four digits, or whose first three digits do not match a listing on the "
              "USPS list of three-digit zip code");
    page.text(54, line(y + 12, roomOf10Point),
              "areas. All rejected zip codes are included in a \"Rejected Zip Codes\" list at the "
              "end of this report.");
    page.setFont(12);
    page.text(54, line(y + 20),
              "Pieces rejected:  " + std::to_string(input::piecesRejected(page.session.counters,
                                                                          page.session.records)));
    // Leaves the pen 20 points below the rejected count for whatever the report prints next.
    page.canvas.moveTo(54, y + 20);
}

}  // namespace

// Any Periodicals code answers "A." without a table lookup; an unknown code gives "".
std::string formPartText(std::string_view mailCategoryCode) {
    if (mailCategoryCode.starts_with('P')) return "A.";
    return std::string(lookUp(formParts, mailCategoryCode));
}

std::string categoryName(std::string_view code, const TableLists& tables) {
    if (code == "FAL") {
        return tables.value(table::mailtype, 3) != "0" ? "Automation 1st Cl. - Postcards"
                                                       : "First Cl. Automation Letters";
    }
    return std::string(lookUp(categoryNames, code));
}

void printReportSummary(ReportPage& page) {
    printHead(page);
    if (page.session.printout.instructionsKind) {
        printInstructionsSummary(page);
    } else {
        printVerificationSummary(page);
    }
}

std::string entryFacilityName(const TableLists& tables, std::string_view mailCategoryCode) {
    const std::string& zip = tables.value(table::mailer, 3);
    if (zip.size() < 5) return "";
    // The ZIP's first three characters index the charts, e.g. "12345" gives 123; a prefix that is
    // not a number gives 0.
    const auto prefix =
        static_cast<std::size_t>(platform::text::parseIntOr(std::string_view(zip).substr(0, 3), 0));
    const std::string& entry = tables.value(table::mailer, 4);
    if (entry == "1")
        return tables.value(table::scflist, tables.chartValue(table::scfchrt, prefix));
    if (entry != "2") {
        return tables.value(table::mailer, 1) + " " + tables.value(table::mailer, 2) + " " + zip;
    }
    std::string label;
    if (mailCategoryCode.starts_with('P')) {
        label = tables.value(table::adclist, tables.chartValue(table::adcpchrt, prefix));
    } else if (platform::text::parseIntOr(tables.value(table::asfchrt, prefix), 0) > 0) {
        label = tables.value(table::asflist, tables.chartValue(table::asfchrt, prefix));
    } else {
        label = tables.value(table::ndclist, tables.chartValue(table::ndcchrt, prefix));
    }
    if (label.starts_with("ADC") || label.starts_with("NDC") || label.starts_with("ASF")) {
        // Erasing four characters removes both the three-letter prefix and the character after it,
        // e.g. "ADC X" becomes "X".
        label.erase(0, 4);
    }
    return label;
}

// The same name, taken from the session's tables and mail category code.
std::string entryFacilityName(const Session& session) {
    return entryFacilityName(session.tables, session.mailCategoryCode);
}

}  // namespace zalvort::output
