#pragma once
#include <array>
#include <string_view>
#include <vector>

namespace zalvort::prices {

// The forms of the statement.
enum class FormFamily { FirstClass, Periodicals, Standard };

// A place on page 1 relative to a layout point.
struct PointOffset {
    int point;
    int dx = 0, dy = 0;
};

// Where page 1 of a form puts its marks and one-character boxes, shared by the
// printing and by the drawing of the form images, so each box sits where its
// value is printed.
struct PageOneMarks {
    std::vector<PointOffset> imprint;          // permit imprint, meter, stamps
    std::vector<PointOffset> processing;       // processing categories
    std::vector<PointOffset> weightBoxes;      // one digit each
    std::vector<PointOffset> cassBoxes;        // eight characters
    std::vector<PointOffset> moveUpdate;       // choices 0 to 7
    std::vector<PointOffset> partMarks;        // form parts that carry the postage
    std::vector<PointOffset> priceCategories;  // Periodicals: 0 to 3
    std::vector<PointOffset> advertisingBoxes;
    std::vector<PointOffset> containerCounts;  // sacks, EMM trays, 1-ft trays, 2-ft trays
};

const PageOneMarks& pageOneMarks(FormFamily family);

}  // namespace zalvort::prices
