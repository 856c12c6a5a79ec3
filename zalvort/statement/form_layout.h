#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zalvort::prices {

// A position on a statement form in points from the form's top-left corner.
struct LayoutPoint {
    int x = 0;
    int y = 0;
};

// The positions of a form's page-1 boxes and totals block, read from the
// family's layout file. Points are numbered 1 to 29 as the file lists them.
// Points 5, 8 and 28 each place two different fields; both take the same
// file lines, and the statement lines move the second entry of point 5 (the
// price column) while they print.
struct FormLayout {
    std::array<LayoutPoint, 30> point{};
    LayoutPoint point5second, point8second, point28second;

    const LayoutPoint& operator[](int n) const { return point.at(static_cast<std::size_t>(n)); }
};

inline constexpr int layoutPointCount = 29;

// The family key of a page-1 image name: its first five characters, or four
// when the fifth is "_" ("3600fcm_p1" gives "3600f", "3541_p1" gives "3541").
std::string familyKey(std::string_view pageName);

// The layout file of a page-1 image name in the bitmaps folder.
std::filesystem::path layoutFilePath(const std::filesystem::path& bitmapsDir,
                                     std::string_view pageName);
// The image file of a form page in the bitmaps folder.
std::filesystem::path pageImagePath(const std::filesystem::path& bitmapsDir,
                                    std::string_view pageName);

// Reads the layout file of the form whose page-1 image is `pageName`: lines 1
// to 58, one whole number of points each, across (odd lines, 0 to 612) or down
// (even lines, 0 to 792) the letter page; line 0 and lines after 58 are not
// read. A missing file or a line that is not such a number is a UserError
// naming the file and the line.
FormLayout loadFormLayout(const std::filesystem::path& bitmapsDir, std::string_view pageName);

// What a form page image shows, as the generator drew it, in form points:
// the boxes the statement's figures go into, the other boxes, shaded bands
// and rules, and the page's own texts by their boxes.
struct FormShape {
    enum class Kind { Figure, Box, Band, Rule, Text };
    Kind kind = Kind::Box;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a rule's ends, else left, top, right, bottom
    std::string text;
};

// True when the page prints a currency sign "$" of its own inside the figure
// box `figure` (one of `shapes`), so a money value printed there needs none.
bool printsCurrencySign(const std::vector<FormShape>& shapes, const FormShape& figure);

// The drawing file of a form page beside its image.
std::filesystem::path pageDrawingPath(const std::filesystem::path& bitmapsDir,
                                      std::string_view pageName);

// Reads a page's drawing file: line 0 free text, then one shape a line,
// "figure|box|band|rule L T R B" or "text L T R B words". A page without the
// file has no shapes; a line that does not read is a UserError naming the file
// and the line.
std::vector<FormShape> loadPageDrawing(const std::filesystem::path& bitmapsDir,
                                       std::string_view pageName);

}  // namespace zalvort::prices
