/*
 * Lays out the mail preparation instructions and the verification report on a ReportPage.
 * printInstructions starts the report job and prints the summary. The verification report then
 * lists the rejected ZIP codes. The instructions instead walk each container through the sort
 * index: printContainerParagraph writes the container's sentence and tag and hands back the bundle
 * noun, printBundleNote heads each bundle with that noun, and printPieceCount fills a four-column
 * grid of zip groups. The canvas pen position and Printout.pieceCountColumn carry the layout from
 * one call to the next. The rejected list follows the instructions when the prefs table's value 1
 * is "0".
 */
#include "zalvort/output/instructions.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/tables/text_record_source.h"
#include "platform/text/numbers.h"
#include "zalvort/input/list_types.h"
#include "zalvort/output/printout.h"
#include "zalvort/output/report_summary.h"
#include "zalvort/output/session_rates.h"
#include "zalvort/presort/sort_result_index.h"

namespace zalvort::output {

namespace {

using presort::SortResult;

// The words a container or bundle level gives the paragraph and the bundle
// blocks.
struct LevelWords {
    // The container or bundle level code this entry is looked up by, matched exactly by wordsOf.
    std::string_view level;
    std::string_view containerWord;  // "Make a ... 3-digit tray"
    std::string_view phrasePrefix;   // before the target in the destination phrase
    // When true, the paragraph's destination is "the remaining zip codes" and the container's
    // target is not shown.
    bool remaining;                  // the destination is "the remaining ..."
    // Empty for the levels that no bundle note is worded for; printBundleNote then begins its
    // sentence with a space.
    std::string_view bundleLead;     // "A 3-digit bundle"
    std::string_view sticker;
};

// The order of entries does not matter, because each lookup needs an exact level match. Any level
// not listed gets the all-empty entry from wordsOf.
constexpr LevelWords levelWords[] = {
    {"MADC", "mixed adc", "", true, "A mixed adc", "a tan X"},
    {"MAAD", "mixed aadc", "", true, "", ""},
    {"MNDC", "mixed ndc", "", true, "", ""},
    {"OMX", "OMX", "OMX ", false, "An origin mixed adc", "a tan X"},
    {"NDC", "NDC", "NDC ", false, "", ""},
    {"ASF", "ASF", "ASF ", false, "", ""},
    {"ADC", "ADC", "ADC ", false, "An ADC", "a pink A"},
    {"AADC", "AADC", "AADC ", false, "An AADC", "a pink A"},
    {"SCF", "SCF", "SCF ", false, "", ""},
    {"3DGS", "3-digit scheme", "scheme ", false, "A 3-digit scheme", "a green 3SCH"},
    {"3DG", "3-digit", "", false, "A 3-digit", "a green 3"},
    {"5DGS", "5-digit scheme", "scheme ", false, "A 5-digit scheme", "a red 5SCH"},
    {"5DG", "5-digit", "", false, "A 5-digit", "a red 5"},
};

const LevelWords& wordsOf(std::string_view level) {
    static constexpr LevelWords none{"", "", "", false, "", ""};
    for (const LevelWords& w : levelWords)
        if (w.level == level) return w;
    return none;
}

// Maps a bundle's rate cell to the presort category word. An unknown cell gives "", and the
// container paragraph leaves such a cell out of its category count.
std::string_view presortWord(std::string_view cell) {
    if (cell == "5B" || cell == "5D") return "5-Digit";
    if (cell == "3B" || cell == "3D") return "3-Digit";
    if (cell == "SCF") return "SCF";
    if (cell == "AD") return "ADC";
    if (cell == "AB") return "AADC";
    if (cell == "NDC") return "NDC";
    if (cell == "MB" || cell == "MNDC" || cell == "MD" || cell == "BB" || cell == "BS")
        return "Mixed";
    return "";
}

// An "s" is added only from 2 up, so 0 and 1 take the singular: plural(1, "piece") gives "1
// piece", plural(3, "piece") gives "3 pieces".
std::string plural(int count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count >= 2 ? "s" : "");
}

bool codeIn(std::string_view code, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (c == code) return true;
    return false;
}

// The heading depends only on the mail category code. A code not listed here gives "", and the
// heading line is then drawn empty.
std::string instructionsTitle(std::string_view code) {
    if (codeIn(code, {"SNAF", "SAF", "SCOF", "PNAF", "PAF", "PCOF"}))
        return "Specific Sacking and Bundling Instructions for this Mailing:";
    if (codeIn(code, {"SNML", "PNAL"}))
        return "Specific Traying and Bundling Instructions for this Mailing:";
    if (code == "PAL") return "Specific Traying and Grouping Instructions for this Mailing:";
    if (codeIn(code, {"SML", "SAL", "FAL"}))
        return "Specific Traying Instructions for this Mailing:";
    if (codeIn(code, {"SMKP", "SIP", "SMP"}))
        return "Specific Sacking Instructions for this Mailing:";
    return "";
}

// The sentence that tells what a container holds (after "This tray"), its
// second line, and the word of its bundle blocks.
struct Contents {
    std::string sentence, secondLine, bundleNoun;
};

// Chooses the wording in three steps: the SMKP, SIP and SMP categories hold unbundled zip codes;
// every category outside SML, SAL, FAL and PAL holds rubber-banded bundles; the tray categories
// depend on whether the container is full. Only PAL speaks of groups, and only for levels above
// 3-digit. A bundle noun of "none" tells the caller to print no bundle notes.
Contents contentsOf(Session& s, int container) {
    const SortResult& sr = s.sortResult;
    const auto c = static_cast<std::size_t>(container);
    const std::string& code = s.mailCategoryCode;
    if (codeIn(code, {"SMKP", "SIP", "SMP"}))
        return {" should contain the following zip codes, which should not be bundled:", "",
                "none"};
    if (!codeIn(code, {"SML", "SAL", "FAL", "PAL"})) {
        return {
            " should contain the following bundles. Each bundle must be rubber-banded to "
            "separate it from others:",
            "", "bundle"};
    }
    // The minimum comes from the mailtype table's value 6. An unreadable or missing value gives 0,
    // and every container then counts as full.
    const double minimum =
        static_cast<double>(platform::text::parseIntOr(s.tables.value(table::mailtype, 6), 0));
    const int pieces = sr.containerPieces[c];
    // A 1-ft tray ("1") is full at a share of the minimum. Example: with a minimum of 150, 150 *
    // 10.25 / 21 is about 73.2, so a 1-ft tray of 74 pieces is full.
    const bool full =
        pieces >= minimum || (sr.containerType[c] == "1" && pieces >= minimum * 10.25 / 21);
    const std::string& level = sr.containerLevel[c];
    const bool aboveThreeDigit =
        level != "5DG" && level != "3DG" && level != "5DGS" && level != "3DGS";
    if (code != "PAL") {
        if (full)
            return {" should contain the following zip codes, which should not be banded:", "",
                    "none"};
        return {
            " should contain the following zip codes, which should be banded only as needed to "
            "prevent shifting:",
            "", "none"};
    }
    const std::string noun = aboveThreeDigit ? "group" : "none";
    const std::string what = aboveThreeDigit ? "groups" : "zip codes";
    if (full)
        return {" should contain the following " + what + ", which should not be banded:", "",
                noun};
    // Integer division gives the per-bundle figure. Example: 250 pieces in 3 bundles reads
    // "approximately 83 pieces each".
    const int stacks = s.rateMethods().pseudobundle(container);
    if (stacks == 1)
        return {" should contain the following " + what + ", which should be banded into 1 bundle:",
                "", noun};
    return {" should contain the following " + what + ", which should be banded into " +
                std::to_string(stacks) + " bundles",
            " of approximately " + std::to_string(pieces / stacks) + " pieces each:", noun};
}

// Added below the last line the paragraph draws, so the room reserved covers that line's full
// height.
constexpr double lineHeight10 = 12;  // a 10-point line, with its descenders

// Where the texts beside a container's tag begin, below the tag's top: the
// line the tag drawing ends on.
double textBesideTag(TagStyle style) {
    // An unlisted TagStyle value falls through to the two-inch offset of 91.
    switch (style) {
        case TagStyle::OneInchSack:
            return 8;
        case TagStyle::TwoInch:
            return 91;
        case TagStyle::Intelligent:
            return 94;
    }
    return 91;
}

}  // namespace

void printContainerParagraph(ReportPage& page, const presort::SortResultIndex& index,
                             TagPrinter& tags, int container, std::string& bundleNoun) {
    if (page.stopped()) return;
    Session& s = page.session;
    const SortResult& sr = s.sortResult;
    const auto c = static_cast<std::size_t>(container);
    platform::print::Canvas& canvas = page.canvas;

    const std::string& type = sr.containerType[c];
    // Any type other than "S" is a tray. E, 1 and 2 name tray kinds in the article, and other
    // types get plain "a".
    const bool tray = type != "S";
    std::string noun = tray ? " tray" : " sack";
    std::string article = type == "E"   ? " an emm-type"
                          : type == "1" ? " a 1-ft mm-type"
                          : type == "2" ? " a 2-ft mm-type"
                                        : " a";
    const LevelWords& words = wordsOf(sr.containerLevel[c]);
    const std::string& target = sr.containerTarget[c];
    const std::string phrase =
        words.remaining ? "the remaining zip codes" : std::string(words.phrasePrefix) + target;
    const Contents contents = contentsOf(s, container);
    // Set before the room check, so even when the paragraph is not drawn, the caller's bundle
    // notes still get the right noun.
    bundleNoun = contents.bundleNoun;

    // Room for everything the paragraph draws: its sentence, the tag picture
    // and the texts beside and below the tag. The tag's own height decides
    // for a sack with a tall tag, the contents lines for a tray.
    const TagStyle style = tagStyle(s, type);
    const double tagHeight = tagLayout(style).frameHeight;
    const double tagTop = 26, textTop = tagTop + textBesideTag(style);
    // Example for a tray with a two-inch tag and one contents line: the text starts at 26 + 91 =
    // 117, so the contents start at 117 + 15 + 74 = 206. The room needed is then the largest of 26
    // plus the tag height, 117 + 46 + 12 = 175, and 206 + 12 = 218.
    const double contentsTop = textTop + (tray ? 15 : 0) + (contents.secondLine.empty() ? 74 : 88);
    double room =
        std::max({tagTop + tagHeight, textTop + 46 + lineHeight10, contentsTop + lineHeight10});
    // Trays need at least 189. A sack needs at least 126, unless the fonts table's value 7 is "1",
    // in which case it needs 189 as well.
    room = std::max(room, tray || s.tables.value(table::fonts, 7) == "1" ? 189.0 : 126.0);
    // Nothing is drawn unless page.roomFor grants the whole height, so the paragraph and its tag
    // stay together.
    if (!page.roomFor(room)) return;

    const double y = canvas.penY() + 6;
    page.setFont(12);
    // Only the plain article changes, giving for example "Make an ADC tray"; "a 1-ft mm-type" and
    // the others stay as they are.
    if (article == " a" && (words.containerWord == "ASF" || words.containerWord == "ADC" ||
                            words.containerWord == "AADC" || words.containerWord == "SCF" ||
                            words.containerWord == "OMX" || words.containerWord == "NDC")) {
        article = " an";
    }
    page.text(36, y,
              "Make" + article + " " + std::string(words.containerWord) + noun + " totaling " +
                  plural(sr.containerPieces[c], "piece") + " in " + phrase + ".");

    const double top = y + 20;
    canvas.moveTo(54, top);
    page.setFont(10);
    noun = " this" + noun;
    page.text(54, top, "Label" + noun + " as:");

    // The tag is drawn at a fixed left edge, level with the "Label this ... as:" line.
    canvas.moveTo(155.52, top);
    tags.printContainer(canvas, container, 3, bundleNoun);
    page.setFont(10);

    // The texts beside the tag start where textBesideTag says the tag drawing ends, matching the
    // room computed above.
    double r = top + textBesideTag(style);
    page.text(414, r, "All pieces in" + noun + " are in the");
    page.text(414, r + 12,
              s.mailCategoryCode.starts_with('S') ? "following postage categories:"
                                                  : "following postage category:");
    // Only the categories starting with 'S' add the entry discount line, which is why the line
    // above is plural for them.
    if (s.mailCategoryCode.starts_with('S'))
        page.text(414, r + 32, "Entry Discount: " + sr.containerEntry[c]);
    std::set<std::string_view> categories;
    for (int b : index.bundlesOfContainer(container)) {
        std::string_view category = presortWord(sr.bundleRateCell[static_cast<std::size_t>(b)]);
        if (!category.empty()) categories.insert(category);
    }
    // Two or more distinct category words give "Various", none gives an empty word, and exactly
    // one is printed as it is.
    const std::string word = categories.size() >= 2 ? "Various"
                             : categories.empty()   ? ""
                                                    : std::string(*categories.begin());
    page.text(414, r + 46, "Presort Discount: " + word);

    // Trays move the contents sentence 15 lower, the same shift the room computation allowed for.
    if (tray) r += 15;
    // noun is " this tray" at this point; capitalising its second character and dropping the
    // leading space gives "This tray".
    noun[1] = 'T';
    page.text(54, r + 74, noun.substr(1) + contents.sentence);
    if (!contents.secondLine.empty()) page.text(54, r + 88, contents.secondLine);
    // The pen ends 20 below the last contents line, ready for the first bundle note or piece
    // count.
    canvas.moveTo(36, r + (contents.secondLine.empty() ? 94 : 108));
    page.setFont(10);
}

void printBundleNote(ReportPage& page, int bundle, const std::string& bundleNoun) {
    Session& s = page.session;
    const SortResult& sr = s.sortResult;
    const auto b = static_cast<std::size_t>(bundle);
    const LevelWords& words = wordsOf(sr.bundleLevel[b]);
    const std::string destination = sr.bundleLevel[b] == "MADC" ? "the remaining zips"
                                    : (sr.bundleLevel[b] == "5DGS" || sr.bundleLevel[b] == "3DGS")
                                        ? "scheme " + sr.bundleTarget[b]
                                        : sr.bundleTarget[b];
    // Containers whose noun is "none" get no bundle notes; their zip groups are listed directly
    // under the paragraph.
    if (!page.roomFor(72) || bundleNoun == "none") return;

    std::string addresses = " of addresses in ";
    // Only SCOF and PCOF split bundles by barcoding; every other category just says "of addresses
    // in".
    if (s.mailCategoryCode == "SCOF" || s.mailCategoryCode == "PCOF")
        addresses = sr.bundleNonbarcoded[b] ? " of nonbarcoded addresses in "
                                            : " of barcoded addresses in ";
    double y = page.canvas.penY();
    page.setFont(12);
    page.text(54, y,
              std::string(words.bundleLead) + " " + bundleNoun + addresses + destination +
                  ", totaling " + plural(sr.bundlePieces[b], "piece") + ".");
    y += 18;
    page.setFont(10);
    // An empty label line means the group is not banded as a bundle, so the note says that no
    // sticker or endorsement line applies.
    if (!sr.bundleLabelLine[b].empty()) {
        page.text(72, y,
                  "Label this " + bundleNoun + " with " + std::string(words.sticker) +
                      " sticker, or use ******" + sr.bundleLabelLine[b] +
                      " as the first line of each address.");
    } else {
        page.text(72, y,
                  "No sticker or endorsement line should be used, because the group is not banded "
                  "together as a bundle.");
    }
    y += 12;
    page.text(72, y,
              "This " + bundleNoun + " should contain pieces for each of the following zip codes:");
    page.canvas.moveTo(72, y + 20);
}

void printPieceCount(ReportPage& page, int zipGroup) {
    const SortResult& sr = page.session.sortResult;
    const auto z = static_cast<std::size_t>(zipGroup);
    // The absolute value is shown, padded to five digits: 501 becomes "00501".
    std::string zip = std::to_string(std::abs(sr.zipGroupZip[z]));
    if (zip.size() < 5) zip.insert(0, 5 - zip.size(), '0');
    const int pieces = sr.zipGroupPieces[z];
    const std::string entry =
        zip + "  " + std::to_string(pieces) + (pieces > 1 ? " pieces" : " piece");
    // The columns are a whole number of device pixels wide.
    const double scale = page.canvas.printScaleX();
    // Example: a page 612 wide at a scale of 600/72 gives 540 * 600 / 72 / 4 = 1125 pixels per
    // column. Column 3 then starts at 72 + 1125 * 2 / (600/72) = 342.
    const double columnPixels = std::trunc((page.canvas.pageWidth() - 72) * scale / 4);
    const double x = 72 + columnPixels * (page.session.printout.pieceCountColumn - 1) / scale;
    page.setFont(12);
    const double y = page.canvas.penY();
    page.text(x, y, entry);
    // The pen stays on the same line; the caller moves it down after the fourth column.
    page.canvas.moveTo(x, y);
}

void printRejectedZips(ReportPage& page) {
    Session& s = page.session;
    page.setFont(12, true);
    if (!page.roomFor(90)) return;
    double y = page.canvas.penY() + 12;
    page.text(36, y, "Rejected Zip Codes:");
    y += 28;
    page.setFont(12);
    page.text(49, y, "Zip Code");
    page.text(148, y, "Record#");
    page.text(202, y, "In This Mailing?");
    page.text(292, y, "Problem");
    y += 20;
    page.rule(54, 540, y);
    y += 14;
    page.canvas.moveTo(36, y);

    const auto& zipList = s.records.zipList;
    // Records are counted from 1, so the list entry at 0 is never shown. The count is capped at
    // the list's last index.
    const int records = std::min<int>(s.counters.recordCount, static_cast<int>(zipList.size()) - 1);
    bool listed = false;
    for (int i = 1; i <= records; ++i) {
        const std::int32_t value = zipList[static_cast<std::size_t>(i)];
        const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(value));
        // A magnitude of 99999 or less is a plain ZIP code with no problem recorded, so that
        // record is not listed; header rows are skipped as well.
        if (magnitude <= 99999 || input::isHeaderRow(s.records, static_cast<std::size_t>(i)))
            continue;
        if (!page.roomFor(28)) return;
        y = page.canvas.penY();
        // The hundred-thousands carry the problem code and the rest the ZIP code. Example: -612345
        // has problem 6, ZIP "12345", and is shown as rejected because the value is not positive.
        const std::int64_t problem = magnitude / 100000;
        // A line of other fields than the list's gives no ZIP code to show:
        // its problem names the line, for the person to mend it.
        const bool misfit = input::fieldCountDiffers(s.records, static_cast<std::size_t>(i));
        std::string zip = misfit ? "" : std::to_string(magnitude % 100000);
        // A problem-2 ZIP code has the wrong digit count, so it is printed unpadded, exactly as
        // stored.
        if (!misfit && problem != 2 && zip.size() < 5) zip.insert(0, 5 - zip.size(), '0');
        page.text(58, y, zip);
        page.rightText(184, y, std::to_string(i));
        page.text(220, y, value <= 0 ? "rejected" : "included");
        const std::string misfitText = misfit
                                           ? "Line " +
                                                 std::to_string(input::recordLineNumber(
                                                     s.records, static_cast<std::size_t>(i),
                                                     input::hasHeaderLine(s.list.listFileType))) +
                                                 " does not hold " +
                                                 platform::tables::listFieldsText(
                                                     static_cast<std::size_t>(s.list.fieldCount)) +
                                                 "."
                                           : "";
        // Problem codes other than 2, 6 and 7 print an empty problem column.
        std::string_view problemText = misfit         ? std::string_view(misfitText)
                                       : problem == 2 ? "Zip code has too few or too many digits."
                                       : problem == 6
                                           ? "There is no post office with this zip code."
                                       : problem == 7 ? "Automation mailings require all 9 digits."
                                                      : "";
        page.text(292, y, problemText);
        listed = true;
        page.canvas.moveTo(36, y + 14);
    }
    // If roomFor ends the list early, the function returns before reaching this, so the "no
    // problems" line is not drawn.
    if (!listed && !page.stopped()) page.text(72, page.canvas.penY(), "No problems were noted.");
}

void printInstructions(Session& session, int instructions) {
    // Any nonzero `instructions` prints the preparation instructions; zero prints the verification
    // report.
    const bool kind = instructions != 0;
    PrintRun& run = session.printRun;
    ReportJob report{kind ? "Zalvort Mail Prep Instructions" : "Zalvort Verification Report",
                     kind ? "mail preparation instructions" : "verification report",
                     std::string(kind ? instructionsCaption : verificationCaption),
                     run.dialog.SortReport};
    runReport(session, report, [&](platform::print::PrintJob& job) {
        Printout& p = session.printout;
        const SortResult& sr = session.sortResult;
        // After a sort, the page count continues from the reports printed before; otherwise it
        // restarts at 1.
        run.pageCounter = run.printingAfterSort ? run.pageCounter + 1 : 1;
        p.reportPageNumber = 1;
        job.canvas().moveTo(0, 0);
        p.instructionsKind = kind;
        ReportPage page{session, job};

        // The summary is laid out whatever the range, so its pages count
        // like any other; the range decides which of them are drawn.
        printReportSummary(page);
        if (!kind) {
            printRejectedZips(page);
            return;
        }
        // Set after the summary has been laid out, so the page counter already includes the
        // summary pages.
        p.pageInRange = run.fromPage() < run.pageCounter;
        page.nextPage();
        page.setFont(12, true);
        page.text(36, page.canvas.penY(), instructionsTitle(session.mailCategoryCode));
        page.canvas.moveTo(0, page.canvas.penY() + 28);
        page.setFont(12);

        const presort::SortResultIndex& index = session.sortIndex;
        SessionRates rates(session);
        TagPrinter tags(session, rates);
        const double pageHeight = page.canvas.pageHeight();
        // Containers are counted from 1; the loop stops at the first stopped page.
        for (int c = 1; c < sr.containerCount && !page.stopped(); ++c) {
            std::string noun;
            printContainerParagraph(page, index, tags, c, noun);
            // The grid starts afresh for each container. It also restarts for each bundle that has
            // a note; the zip groups of a container without bundle notes run on in one grid across
            // all its bundles.
            p.pieceCountColumn = 1;
            for (int b : index.bundlesOfContainer(c)) {
                if (page.stopped()) break;
                printBundleNote(page, b, noun);
                if (noun != "none") p.pieceCountColumn = 1;
                for (int z : index.zipGroupsOfBundle(b)) {
                    if (page.stopped()) break;
                    printPieceCount(page, z);
                    if (++p.pieceCountColumn > 4) {
                        // A new page is taken when fewer than 36 units remain below the pen; the
                        // next row then starts 14 lower.
                        if (page.canvas.penY() + 36 > pageHeight) page.nextPage();
                        p.pieceCountColumn = 1;
                        page.canvas.moveTo(0, page.canvas.penY() + 14);
                    }
                }
                if (noun != "none")
                    page.canvas.moveTo(0, page.canvas.penY() + (p.pieceCountColumn == 1 ? 6 : 20));
            }
            if (noun == "none")
                page.canvas.moveTo(0, page.canvas.penY() + (p.pieceCountColumn == 1 ? 6 : 20));
        }
        // The rejected list is added after the instructions only when the prefs table's value 1 is
        // "0" and the page has not stopped.
        if (!page.stopped() && session.tables.value(table::prefs, 1) == "0")
            printRejectedZips(page);
    });
}

}  // namespace zalvort::output
