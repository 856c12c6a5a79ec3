// The postal-list printout on the recording printer: the rows of labels and
// ranges, their page breaks and the long ranges broken after commas.
#include "zalvort/output/postal_list_print.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/print/recording.h"
#include "platform/text/text_list.h"
#include "tests/zalvort/session/session_fixture.h"
#include "zalvort/presort/postal_charts.h"

namespace table = zalvort::table;
using platform::print::DrawCall;
using platform::print::RecordedJob;
using platform::text::TextList;
using platform::ui::Form;
using platform::ui::FormResult;
using zalvort::output::printSortingList;

namespace {

// Compares drawn texts by position and string; the coordinates match within 1e-9 pt, so values
// derived through floating arithmetic, such as headingX, still compare equal.
struct Text {
    double x, y;
    std::string text;
    bool operator==(const Text& o) const {
        return std::abs(x - o.x) < 1e-9 && std::abs(y - o.y) < 1e-9 && text == o.text;
    }
};

// Lets gtest print both sides of a failed vector comparison as "(x, y) text".
std::ostream& operator<<(std::ostream& os, const Text& t) {
    return os << "(" << t.x << ", " << t.y << ") " << t.text;
}

// Keeps only the text draw calls of one sheet, in drawn order, so the tests compare words and
// positions and ignore rules and other shapes.
std::vector<Text> textsOf(const std::vector<DrawCall>& sheet) {
    std::vector<Text> out;
    for (const DrawCall& c : sheet)
        if (c.op == DrawCall::Op::Text) out.push_back({c.x, c.y, c.text});
    return out;
}

// Builds the answer to the print-select dialog: it sets the From and To page fields, runs the
// dialog's ToPageChange handler as a user edit would, then confirms with Ok. The strings are
// captured by value because the lambda runs later, inside printSortingList.
auto printRange(std::string from, std::string to) {
    return [=](Form& f) {
        auto& d = static_cast<zalvort::TPrintSelectDlog&>(f);
        d.FromPage = from;
        d.ToPage = to;
        d.ToPageChange();
        return FormResult::Ok;
    };
}

class PostalListPrint : public ::testing::Test {
  protected:
    zvtest::SessionFixture f;

    void setTables(int list, std::vector<std::string> labels, int chart,
                   const std::vector<std::pair<int, int>>& owned) {
        f.tables.list(list) =
            TextList(std::string(zalvort::tableFileName(list)), std::move(labels));
        std::vector<std::string> lines(1000, "0");
        for (auto [prefix, label] : owned)
            lines[static_cast<std::size_t>(prefix)] = std::to_string(label);
        f.tables.list(chart) = TextList(std::string(zalvort::tableFileName(chart)), lines);
    }
    // Queues the dialog answer, prints one kind of list, checks that the dialog was consumed and
    // that no other form was left on screen, and returns the job just recorded.
    const RecordedJob& print(int kind, std::string from = "", std::string to = "") {
        f.ui.expectForm("TPrintSelectDlog", printRange(from, to));
        printSortingList(f.session, kind);
        EXPECT_TRUE(f.ui.allAnswered());
        EXPECT_EQ(f.ui.shown().size(), 0u);
        return f.printer.jobs().back();
    }
};

}  // namespace

// Label 1 owns prefixes 006, 007, 009 and 011; prefix 008 holds -1 and still does not split the
// 006-009 run. Label 2 is empty, so it prints as "Blank Label". Label 3 owns nothing, so it prints
// the "No Zips" line. The rows fall 24 pt apart from 72 pt.
TEST_F(PostalListPrint, EachLabelPrintsItsRangesOrThatItHasNone) {
    setTables(table::adclist, {"", "ADC A NY 010", "", "ADC C NY 030"}, table::adcschrt,
              {{6, 1}, {7, 1}, {8, -1}, {9, 1}, {11, 1}, {998, 2}, {999, 2}});
    const RecordedJob& job = print(5);
    EXPECT_EQ(f.session.printRun.dialog.caption, "Ready to print postal sorting lists.");
    EXPECT_TRUE(job.ended);
    ASSERT_EQ(job.sheets.size(), 1u);
    // Heading: bold 12 pt, 0.55 x 12 pt a character, centred on 576 pt.
    const std::string heading = "Area Distribution Center Labels - Standard - 1/22/2012";
    // The heading has 54 characters: 6.6 × 54 = 356.4 pt, so its x is (576 - 356.4) / 2 = 109.8.
    const double headingX = (576 - 6.6 * static_cast<double>(heading.size())) / 2;
    // Rows: 10 pt, 5 pt a character; labels end 36 pt from the right edge.
    const std::vector<Text> expected = {
        {headingX, 36, heading},
        {36, 72, "006-009, 011"},
        {540 - 5 * 12, 72, "ADC A NY 010"},
        {36, 96, "998-999"},
        {540 - 5 * 11, 96, "Blank Label"},
        {36, 120, "No Zips Shown For This Label"},
        {540 - 5 * 12, 120, "ADC C NY 030"},
    };
    EXPECT_EQ(textsOf(job.sheets[0]), expected);
}

// Every odd prefix from 001 to 199 belongs to label 1, so no two of them merge into a range. The
// text then lists 100 three-digit entries with 99 ", " separators, 498 characters in all, against
// 54 characters (270 / 5) a line.
TEST_F(PostalListPrint, LongRangesBreakAfterCommasAndPushTheNextRowDown) {
    std::vector<std::pair<int, int>> owned;
    for (int p = 1; p <= 199; p += 2) owned.push_back({p, 1});
    setTables(table::adclist, {"", "ADC A NY 010", "ADC B NY 020"}, table::adcschrt, owned);
    // Computes the range text for label 1 straight from the chart, so the printed lines can be
    // checked to rejoin into it.
    const std::string range =
        zalvort::presort::labelZipText(f.tables.list(table::adcschrt), 1, false);
    const RecordedJob& job = print(5);
    std::vector<Text> texts = textsOf(job.sheets[0]);
    // The range lines come first in the row, then the label.
    std::vector<Text> lines;
    // Skips the heading at index 0 and collects the consecutive texts at x = 36; the first text
    // elsewhere is the label, which ends the scan.
    for (std::size_t i = 1; i < texts.size() && texts[i].x == 36; ++i) lines.push_back(texts[i]);
    // 498 characters of 5 pt on a half width of 270 pt: 9 breaks.
    ASSERT_EQ(lines.size(), 10u);
    std::string joined;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // The continuation lines of one row step down 12 pt each.
        EXPECT_EQ(lines[k].y, 72 + 12.0 * static_cast<double>(k));
        if (k + 1 < lines.size()) {
            EXPECT_EQ(lines[k].text.back(), ',') << lines[k].text;
        }
        // A break after a comma drops the space that followed it, so one space rejoins the pieces.
        joined += (k ? " " : "") + lines[k].text;
    }
    EXPECT_EQ(joined, range);
    // The next row starts after the usual 24 pt plus 12 pt for each of the 9 extra lines: 72 + 24
    // + 108 = 204.
    EXPECT_EQ(texts.back(), (Text{540 - 5 * 12, 72 + 24 + 12 * 9, "ADC B NY 020"}));
}

// Calls the breaker directly on a canvas with a 10 pt font. Each case lists the lines expected,
// and the joined lines must hold every character once apart from the space after a broken comma.
TEST_F(PostalListPrint, BreaksKeepEveryCharacterOnceEvenWithoutCommas) {
    platform::print::RecordingCanvas canvas;
    platform::print::Font font;
    font.size = 10;
    canvas.setFont(font);
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"001, 003", {"001, 003"}},
        // 60 characters, one break at character 30: no comma follows it.
        {std::string(60, '1'), {std::string(30, '1'), std::string(30, '1')}},
        // Both break positions find the one comma.
        {std::string(100, '1') + ", " + std::string(20, '2'),
         {std::string(100, '1') + ",", std::string(20, '2')}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zalvort::output::breakRangeText(c.text, canvas), c.lines) << c.text;
}

// One case per list kind. Each sets prefix 006 to label 1 and compares the row at 72 pt once the
// heading is dropped. Kind 2 splits the label at '*' and prints "SCHEME " plus the rest at 270.
// Kind 3 prefixes "SCF ". Kind 1 prints the label as it stands, '*' included. Kind 4 splits at '*'
// and prints the rest bare at 270.
TEST_F(PostalListPrint, KindsPrintTheirLabelLinesTheirOwnWay) {
    struct Case {
        int kind, list, chart;
        std::string label;
        std::vector<Text> row;  // what the row draws at 72 pt
    };
    const std::vector<Case> cases = {
        {2,
         table::tdsclist,
         table::tdscchrt,
         "SAN JUAN PR 006*CARIB",
         {{36, 72, "006"}, {540 - 5 * 15, 72, "SAN JUAN PR 006"}, {270, 72, "SCHEME CARIB"}}},
        {3,
         table::tdbndllist,
         table::tdbndlchrt,
         "ALBANY NY 120",
         {{36, 72, "006"}, {540 - 5 * 17, 72, "SCF ALBANY NY 120"}}},
        {1, table::tdlist, table::tdchrt, "A*B", {{36, 72, "006"}, {540 - 5 * 3, 72, "A*B"}}},
        {4,
         table::scflist,
         table::scfchrt,
         "ALBANY NY 120*TWO",
         {{36, 72, "006"}, {540 - 5 * 13, 72, "ALBANY NY 120"}, {270, 72, "TWO"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each pass replaces the same fixture's tables for its kind, so earlier cases leave no
        // labels behind in the lists used here.
        setTables(c.list, {"", c.label}, c.chart, {{6, 1}});
        std::vector<Text> texts = textsOf(print(c.kind).sheets[0]);
        // Drops the heading, the first text drawn.
        texts.erase(texts.begin());
        EXPECT_EQ(texts, c.row);
    }
    // The OMX destinations print as stored.
    f.tables.list(table::omxelist) = TextList("omxelist.dat", {"", "OMX A NY 120"});
    // Kind 17 copies this chart line through, leading space and missing spaces included.
    f.tables.list(table::omxdchrt) = TextList("omxdchrt.dat", {"", " 120-125,130"});
    std::vector<Text> texts = textsOf(print(17).sheets[0]);
    EXPECT_EQ(texts[0].text, "OMX Destination Zips - 1/22/2012");
    EXPECT_EQ(texts[1], (Text{36, 72, " 120-125,130"}));
}

// Sixty labels own no prefixes, so each row is the "No Zips" text and the label. At 24 pt, rows
// start at 72 + 24 × 27 = 720 on page 1 and at 66 + 24 × 27 = 714 later, 28 rows a page. That
// makes 28 + 28 + 4 rows over three sheets.
TEST_F(PostalListPrint, PagesBeforeFromAreLaidOutUndrawnAndToEndsTheRun) {
    std::vector<std::string> labels{""};
    for (int n = 1; n <= 60; ++n) labels.push_back("ADC L" + std::to_string(n) + " 010");
    setTables(table::adclist, labels, table::adcschrt, {});

    // 28 rows fill page 1 (72 to 720 pt) and the pages after (66 to 714 pt).
    const RecordedJob& all = print(5);
    ASSERT_EQ(all.sheets.size(), 3u);
    EXPECT_EQ(all.texts(1).front(),
              "Area Distribution Center Labels - Standard - 1/22/2012 - Page 2");
    // Index 0 is the heading and index 1 the "No Zips" text, so index 2 is the first label on page
    // 2, the 29th.
    EXPECT_EQ(all.texts(1)[2], "ADC L29 010");

    // Printing only page 2 still lays out page 1 to find where page 2 begins. It draws one sheet
    // ending at label 56 (28 × 2), and the page counter stops at 2.
    const RecordedJob& second = print(5, "2", "2");
    ASSERT_EQ(second.sheets.size(), 1u);
    std::vector<std::string> texts = second.texts(0);
    EXPECT_EQ(texts.front(), "Area Distribution Center Labels - Standard - 1/22/2012 - Page 2");
    EXPECT_EQ(texts[2], "ADC L29 010");
    EXPECT_EQ(texts.back(), "ADC L56 010");
    EXPECT_EQ(f.session.printRun.pageCounter, 2);
}
