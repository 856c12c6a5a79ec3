/*
 * Tests the chart text helpers. labelZipText turns the prefix lines a label owns into text of runs
 * and single prefixes. readZipRangeText reads such text back, in its own order, and throws a
 * UserError that names the first piece that is not a whole number. labelCode, labelTargetWord and
 * comparableLabelCode pull the code out of a label text.
 */
#include "zalvort/presort/postal_charts.h"

#include <gtest/gtest.h>

#include "platform/text/errors.h"

using namespace zalvort::presort;
using platform::text::TextList;

namespace {

// Builds a 1000-line chart where the line index is the prefix. Every line holds "0" except the
// given prefixes, which hold their label numbers.
TextList chartOwning(const std::vector<std::pair<int, int>>& prefixValues) {
    std::vector<std::string> lines(1000, "0");
    for (auto [prefix, value] : prefixValues)
        lines[static_cast<std::size_t>(prefix)] = std::to_string(value);
    return TextList("chart", lines);
}

}  // namespace

TEST(ZipRangeText, WritesRunsOfALabel) {
    struct Case {
        std::vector<std::pair<int, int>> chart;
        std::string text;
    };
    // A run of three or more prefixes, or of two, is written "a-b", and separate prefixes are
    // joined by ", ". Prefix 999, held by label 4, ends the 996-998 run. A label with no lines
    // gives "".
    const std::vector<Case> cases = {
        {{{6, 12}, {7, 12}, {8, 12}, {9, 12}, {10, 12}}, "006-010"},
        {{{5, 12}, {7, 12}}, "005, 007"},
        {{{999, 12}}, "999"},
        {{{998, 12}, {999, 12}}, "998-999"},
        {{{996, 12}, {997, 12}, {998, 12}, {999, 4}}, "996-998"},
        {{{1, -12}, {2, 12}, {3, 4}}, "001-002"},  // a marked line counts for its label
        {{{1, 4}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(labelZipText(chartOwning(c.chart), 12, false), c.text);
    // With the last argument true, the file has one line per label holding the text itself, so
    // label 1's line comes back as stored.
    TextList omx("omxdchrt.dat", {"", "006-009, 100"});
    EXPECT_EQ(labelZipText(omx, 1, true), "006-009, 100");
}

TEST(ZipRangeText, ReadsPiecesRangesAndItsQuirks) {
    struct Case {
        std::string text;
        std::vector<int> prefixes;
    };
    // A range yields its two ends first, then the prefixes between them. "006-010-015" chains into
    // 6, 10, 15 and then the inner prefixes. A reversed range yields only its ends. 0 and 1000
    // fall outside 1-999 and are dropped. A trailing comma with nothing after it is ignored.
    const std::vector<Case> cases = {
        {"5,7", {5, 7}},
        {" 010", {10}},
        {"006-009, 010", {6, 9, 7, 8, 10}},
        {"006-010-015", {6, 10, 15, 11, 12, 13, 14}},
        {"009-006", {9, 6}},
        {"0, 1000, 5", {5}},
        {"5,", {5}},
        {"", {}},
        {"995-999", {995, 999, 996, 997, 998}},
    };
    for (const auto& c : cases) EXPECT_EQ(readZipRangeText(c.text), c.prefixes) << c.text;
}

TEST(ZipRangeText, PiecesThatAreNoWholeNumberStopTheReading) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Pieces are cut at commas and dashes, and only leading blanks are allowed. That is why "006 "
    // fails with its trailing blank, while "5, " leaves an empty piece that fails too.
    const std::vector<Case> cases = {
        {"a12", "'a12' is not a valid integer value"},
        {"006 - 009", "'006 ' is not a valid integer value"},
        {"005,,006", "'' is not a valid integer value"},
        {"-", "'' is not a valid integer value"},
        {"5, ", "'' is not a valid integer value"},
        {"101, abc", "'abc' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            readZipRangeText(c.text);
            ADD_FAILURE() << c.text << " was read";
        } catch (const platform::UserError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(LabelText, CodeAndTargetWord) {
    struct Case {
        std::string label, code, word;
    };
    const std::vector<Case> cases = {
        {"ADC ALBANY NY 120", "120", "120"},
        {"MXD ADC ALBANY NY 12099*SECOND LINE", "12099", "12099"},
        {"NDC SPRINGFIELD MA 010*X", "010", "010"},
        {"LONE", "LONE", "LONE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labelCode(c.label), c.code) << c.label;
        EXPECT_EQ(labelTargetWord(c.label), c.word) << c.label;
    }
    // A three-digit code is padded with "00" so that it compares with five-digit codes.
    EXPECT_EQ(comparableLabelCode("120"), "12000");
    EXPECT_EQ(comparableLabelCode("12099"), "12099");
}
