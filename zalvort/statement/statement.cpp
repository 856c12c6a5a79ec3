/*
 * Prepares and prints a postage statement. A mail category code is mapped to its form pages, part
 * letter and page section, and the settings tables are read into StatementSettings.
 * prepareStatement must run first: it fills the StatementRun with settings, layout, dates, rate
 * methods and the rate cell source, runs the section's compute, and checks each page image so that
 * a bad one stops the run before anything is drawn. printStatement then draws page 1 of each copy
 * with printPageOne and hands the later pages to the section's print. StatementCopy draws text on
 * the current page and fits values into the figure boxes that drawPageImage reloads for each page.
 */
#include "zalvort/statement/statement.h"

#include <fstream>

#include "platform/print/font_metrics.h"
#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "zalvort/prices/price_table.h"
#include "zalvort/prices/version_line.h"
#include "zalvort/session/session.h"
#include "zalvort/settings/short_date.h"
#include "zalvort/statement/statement_printing.h"
#include "zalvort/statement/unpriced_pieces.h"

namespace zalvort::prices {

using platform::UserError;
using platform::text::formatFixed;

// Only the first letter counts: "FAL" gives FirstClass and "PNAL" gives Periodicals. Any other
// code, the empty one included, falls to Standard.
FormFamily formFamily(std::string_view code) {
    if (code.starts_with("F")) return FormFamily::FirstClass;
    if (code.starts_with("P")) return FormFamily::Periodicals;
    return FormFamily::Standard;
}

// "FAL" is tested before the "P" prefix. Otherwise the second page comes from the table below,
// under the regular or nonprofit form. For example, "SAF" with price category "0" gives "3602r_p1"
// and "3602r_p6", and with "1" it gives "3602n_p6". A code in no entry keeps page2 empty.
StatementPageNames statementPageNames(std::string_view code, std::string_view priceCategory) {
    if (code == "FAL") return {"3600fcm_p1", "3600fcm_p2"};
    if (code.starts_with("P")) return {"3541_p1", "3541_p2"};
    const std::string form = priceCategory == "0" ? "3602r" : "3602n";
    struct SecondPage {
        std::string_view codes;
        std::string_view page;
    };
    // Each entry lists the codes that share a second page, separated by single spaces.
    static constexpr SecondPage secondPages[] = {
        {"SAL", "_p2"}, {"SML SNML", "_p3"}, {"SAF SCOF", "_p6"}, {"SNAF", "_p7"}, {"SMKP", "_p10"},
    };
    std::string page2;
    for (const SecondPage& p : secondPages) {
        std::string_view codes = p.codes;
        // Splits the list on spaces. find returns npos after the last word, and min clamps that to
        // the size, so at becomes size + 1 and the loop ends. For example, "SML SNML" yields "SML"
        // (end 3, then at 4) and then "SNML" (end 8).
        for (std::size_t at = 0; at < codes.size();) {
            std::size_t end = std::min(codes.find(' ', at), codes.size());
            // Whole words are compared, so "SML" never matches inside "SNML".
            if (codes.substr(at, end - at) == code) page2 = form + std::string(p.page);
            at = end + 1;
        }
    }
    // The parcel page of the nonprofit form serves every price category.
    if (code == "SMP" || code == "SIP") page2 = "3602n_p13";
    return {form + "_p1", page2};
}

// Gives the part letter and the x offsets of its marks from layout point 27; printStatement draws
// one "x" per offset. "SCOF" gets two marks, and an unknown code gets an empty letter and no
// marks.
PartLetter partLetter(std::string_view code) {
    if (code == "SAL" || code == "FAL") return {"A.", {0}};
    if (code == "SML" || code == "SNML") return {"B.", {20}};
    if (code.starts_with("P")) return {"B.", {22}};
    if (code == "SAF") return {"D.", {61}};
    if (code == "SNAF") return {"E.", {83}};
    if (code == "SCOF") return {"D and E.", {61, 83}};
    if (code == "SMKP") return {"G.", {123}};
    if (code == "SMP") return {"I.", {166}};
    if (code == "SIP") return {"J.", {186}};
    return {"", {}};
}

// For example, a 4-ounce Standard piece is pound-rated, while a Periodicals or First-Class piece
// never is, whatever its weight.
bool poundRatedStatement(const StatementSettings& s) {
    return s.overThreePointThreeOunces() && !s.periodicals && !s.firstClass;
}

// Periodicals codes are decided before the table. For the others the matching entry's column is
// chosen by poundRated. For example, pound-rated "SML" and piece-rated "SMP" both give None, which
// sends prepareStatement to its unpriced-pieces warning.
PageSection pageSection(std::string_view code, bool poundRated) {
    struct Choice {
        std::string_view codes;
        PageSection poundRated, pieceRated;
    };
    static constexpr Choice choices[] = {
        {"SMKP SIP", PageSection::Parcels, PageSection::Parcels},
        {"SMP", PageSection::Parcels, PageSection::None},
        {"SAL SNML", PageSection::StandardPoundLetters, PageSection::StandardPieceRated},
        {"SNAF SAF SCOF", PageSection::StandardPoundFlats, PageSection::StandardPieceRated},
        {"SML", PageSection::None, PageSection::StandardPieceRated},
        {"FAL", PageSection::FirstClass, PageSection::FirstClass},
    };
    if (code.starts_with("P")) return PageSection::Periodicals;
    for (const Choice& c : choices) {
        std::string_view codes = c.codes;
        for (std::size_t at = 0; at < codes.size();) {
            std::size_t end = std::min(codes.find(' ', at), codes.size());
            if (codes.substr(at, end - at) == code) return poundRated ? c.poundRated : c.pieceRated;
            at = end + 1;
        }
    }
    return PageSection::None;
}

std::string cassDateText(const platform::text::TextList& statement) {
    // Read as the start-up check and the Statement Information step read the
    // parts; a part they refuse is not printed then (no barcodes) and kept.
    auto part = [&statement](std::size_t line) {
        return cassDatePart(statement.at(line)).value_or(statement.at(line));
    };
    return part(9) + part(10) + "20" + part(11);
}

// The typed date is kept only when it is non-empty, both dates parse, and it is not before today.
// A past or unreadable date prints today's text instead, and so does an unparsable today.
std::string mailingDateText(std::string_view typed, std::string_view today) {
    const std::optional<CalendarDate> now = parseShortDate(today);
    const std::optional<CalendarDate> date = parseShortDate(typed);
    if (!typed.empty() && date && now && *date >= *now) return std::string(typed);
    return std::string(today);
}

// Brings the text to two whole digits and two decimals, the shape page 1 reads by character. For
// example, "" gives "00.00", "5" gives "05.00", "12.5" gives "12.50" and ".5" gives "00.50".
std::string normalisedAdvertisingPercentage(std::string text) {
    if (text.empty()) text = "00.00";
    if (text.find('.') == std::string::npos) text += ".00";
    while (text.find('.') < 2) text.insert(0, "0");
    while (text.size() - text.find('.') - 1 < 2) text += "0";
    return text;
}

// The zone chart's stamp is used only for Periodicals, and only when the chart has at least 1001
// lines and its line at index 1000 is non-empty. Otherwise the plain release text is used.
std::string pageOneVersionLine(const TableLists& tables, bool periodicals) {
    if (periodicals) {
        const platform::text::TextList& chart = tables.list(table::zonechrt);
        if (chart.count() >= 1001 && !chart.at(1000).empty())
            return versionLine(" - Rel. ", " Facsimile" + zoneChartStampText(chart.at(1000)));
    }
    return versionLine(" - Released ", " Facsimile");
}

std::string laterPageVersionLine(bool periodicals) {
    return versionLine(" - Released ", periodicals ? " - Facsimile" : " Facsimile");
}

namespace {

// A today supplied through the printout settings replaces the local date.
std::string todayText(const Session& session) {
    if (session.printout.today) return session.printout.today();
    return shortDateText(localToday());
}

// A number of a settings line, read as the start-up check reads it, so a
// number it passed is one.
double settingNumber(const TableLists& tables, int list, std::size_t line,
                     std::optional<double> (*read)(std::string_view), std::string_view what,
                     std::string_view where) {
    const std::string& text = tables.value(list, line);
    std::optional<double> v = read(text);
    if (!v) {
        throw UserError("Line " + std::to_string(line + 1) + " of " +
                            std::string(tableFileName(list)) + " is \"" + text + "\", not " +
                            std::string(what) + ". Correct it under " + std::string(where) +
                            " and print the statement again.",
                        platform::Beep::Exclamation);
    }
    return *v;
}

// The image files are read only when their page is drawn; a missing or
// foreign one would stop a copy half printed, so each is looked at first.
void checkPageImage(const std::filesystem::path& path) {
    // The eight bytes every PNG file begins with.
    static constexpr char pngSignature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    std::ifstream in(path, std::ios::binary);
    char head[8] = {};
    // A file shorter than eight bytes fails the read and gets the same message as a missing one.
    if (!in || !in.read(head, 8) || !std::equal(head, head + 8, pngSignature)) {
        throw UserError("The form page image " + path.string() +
                            " is missing or is not a picture. Install the program's bitmaps "
                            "folder again.",
                        platform::Beep::Exclamation);
    }
}

// pieceOunces is read only when a weight was entered or the mailing is Periodicals; otherwise it
// keeps its default. centsPerPiece is read only without a permit imprint and with an affixed
// setting other than "0" and "1". pieces counts the records that were not rejected.
StatementSettings readSettings(const Session& session) {
    const TableLists& t = session.tables;
    StatementSettings s;
    s.code = session.mailCategoryCode;
    s.periodicals = s.code.starts_with("P");
    s.firstClass = s.code == "FAL";
    s.standard = s.code.starts_with("S");
    s.priceCategory = t.value(table::mailtype, 2);
    s.letters = t.value(table::mailtype, 3) == "0";
    s.weightEntered = t.value(table::mailtype, 4) == "1";
    if (s.weightEntered || s.periodicals) {
        s.pieceOunces = settingNumber(t, table::mailtype, 5, enteredPieceWeight,
                                      "a weight in ounces", "Settings, Mail Categories");
    }
    s.imprint = t.value(table::statement, 6);
    s.permitImprint = s.imprint == "0";
    s.permitNumber = t.value(table::statement, 7);
    s.affixed = t.value(table::statement, 8);
    if (!s.permitImprint && s.affixed != "0" && s.affixed != "1") {
        s.centsPerPiece = settingNumber(t, table::statement, 15, centsPerPieceAmount,
                                        "an amount in cents", "Settings, Statement Information");
    }
    const std::string& moveUpdate = t.value(table::statement, 17);
    // An empty move update method is allowed. A non-numeric one stops the run here, before any
    // copy starts.
    if (!moveUpdate.empty() && !platform::text::parseInt(moveUpdate)) {
        throw UserError("Line 18 of statement.dat is \"" + moveUpdate +
                            "\", not the number of a move update method. Choose the method "
                            "under Settings, Statement Information and print the statement again.",
                        platform::Beep::Exclamation);
    }
    s.pieces = session.counters.recordCount - session.counters.rejectedCount;
    if (s.periodicals) s.allSubscribers = t.value(table::per, 6);
    return s;
}

}  // namespace

// Settings come first because every later choice derives from the code. The advertising percentage
// is written back into the table normalised, so page 1 can read its characters by position.
// decimals is 4 for permit imprints and 3 otherwise.
void prepareStatement(StatementRun& run, const StatementSections& sections) {
    Session& session = run.session;
    run.settings = readSettings(session);
    const StatementSettings& s = run.settings;
    run.bitmapsDir = session.folders.programDir / "bitmaps";
    const StatementPageNames names = statementPageNames(s.code, s.priceCategory);
    run.page1Name = names.page1;
    run.page2Name = names.page2;
    run.layout = loadFormLayout(run.bitmapsDir, run.page1Name);
    run.cassDateText = cassDateText(session.tables.list(table::statement));
    run.mailingDateText =
        mailingDateText(session.tables.value(table::statement, 14), todayText(session));
    if (s.periodicals) {
        session.tables.setValue(
            table::per, 2, normalisedAdvertisingPercentage(session.tables.value(table::per, 2)));
    }
    run.partLetter = partLetter(s.code).letter;
    run.poundRated = poundRatedStatement(s);
    run.section = pageSection(s.code, run.poundRated);
    run.decimals = s.permitImprint ? 4 : 3;
    run.pageNames = {run.page1Name};
    run.rates = std::make_unique<RateMethods>(session.rateMethods());
    // In-county prices apply only to Periodicals mailings whose per list has "t" at index 4.
    const bool inCountyPrices = s.periodicals && session.tables.value(table::per, 4) == "t";
    run.cells = std::make_unique<RateCellSource>(
        session.sortResult, s.code, s.permitImprint, s.pieceOunces, inCountyPrices,
        [rates = run.rates.get()](int bundle, int pieces, const std::string& cell) {
            return rates->incountyPackage(bundle, pieces, cell);
        });

    // The second page is printed whenever a section exists, even one with no compute step.
    auto section = sections.find(run.section);
    if (section != sections.end()) {
        run.pageNames.push_back(run.page2Name);
        if (section->second.compute) section->second.compute(run);
    } else {
        // No page of the form prices these pieces (pound-rated machinable
        // letters, say): page 1 declares them, so each is named rather than
        // priced by a guess.
        run.unpriced = warnUnpricedPieces(
            session, 0, [](const std::string&, const std::string&) { return false; });
    }
    // A page's drawing that does not read stops the run here, not half printed.
    for (const std::string& name : run.pageNames) {
        checkPageImage(pageImagePath(run.bitmapsDir, name));
        loadPageDrawing(run.bitmapsDir, name);
    }
}

// The lines and the rate cell source are the run's own, and the price comes from the price tables
// at priceLine.
double StatementRun::rateCellLine(RateMode mode, const std::string& cell, std::string_view entry,
                                  int priceLine) {
    // First-Class lines print the price: as the figure that was added.
    return prices::rateCellLine(lines, *cells, mode, cell, entry,
                                printedPrice(session.tables, priceLine));
}

// Each numbered block fills the form item of the same number. Blocks that switch to 8 points set
// 10 again, because later blocks and the section printer assume 10.
void printPageOne(StatementCopy& copy) {
    const StatementRun& run = copy.run;
    const StatementSettings& s = run.settings;
    const TableLists& t = run.session.tables;
    const FormLayout& p = copy.layout;
    const FormFamily family = formFamily(s.code);
    const PageOneMarks& marks = pageOneMarks(family);
    const presort::SortResult& sr = run.session.sortResult;
    auto statement = [&](std::size_t line) -> const std::string& {
        return t.value(table::statement, line);
    };
    // Point 5 always uses its second position. Point 28 uses its second position except on
    // Periodicals forms. Every other point is taken from the layout, then shifted by the mark's
    // offset.
    auto at = [&](const PointOffset& o, std::string_view text) {
        const LayoutPoint& base = o.point == 5 ? p.point5second
                                  : o.point == 28 && family != FormFamily::Periodicals
                                      ? p.point28second
                                      : p[o.point];
        copy.left(base, text, o.dx, o.dy);
    };

    // 1: the Periodicals price category.
    if (s.periodicals) {
        // A non-numeric price category or one past the marks prints no mark.
        const std::int64_t category = platform::text::parseIntOr(s.priceCategory, -1);
        if (category >= 0 && category < static_cast<std::int64_t>(marks.priceCategories.size())) {
            copy.setSize(8);
            at(marks.priceCategories[static_cast<std::size_t>(category)], "x");
            copy.setSize(10);
        }
    }
    // 2 and 3: the permit holder.
    copy.left(p[1], statement(1));
    if (s.periodicals) {
        copy.left(p.point8second, t.value(table::per, 3));
        copy.left(p[3], statement(1));
        copy.left(p[3], statement(2), 0, 12);
        copy.left(p[3], statement(3), 0, 24);
        copy.setSize(8);
        // The telephone and the e-mail share a line; a dash stands between
        // them only when both are given.
        std::string contact = statement(4);
        if (!contact.empty() && !statement(18).empty()) contact += " - ";
        copy.left(p[4], contact + statement(18));
        copy.setSize(10);
    } else {
        copy.left(p[1], statement(2), 0, 12);
        copy.left(p[1], statement(3), 0, 24);
        copy.setSize(8);
        copy.left(p[1], statement(18), 0, 35);
        copy.left(p[2], statement(4));
        if (s.standard && s.priceCategory == "1" && !statement(16).empty())
            copy.left(p[1], statement(16), 80, 45);
        copy.setSize(10);
    }
    // 4: the entry post office.
    if (s.periodicals) {
        copy.left(p[6], t.value(table::mailer, 1));
        copy.left(p[6], t.value(table::mailer, 2), 0, 12);
        copy.left(p[6], t.value(table::mailer, 3), 0, 24);
        copy.left(494, p[27].y - 5, "x");
    } else {
        copy.setSize(8);
        copy.left(p[6], statement(5));
        copy.setSize(10);
    }
    // 5 to 7: permit number, payment and processing marks.
    copy.setSize(8);
    copy.left(p[7], statement(7));
    if (!s.periodicals) {
        // An imprint of "0" takes the first mark, "1" the second, and any other value the third.
        const std::size_t way = s.imprint == "0" ? 0 : s.imprint == "1" ? 1 : 2;
        at(marks.imprint[way], "x");
    }
    // For Periodicals, "PNAL" and "PAL" take mark 0 and the other codes mark 1. Other mailings
    // leave mark 0 unless the first container is a sack, when the code picks mark 1 to 4.
    std::size_t processing = 0;
    if (s.periodicals) {
        processing = s.code == "PNAL" || s.code == "PAL" ? 0 : 1;
    } else if (sr.containerCount > 1 && sr.containerType.size() > 1 && sr.containerType[1] == "S") {
        processing = s.code == "SMKP" ? 2 : s.code == "SIP" ? 4 : s.code == "SMP" ? 3 : 1;
    }
    at(marks.processing.at(processing), "x");
    copy.setSize(10);
    // 8: the mailing date.
    copy.left(p[10], run.mailingDateText);
    // 9: the weight of one piece, a digit a box.
    const std::string weight = formatFixed(s.pieceOunces / 16, 4);
    if (s.weightEntered) {
        std::string digits;
        if (s.periodicals) {
            digits = weight.substr(0, weight.size() - 5) + weight.substr(weight.size() - 4);
        } else {
            digits = (s.firstClass ? "0" : "") + weight.substr(weight.size() - 4);
        }
        // A piece of 10 pounds or more has more whole digits than boxes; the
        // boxes take the last ones so the decimals stay in theirs.
        if (digits.size() > marks.weightBoxes.size())
            digits = digits.substr(digits.size() - marks.weightBoxes.size());
        for (std::size_t i = 0; i < digits.size(); ++i)
            at(marks.weightBoxes[i], std::string(1, digits[i]));
    }
    // 10: the advertising percentage.
    if (s.periodicals) {
        const std::string& ad = t.value(table::per, 2);
        // Characters 0, 1, 3 and 4 are the digits of the "NN.NN" shape, skipping the point.
        const std::size_t characters[] = {0, 1, 3, 4};
        for (std::size_t i = 0; i < 4; ++i) {
            if (characters[i] < ad.size())
                at(marks.advertisingBoxes[i], std::string(1, ad[characters[i]]));
        }
    }
    // 11 and 12: pieces, weight and containers.
    copy.left(p[12], std::to_string(s.pieces));
    // Containers are numbered from index 1, so a containerCount of 4 means three containers;
    // firstIsSack looks at index 1.
    const int containers = sr.containerCount - 1;
    const bool firstIsSack =
        containers > 0 && sr.containerType.size() > 1 && sr.containerType[1] == "S";
    if (s.periodicals) {
        at(marks.containerCounts[firstIsSack ? 1 : 0], std::to_string(containers));
    } else {
        if (s.weightEntered)
            copy.left(p[13], formatFixed(roundedTo(s.pieceOunces / 16, 4) * s.pieces, 4));
        if (firstIsSack) {
            at(marks.containerCounts[0], std::to_string(containers));
        } else if (t.value(table::mailtype, 8) != "0") {
            at(marks.containerCounts[1], std::to_string(containers));
        } else {
            int oneFoot = 0;
            for (int c = 1; c <= containers; ++c)
                if (sr.containerType[static_cast<std::size_t>(c)] == "1") ++oneFoot;
            at(marks.containerCounts[2], std::to_string(oneFoot));
            at(marks.containerCounts[3], std::to_string(containers - oneFoot));
        }
    }
    // 13: the CASS date, a character a box.
    if (t.value(table::mailtype, 11) != "1") {
        for (std::size_t i = 0; i < run.cassDateText.size() && i < marks.cassBoxes.size(); ++i)
            at(marks.cassBoxes[i], std::string(1, run.cassDateText[i]));
    }
    // 14: the move update method.
    if (!s.periodicals && !statement(17).empty()) {
        // The method number indexes the move update marks; a value outside them prints nothing.
        const std::int64_t method = platform::text::parseIntOr(statement(17), -1);
        if (method >= 0 && method < static_cast<std::int64_t>(marks.moveUpdate.size()))
            at(marks.moveUpdate[static_cast<std::size_t>(method)], "x");
    }
    // 15 and 16: the signer and the version line.
    copy.setSize(8);
    copy.left(p[23], statement(12));
    copy.left(p[24], statement(13));
    copy.left(p[25], pageOneVersionLine(t, s.periodicals));
}

// A declined print dialog only restores the cursor. prepareStatement runs before printCopies, so
// its errors stop the run before any job starts.
void printStatement(Session& session, const StatementSections& sections) {
    PrintFrame frame = session.printFrame();
    if (!decideToPrint(frame, session.printRun.dialog.statement, statementCaption)) {
        session.ui.setCursor(platform::ui::Cursor::Arrow);
        return;
    }
    StatementRun run(session);
    prepareStatement(run, sections);
    auto section = sections.find(run.section);
    const PartLetter part = partLetter(run.settings.code);

    // The forms are drawn over page images of Letter portrait sheets.
    const auto fit = platform::print::PageFit::LetterForm;
    printCopies(frame, std::string(statementJobTitle), "postage statement", fit,
                [&](platform::print::PrintJob& job) {
                    // Every copy numbers its pages from 1.
                    session.printRun.pageCounter = 0;
                    platform::print::Font arial;
                    arial.size = 10;
                    job.canvas().setFont(arial);
                    StatementCopy copy(run, frame, job);
                    job.canvas().moveTo(0, 0);
                    // The drawing calls do nothing while the page is out of range, so the part
                    // marks below are skipped along with page 1.
                    if (copy.pageStep(1, run.page1Name)) printPageOne(copy);
                    copy.setSize(10);
                    for (int dx : part.markOffsets) copy.left(copy.layout[27], "x", dx);
                    // With no section printer but with unpriced pieces, page 1 still gets its
                    // totals so the shortfall is shown.
                    if (section != sections.end() && section->second.print) {
                        section->second.print(copy);
                    } else if (!run.unpriced.empty()) {
                        // Without a page, page 1 still tells what its total lacks.
                        printPostageTotals(copy, 0);
                    }
                });
}

// The copy holds references to the run, and its layout and line quantities start from the run's.
StatementCopy::StatementCopy(StatementRun& r, PrintFrame f, platform::print::PrintJob& j)
    : run(r), frame(f), job(j), layout(r.layout), lineQuantities(r.lines.lineQuantities) {}

void StatementCopy::setSize(double points) {
    platform::print::Font font = canvas().font();
    font.size = points;
    canvas().setFont(font);
}

// A value keeps this far from its box's far edge.
constexpr double boxPadding = 0.75;

// Matches a value to the figure box holding its row's middle, where middle is y plus half the font
// size (305 for 10 points at y 300). A right-aligned value must end within 16 of the box's right
// edge; a left-aligned one must start within 8 of its left edge. The first box in drawing order
// that matches wins.
const StatementCopy::FigureBox* StatementCopy::boxAt(double x, double y, bool endsAtX) const {
    // A value is set from the top of its row; its box holds the row's middle.
    const double middle = y + job.canvas().font().size * 0.5;
    for (const FigureBox& box : figureBoxes_) {
        const FormShape& b = box.shape;
        if (middle < b.y1 || middle > b.y2) continue;
        if (endsAtX && x <= b.x2 && x >= b.x2 - 16 && x > b.x1) return &box;
        if (!endsAtX && x >= b.x1 && x <= b.x1 + 8 && x < b.x2) return &box;
    }
    return nullptr;
}

// Returns the width available inside the box, for example 49.25 for a value ending at 200 in a box
// whose left edge is at 150. It returns 0 outside every box, and callers then draw unfitted.
double StatementCopy::roomAt(double x, double y, bool endsAtX) const {
    const FigureBox* box = boxAt(x, y, endsAtX);
    if (!box) return 0;
    return endsAtX ? x - box->shape.x1 - boxPadding : box->shape.x2 - boxPadding - x;
}

// Empty text, or a page not being drawn, draws nothing. Positions are form coordinates shifted by
// pageMargin, and a value inside a box is fitted to its room.
void StatementCopy::left(double x, double y, std::string_view text) {
    if (!drawing() || text.empty()) return;
    const double room = roomAt(x, y, false);
    if (room > 0) {
        platform::print::leftFitted(canvas(), x - pageMargin, y - pageMargin, text, room);
    } else {
        canvas().textOut(x - pageMargin, y - pageMargin, text);
    }
}

void StatementCopy::right(double x, double y, std::string_view text) {
    if (!drawing() || text.empty()) return;
    const double room = roomAt(x, y, true);
    if (room > 0) {
        platform::print::rightFitted(canvas(), x - pageMargin, y - pageMargin, text, room);
    } else {
        canvas().textOut(x - pageMargin - canvas().textWidth(text), y - pageMargin, text);
    }
}

// The last two characters are the cents and go to the right of x, while the rest ends at x. For
// example, "714.73" puts "714." before x and "73" after it. Only the dollar part is fitted, 6
// units short of the room, leaving space for the box's own "$".
void StatementCopy::cents(double x, double y, std::string_view value) {
    if (!drawing() || value.empty()) return;
    const FigureBox* box = boxAt(x, y, true);
    // A box that prints its own "$" takes the figure without one, or the
    // paper would read "$ $714.73".
    std::string text(value);
    if (box && box->printsSign) {
        if (const std::size_t sign = text.find('$'); sign != std::string::npos) text.erase(sign, 1);
    }
    const std::string_view dollars =
        std::string_view(text).substr(0, text.size() >= 2 ? text.size() - 2 : 0);
    // The dollars end at x and keep clear of the box's "$" at its left.
    const double room = box ? x - box->shape.x1 - boxPadding - 6 : 0;
    const platform::print::Font font = canvas().font();
    if (room > 0) {
        const platform::print::Font fitted = platform::print::fittedFont(canvas(), dollars, room);
        canvas().setFont(fitted);
        canvas().textOut(x - pageMargin - canvas().textWidth(dollars),
                         y - pageMargin + (font.size - fitted.size) * platform::print::faceAscent,
                         text);
        canvas().setFont(font);
        return;
    }
    canvas().textOut(x - pageMargin - canvas().textWidth(dollars), y - pageMargin, text);
}

bool StatementCopy::pageStep(int n, std::string_view imageName) {
    (void)n;  // pages are counted by the run; n names the page for the reader
    // breakPage decides whether this page is in range, and a cancel here skips to the next copy.
    // The image is drawn only for a page that is drawn.
    pageInRange = breakPage(frame, job, CancelTakes::NextCopy);
    if (!drawing()) return false;
    drawPageImage(imageName);
    return true;
}

// The figure boxes are rebuilt for each page, so values are never fitted to the previous page's
// boxes. printsSign records whether the box prints its own "$", which cents uses to drop the
// value's sign.
void StatementCopy::drawPageImage(std::string_view imageName) {
    canvas().drawImage(1, 1, 578, 752, pageImagePath(run.bitmapsDir, imageName).string());
    figureBoxes_.clear();
    const std::vector<FormShape> shapes = loadPageDrawing(run.bitmapsDir, imageName);
    for (const FormShape& shape : shapes) {
        if (shape.kind == FormShape::Kind::Figure)
            figureBoxes_.push_back({shape, printsCurrencySign(shapes, shape)});
    }
}

}  // namespace zalvort::prices
