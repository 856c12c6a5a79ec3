#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zalvort::prices {

// One grid of edit boxes on a price page, with its labels. Columns may come in
// named groups ("Machinable": "Mixed", "AADC").
struct PriceGrid {
    std::string title;  // above the row labels, or beside a single box
    std::vector<std::string> rows;
    std::vector<std::string> columns;
    struct Group {
        std::string label;
        int firstColumn = 0, columns = 0;
    };
    std::vector<Group> groups;
    // A text standing in a cell where no box is ("------------- Same -------------").
    struct Note {
        int row = 0, firstColumn = 0, columns = 0;
        std::string text;
    };
    std::vector<Note> notes;
    // Columns of the page left free before this grid's first column, so that
    // its boxes stand under the columns of a grid above that they belong to.
    int indent = 0;
};

// An edit box `EditN` bound to one line of rates.dat.
struct PriceBox {
    int edit = 0;  // N of EditN
    int line = 0;
    int grid = 0, row = 0, column = 0;
    bool visible = true;
};

// One page of a Rates command: the form it is shown on, its header and OK
// caption, and every box in the order of its binding. Hidden boxes carry their
// lines through the page unchanged; a label is shown when a box under it is.
struct PricePage {
    std::string_view form;  // "TrateDlog1" ... "TrateDlogP4"
    std::string header;     // `RateDlogHdr`
    std::string okCaption;  // "Next" or "Finish"
    std::vector<PriceGrid> grids;
    std::vector<PriceBox> boxes;

    const PriceBox* boxOfLine(int line) const;
    bool rowShown(int grid, int row) const;
    bool columnShown(int grid, int column) const;
    bool groupShown(int grid, const PriceGrid::Group& group) const;
    bool gridShown(int grid) const;
};

// The three Rates commands: 0 "Standard Class Prices", 1 "First Class Prices",
// 2 "Periodical Class Prices".
inline constexpr int standardPrices = 0, firstClassPrices = 1, periodicalPrices = 2;
std::string_view priceCommandCaption(int command);
// The pages a command shows, in order.
const std::vector<PricePage>& pricePages(int command);

// Where a user edits a line: the command and the page that show it, or none.
struct PricePageRef {
    int command = -1;
    const PricePage* page = nullptr;
};
PricePageRef pageEditingLine(int line);

}  // namespace zalvort::prices
