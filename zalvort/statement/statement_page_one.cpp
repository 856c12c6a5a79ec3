/*
 * Gives each form family the places of its page-1 marks and one-character boxes, as offsets from
 * layout points. The three tables are built on the first call and returned by reference, so the
 * printing of values and the drawing of the form images read the same positions.
 */
#include "zalvort/statement/statement_page_one.h"

namespace zalvort::prices {

const PageOneMarks& pageOneMarks(FormFamily family) {
    // First-Class has five weight boxes, the first 11 left of its point, and eight move-update
    // choices spread around point 28.
    static const PageOneMarks firstClass = {
        .imprint = {{8}, {8, 0, 16}, {8, 0, 8}},
        .processing = {{9}, {9, 0, 8}, {9, 0, 15}, {9, 0, 23}, {9, 0, 31}},
        .weightBoxes = {{11, -11}, {11, 0}, {11, 8}, {11, 16}, {11, 24}},
        .cassBoxes =
            {{16, 0}, {16, 12}, {16, 32}, {16, 44}, {16, 64}, {16, 76}, {16, 88}, {16, 100}},
        .moveUpdate = {{28, 0},
                       {28, 90},
                       {28, -65, 13},
                       {28, -29, 13},
                       {28, -8, 13},
                       {28, 53, 13},
                       {28, 136},
                       {28, 90, 13}},
        .partMarks = {{27, 0}},
        .priceCategories = {},
        .advertisingBoxes = {},
        .containerCounts = {{14}, {14, 0, 50}, {14, 0, 17}, {14, 0, 34}},
    };
    // Periodicals has no imprint or move-update places, but it has the four price-category marks
    // and four advertising-percentage boxes, and a single part mark 22 right of point 27.
    static const PageOneMarks periodicals = {
        .imprint = {},
        .processing = {{9}, {9, 0, 11}},
        .weightBoxes = {{11, 0}, {11, 17}, {11, 34}, {11, 51}, {11, 68}},
        .cassBoxes =
            {{16, 0}, {16, 12}, {16, 28}, {16, 37}, {16, 51}, {16, 64}, {16, 77}, {16, 90}},
        .moveUpdate = {},
        .partMarks = {{27, 22}},
        .priceCategories = {{5}, {5, 39}, {5, -44, 11}, {5, 0, 11}},
        .advertisingBoxes = {{28, 0}, {28, 18}, {28, 36}, {28, 54}},
        .containerCounts = {{14}, {14, 40}},
    };
    // Standard has four weight boxes, eight move-update choices along point 28, and seven part
    // marks along point 27.
    static const PageOneMarks standard = {
        .imprint = {{8}, {8, 0, 28}, {8, 0, 14}},
        .processing = {{9}, {9, 0, 8}, {9, 0, 15}, {9, 0, 23}, {9, 0, 31}},
        .weightBoxes = {{11, 0}, {11, 8}, {11, 16}, {11, 24}},
        .cassBoxes =
            {{16, 0}, {16, 11}, {16, 26}, {16, 34}, {16, 46}, {16, 57}, {16, 68}, {16, 79}},
        .moveUpdate =
            {{28, 0}, {28, 104}, {28, 156}, {28, 197}, {28, 226}, {28, 298}, {28, 335}, {28, 395}},
        .partMarks = {{27, 0}, {27, 20}, {27, 61}, {27, 83}, {27, 123}, {27, 166}, {27, 186}},
        .priceCategories = {},
        .advertisingBoxes = {},
        .containerCounts = {{14}, {14, 0, 50}, {14, 0, 17}, {14, 0, 34}},
    };
    // Standard, and any value outside the three named ones, falls through to the Standard table.
    switch (family) {
        case FormFamily::FirstClass:
            return firstClass;
        case FormFamily::Periodicals:
            return periodicals;
        case FormFamily::Standard:
            break;
    }
    return standard;
}

}  // namespace zalvort::prices
