/*
 * Tests editPrices, which shows parts of the rate table as pages of TrateDlog boxes and writes
 * edited boxes back to rates.dat. Command 0 has six standard-mail pages, command 1 one first-class
 * page and command 2 four periodical pages. The fixture writes a table whose entry n holds "1.n"
 * below a header at entry 0, so changedLines shows exactly which entries a run wrote. ScriptedUi
 * answers the expected forms in order. expectPageEdited overwrites every visible box, and record
 * notes each page's form name, header and OK caption in seen.
 */
#include "zalvort/setup/rate_dlog.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/text/errors.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"

using namespace zalvort;
using namespace zalvort::setup;
using platform::text::TextList;
using platform::ui::Form;
using platform::ui::FormResult;

namespace {

struct PricePagesTest : ::testing::Test {
    zvtest::TempDir dir;
    TableLists tables{dir.path()};
    platform::ui::ScriptedUi ui;
    // What each page showed: form, header, OK caption.
    std::vector<std::string> seen;

    // 434 entries: the header and prices "1.1" to "1.433". Tests with several cases call SetUp
    // again to reset both the file and memory.
    void SetUp() override {
        // Every line a price of its own, so any line that moves shows.
        std::vector<std::string> lines{"ILLUSTRATIVE PRICES"};
        for (int n = 1; n < 434; ++n) lines.push_back("1." + std::to_string(n));
        useTable(lines);
    }
    // Saves the list to rates.dat and installs it as the in-memory rates table, so file and memory
    // start equal.
    void useTable(std::vector<std::string> lines) {
        TextList rates("rates.dat", std::move(lines));
        rates.save(file());
        tables.list(table::rates) = rates;
    }
    std::filesystem::path file() const { return dir.path() / "rates.dat"; }
    std::string bytes() const { return platform::text::readFileBytes(file()); }
    // Reads the in-memory table, not the file.
    const std::string& line(int n) const { return tables.value(table::rates, n); }

    // The next page: every box the user sees gets "9." and its line number.
    void expectPageEdited(FormResult result = FormResult::Ok) {
        // Only visible boxes are overwritten, so an entry behind a hidden box must keep "1.n".
        // descriptor(i).line is the table entry box i shows.
        ui.expectForm("TrateDlog", [this, result](Form& f) {
            auto& page = dynamic_cast<TrateDlog&>(f);
            record(page);
            for (std::size_t i = 0; i < page.boxes.size(); ++i)
                if (page.descriptor(i).visible)
                    page.boxes[i].text = "9." + std::to_string(page.descriptor(i).line);
            return result;
        });
    }
    void expectPage(FormResult result) {
        ui.expectForm("TrateDlog", [this, result](Form& f) {
            record(dynamic_cast<TrateDlog&>(f));
            return result;
        });
    }
    void record(const TrateDlog& page) {
        seen.push_back(std::string(page.page.form) + "|" + page.header + "|" + page.OKBtn.caption);
    }
    // The lines that differ from the table SetUp wrote.
    std::set<int> changedLines() const {
        std::set<int> changed;
        for (int n = 1; n < 434; ++n)
            if (line(n) != "1." + std::to_string(n)) changed.insert(n);
        return changed;
    }
};

// Expands inclusive ranges, so {{1, 3}, {5, 5}} gives {1, 2, 3, 5}.
std::set<int> lines(std::initializer_list<std::pair<int, int>> ranges) {
    std::set<int> all;
    for (auto [from, to] : ranges)
        for (int n = from; n <= to; ++n) all.insert(n);
    return all;
}

TEST_F(PricePagesTest, CancelOnTheFirstPageRewritesTheSameBytes) {
    // The installed table, with its own bytes.
    const std::string installed = platform::text::readFileBytes(
        std::filesystem::path(ZV_SOURCE_DIR) / "data/tables/rates.dat");
    // For each command, the installed table is loaded and its file deleted. Cancel on the first
    // page must then write the file back with exactly the installed bytes.
    for (int command = 0; command < 3; ++command) {
        platform::text::writeFileAtomically(file(), installed);
        tables.load(table::rates);
        std::filesystem::remove(file());
        expectPage(FormResult::Cancel);
        editPrices(tables, ui, command);
        EXPECT_EQ(bytes(), installed) << command;
    }
    EXPECT_TRUE(ui.allAnswered());
}

// The three commercial pages are accepted and Cancel comes on the first nonprofit page. The
// commercial entries are written, and the nonprofit ones keep their values.
TEST_F(PricePagesTest, StandardCommercialPagesThenCancelKeepTheNonprofitLines) {
    expectPageEdited();
    expectPageEdited();
    expectPageEdited();
    expectPage(FormResult::Cancel);
    editPrices(tables, ui, 0);
    EXPECT_EQ(changedLines(), lines({{1, 14},
                                     {16, 26},
                                     {28, 46},
                                     {48, 50},
                                     {52, 69},
                                     {255, 256},
                                     {260, 262},
                                     {265, 267},
                                     {270, 273},
                                     {281, 283}}));
    EXPECT_EQ(line(15), "1.15");  // hidden boxes carry their lines
    EXPECT_EQ(line(47), "1.47");
    // The file on disk matches the table in memory.
    EXPECT_EQ(TextList::load(file()), tables.list(table::rates));
}

TEST_F(PricePagesTest, EveryCommandEditsItsLinesAndNoOther) {
    struct Case {
        int command, pages;
        std::set<int> lines;
    };
    // Full runs over every page: command 0 writes only its visible boxes, so entries such as 15
    // and 47 are gaps. Command 1 writes entries 140 to 160, and command 2 writes 161 to 233.
    const std::vector<Case> cases = {
        {0, 6, lines({{1, 14},    {16, 26},   {28, 46},   {48, 50},   {52, 69},   {71, 84},
                      {86, 96},   {98, 116},  {118, 120}, {122, 139}, {255, 256}, {260, 262},
                      {265, 267}, {270, 273}, {281, 283}, {285, 286}, {290, 292}, {295, 297},
                      {300, 303}, {311, 313}, {345, 346}, {350, 352}, {355, 356}, {360, 363},
                      {371, 373}, {420, 421}, {423, 423}, {431, 433}})},
        {1, 1, lines({{140, 160}})},
        {2, 4, lines({{161, 233}})},
    };
    for (const auto& c : cases) {
        SetUp();
        for (int p = 0; p < c.pages; ++p) expectPageEdited();
        editPrices(tables, ui, c.command);
        EXPECT_EQ(changedLines(), c.lines) << c.command;
        // The header at entry 0 is never written.
        EXPECT_EQ(line(0), "ILLUSTRATIVE PRICES");
        EXPECT_EQ(TextList::load(file()), tables.list(table::rates));
    }
    EXPECT_TRUE(ui.allAnswered());
}

TEST_F(PricePagesTest, CommercialPagesHideTheNonprofitParcels) {
    // The nonprofit-only parcel entries are hidden on pages 0 to 2 and shown on pages 3 to 5.
    // Every box, hidden or not, is filled with its table value, so accepting every page unchanged
    // writes no new value.
    const std::set<int> nonprofitOnly = lines({{345, 356}, {360, 373}, {420, 433}});
    for (int page = 0; page < 6; ++page) {
        ui.expectForm("TrateDlog", [&, page](Form& f) {
            auto& form = dynamic_cast<TrateDlog&>(f);
            for (std::size_t i = 0; i < form.boxes.size(); ++i) {
                const auto& box = form.descriptor(i);
                if (nonprofitOnly.count(box.line)) {
                    EXPECT_EQ(box.visible, page >= 3) << page << " line " << box.line;
                }
                // Hidden boxes are filled too.
                EXPECT_EQ(form.boxes[i].text, line(box.line));
            }
            return FormResult::Ok;
        });
    }
    editPrices(tables, ui, 0);
    EXPECT_TRUE(changedLines().empty());
}

TEST_F(PricePagesTest, HeadersAndCaptionsAreTheSameOnEveryRun) {
    // Two runs of all three commands must show the same pages. The last page of each command reads
    // Finish, and the others read Next.
    for (int run = 0; run < 2; ++run) {
        seen.clear();
        for (int p = 0; p < 6; ++p) expectPage(FormResult::Ok);
        editPrices(tables, ui, 0);
        for (int p = 0; p < 4; ++p) expectPage(FormResult::Ok);
        editPrices(tables, ui, 2);
        expectPage(FormResult::Ok);
        editPrices(tables, ui, 1);
        EXPECT_EQ(seen, (std::vector<std::string>{
                            "TrateDlog1|Standard Commercial Letter-Size Per Piece Prices|Next",
                            "TrateDlog2|Standard Commercial Nonletter-Size Per Piece Prices|Next",
                            "TrateDlog3|Standard Commercial Piece/Pound Prices|Next",
                            "TrateDlog1|Standard Nonprofit Letter-Size Per Piece Prices|Next",
                            "TrateDlog2|Standard Nonprofit Nonletter-Size Per Piece Prices|Next",
                            "TrateDlog3|Standard Nonprofit Piece/Pound Prices|Finish",
                            "TrateDlogP1|Periodical Pound Prices|Next",
                            "TrateDlogP2|Periodical Piece Prices|Next",
                            "TrateDlogP3|Periodical Bundle Prices|Next",
                            "TrateDlogP4|Periodical Container Prices|Finish",
                            "TrateDlogf|First Class Mail Automation Letter Prices|Finish",
                        }))
            << "run " << run;
    }
}

TEST_F(PricePagesTest, ABoxThatIsNoPriceIsNamedAndShownAgainAsTyped) {
    struct Case {
        int edit;
        std::string typed, warning;
    };
    const std::vector<Case> cases = {
        {45, "1,5", "The box in row \"DNDC\", column \"Automation 3D/SC\" holds \"1,5\""},
        {31, "abc", "The box in row \"None\", column \"Nonautomation Mixed\" holds \"abc\""},
        {60, "", "row \"DNDC\", column \"Marketing Parcels AD/ND\" holds \"\""},
    };
    // A box that is no price is refused on the nonletter page. The warning names its row and
    // column, the same page comes back with the typed text, and " 0.25" is then stored with its
    // blank kept. Cancel comes on the third page.
    for (const auto& c : cases) {
        SetUp();
        expectPage(FormResult::Ok);  // letter-size page
        int shown = 0;
        ui.expectForm("TrateDlog", [&](Form& f) {
            ++shown;
            dynamic_cast<TrateDlog&>(f).box(c.edit)->text = c.typed;
            return FormResult::Ok;
        });
        ui.expectForm("TrateDlog", [&](Form& f) {
            ++shown;
            auto& form = dynamic_cast<TrateDlog&>(f);
            EXPECT_EQ(form.header, "Standard Commercial Nonletter-Size Per Piece Prices");
            EXPECT_EQ(form.box(c.edit)->text, c.typed);
            form.box(c.edit)->text = " 0.25";  // blanks around a price are kept
            return FormResult::Ok;
        });
        expectPage(FormResult::Cancel);
        editPrices(tables, ui, 0);
        EXPECT_EQ(shown, 2);
        ASSERT_FALSE(ui.shown().empty());
        EXPECT_NE(ui.shown().back().text.find(c.warning), std::string::npos)
            << ui.shown().back().text;
        EXPECT_EQ(ui.shown().back().beep, platform::Beep::Exclamation);
        // Box numbers up to 54 show the same entry, and higher ones show the entry 200 further on.
        // Box 45 is entry 45, and box 60 is entry 260.
        const int line = c.edit <= 54 ? c.edit : c.edit + 200;
        EXPECT_EQ(this->line(line), " 0.25");
    }
    EXPECT_TRUE(ui.allAnswered());
}

// On the single first-class page the refused box is named by its caption rather than by a row and
// column. After Cancel, entry 140 keeps its value.
TEST_F(PricePagesTest, ASingleBoxIsNamedByItsCaption) {
    ui.expectForm("TrateDlog", [](Form& f) {
        dynamic_cast<TrateDlog&>(f).box(21)->text = "x";
        return FormResult::Ok;
    });
    expectPage(FormResult::Cancel);
    editPrices(tables, ui, 1);
    EXPECT_TRUE(ui.sawMessageContaining("The box \"Discount for Full Service IMBs\" holds \"x\""));
    EXPECT_EQ(line(140), "1.140");
}

TEST_F(PricePagesTest, AShortTableIsRefusedBeforeAnyPage) {
    // 433 entries, one fewer than SetUp writes. editPrices throws UserError before showing any
    // form, and the file and memory stay as they were.
    useTable(std::vector<std::string>(433, "0.1"));
    const std::string before = bytes();
    // No form is expected: the scripted Ui fails on one.
    EXPECT_THROW(editPrices(tables, ui, 0), platform::UserError);
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(tables.list(table::rates).count(), 433u);
}

}  // namespace
