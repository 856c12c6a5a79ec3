/*
 * Describes the price-entry pages of three price commands as data. Each page has a form name,
 * header, OK caption, labelled grids and boxes; a box binds an edit index to a price line and one
 * grid cell, and may be hidden. PageBuilder collects the grids and boxes of one page, each grid's
 * index being what its boxes name, and done orders the boxes by edit index. allPages builds every
 * page once. The PricePage queries then derive which lines, rows, columns, groups and grids are
 * shown from the visible boxes alone.
 */
#include "zalvort/prices/price_pages.h"

#include <algorithm>
#include <array>

namespace zalvort::prices {

namespace {

// Rows 0, 1 and 2 of the entry-discount grids: no entry discount, DNDC and DSCF.
const std::vector<std::string> entryRows{"None", "DNDC", "DSCF"};

// Builds a page grid by grid; boxes are appended in binding order afterwards.
struct PageBuilder {
    PricePage page;

    PageBuilder(std::string_view form, std::string header, std::string okCaption) {
        page.form = form;
        page.header = std::move(header);
        page.okCaption = std::move(okCaption);
    }
    // Returns the new grid's index, which boxes then carry as their grid.
    int grid(PriceGrid g) {
        page.grids.push_back(std::move(g));
        return static_cast<int>(page.grids.size()) - 1;
    }
    // A hidden box keeps its edit and line, but boxOfLine and every shown test skip it.
    void box(int edit, int line, int grid, int row, int column, bool visible = true) {
        page.boxes.push_back({edit, line, grid, row, column, visible});
    }
    // A single box beside its caption.
    void single(std::string caption, int edit, int line) {
        box(edit, line, grid({std::move(caption), {""}, {""}, {}, {}}), 0, 0);
    }
    // stable_sort puts boxes in edit order whatever order they were added in. letterPage adds
    // 1–12, 14–18, then 13, then 19–30, and done lists 13 between 12 and 14.
    PricePage done() {
        std::stable_sort(page.boxes.begin(), page.boxes.end(),
                         [](const PriceBox& a, const PriceBox& b) { return a.edit < b.edit; });
        return std::move(page);
    }
};

// Letter-size per-piece prices; the nonprofit lines are 70 on.
PricePage letterPage(std::string header, int offset) {
    PageBuilder p("TrateDlog1", std::move(header), "Next");
    int upper = p.grid({"Entry Disc.",
                        entryRows,
                        {"Mixed", "AADC", "Mixed", "AADC", "3-dg", "5-dg"},
                        {{"Machinable", 0, 2}, {"Automation", 2, 4}},
                        {}});
    for (int n = 1; n <= 12; ++n) p.box(n, n + offset, upper, (n - 1) / 6, (n - 1) % 6);
    // DSCF row, columns 1 to 5; n 15, in column 2, is hidden.
    for (int n = 14; n <= 18; ++n) p.box(n, n + offset, upper, 2, n - 13, n != 15);
    p.single("Discount for Full Service IMBs:", 13, 13 + offset);
    // Nonmachinable prices stand under the automation columns.
    int lower = p.grid({"Entry Disc.",
                        entryRows,
                        {"Mixed", "ADC", "3-dg", "5-dg"},
                        {{"Nonmachinable", 0, 4}},
                        {},
                        2});
    // Three rows of four; n 27 falls at row 2, column 0, and is hidden.
    for (int n = 19; n <= 30; ++n) p.box(n, n + offset, lower, (n - 19) / 4, (n - 19) % 4, n != 27);
    return p.done();
}

// Nonletter-size per-piece prices and the parcels priced by the piece.
PricePage nonletterPage(std::string header, bool nonprofit) {
    PageBuilder p("TrateDlog2", std::move(header), "Next");
    const std::vector<std::string> columns{"Mixed", "AD/ND", "3D/SC", "5-dg",
                                           "Mixed", "AD/ND", "3D/SC", "5-dg"};
    int flats = p.grid(
        {"Entry Disc.", entryRows, columns, {{"Nonautomation", 0, 4}, {"Automation", 4, 4}}, {}});
    const int offset = nonprofit ? 70 : 0;
    // Three rows of eight; n 47 and n 51, the DSCF Mixed cells of each group, are hidden.
    for (int n = 31; n <= 54; ++n)
        p.box(n, n + offset, flats, (n - 31) / 8, (n - 31) % 8, n != 47 && n != 51);
    int parcels = p.grid({"Entry Disc.",
                          entryRows,
                          columns,
                          {{"Marketing Parcels", 0, 4}, {"Irregular Parcels", 4, 4}},
                          {}});
    // Only some parcel cells are priced: Mixed and AD/ND without an entry
    // discount, AD/ND to 5-digit at a DNDC, 3D/SC and 5-digit at a DSCF.
    const std::array<int, 7> cells{0, 1, 5, 6, 7, 10, 11};  // 4 × row + column
    for (int cell : cells) {
        const int marketing = 55 + cell;
        p.box(marketing, marketing + (nonprofit ? 230 : 200), parcels, cell / 4, cell % 4);
        // Irregular parcels have nonprofit prices only.
        const int irregular = 67 + cell;
        p.box(irregular, irregular + 278, parcels, cell / 4, 4 + cell % 4, nonprofit);
    }
    return p.done();
}

// Piece/pound prices: flats and letters, then the parcels priced by the pound.
PricePage piecePoundPage(std::string header, bool nonprofit) {
    // The nonprofit page ends the standard list in allPages, hence "Finish".
    PageBuilder p("TrateDlog3", std::move(header), nonprofit ? "Finish" : "Next");
    const std::string same = "------------- Same -------------";
    int g = p.grid(
        {"",
         {"Nonaut Flts", "Auto Flats", "Auto Ltrs", "Mktg Parcls", "Irreg Parcls", "Mach Parcls"},
         {"Mxd", "AD/ND", "3D/SC", "5-Digit", "None", "DNDC", "DSCF"},
         {{"------------------ Per Piece -------------------", 0, 4},
          {"---------- Per Pound ----------", 4, 3}},
         {{1, 4, 3, same}, {2, 4, 3, same}}});
    const int offset = nonprofit ? 70 : 0;
    // Filled column by column: n 55 to 57 are rows 0 to 2 of column 0, and n 62 lands at row 1,
    // column 2.
    for (int n = 55; n <= 66; ++n) p.box(n, n + offset, g, (n - 55) % 3, (n - 55) / 3);
    // Only Nonaut Flts gets per-pound boxes here; Auto Flats and Auto Ltrs get none.
    for (int n = 67; n <= 69; ++n) p.box(n, n + offset, g, 0, 4 + n - 67);
    const int marketing = nonprofit ? 300 : 270;
    for (int c = 0; c < 4; ++c) p.box(70 + c, marketing + c, g, 3, c);
    // Per-pound marketing lines start 11 past the per-piece ones: 281 to 283 commercial, 311 to
    // 313 nonprofit.
    for (int c = 0; c < 3; ++c) p.box(74 + c, marketing + 11 + c, g, 3, 4 + c);
    // Irregular and machinable parcels have nonprofit prices only.
    for (int c = 0; c < 4; ++c) p.box(77 + c, 360 + c, g, 4, c, nonprofit);
    for (int c = 0; c < 3; ++c) p.box(81 + c, 371 + c, g, 4, 4 + c, nonprofit);
    // Column 2 gets no box and edit 86 is never used; the lines are 420, 421 and 423.
    for (int c : {0, 1, 3}) p.box(84 + c, 420 + c, g, 5, c, nonprofit);
    for (int c = 0; c < 3; ++c) p.box(88 + c, 431 + c, g, 5, 4 + c, nonprofit);
    p.single("Nonbarcoded Surcharge:", 91, nonprofit ? 297 : 267);
    return p.done();
}

PricePage firstClassPage() {
    PageBuilder p("TrateDlogf", "First Class Mail Automation Letter Prices", "Finish");
    int g = p.grid({"Weight/pc. not over:",
                    {"1 oz.", "2 oz.", "3 oz.", "3.5 oz.", "Postcards"},
                    {"Mixed", "AADC", "3-dg", "5-dg"},
                    {},
                    {}});
    for (int n = 1; n <= 20; ++n) p.box(n, 140 + n, g, (n - 1) / 4, (n - 1) % 4);
    p.single("Discount for Full Service IMBs", 21, 140);
    return p.done();
}

PricePage periodicalPoundPage() {
    PageBuilder p("TrateDlogP1", "Periodical Pound Prices", "Next");
    int outside = p.grid({"",
                          {"Outside County Regular Rates", "Outside County Science of Ag"},
                          {"DSCF", "DADC", "1-2", "3", "4", "5", "6", "7", "8"},
                          {{"Zones", 2, 7}},
                          {}});
    for (int n = 1; n <= 9; ++n) p.box(n, 160 + n, outside, 0, n - 1);
    for (int n = 10; n <= 12; ++n) p.box(n, 160 + n, outside, 1, n - 10);
    int nonadvertising = p.grid({"", {"Nonadvertising"}, {"DSCF", "DADC", "Other"}, {}, {}});
    for (int n = 13; n <= 15; ++n) p.box(n, 160 + n, nonadvertising, 0, n - 13);
    p.single("In-County", 16, 176);
    p.single("Discount for Full Service IMBs (per piece)", 17, 233);
    return p.done();
}

PricePage periodicalPiecePage() {
    PageBuilder p("TrateDlogP2", "Periodical Piece Prices", "Next");
    int g = p.grid({"",
                    {"Outside-County 5-dg", "Outside-County 3-dg", "Outside-County ADC",
                     "Outside-County MXD", "In-County 5-dg", "In-County 3-dg", "In-County Basic"},
                    {"Barcode", "Non", "Barcode", "Non", "Barcode", "Non"},
                    {{"Letters", 0, 2}, {"Machin. Flats", 2, 2}, {"Nonmach. Flats", 4, 2}},
                    {}});
    for (int n = 1; n <= 24; ++n) p.box(n, 176 + n, g, (n - 1) / 6, (n - 1) % 6);
    for (int n = 25; n <= 33; ++n) p.box(n, 176 + n, g, 4 + (n - 25) / 3, (n - 25) % 3);
    p.single("Nonadv. Adjustment:", 34, 210);
    return p.done();
}

PricePage periodicalBundlePage() {
    PageBuilder p("TrateDlogP3", "Periodical Bundle Prices", "Next");
    int g = p.grid({"Bundle Level",
                    {"5-dg", "3-dg", "ADC", "MXD"},
                    {"5-dg", "3-dg", "ADC", "MXD"},
                    {{"Container Level", 0, 4}},
                    {}});
    // Upper triangle: a bundle lies in a container of its own level or above.
    int n = 1;
    for (int row = 0; row < 4; ++row)
        for (int column = row; column < 4; ++column, ++n) p.box(n, 210 + n, g, row, column);
    return p.done();
}

PricePage periodicalContainerPage() {
    PageBuilder p("TrateDlogP4", "Periodical Container Prices", "Finish");
    int g = p.grid({"Entry",
                    {"SCF", "ADC", "NDC", "Origin"},
                    {"5-dg", "3-dg", "ADC", "MXD"},
                    {{"Tray/Sack Level", 0, 4}},
                    {}});
    const std::array<std::pair<int, int>, 12> cells{{{0, 0},
                                                     {0, 1},
                                                     {1, 0},
                                                     {1, 1},
                                                     {1, 2},
                                                     {2, 0},
                                                     {2, 1},
                                                     {2, 2},
                                                     {3, 0},
                                                     {3, 1},
                                                     {3, 2},
                                                     {3, 3}}};
    for (int n = 1; n <= 12; ++n) {
        const auto [row, column] = cells[static_cast<std::size_t>(n - 1)];
        p.box(n, 220 + n, g, row, column);
    }
    return p.done();
}

// A function-local static, so the pages are built once, on first use. The index is the command: 0
// is Standard with six pages, 1 is First Class, and 2 is Periodical with four.
const std::array<std::vector<PricePage>, 3>& allPages() {
    static const std::array<std::vector<PricePage>, 3> pages{
        std::vector<PricePage>{
            letterPage("Standard Commercial Letter-Size Per Piece Prices", 0),
            nonletterPage("Standard Commercial Nonletter-Size Per Piece Prices", false),
            piecePoundPage("Standard Commercial Piece/Pound Prices", false),
            letterPage("Standard Nonprofit Letter-Size Per Piece Prices", 70),
            nonletterPage("Standard Nonprofit Nonletter-Size Per Piece Prices", true),
            piecePoundPage("Standard Nonprofit Piece/Pound Prices", true),
        },
        std::vector<PricePage>{firstClassPage()},
        std::vector<PricePage>{periodicalPoundPage(), periodicalPiecePage(), periodicalBundlePage(),
                               periodicalContainerPage()},
    };
    return pages;
}

}  // namespace

const PriceBox* PricePage::boxOfLine(int line) const {
    for (const PriceBox& b : boxes)
        if (b.visible && b.line == line) return &b;
    return nullptr;
}

bool PricePage::rowShown(int grid, int row) const {
    return std::any_of(boxes.begin(), boxes.end(), [&](const PriceBox& b) {
        return b.visible && b.grid == grid && b.row == row;
    });
}

// On the commercial nonletter page no parcel box in columns 4 to 7 is visible. Those columns are
// therefore not shown, and through groupShown neither is the Irregular Parcels group.
bool PricePage::columnShown(int grid, int column) const {
    return std::any_of(boxes.begin(), boxes.end(), [&](const PriceBox& b) {
        return b.visible && b.grid == grid && b.column == column;
    });
}

bool PricePage::groupShown(int grid, const PriceGrid::Group& group) const {
    for (int c = group.firstColumn; c < group.firstColumn + group.columns; ++c)
        if (columnShown(grid, c)) return true;
    return false;
}

bool PricePage::gridShown(int grid) const {
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const PriceBox& b) { return b.visible && b.grid == grid; });
}

// at throws std::out_of_range for a command outside 0 to 2, and pricePages does the same.
std::string_view priceCommandCaption(int command) {
    static constexpr std::array<std::string_view, 3> captions{
        "Standard Class Prices", "First Class Prices", "Periodical Class Prices"};
    return captions.at(static_cast<std::size_t>(command));
}

const std::vector<PricePage>& pricePages(int command) {
    return allPages().at(static_cast<std::size_t>(command));
}

// Searches the commands and their pages in order and returns the first page with a visible box for
// the line. When none has one, it returns a default-built PricePageRef.
PricePageRef pageEditingLine(int line) {
    for (int command = 0; command < 3; ++command)
        for (const PricePage& page : pricePages(command))
            if (page.boxOfLine(line)) return {command, &page};
    return {};
}

}  // namespace zalvort::prices
