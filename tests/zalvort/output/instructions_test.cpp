// The mail preparation instructions and the verification report on the
// recording printer: container paragraphs, bundle blocks, piece counts, the
// rejected ZIP table and the room each block takes on the page.
#include "zalvort/output/instructions.h"
#include "zalvort/output/session_rates.h"

#include <gtest/gtest.h>

#include "tests/zalvort/output/report_fixture.h"

namespace table = zalvort::table;
using platform::print::DrawCall;
using zvtest::Placed;
using zvtest::ReportFixture;

namespace {

// Gathers the texts of every sheet of the job in sheet order, so a search covers the whole
// printout.
std::vector<Placed> allTexts(const platform::print::RecordedJob& job) {
    std::vector<Placed> out;
    for (const auto& sheet : job.sheets) {
        auto t = ReportFixture::texts(sheet);
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

}  // namespace

TEST(Instructions, ContainerParagraphsByCodeAndContents) {
    struct Case {
        std::string code, type, level;
        int pieces;
        std::vector<std::pair<std::string, std::string>> bundles;  // level, cell
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // A 1-ft tray of 60 is full against a minimum of 120 (120 x 10.25 / 21).
        {"SAL",
         "1",
         "3DG",
         60,
         {{"3DG", "3B"}},
         {"Make a 1-ft mm-type 3-digit tray totaling 60 pieces in 606.",
          "This tray should contain the following zip codes, which should not be banded:",
          "Presort Discount: 3-Digit", "Entry Discount: None", "following postage categories:"}},
        {"SAL",
         "2",
         "3DG",
         60,
         {{"5DG", "5B"}, {"3DG", "3B"}},
         {"This tray should contain the following zip codes, which should be banded only as "
          "needed to prevent shifting:",
          "Presort Discount: Various"}},
        {"SAF",
         "S",
         "SCF",
         3,
         {{"5DG", "5B"}, {"3DG", "3B"}, {"ADC", "SCF"}},
         {"Make an SCF sack totaling 3 pieces in SCF 606.", "Presort Discount: Various",
          "This sack should contain the following bundles. Each bundle must be rubber-banded to "
          "separate it from others:",
          "A 5-digit bundle of addresses in 606, totaling 1 piece."}},
        {"SMKP",
         "S",
         "MADC",
         3,
         {{"MADC", "MD"}},
         {"Make a mixed adc sack totaling 3 pieces in the remaining zip codes.",
          "This sack should contain the following zip codes, which should not be bundled:"}},
        // 200 pieces of 42 to the 2-ft tray make 3 stacks of 6 inches.
        {"PAL",
         "2",
         "ADC",
         200,
         {{"ADC", "AB"}},
         {"This tray should contain the following groups, which should be banded into 3 bundles",
          " of approximately 66 pieces each:", "following postage category:",
          "An ADC group of addresses in 606, totaling 200 pieces."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " " + c.level);
        ReportFixture f;
        // The 120 is the minimum that the first case's comment compares its 60-piece tray against;
        // PAL uses 300 instead.
        f.set(table::mailtype, 6, "120");
        if (c.code == "PAL") f.set(table::mailtype, 6, "300");
        f.set(table::mailtype, 7, "300");
        int tray = f.container(c.pieces, c.level, c.type);
        // Pieces are split evenly and the last bundle takes the remainder: 60 pieces in two
        // bundles give 30 and 30, and 3 in three give 1 each.
        int each = c.pieces / static_cast<int>(c.bundles.size());
        for (std::size_t i = 0; i < c.bundles.size(); ++i) {
            int pieces = i + 1 == c.bundles.size() ? c.pieces - each * static_cast<int>(i) : each;
            int b = f.bundle(tray, pieces, c.bundles[i].first, c.bundles[i].second);
            // Each bundle gets one group, at ZIP 60601, 60602 and so on.
            f.group(b, 60601 + static_cast<int>(i), pieces);
        }
        f.records(c.pieces);
        f.finishSort(c.code);
        // print(1) prints the instructions.
        auto texts = allTexts(f.print(1));
        for (const std::string& e : c.expected) EXPECT_TRUE(ReportFixture::has(texts, e)) << e;
        // Only codes starting with S are expected to print the entry discount line.
        EXPECT_EQ(ReportFixture::has(texts, "Entry Discount: None"), c.code.starts_with('S'));
    }
}

TEST(Instructions, PieceCountsRunFourToALineAndSayPieceForOne) {
    ReportFixture f;
    int tray = f.container(8, "3DG", "2");
    int b = f.bundle(tray, 8, "3DG", "3B");
    // Four one-piece groups fill a line, and ZIPs print as five digits, so 601 reads "00601".
    for (int zip : {601, 602, 603, 604}) f.group(b, zip, 1);
    f.group(b, 605, 4);
    f.records(8);
    f.finishSort("SAL");
    auto texts = allTexts(f.print(1));
    // One piece reads "piece"; more read "pieces".
    const Placed* first = ReportFixture::find(texts, "00601  1 piece");
    const Placed* fourth = ReportFixture::find(texts, "00604  1 piece");
    const Placed* fifth = ReportFixture::find(texts, "00605  4 pieces");
    ASSERT_TRUE(first && fourth && fifth);
    EXPECT_EQ(first->y, fourth->y);
    EXPECT_GT(fourth->x, first->x);
    EXPECT_EQ(fifth->x, first->x);
    EXPECT_EQ(fifth->y, first->y + 14);
    EXPECT_EQ(first->x, 72);
}

TEST(Instructions, RejectedZipTable) {
    struct Case {
        std::vector<std::int32_t> rejected;
        std::vector<std::string> expected, absent;
        // Most cases read a comma-delimited list; one sets its own type.
        const char* listType = "Ascii Comma-Delimited";
    };
    const std::vector<Case> cases = {
        {{-300000}, {"No problems were noted."}, {"00000"}},
        // A line of other fields than the list's is named, with no ZIP code,
        // but is no piece rejected.
        {{-200123, zalvort::input::fieldCountDiffersZip},
         {"Line 3 does not hold the list's 5 fields.", "Pieces rejected:  1"},
         {"00000", "Pieces rejected:  2"},
         "Ascii Merge"},
        // A sheet's header row whose ZIP cells hold a digit is no piece either.
        {{-300005}, {"No problems were noted."}, {"00005", "rejected"}},
        {{-200123, -600123, -700456},
         {"123", "00123", "Zip code has too few or too many digits.",
          "There is no post office with this zip code.",
          "Automation mailings require all 9 digits.", "rejected"},
         {"No problems were noted.", "00123  "}},
    };
    for (const Case& c : cases) {
        ReportFixture f;
        // Two records plus the rejected entries; the field count of 5 is what the field-count
        // message must name.
        f.records(2, c.rejected);
        f.session.list.listFileType = c.listType;
        f.session.list.fieldCount = 5;
        f.finishSort("SAL");
        // print(0) prints the verification report, which must not hold the settings block.
        auto texts = allTexts(f.print(0));
        EXPECT_TRUE(ReportFixture::has(texts, "Verification Report"));
        EXPECT_FALSE(ReportFixture::has(texts, "Software Settings:"));
        for (const std::string& e : c.expected) EXPECT_TRUE(ReportFixture::has(texts, e)) << e;
        for (const std::string& a : c.absent) EXPECT_FALSE(ReportFixture::has(texts, a)) << a;
        // The record number ends at 184 pt.
        if (c.rejected.size() == 3) {
            const Placed* n = ReportFixture::find(texts, "2");
            ASSERT_TRUE(n);
            // x plus 6 (half the 12) must equal 184, so the number must start at 178.
            EXPECT_DOUBLE_EQ(n->x + 0.5 * 12, 184);
        }
    }
}

// A container paragraph started anywhere on the page draws nothing below the
// printable area: it turns the page when its tag, the texts beside it or its
// contents lines would not fit.
TEST(Instructions, ContainerParagraphNeverPassesThePageFoot) {
    struct Page {
        double width, height;
    };
    // A Letter-size page and a short one 400 pt high, where a paragraph more often meets the foot.
    for (Page pageSize : {Page{612, 792}, Page{612, 400}}) {
        for (std::string style : {"0", "1", "2"}) {
            for (std::string type : {"S", "2"}) {
                ReportFixture f;
                f.printer.setPage(pageSize.width, pageSize.height, 18);
                f.set(table::fonts, 7, style);
                f.set(table::mailtype, 7, "42");
                int tray = f.container(200, "ADC", type);
                f.bundle(tray, 200, "ADC", "AB");
                f.finishSort("PAL");
                auto job = f.printer.beginJob("t", "t");
                zalvort::output::ReportPage page{f.session, *job};
                zalvort::output::SessionRates rates(f.session);
                zalvort::output::TagPrinter tags(f.session, rates);
                f.session.printRun.pageCounter = 1;
                f.session.printout.pageInRange = true;
                // Every start point, one point apart, from 36 down to the page height: 757 of them
                // on the Letter page.
                for (double y = 36; y <= pageSize.height; y += 1) {
                    auto& recording = static_cast<platform::print::RecordingCanvas&>(job->canvas());
                    // Each start is tried fresh: the recorded calls are cleared and the stop flag
                    // and page counter reset, so a page turn in one try does not carry into the
                    // next.
                    recording.calls().clear();
                    f.session.printRun.stopPrinting = false;
                    f.session.printRun.pageCounter = 1;
                    job->canvas().moveTo(0, y);
                    std::string noun;
                    zalvort::output::printContainerParagraph(page, f.session.sortIndex, tags, 1,
                                                             noun);
                    for (const DrawCall& c : recording.calls()) {
                        // A text's bottom is taken as its y plus 1.15 times its font size; a line
                        // or box reaches the larger of its two y values.
                        double bottom = c.op == DrawCall::Op::Text ? c.y + 1.15 * c.font.size
                                                                   : std::max(c.y, c.y2);
                        // ASSERT stops at the first overflow and names the style, type and start
                        // point.
                        ASSERT_LE(bottom, pageSize.height) << "style " << style << " type " << type
                                                           << " from y " << y << ": " << c.text;
                    }
                }
            }
        }
    }
}
