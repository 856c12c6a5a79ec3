// The rate lines and page boxes of the Standard Mail and First-Class
// statement pages, as the forms lay them out.
#include <array>

#include "zalvort/statement/statement_pages.h"

namespace zalvort::prices {

namespace {

// The eleven cells of a Standard letter or flat part, in form order, with the
// offsets of their piece prices and, pound-rated, their pound prices.
std::vector<RateRow> elevenCells(std::string_view barcoded, std::string_view formPart,
                                 int firstFormLine, std::array<int, 11> pieceOffsets,
                                 bool poundRated) {
    // The cells run five-digit, three-digit, area and mixed for no entry and for DNDC, but have no
    // mixed cell for DSCF; that gives eleven.
    static constexpr std::string_view barcodedCells[] = {"5B", "3B", "AB", "MB", "5B", "3B",
                                                         "AB", "MB", "5B", "3B", "AB"};
    static constexpr std::string_view nonbarcodedCells[] = {"5D", "3D", "AD", "MD", "5D", "3D",
                                                            "AD", "MD", "5D", "3D", "AD"};
    static constexpr std::string_view entries[] = {"None", "None", "None", "None", "DNDC", "DNDC",
                                                   "DNDC", "DNDC", "DSCF", "DSCF", "DSCF"};
    // Pound prices depend only on the entry: offset 13 for none, 14 for DNDC and 15 for DSCF.
    static constexpr int poundOffsets[] = {13, 13, 13, 13, 14, 14, 14, 14, 15, 15, 15};
    std::vector<RateRow> rows;
    for (std::size_t i = 0; i < 11; ++i) {
        rows.push_back({barcoded == "B" ? barcodedCells[i] : nonbarcodedCells[i], entries[i],
                        pieceOffsets[i], poundRated ? poundOffsets[i] : 0, formPart,
                        firstFormLine + static_cast<int>(i)});
    }
    // A piece-rated page gets pound offset 0 on every row, since computeRow never reads a pound
    // line for it.
    return rows;
}

// Pound-rated Standard pages price a piece by its level alone; the offsets of
// the four levels repeat for each entry.
std::array<int, 11> byLevel(int five, int three, int area, int mixed) {
    // byLevel(12, 9, 6, 3) gives {12, 9, 6, 3, 12, 9, 6, 3, 12, 9, 6}.
    return {five, three, area, mixed, five, three, area, mixed, five, three, area};
}

std::vector<RateRow> parcelRows(std::string_view formPart, int firstFormLine, bool poundRated,
                                bool scfLines) {
    struct Line {
        std::string_view cell, entry;
        int poundPiece, pound, piece;
        bool scf;
    };
    // Each line holds its piece offset for pound-rated pages, then its pound offset, then its
    // piece offset for piece-rated pages; the SCF lines appear only where scfLines is set.
    static constexpr Line lines[] = {
        {"NDC", "None", 2, 1, 2, false}, {"MNDC", "None", 1, 1, 1, false},
        {"5D", "DNDC", 4, 2, 8, false},  {"SCF", "DNDC", 3, 2, 7, true},
        {"NDC", "DNDC", 2, 2, 6, false}, {"5D", "DSCF", 4, 3, 12, false},
        {"SCF", "DSCF", 3, 3, 11, true},
    };
    std::vector<RateRow> rows;
    int formLine = firstFormLine;
    for (const Line& l : lines) {
        if (l.scf && !scfLines) continue;
        rows.push_back({l.cell, l.entry, poundRated ? l.poundPiece : l.piece,
                        poundRated ? l.pound : 0, formPart, formLine++});
    }
    return rows;
}

std::vector<RateRow> firstClassRows(int firstFormLine) {
    // The four barcoded First-Class cells on part A, all with no entry, priced at offsets 4 down
    // to 1 from the weight's base.
    return {{"5B", "None", 4, 0, "A", firstFormLine},
            {"3B", "None", 3, 0, "A", firstFormLine + 1},
            {"AB", "None", 2, 0, "A", firstFormLine + 2},
            {"MB", "None", 1, 0, "A", firstFormLine + 3}};
}

// Neither block has a second place for the discount.
const DiscountSpots salBlock{{362, 571}, {532, 572}, {532, 598}, std::nullopt};
const DiscountSpots safBlock{{380, 563}, {556, 564}, {556, 594}, std::nullopt};

// Built once by categoryPages. A code may appear more than once; the pound-rated flag and, for
// FAL, the size tell the entries apart.
std::vector<CategoryPages> makeCategories() {
    using D = DiscountCount;
    // Packs eleven piece offsets in the order elevenCells lays its cells out.
    const auto pieces = [](int s, int t, int a, int m, int s2, int t2, int a2, int m2, int s3,
                           int t3, int a3) {
        return std::array<int, 11>{s, t, a, m, s2, t2, a2, m2, s3, t3, a3};
    };
    const auto sal = pieces(6, 5, 4, 3, 12, 11, 10, 9, 18, 17, 16);
    const auto snml = pieces(22, 21, 20, 19, 26, 25, 24, 23, 30, 29, 28);
    const auto snaf = pieces(4, 3, 2, 1, 12, 11, 10, 9, 20, 19, 18);
    const auto saf = pieces(8, 7, 6, 5, 16, 15, 14, 13, 24, 23, 22);
    std::vector<RateRow> sml = {{"AB", "None", 2, 0, "B", 1},
                                {"MB", "None", 1, 0, "B", 2},
                                {"AB", "DNDC", 8, 0, "B", 3},
                                {"MB", "DNDC", 7, 0, "B", 4},
                                {"AB", "DSCF", 14, 0, "B", 5}};
    // These three wrappers differ only in poundRated and their base numbers. Each passes 0 where
    // parcels pass their surcharge line, so computeCategoryPages adds no surcharge for them.
    const auto pound = [](std::string_view code, D count, std::vector<RateGroup> groups) {
        return CategoryPages{code, true,  '*', 54, 124, 54,
                             124,  count, 13,  83, 0,   std::move(groups)};
    };
    const auto letters = [](std::string_view code, D count, std::vector<RateGroup> groups) {
        return CategoryPages{code, false, '*', 0, 70, 0, 70, count, 13, 83, 0, std::move(groups)};
    };
    const auto flats = [](std::string_view code, D count, std::vector<RateGroup> groups) {
        return CategoryPages{code, false, '*', 30, 100, 30,
                             100,  count, 13,  83, 0,   std::move(groups)};
    };
    // Parcels pass DiscountCount::None, so fullServiceDiscount never prices a discount for them.
    // The piece-rated parcel pages pass 0 for the last two bases, numbers their rows never read.
    const auto parcels = [](std::string_view code, bool poundRated, std::array<int, 4> bases,
                            int surchargeLine, RateGroup group) {
        return CategoryPages{code,     poundRated, '*',           bases[0],
                             bases[1], bases[2],   bases[3],      D::None,
                             0,        0,          surchargeLine, {std::move(group)}};
    };
    // First-Class passes 0 for all four bases because priceBases takes its piece base from
    // firstClassPriceBase; both discount numbers are 140, so the price category does not change
    // the discount line.
    const auto firstClass = [](char size, int firstFormLine, DiscountSpots block) {
        return CategoryPages{
            "FAL", false,
            size,  0,
            0,     0,
            0,     D::EveryPiece,
            140,   140,
            0,     {{firstClassRows(firstFormLine), "", 9, {48, 70}, 9, {547, 372}, block}}};
    };

    // SCOF carries two groups. The first prints on the page named by page2Name and the second on
    // the "_p7" page; its discount counts only the first group's pieces.
    return {
        // Piece-rated letters and flats.
        letters("SNML", D::None,
                {{elevenCells("D", "B", 6, snml, false), "", 12, {30, 58}, 9, {540, 633}, {}}}),
        letters("SML", D::None, {{sml, "", 9, {30, 59}, 9, {540, 633}, {}}}),
        letters(
            "SAL", D::EveryPiece,
            {{elevenCells("B", "A", 1, sal, false), "", 12, {31, 55}, 9, {532, 530}, salBlock}}),
        flats("SNAF", D::None,
              {{elevenCells("D", "E", 1, snaf, false), "", 12, {31, 56}, 9, {559, 525}, {}}}),
        flats("SAF", D::EveryPiece,
              {{elevenCells("B", "D", 1, saf, false), "", 12, {31, 57}, 9, {556, 526}, safBlock}}),
        flats("SCOF", D::FirstGroupPieces,
              {{elevenCells("B", "D", 1, saf, false), "", 9, {31, 57}, 9, {556, 526}, safBlock},
               {elevenCells("D", "E", 1, snaf, false), "_p7", 9, {31, 57}, 9, {559, 525}, {}}}),
        // Pound-rated letters and flats.
        pound("SAL", D::EveryPiece,
              {{elevenCells("B", "A", 12, byLevel(12, 9, 6, 3), true),
                "",
                12,
                {31, 55},
                8,
                {532, 530},
                salBlock}}),
        pound("SNML", D::None,
              {{elevenCells("D", "B", 17, byLevel(10, 7, 4, 1), true),
                "",
                12,
                {30, 58},
                8,
                {540, 633},
                {}}}),
        pound("SNAF", D::None,
              {{elevenCells("D", "E", 12, byLevel(10, 7, 4, 1), true),
                "",
                12,
                {31, 56},
                8,
                {559, 525},
                {}}}),
        pound("SAF", D::EveryPiece,
              {{elevenCells("B", "D", 12, byLevel(11, 8, 5, 2), true),
                "",
                12,
                {31, 57},
                8,
                {556, 526},
                safBlock}}),
        pound("SCOF", D::FirstGroupPieces,
              {{elevenCells("B", "D", 12, byLevel(11, 8, 5, 2), true),
                "",
                12,
                {31, 57},
                8,
                {556, 526},
                safBlock},
               {elevenCells("D", "E", 12, byLevel(10, 7, 4, 1), true),
                "_p7",
                12,
                {31, 57},
                8,
                {559, 525},
                {}}}),
        // Parcels.
        parcels("SMKP", true, {269, 299, 280, 310}, 18,
                {parcelRows("G", 10, true, true), "", 12, {32, 56}, 8, {559, 497}, {}}),
        parcels("SIP", true, {359, 359, 370, 370}, 18,
                {parcelRows("J", 10, true, true), "", 12, {35, 313}, 8, {559, 710}, {}}),
        parcels("SMP", true, {419, 419, 430, 430}, 7,
                {parcelRows("I", 1, true, false), "", 12, {33, 75}, 8, {559, 287}, {}}),
        parcels("SMKP", false, {254, 284, 0, 0}, 9,
                {parcelRows("G", 1, false, true), "", 12, {32, 56}, 9, {559, 497}, {}}),
        parcels("SIP", false, {344, 344, 0, 0}, 9,
                {parcelRows("J", 1, false, true), "", 12, {35, 313}, 9, {558, 710}, {}}),
        // First-Class: postcards on lines 1-4, letters on 5-8.
        firstClass('p', 1, {{390, 418}, {547, 420}, {547, 500}, PageSpot{547, 475}}),
        firstClass('l', 5, {{390, 432}, {547, 433}, {547, 500}, PageSpot{547, 475}}),
    };
}

}  // namespace

// Returns a pointer into the static list built on first use, valid for the rest of the program.
// Only FAL uses the size, 'p' for postcards and 'l' otherwise. A combination with no entry, such
// as pound-rated SML, gives nullptr.
const CategoryPages* categoryPages(std::string_view code, bool poundRated, bool postcards) {
    static const std::vector<CategoryPages> categories = makeCategories();
    const char size = code == "FAL" ? (postcards ? 'p' : 'l') : '*';
    for (const CategoryPages& c : categories) {
        if (c.code == code && c.poundRated == poundRated && c.size == size) return &c;
    }
    return nullptr;
}

}  // namespace zalvort::prices
