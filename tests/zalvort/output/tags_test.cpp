// Tray and sack tags on the recording printer: the texts and digits of each
// style, where the tags sit on the stock, the page breaks, and the tags whose
// barcode cannot be encoded.
#include "zalvort/output/tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/print/recording.h"
#include "tests/zalvort/output/fake_rates.h"
#include "tests/zalvort/session/session_fixture.h"

namespace table = zalvort::table;
using platform::print::DrawCall;
using platform::text::TextList;
using namespace zalvort::output;

namespace zvtest {

// Fonts, mailer and mail type for tags; containers added by the test.
struct TagFixture : SessionFixture {
    FakeRates rates;
    explicit TagFixture(std::vector<std::string> args = {"list.txt", "NOWARN"})
        : SessionFixture(std::move(args)) {
        tables.list(table::fonts) = TextList(
            "fonts.dat", {"Zalvort tag fonts", "Arial", "10", "12", "8", "8", "10", "1", "1000"});
        tables.list(table::mailer) = TextList(
            "mailer.dat",
            {"Zalvort mailer", "CHICAGO", "IL", "60607", "0", "Acme Mailing Co", "JOB1", "123456"});
        session.mailCategoryCode = "SAL";
        // The first tray number feeds tagSerial: container 1 with 1000 gives serial 1000.
        session.sortResult.firstTrayNumber = 1000;
        // As in the after-sort run with the tag report on, so printTags prints without asking for
        // a page range.
        session.printRun.printingAfterSort = true;
        session.printRun.dialog.TagReport = true;
    }
    void setFonts(std::size_t line, std::string value) {
        tables.setValue(table::fonts, line, std::move(value));
    }
    void setMailer(std::size_t line, std::string value) {
        tables.setValue(table::mailer, line, std::move(value));
    }
    // Every tray's target is 60607 and its entry is empty. The 150 pieces give the "150 pc" in the
    // tag texts.
    int addTray(std::string label, std::string level = "5DG", std::string type = "1",
                int pieces = 150) {
        return session.sortResult.addContainer(pieces, level, "60607", type, label, "");
    }
    // All texts drawn, over all sheets of all jobs, with their sheet.
    std::vector<std::pair<std::size_t, DrawCall>> drawn(DrawCall::Op op) const {
        std::vector<std::pair<std::size_t, DrawCall>> out;
        std::size_t sheetNo = 0;
        for (const auto& job : printer.jobs())
            for (const auto& sheet : job.sheets) {
                for (const DrawCall& c : sheet)
                    if (c.op == op) out.push_back({sheetNo, c});
                ++sheetNo;
            }
        return out;
    }
    // Returns the first exact match in printing order, or nullptr when there is none.
    const DrawCall* text(std::string_view t) const {
        for (const auto& job : printer.jobs())
            for (const auto& sheet : job.sheets)
                for (const DrawCall& c : sheet)
                    if (c.op == DrawCall::Op::Text && c.text == t) return &c;
        return nullptr;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& [sheet, c] : drawn(DrawCall::Op::Text)) out.push_back(c.text);
        return out;
    }
    bool hasText(std::string_view t) const { return text(t) != nullptr; }
};

TEST(TagLabels, DestinationAndFirstLineFollowTheLabelRule) {
    struct Case {
        const char* label;
        const char* firstLine;
        const char* destination;
        const char* secondLine;
    };
    // As the cases show: text after '*' is the second line. In the first part, a last word of
    // digits, or digits followed by '!' with anything after, is the destination, and the words
    // before it form the first line.
    const Case cases[] = {
        {"CHICAGO IL 60607", "CHICAGO IL", "60607", ""},
        {"SCF CHICAGO IL 606", "SCF CHICAGO IL", "606", ""},
        {"CHICAGO IL 606! ABC", "CHICAGO IL", "606", ""},
        {"MXD ADC 606*SCHEME A", "MXD ADC", "606", "SCHEME A"},
        // Too short for the rule: no destination, the line stands as it is.
        {"", "", "", ""},
        {"ABC", "ABC", "", ""},
        {"A 1", "A 1", "", ""},
        {"1! XYZ", "1! XYZ", "", ""},
        {"*ONLY SECOND", "", "", "ONLY SECOND"},
    };
    for (const Case& c : cases) {
        const ContainerLabel parts = splitContainerLabel(c.label);
        EXPECT_EQ(parts.firstLine, c.firstLine) << c.label;
        EXPECT_EQ(parts.destination, c.destination) << c.label;
        EXPECT_EQ(parts.secondLine, c.secondLine) << c.label;
    }
}

TEST(TagDigits, SerialAndIntelligentDigits) {
    struct Case {
        int container;
        long long firstTray;
        const char* mailerId;
        long long serial;
        const char* digits;  // of tagDigits "6060720101"
    };
    // The serial is firstTray + container - 1, wrapped into 1..99999 for a 9-digit ID and
    // 1..99999999 for a 6-digit one. Container 2 from 99999 is 100000, which wraps to 1; 200000
    // becomes 2. The barcode stays 24 digits, with the serial taking 8 digits after a 6-digit ID
    // and 5 after a 9-digit one.
    const Case cases[] = {
        {1, 1000, "123456", 1000, "606072011123456000010001"},
        {1, 1000, "123456789", 1000, "606072011123456789010008"},
        {2, 99999, "123456789", 1, "606072011123456789000018"},
        // Beyond the 5 or 8 digits the serial wraps instead of outgrowing them.
        {1, 199999, "123456789", 1, "606072011123456789000018"},
        {1, 200000, "123456789", 2, "606072011123456789000028"},
        {1, 199999999, "123456", 1, "606072011123456000000011"},
        {1, 100000000, "123456", 1, "606072011123456000000011"},
        {1, 99999999, "123456", 99999999, "606072011123456999999991"},
    };
    for (const Case& c : cases) {
        const long long serial = tagSerial(c.container, c.firstTray, c.mailerId);
        EXPECT_EQ(serial, c.serial) << c.firstTray << " " << c.mailerId;
        const std::string digits = trayBarcodeDigits("6060720101", c.mailerId, serial);
        EXPECT_EQ(digits, c.digits) << c.firstTray << " " << c.mailerId;
        EXPECT_EQ(digits.size(), 24u);
    }
    // Only 6- and 9-digit IDs are grouped; a 7-digit ID leaves the digits in one run.
    EXPECT_EQ(groupedBarcodeText("606072011123456000010001", "123456"),
              "606072011 123456 000010001");
    EXPECT_EQ(groupedBarcodeText("606072011123456789010008", "123456789"),
              "606072011 123456789 010008");
    EXPECT_EQ(groupedBarcodeText("6060720111234567010008", "1234567"), "6060720111234567010008");
    // A 3-digit destination is padded with two zeros before the content identifier.
    EXPECT_EQ(tagDigits("606", "20101"), "6060020101");
}

TEST(TagDigits, MailerLineIsCutToFitBesideTheFacility) {
    platform::print::RecordingCanvas canvas;
    platform::print::Font font;
    font.size = 6;  // 3 pt a character on the recording canvas
    canvas.setFont(font);
    // "ACME " + "NDC" + " " is 9 characters, 27 pt; 117.9 pt allows 39.
    EXPECT_EQ(mailerLine(canvas, "Acme", "NDC"), "ACME NDC");
    const std::string longName(60, 'x');
    const std::string line = mailerLine(canvas, longName, "NDC");
    EXPECT_EQ(line, std::string(34, 'X') + " NDC");  // 34 + 5 = 39 characters < 117.9 pt
    EXPECT_EQ(mailerLine(canvas, "", "NDC"), "");
    // Forty facility characters are 120 pt, past 117.9 pt before any name, so nothing is printed;
    // an empty name also gives an empty line.
    EXPECT_EQ(mailerLine(canvas, "Acme", std::string(40, 'N')), "");
}

class Tags : public ::testing::Test {
  protected:
    TagFixture f;
    void print() { printTags(f.session, f.rates); }
};

TEST_F(Tags, TwoInchTagsOfEachProcessingCode) {
    struct Case {
        const char* code;
        const char* cin;
        const char* style;
        const char* expected;  // the digits as printed
    };
    // Style "1" prints the ten tag digits. Style "2" prints 24 grouped digits, where the last
    // digit of the CIN shows as the ninth digit: 20101 gives ...1 and 20107 gives ...7.
    const Case cases[] = {
        {"SAL", "20101", "1", "6060720101"},
        {"SNML", "20107", "1", "6060720107"},
        {"SAL", "20101", "2", "606072011 123456 000010001"},
        {"SNML", "20107", "2", "606072017 123456 000010001"},
    };
    for (const Case& c : cases) {
        TagFixture g;
        g.session.mailCategoryCode = c.code;
        g.rates.cin["5DG"] = c.cin;
        g.setFonts(7, c.style);
        g.addTray("CHICAGO IL 60607");
        printTags(g.session, g.rates);
        EXPECT_TRUE(g.hasText(c.expected)) << c.code << " style " << c.style;
        // An encodable tag shows no message and leaves tagsWithoutBarcode unset.
        EXPECT_TRUE(g.ui.shown().empty()) << c.code;
        EXPECT_FALSE(g.session.printRun.tagsWithoutBarcode) << c.code;
    }
}

TEST_F(Tags, ThreeDigitLabelSecondLineAndFacility) {
    f.setFonts(7, "1");
    // The part after '*' goes to the level line, and the 3DG destination 606 is padded in the
    // digits.
    f.addTray("SCF CHICAGO IL 606*SCHEME A", "3DG");
    print();
    EXPECT_TRUE(f.hasText("SCF CHICAGO IL"));
    EXPECT_TRUE(f.hasText("606"));
    EXPECT_TRUE(f.hasText("6060020101"));
    EXPECT_TRUE(f.hasText("STD LTR 3DG SCHEME A"));
    EXPECT_TRUE(f.hasText("CHICAGO IL NDC"));
    // Trays are numbered from 1 on the tag, apart from the serial's first tray number.
    EXPECT_TRUE(f.hasText("Tray # 1   150 pc"));
}

TEST_F(Tags, FullServiceMailingsPrintIntelligentTagsWhateverTheStyle) {
    f.setFonts(7, "0");
    f.setMailtype(12, "1");
    f.setMailtype(11, "0");
    f.addTray("CHICAGO IL 60607");
    f.addTray("CHICAGO IL 60608", "5DG", "S");
    print();
    EXPECT_TRUE(f.hasText("606072011 123456 000010001"));
    // The second container has destination 60608 and serial 1001.
    EXPECT_TRUE(f.hasText("606082011 123456 000010011"));
    EXPECT_TRUE(f.hasText("AUTO"));
    EXPECT_TRUE(f.hasText("ACME MAILING CO CHICAGO IL NDC"));
    // Type "S" makes it a sack, numbered on from the trays as 2 and printed with a space after
    // '#'.
    EXPECT_TRUE(f.hasText("Sack # 2   150 pc"));
    // Not barcoded mailings keep their style.
    TagFixture g;
    g.setFonts(7, "0");
    g.setMailtype(12, "1");
    g.setMailtype(11, "1");
    g.addTray("CHICAGO IL 60607", "5DG", "S");
    printTags(g.session, g.rates);
    EXPECT_TRUE(g.hasText("Sack #1   150 pc"));
}

TEST_F(Tags, OneInchSackTagsHaveEightDigitsAndCutMarks) {
    f.setFonts(7, "0");
    f.session.mailCategoryCode = "SNAF";
    f.addTray("CHICAGO IL 60607", "5DG", "S");
    print();
    EXPECT_EQ(f.printer.jobs().at(0).title, "Zalvort Sack Tags");
    ASSERT_TRUE(f.hasText("cut"));
    EXPECT_TRUE(f.hasText("Sack #1   150 pc"));
    const auto lines = f.drawn(DrawCall::Op::Line);
    // Both lines drawn for the one-inch sack tag are dotted cut marks.
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& [sheet, line] : lines) EXPECT_TRUE(line.dotted);
    // Tag left edge 58 pt from the paper, the printable area starts 18 pt in;
    // row top 36 pt below the paper's edge.
    EXPECT_NEAR(lines[0].second.x, 40, 0.2);
    EXPECT_NEAR(lines[0].second.y, 18 + 4 + 9 + 13 * 3 + 17, 0.2);
    EXPECT_NEAR(lines[0].second.x2, 40 + 237.6, 0.2);
    // 8 digits: start, 4 pairs of 5 bars each, stop.
    EXPECT_EQ(f.drawn(DrawCall::Op::Fill).size(), 2u + 20u + 2u);
}

TEST_F(Tags, AFirstLineStopsFourPointsBeforeTheDestination) {
    struct Case {
        const char* style;  // fonts.dat line 7: one-inch "0", two-inch "1"
        const char* label;
        const char* firstLine;  // as printed: cut, or whole when it fits
    };
    const Case cases[] = {
        {"0", "ADC NORTH METRO GA 30197", "ADC NORTH METR"},
        {"0", "SCF SALT LAKE CITY UT 840", "SCF SALT LAKE CITY"},
        {"0", "CHICAGO IL 60607", "CHICAGO IL"},
        {"1", "CHICAGO IL 60607", "CHICAGO IL"},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        TagFixture g;
        // Face metrics give real text widths, so the cutting of the first line is measured.
        g.printer.setMetrics(platform::print::Metrics::Face);
        g.setFonts(5, "10");
        g.setFonts(6, "10");
        g.setFonts(7, c.style);
        g.session.mailCategoryCode = "SNAF";
        g.addTray(c.label, "ADC", "S");
        printTags(g.session, g.rates);
        const ContainerLabel parts = splitContainerLabel(c.label);
        const DrawCall* destination = g.text(parts.destination);
        const DrawCall* first = g.text(c.firstLine);
        ASSERT_TRUE(destination) << n << " the destination stays whole";
        ASSERT_TRUE(first) << n << " " << c.label;
        if (std::string(c.style) == "0") {
            // Checked for the one-inch style only: the first line's right edge is at least 4 pt
            // left of the destination.
            EXPECT_LE(first->boxRight, destination->x - 4 + 1e-9) << n;
        }
    }
}

TEST_F(Tags, FiveContainersFillThreeRowsAndALowRowTurnsThePage) {
    f.setFonts(7, "1");
    // Eleven trays with labels 60600 to 60609 and then 60600 again.
    for (int i = 0; i < 11; ++i) f.addTray("CHICAGO IL 6060" + std::to_string(i % 10));
    print();
    std::vector<std::tuple<std::size_t, double, double>> places;  // sheet, left, top
    for (const auto& [sheet, c] : f.drawn(DrawCall::Op::Text))
        if (c.text.rfind("Tray # ", 0) == 0) places.push_back({sheet, c.x, c.y});
    ASSERT_EQ(places.size(), 11u);
    // Left column 58 - 18, right 310 - 18; rows 144 pt apart from 36 - 18.
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(std::get<0>(places[i]), 0u);
        // Even indexes fall in the left column and odd ones in the right.
        EXPECT_NEAR(std::get<1>(places[i]), (i % 2 ? 292 : 40) + 15.48, 0.2) << i;
        // Row i / 2 is 144 pt below the one before: tag 9, in row 4, starts 18 + 576 = 594 pt
        // before the offsets.
        EXPECT_NEAR(std::get<2>(places[i]), 18 + 144.0 * (i / 2) + 4 + 7 + 15 + 27 + 63 + 14, 0.2)
            << i;
    }
    // The sixth row would end below the printable 756 pt: the next sheet.
    EXPECT_EQ(std::get<0>(places[10]), 1u);
    // The tag that turns the page starts at the same height as the first tag.
    EXPECT_NEAR(std::get<2>(places[10]), std::get<2>(places[0]), 1e-9);
}

TEST_F(Tags, ThePageRangeChoosesTheSheetsPrinted) {
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::size_t> tagsPerSheet;
    };
    const Case cases[] = {{"1", "9999", {10, 1}}, {"2", "9999", {1}}, {"1", "1", {10}}};
    for (const Case& c : cases) {
        TagFixture g;
        // Not after sort, so the page-range form scripted below is asked for.
        g.session.printRun.printingAfterSort = false;
        g.setFonts(7, "1");
        for (int i = 0; i < 11; ++i) g.addTray("CHICAGO IL 60607");
        g.ui.expectForm("TPrintSelectDlog", [&](platform::ui::Form& form) {
            auto& d = static_cast<zalvort::TPrintSelectDlog&>(form);
            d.FromPage = c.from;
            d.ToPage = c.to;
            d.ToPageChange();
            return platform::ui::FormResult::Ok;
        });
        printTags(g.session, g.rates);
        ASSERT_EQ(g.printer.jobs().size(), 1u);
        std::vector<std::size_t> perSheet;
        for (const auto& sheet : g.printer.jobs()[0].sheets)
            perSheet.push_back(static_cast<std::size_t>(
                std::count_if(sheet.begin(), sheet.end(), [](const DrawCall& d) {
                    return d.op == DrawCall::Op::Text && d.text.rfind("Tray # ", 0) == 0;
                })));
        // Ten tags on sheet 1 and one on sheet 2: "2"-"9999" prints only the second, and "1"-"1"
        // only the first.
        EXPECT_EQ(perSheet, c.tagsPerSheet) << c.from << "-" << c.to;
        // The dialog's caption is the tags caption while the range is asked.
        EXPECT_EQ(g.session.printRun.dialog.caption, tagsCaption);
    }
}

TEST_F(Tags, ADeepTopMarginStartsTheRowsLower) {
    f.printer.setPage(576, 720, 40);
    f.setFonts(7, "1");
    f.addTray("CHICAGO IL 60607");
    print();
    const DrawCall* left = f.text("CHICAGO IL");
    ASSERT_NE(left, nullptr);
    // With the 40 pt margin set here, the expected y is 180 - 40 + 4 + 7 = 151 pt.
    EXPECT_NEAR(left->y, 180 - 40 + 4 + 7, 0.2);
}

TEST_F(Tags, TagsWithoutEncodableDigitsPrintTheirTextsAndAreNamedOnce) {
    f.setFonts(7, "2");
    f.session.printRun.dialog.Copies = 1;  // two copies, one message
    f.addTray("CHICAGO IL 60607");
    f.addTray("");                  // empty label
    f.addTray("CHICAGO IL 6O6O7");  // hand-edited, letters
    f.addTray("CHICAGO IL 60609", "5DGS");
    f.rates.cin["5DGS"] = "07";  // the processing code alone
    print();
    // Copies set to 1 gives two jobs, yet the message below is shown once.
    EXPECT_EQ(f.printer.jobs().size(), 2u);
    const auto& shown = f.ui.shown();
    ASSERT_EQ(shown.size(), 1u);
    // Each tray without a barcode is named once, by tray number, with its reason, in container
    // order.
    EXPECT_EQ(shown[0].text,
              "These tags were printed without a barcode:\n"
              "Tray # 2: its label gives no destination\n"
              "Tray # 3: its destination \"6O6O7\" is not all digits\n"
              "Tray # 4: level 5DGS has no 3-digit content identifier number");
    EXPECT_TRUE(f.hasText("Tray # 4   150 pc"));
    // The run did less than it was asked: a keyword run fails at its end.
    EXPECT_TRUE(f.session.printRun.tagsWithoutBarcode);
    // One symbol per copy: Start C, 12 pairs, check and Stop make 15 symbols
    // of 3 bars and one more bar.
    EXPECT_EQ(f.drawn(DrawCall::Op::Fill).size(), 2u * (15 * 3 + 1));

    TagFixture g;
    g.setFonts(7, "2");
    // A 7-digit mailer ID cannot be encoded, so the only tray prints without bars.
    g.setMailer(7, "1234567");
    g.addTray("CHICAGO IL 60607");
    printTags(g.session, g.rates);
    ASSERT_EQ(g.ui.shown().size(), 1u);
    EXPECT_NE(g.ui.shown()[0].text.find("\"1234567\" is not 6 or 9 digits"), std::string::npos);
    EXPECT_TRUE(g.session.printRun.tagsWithoutBarcode);
    EXPECT_TRUE(g.drawn(DrawCall::Op::Fill).empty());
    EXPECT_TRUE(g.hasText("6060720111234567010008"));  // 22 digits, printed
}

TEST_F(Tags, TheTagStockQuestionUnlessNowarn) {
    // NOSTOP instead of NOWARN: the tag stock question is asked, and Cancel leaves no job.
    TagFixture g({"list.txt", "NOSTOP"});
    g.addTray("CHICAGO IL 60607");
    g.ui.expectMessage("Put tag stock in printer.", platform::ui::Answer::Cancel);
    printTags(g.session, g.rates);
    EXPECT_TRUE(g.printer.jobs().empty());
    EXPECT_TRUE(g.ui.allAnswered());

    // Tags that go to a PDF file need no tag stock: nothing is asked.
    TagFixture pdf({"list.txt", "NOSTOP"});
    // Output to files skips the question even without NOWARN.
    pdf.printer.printToFiles();
    pdf.addTray("CHICAGO IL 60607");
    printTags(pdf.session, pdf.rates);
    EXPECT_EQ(pdf.printer.jobs().size(), 1u);
    EXPECT_FALSE(pdf.ui.sawMessageContaining("tag stock"));

    f.addTray("CHICAGO IL 60607");
    // With the tag report off, no tag job is made even after the sort.
    f.session.printRun.dialog.TagReport = false;
    print();
    EXPECT_TRUE(f.printer.jobs().empty());
    f.session.printRun.dialog.TagReport = true;
    print();
    EXPECT_EQ(f.printer.jobs().size(), 1u);
    // The default NOWARN argument means nothing is shown.
    EXPECT_TRUE(f.ui.shown().empty());
}

TEST_F(Tags, TheFramedPictureOfTheInstructions) {
    // Started at every height where the caller has room for the frame, the
    // picture stays inside its frame.
    for (const char* style : {"0", "1", "2"}) {
        TagFixture g;
        g.setFonts(7, style);
        g.addTray("CHICAGO IL 60607", "5DG", "S");
        g.session.printout.pageInRange = true;
        // printContainer is called directly on a canvas whose pen sits at (36, top), in the way
        // the instructions draw a tag.
        TagPrinter printer(g.session, g.rates);
        // One-inch tags have a 69.12 pt frame and the other styles a 144 pt frame.
        const double frameHeight = std::string(style) == "0" ? 69.12 : 144;
        // Tries every top, in 1 pt steps, at which the whole frame fits above 756 pt.
        for (double top = 0; top + frameHeight <= 756; top += 1) {
            platform::print::RecordingCanvas canvas;
            canvas.moveTo(36, top);
            std::string noun = "bundle";
            // noun is passed by reference, and the tag must leave it as "bundle".
            printer.printContainer(canvas, 1, 3, noun);
            EXPECT_EQ(noun, "bundle");
            const auto& calls = canvas.calls();
            ASSERT_FALSE(calls.empty());
            const DrawCall& frame = calls.front();
            ASSERT_EQ(frame.op, DrawCall::Op::Rectangle) << style;
            // The frame's left edge is at 155.52 pt, whatever the pen's x of 36.
            ASSERT_DOUBLE_EQ(frame.x, 155.52);
            ASSERT_DOUBLE_EQ(frame.y, top);
            ASSERT_DOUBLE_EQ(frame.y2 - frame.y, frameHeight);
            for (const DrawCall& c : calls) {
                ASSERT_FALSE(c.dotted) << style;  // no cut marks in a picture
                const double bottom =
                    c.op == DrawCall::Op::Text ? c.y + c.font.size * 1.15 : std::max(c.y, c.y2);
                ASSERT_GE(c.x, frame.x - 1e-6) << style << " " << c.text;
                ASSERT_GE(c.y, frame.y - 1e-6) << style << " " << c.text;
                ASSERT_LE(std::max(c.x, c.x2), frame.x2 + 1e-6) << style << " " << c.text;
                ASSERT_LE(bottom, frame.y2 + 1e-6) << style << " " << c.text << " at " << top;
            }
        }
    }
}

}  // namespace zvtest
