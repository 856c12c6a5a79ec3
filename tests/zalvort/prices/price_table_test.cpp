/*
 * Tests the price table reader. price(tables, line) reads one line of rates.dat as a dollar amount
 * and throws a UserError for any text outside 0 to 1,000; the message names the file, the line
 * counted from one, and the price page that shows it. checkPriceTable refuses a table with too few
 * lines. The price pages of the three commands are checked against the line map. Helpers replace
 * only the rates list in memory, so no file is read.
 */
#include "zalvort/prices/price_table.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/text/errors.h"
#include "zalvort/prices/price_pages.h"

using namespace zalvort;
using namespace zalvort::prices;

namespace {

// The tables point at a directory that does not exist, and only the rates list is replaced; it is
// named rates.dat because every expected message quotes that name.
TableLists withRates(std::vector<std::string> lines) {
    TableLists tables("/nonexistent");
    tables.list(table::rates) = platform::text::TextList("rates.dat", std::move(lines));
    return tables;
}

// Returns the UserError text, or an empty string when the line is accepted; any other exception
// type passes through to the test.
std::string errorOf(const TableLists& tables, int line) {
    try {
        price(tables, line);
    } catch (const platform::UserError& e) {
        return e.what();
    }
    return "";
}

TEST(PriceTable, ReadsALineAsAPrice) {
    // Every line holds a valid "0.1" so that the length check passes, and each test varies only
    // the lines it is checking.
    std::vector<std::string> lines(priceTableLines, "0.1");
    // Blanks and tabs around the number are accepted, and both ends of the range, 0 and 1000,
    // count as prices.
    lines[45] = " 0.253 ";
    lines[46] = "\t1.5";
    lines[47] = "1000";
    lines[48] = "0";
    auto tables = withRates(lines);
    EXPECT_DOUBLE_EQ(price(tables, 45), 0.253);
    EXPECT_DOUBLE_EQ(price(tables, 46), 1.5);
    EXPECT_DOUBLE_EQ(price(tables, 47), 1000);
    EXPECT_DOUBLE_EQ(price(tables, 48), 0);
}

TEST(PriceTable, APriceBelowZeroOrAbove1000IsRefused) {
    for (const char* text : {"-1", "-0.5", "-0.02", "1000.01", "1e308", "99999999999"}) {
        SCOPED_TRACE(text);
        std::vector<std::string> lines(priceTableLines, "0.1");
        lines[45] = text;
        EXPECT_FALSE(isPrice(text));
        EXPECT_EQ(errorOf(withRates(lines), 45)
                      .rfind("Line 46 of rates.dat holds \"" + std::string(text) +
                                 "\", which is not a price from 0 to "
                                 "1,000 dollars.",
                             0),
                  0u);
    }
}

TEST(PriceTable, ATextThatIsNoPriceNamesTheFileLineAndPage) {
    std::vector<std::string> lines(priceTableLines, "0.1");
    lines[45] = "1,5";
    lines[212] = "abc";
    lines[234] = "";
    auto tables = withRates(lines);
    EXPECT_EQ(errorOf(tables, 45),
              "Line 46 of rates.dat holds \"1,5\", which is not a price from 0 to 1,000 dollars. "
              "Correct it on the page "
              "\"Standard Commercial Nonletter-Size Per Piece Prices\" of Rates, Standard Class "
              "Prices.");
    EXPECT_NE(errorOf(tables, 212)
                  .find("\"Periodical Bundle Prices\" of Rates, Periodical "
                        "Class Prices"),
              std::string::npos);
    EXPECT_NE(errorOf(tables, 234).find("Line 235 of rates.dat holds \"\""), std::string::npos);
    EXPECT_NE(errorOf(tables, 234).find("No price page shows this line"), std::string::npos);
}

TEST(PriceTable, AShortTableIsRefused) {
    // A table of 433 lines is refused even when the line asked for exists. A table of 434 lines of
    // "0" passes.
    auto tables = withRates(std::vector<std::string>(433, "0.1"));
    EXPECT_NE(errorOf(tables, 1).find("rates.dat has 433 lines"), std::string::npos);
    EXPECT_THROW(checkPriceTable(tables), platform::UserError);
    EXPECT_NO_THROW(checkPriceTable(withRates(std::vector<std::string>(434, "0"))));
}

// The pages bind exactly the lines of the line map: 282 of them (the hidden
// boxes' lines among them), never the lines that no page names, and each page
// binds a line to one box only.
TEST(PricePages, EditExactlyTheLinesOfTheMap) {
    // `edited` collects the lines used by every page of the three commands. Inside one page,
    // insert(...).second is false for a duplicate Edit number or line, and that fails the
    // expectation.
    std::set<int> edited;
    for (int command = 0; command < 3; ++command) {
        for (const PricePage& page : pricePages(command)) {
            std::set<int> edits, lines;
            for (const PriceBox& box : page.boxes) {
                EXPECT_TRUE(edits.insert(box.edit).second) << page.header << " Edit" << box.edit;
                EXPECT_TRUE(lines.insert(box.line).second) << page.header << " line " << box.line;
                edited.insert(box.line);
            }
        }
    }
    EXPECT_EQ(edited.size(), 282u);
    for (int hidden : {15, 27, 47, 51, 85, 97, 117, 121}) EXPECT_TRUE(edited.count(hidden));
    const std::vector<std::pair<int, int>> neverEdited{
        {0, 0},     {70, 70},   {234, 254}, {257, 259}, {263, 264}, {268, 269}, {274, 280},
        {284, 284}, {287, 289}, {293, 294}, {298, 299}, {304, 310}, {314, 344}, {347, 349},
        {353, 354}, {357, 359}, {364, 370}, {374, 419}, {422, 422}, {424, 430}};
    // The ranges are inclusive, so a pair such as {234, 254} covers 21 lines that no page may use.
    for (auto [from, to] : neverEdited)
        for (int line = from; line <= to; ++line) EXPECT_FALSE(edited.count(line)) << line;
    EXPECT_EQ(*edited.rbegin(), 433);
}

}  // namespace
