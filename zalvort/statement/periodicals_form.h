#pragma once
#include <span>
#include <string>
#include <string_view>

// The Periodicals statement form as the postage computation cites it and the
// facsimile labels it: the part letters, the numbers of the lines that carry
// the computation's subtotals, and the rows of the bundle and container
// charges. The statement prints its figures at these rows, the form
// generator labels them from here, the computation names them from here.
namespace zalvort::prices::periodicals_form {

inline constexpr char inCountyPart = 'A';  // the statement's form part "PA"
inline constexpr char poundPart = 'B';
inline constexpr char piecePart = 'C';  // the statement's form part "P"
inline constexpr char bundlePart = 'D';
inline constexpr char containerPart = 'E';

// Part C: the piece lines run from 1 to 24, then these.
inline constexpr int pieceSubtotalLine = 29;
inline constexpr int nonadvertisingLine = 30;
inline constexpr int pieceAdjustedLine = 31;
inline constexpr int pieceFullServiceLine = 32;
inline constexpr int pieceTotalLine = 33;
// Part A.
inline constexpr int inCountyPoundsLine = 2;
inline constexpr int inCountyPoundPostageLine = 3;
inline constexpr int inCountyPiecesLine = 16;
inline constexpr int inCountyPieceChargesLine = 18;
inline constexpr int inCountyFullServiceLine = 19;
inline constexpr int inCountySubtotalLine = 20;
inline constexpr int inCountyTotalLine = 24;
// Parts D and E.
inline constexpr int bundleTotalLine = 18;
inline constexpr int containerTotalLine = 25;

// "C29": a part letter and a line number as the form prints them.
inline std::string line(char part, int number) {
    return std::string(1, part) + std::to_string(number);
}

// The form part letter of a statement form part ("P" is C, "PA" is A).
inline char letterOf(std::string_view statementPart) {
    return statementPart == "PA" ? inCountyPart : piecePart;
}

// A row of Part D or E: its line, the texts of its columns, its key and its
// price line.
struct ChargeRow {
    int line;
    std::string_view containerLevel, second, key;
    int priceLine;
};

inline constexpr ChargeRow bundleRows[] = {
    {1, "Mixed ADC", "Mixed ADC", "MMADC", 220},
    {2, "Mixed ADC", "ADC", "MADC", 219},
    {3, "Mixed ADC", "3-Digit/SCF", "MTD", 217},
    {4, "Mixed ADC", "5-Digit", "MFD", 214},
    {6, "ADC", "ADC", "AADC", 218},
    {7, "ADC", "3-Digit/SCF", "ATD", 216},
    {8, "ADC", "5-Digit", "AFD", 213},
    {11, "SCF/3-Digit", "3-Digit/SCF", "3TD", 215},
    {12, "SCF/3-Digit", "5-Digit", "3FD", 212},
    {15, "5-Digit", "5-Digit", "5FD", 211},
};

inline constexpr ChargeRow containerRows[] = {
    {1, "Mixed ADC", "Origin ADC", "MOADC", 232},
    {2, "Mixed ADC", "Origin SCF", "MOSCF", 232},
    {3, "Mixed ADC", "Origin Post Office", "MOPO", 232},
    {4, "ADC", "Origin NDC", "AONDC", 231},
    {5, "ADC", "Origin ADC", "AOADC", 231},
    {6, "ADC", "Origin SCF", "AOSCF", 231},
    {7, "ADC", "Origin Post Office", "AOPO", 231},
    {8, "ADC", "Destination NDC", "ADNDC", 228},
    {9, "ADC", "Destination ADC", "ADADC", 225},
    {10, "3-Digit/SCF", "Origin NDC", "3ONDC", 230},
    {11, "3-Digit/SCF", "Origin ADC", "3OADC", 230},
    {12, "3-Digit/SCF", "Origin SCF", "3OSCF", 230},
    {13, "3-Digit/SCF", "Origin Post Office", "3OPO", 230},
    {14, "3-Digit/SCF", "Destination NDC", "3DNDC", 227},
    {15, "3-Digit/SCF", "Destination ADC", "3DADC", 224},
    {16, "3-Digit/SCF", "Destination SCF", "3DSCF", 222},
    {17, "5-Digit", "Origin NDC", "5ONDC", 229},
    {18, "5-Digit", "Origin ADC", "5OADC", 229},
    {19, "5-Digit", "Origin SCF", "5OSCF", 229},
    {20, "5-Digit", "Origin Post Office", "5OPO", 229},
    {21, "5-Digit", "Destination NDC", "5DNDC", 226},
    {22, "5-Digit", "Destination ADC", "5DADC", 223},
    {23, "5-Digit", "Destination SCF", "5DSCF", 221},
};

// Where the statement prints the figures of a bundle line and a container
// line on their pages (the totals stand on the line after the rows').
inline double bundleRowY(int line) {
    return line * 14.5 + 85;
}
inline double containerRowY(int line) {
    return line * 13.8 + 116;
}

}  // namespace zalvort::prices::periodicals_form
