/*
 * Maps a mailing's category code and a container level to the content identifier number and tag
 * line of its tray or sack. groupOf turns a level into one of nine columns, and rowOf finds the
 * code's row in a fixed table whose cells hold a number (0 for none) and a line ("" for none).
 * Level "OMX" bypasses the table. Newspapers raise periodicals numbers by 100 and print NEWS for
 * PER.
 */
#include "zalvort/prices/content_identifiers.h"

#include <array>
#include <optional>

namespace zalvort::prices {

namespace {

// The level groups, in the column order of the tables below.
enum Group { Mixed, Adc, ThreeDigit, ThreeDigitScheme, FiveDigit, FiveDigitScheme, Ndc, Asf, Scf };
// Must equal the number of Group enumerators, which index each row's arrays.
constexpr int groupCount = 9;

// Several levels share a column, as MADC, MAAD and MNDC do. An unknown level gives no group, so
// neither public function finds a number or line for it.
std::optional<int> groupOf(std::string_view level) {
    if (level == "MADC" || level == "MAAD" || level == "MNDC") return Mixed;
    if (level == "AADC" || level == "ADC") return Adc;
    if (level == "3DG") return ThreeDigit;
    if (level == "3DGS") return ThreeDigitScheme;
    if (level == "5DG") return FiveDigit;
    if (level == "5DGS") return FiveDigitScheme;
    if (level == "NDC") return Ndc;
    if (level == "ASF") return Asf;
    if (level == "SCF") return Scf;
    return std::nullopt;
}

// A content identifier: `heavy` for pieces of 6 ounces or more, `light` below;
// they differ only for marketing parcels. 0 is no number.
struct Cin {
    int heavy = 0, light = 0;
    constexpr Cin() = default;
    // Not explicit, so a plain int in the table fills both weights.
    constexpr Cin(int both) : heavy(both), light(both) {}
    constexpr Cin(int heavy, int light) : heavy(heavy), light(light) {}
};

struct Row {
    std::string_view code;
    std::array<Cin, groupCount> cin;
    std::array<std::string_view, groupCount> line;
};

// Periodicals numbers and lines are those of other periodicals; newspapers
// take the number plus 100 and "NEWS" for "PER".
constexpr std::array<Row, 15> rows{{
    {"SNML",
     {605, 607, 606, 0, 604, 0, 0, 0, 0},
     {"STD LTR MANUAL WKG", "STD LTR ADC MANUAL", "STD LTR 3D MANUAL", "", "STD LTR 5D MANUAL", "",
      "", "", ""}},
    {"SML",
     {560, 558, 555, 0, 552, 0, 0, 0, 0},
     {"STD LTR MACH WKG", "STD LTR AADC MACH", "STD LTR 3D MACH", "", "STD LTR 5D MACH", "", "", "",
      ""}},
    {"SAL",
     {546, 545, 544, 543, 542, 541, 0, 0, 0},
     {"STD LTR BC WKG", "STD LTR AADC BC", "STD LTR 3D BC", "STD LTR BC SCHEME", "STD LTR 5D BC",
      "STD LTR BC 5D SCHEME", "", "", ""}},
    {"SNAF",
     {582, 580, 579, 0, 578, 578, 0, 0, 0},
     {"STD FLTS NON BC WKG", "STD FLTS ADC NON BC", "STD FLTS 3D NON BC", "", "STD FLTS 5D NON BC",
      "STD FLTS 5D SCH NON BC", "", "", ""}},
    {"SAF",
     {575, 574, 573, 0, 572, 572, 0, 0, 0},
     {"STD FLTS BC WKG", "STD FLTS ADC BC", "STD FLTS 3D BC", "", "STD FLTS 5D BC",
      "STD FLTS 5D SCH BC", "", "", ""}},
    {"SCOF",
     {532, 531, 522, 0, 521, 521, 0, 0, 0},
     {"STD FLTS BC/NBC WKG", "STD FLTS ADC BC/NBC", "STD FLTS 3D BC/NBC", "", "STD FLTS 5D BC/NBC",
      "STD FLTS 5D SCH BC/NBC", "", "", ""}},
    {"SMKP",
     {Cin(674, 594), 0, 0, 0, Cin(670, 590), Cin(670, 590), Cin(673, 570), Cin(672, 571), 596},
     {"STD MKTG WKG", "", "", "", "STD MKTG 5D", "STD MKTG 5D SCH", "STD MKTG NDC", "STD MKTG ASF",
      "STD MKTG SCF"}},
    {"SIP",
     {594, 0, 0, 0, 590, 590, 570, 571, 596},
     {"STD IRREG WKG", "", "", "", "STD IRREG 5D", "STD IRREG 5D SCH", "STD IRREG NDC",
      "STD IRREG ASF", "STD IRREG SCF"}},
    {"SMP",
     {674, 0, 0, 0, 670, 670, 673, 672, 0},
     {"STD MACH WKG", "", "", "", "STD MACH 5D", "STD MACH 5D SCH", "STD MACH NDC", "STD MACH ASF",
      ""}},
    {"FAL",
     {246, 245, 244, 243, 242, 241, 0, 0, 0},
     {"FCM LTR BC WKG", "FCM LTR AADC BC", "FCM LTR 3D BC", "FCM LTR BC SCHEME", "FCM LTR 5D BC",
      "FCM LTR BC 5D SCHEME", "", "", ""}},
    {"PNAL",
     {359, 356, 353, 0, 350, 0, 0, 0, 0},
     {"PER LTRS NON BC WKG", "PER LTRS ADC NON BC", "PER LTRS 3D NON BC", "", "PER LTRS 5D NON BC",
      "", "", "", ""}},
    {"PAL",
     {346, 345, 344, 343, 342, 341, 0, 0, 0},
     {"PER LTRS BC WKG", "PER LTRS AADC BC", "PER LTRS 3D BC", "PER LTRS BC SCHEME",
      "PER LTRS 5D BC", "PER LTRS BC 5D SCHEME", "", "", ""}},
    {"PNAF",
     {382, 380, 379, 0, 378, 378, 0, 0, 384},
     {"PER FLTS NON BC WKG", "PER FLTS ADC NON BC", "PER FLTS 3D NON BC", "", "PER FLTS 5D NON BC",
      "PER FLT 5D SCH NON BC", "", "", "PER FLTS SCF NON BC"}},
    {"PAF",
     {375, 374, 373, 0, 372, 372, 0, 0, 377},
     {"PER FLTS BC WKG", "PER FLTS ADC BC", "PER FLTS 3D BC", "", "PER FLTS 5D BC",
      "PER FLTS 5D SCH BC", "", "", "PER FLTS SCF BC"}},
    {"PCOF",
     {332, 331, 322, 0, 321, 321, 0, 0, 329},
     {"PER FLTS BC/NBC WKG", "PER FLTS ADC BC/NBC", "PER FLTS 3D BC/NBC", "", "PER FLTS 5D BC/NBC",
      "PER FLT 5D SCH BC/NBC", "", "", "PER FLTS SCF BC/NBC"}},
}};

// Origin mixed ADC trays carry flats worked with First-Class Mail, whatever
// the mailing.
constexpr int omxCin = 381;
constexpr std::string_view omxLine = "PER FLTS WKG W FCM";

// Linear search; returns nullptr for a code not in the table.
const Row* rowOf(std::string_view code) {
    for (const Row& row : rows)
        if (row.code == code) return &row;
    return nullptr;
}

// Only codes starting with P get the newspaper changes to table numbers and lines.
bool isPeriodicals(std::string_view code) {
    return !code.empty() && code.front() == 'P';
}

// Unknown and empty codes also fall to "07".
std::string_view processingCode(std::string_view code) {
    for (std::string_view c : {"SAL", "FAL", "SML", "PAL", "SAF", "PAF", "PCOF", "SCOF"})
        if (c == code) return "01";
    return "07";
}

// For example, "PER FLTS 3D BC" becomes "NEWS FLTS 3D BC"; other lines come back unchanged.
std::string newspaperLine(std::string_view line, bool newspaper) {
    constexpr std::string_view per = "PER ";
    if (newspaper && line.substr(0, per.size()) == per)
        return "NEWS " + std::string(line.substr(per.size()));
    return std::string(line);
}

}  // namespace

// SMKP at 5DG weighing 4 takes the light 590 and processing code "07", giving "59007". PAF at 3DG
// for a newspaper gives 373 + 100 and "01", so "47301". An unknown level yields the processing
// code alone.
std::string cinCodeFor(std::string_view mailCategoryCode, std::string_view level, bool newspaper,
                       double pieceWeight) {
    int cin = 0;
    // The OMX number ignores the category, but the category still picks the processing code: a
    // newspaper SAL mailing gets "48101".
    if (level == "OMX") {
        cin = omxCin + (newspaper ? 100 : 0);
    } else if (auto group = groupOf(level); group && rowOf(mailCategoryCode)) {
        const Cin cell = rowOf(mailCategoryCode)->cin[static_cast<std::size_t>(*group)];
        cin = pieceWeight >= 6 ? cell.heavy : cell.light;
        // Tested against 0 so that a missing number never becomes 100.
        if (cin != 0 && newspaper && isPeriodicals(mailCategoryCode)) cin += 100;
    }
    std::string result = cin != 0 ? std::to_string(cin) : std::string();
    return result + std::string(processingCode(mailCategoryCode));
}

std::string cinVerbageFor(std::string_view mailCategoryCode, std::string_view level,
                          bool newspaper) {
    // The OMX line turns to NEWS for any newspaper, without the periodicals check that table lines
    // get.
    if (level == "OMX") return newspaperLine(omxLine, newspaper);
    auto group = groupOf(level);
    const Row* row = rowOf(mailCategoryCode);
    if (!group || !row) return {};
    return newspaperLine(row->line[static_cast<std::size_t>(*group)],
                         newspaper && isPeriodicals(mailCategoryCode));
}

}  // namespace zalvort::prices
