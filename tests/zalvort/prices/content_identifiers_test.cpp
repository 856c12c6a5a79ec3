/*
 * Checks the content identifier numbers and content lines given by cinCodeFor and cinVerbageFor.
 * The checks run cell by cell against tables written out here, for every mail code, level,
 * newspaper flag and weight side. A final test sets frequency and weight through RatesFixture and
 * reads both values back from the rates object for one level.
 */
#include "zalvort/prices/content_identifiers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/zalvort/prices/rates_fixture.h"

using namespace zvtest;

namespace {

// The order of this list is the order of the columns in both tables below.
const std::vector<std::string> levels{"MADC", "AADC", "3DG", "3DGS", "5DG",
                                      "5DGS", "NDC",  "ASF", "SCF"};

// Each row: the code, then the number for each level above ("-" none); "a/b"
// is a piece of 6 ounces or more / under 6 ounces.
const std::vector<std::string> cinRows{
    "SNML 605 607 606 - 604 - - - -",
    "SML 560 558 555 - 552 - - - -",
    "SAL 546 545 544 543 542 541 - - -",
    "SNAF 582 580 579 - 578 578 - - -",
    "SAF 575 574 573 - 572 572 - - -",
    "SCOF 532 531 522 - 521 521 - - -",
    "SMKP 674/594 - - - 670/590 670/590 673/570 672/571 596",
    "SIP 594 - - - 590 590 570 571 596",
    "SMP 674 - - - 670 670 673 672 -",
    "FAL 246 245 244 243 242 241 - - -",
    "PNAL 359 356 353 - 350 - - - -",
    "PAL 346 345 344 343 342 341 - - -",
    "PNAF 382 380 379 - 378 378 - - 384",
    "PAF 375 374 373 - 372 372 - - 377",
    "PCOF 332 331 322 - 321 321 - - 329",
};

// Content lines, "|" between levels.
const std::vector<std::string> lineRows{
    "SNML|STD LTR MANUAL WKG|STD LTR ADC MANUAL|STD LTR 3D MANUAL||STD LTR 5D MANUAL||||",
    "SML|STD LTR MACH WKG|STD LTR AADC MACH|STD LTR 3D MACH||STD LTR 5D MACH||||",
    "SAL|STD LTR BC WKG|STD LTR AADC BC|STD LTR 3D BC|STD LTR BC SCHEME|STD LTR 5D BC|"
    "STD LTR BC 5D SCHEME|||",
    "SNAF|STD FLTS NON BC WKG|STD FLTS ADC NON BC|STD FLTS 3D NON BC||STD FLTS 5D NON BC|"
    "STD FLTS 5D SCH NON BC|||",
    "SAF|STD FLTS BC WKG|STD FLTS ADC BC|STD FLTS 3D BC||STD FLTS 5D BC|STD FLTS 5D SCH BC|||",
    "SCOF|STD FLTS BC/NBC WKG|STD FLTS ADC BC/NBC|STD FLTS 3D BC/NBC||STD FLTS 5D BC/NBC|"
    "STD FLTS 5D SCH BC/NBC|||",
    "SMKP|STD MKTG WKG||||STD MKTG 5D|STD MKTG 5D SCH|STD MKTG NDC|STD MKTG ASF|STD MKTG SCF",
    "SIP|STD IRREG WKG||||STD IRREG 5D|STD IRREG 5D SCH|STD IRREG NDC|STD IRREG ASF|"
    "STD IRREG SCF",
    "SMP|STD MACH WKG||||STD MACH 5D|STD MACH 5D SCH|STD MACH NDC|STD MACH ASF|",
    "FAL|FCM LTR BC WKG|FCM LTR AADC BC|FCM LTR 3D BC|FCM LTR BC SCHEME|FCM LTR 5D BC|"
    "FCM LTR BC 5D SCHEME|||",
    "PNAL|PER LTRS NON BC WKG|PER LTRS ADC NON BC|PER LTRS 3D NON BC||PER LTRS 5D NON BC||||",
    "PAL|PER LTRS BC WKG|PER LTRS AADC BC|PER LTRS 3D BC|PER LTRS BC SCHEME|PER LTRS 5D BC|"
    "PER LTRS BC 5D SCHEME|||",
    "PNAF|PER FLTS NON BC WKG|PER FLTS ADC NON BC|PER FLTS 3D NON BC||PER FLTS 5D NON BC|"
    "PER FLT 5D SCH NON BC|||PER FLTS SCF NON BC",
    "PAF|PER FLTS BC WKG|PER FLTS ADC BC|PER FLTS 3D BC||PER FLTS 5D BC|PER FLTS 5D SCH BC|||"
    "PER FLTS SCF BC",
    "PCOF|PER FLTS BC/NBC WKG|PER FLTS ADC BC/NBC|PER FLTS 3D BC/NBC||PER FLTS 5D BC/NBC|"
    "PER FLT 5D SCH BC/NBC|||PER FLTS SCF BC/NBC",
};

// Splits a row on the separator. getline yields no field after a trailing separator, so one empty
// part is added. For example, "A|B|" gives "A", "B" and "". Empty fields between two separators
// are kept.
std::vector<std::string> split(const std::string& row, char by) {
    std::vector<std::string> parts;
    std::stringstream in(row);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    if (!row.empty() && row.back() == by) parts.emplace_back();
    return parts;
}

// Only these eight codes end in "01". Every other code, including an unknown one, ends in "07".
std::string suffixOf(const std::string& code) {
    for (std::string c : {"SAL", "FAL", "SML", "PAL", "SAF", "PAF", "PCOF", "SCOF"})
        if (c == code) return "01";
    return "07";
}

TEST(ContentIdentifiers, EveryCellOfTheNumberTable) {
    for (const std::string& text : cinRows) {
        auto cells = split(text, ' ');
        ASSERT_EQ(cells.size(), levels.size() + 1);
        const std::string& code = cells[0];
        // Only codes starting with 'P' add 100 to the number when the mailing is a newspaper.
        const bool periodicals = code[0] == 'P';
        for (std::size_t l = 0; l < levels.size(); ++l) {
            std::string heavy = cells[l + 1], light = heavy;
            // A cell "a/b" splits into a heavy number a and a light number b. Any other cell
            // serves for both.
            if (auto slash = heavy.find('/'); slash != std::string::npos)
                light = heavy.substr(slash + 1), heavy = heavy.substr(0, slash);
            for (bool newspaper : {false, true}) {
                // A "-" cell expects the suffix alone. For example, for PAF at 3DG as a newspaper,
                // 373 + 100 gives "47301".
                auto expect = [&](const std::string& cin) {
                    if (cin == "-") return suffixOf(code);
                    int n = std::stoi(cin) + (newspaper && periodicals ? 100 : 0);
                    return std::to_string(n) + suffixOf(code);
                };
                // 6.0 ounces reads the heavy number and 5.99 reads the light one, so exactly 6
                // counts as heavy. For SMKP at NDC this gives "67307" and "57007".
                EXPECT_EQ(cinCodeFor(code, levels[l], newspaper, 6.0), expect(heavy))
                    << code << " " << levels[l];
                EXPECT_EQ(cinCodeFor(code, levels[l], newspaper, 5.99), expect(light))
                    << code << " " << levels[l];
            }
        }
        // "MAAD" and "MNDC" are mixed levels too, "ADC" an ADC level.
        EXPECT_EQ(cinCodeFor(code, "MAAD", false, 6), cinCodeFor(code, "MADC", false, 6));
        EXPECT_EQ(cinCodeFor(code, "MNDC", false, 6), cinCodeFor(code, "MADC", false, 6));
        EXPECT_EQ(cinCodeFor(code, "ADC", false, 6), cinCodeFor(code, "AADC", false, 6));
        // OMX gives 381 for every code, and 481 as a newspaper, whatever the code's first letter.
        EXPECT_EQ(cinCodeFor(code, "OMX", false, 6), "381" + suffixOf(code));
        EXPECT_EQ(cinCodeFor(code, "OMX", true, 6), "481" + suffixOf(code));
        // An unknown level gives the suffix alone.
        EXPECT_EQ(cinCodeFor(code, "XYZ", false, 6), suffixOf(code));
    }
}

TEST(ContentIdentifiers, EveryCellOfTheContentLineTable) {
    for (const std::string& text : lineRows) {
        auto cells = split(text, '|');
        ASSERT_EQ(cells.size(), levels.size() + 1) << text;
        const std::string& code = cells[0];
        for (std::size_t l = 0; l < levels.size(); ++l) {
            EXPECT_EQ(cinVerbageFor(code, levels[l], false), cells[l + 1])
                << code << " " << levels[l];
            std::string news = cells[l + 1];
            // As a newspaper, only a leading "PER " becomes "NEWS ". Standard and First-Class
            // lines stay the same.
            if (news.starts_with("PER ")) news = "NEWS " + news.substr(4);
            EXPECT_EQ(cinVerbageFor(code, levels[l], true), news) << code << " " << levels[l];
        }
        EXPECT_EQ(cinVerbageFor(code, "OMX", false), "PER FLTS WKG W FCM");
        EXPECT_EQ(cinVerbageFor(code, "OMX", true), "NEWS FLTS WKG W FCM");
        // An empty level gives an empty line.
        EXPECT_EQ(cinVerbageFor(code, "", false), "");
    }
}

TEST(ContentIdentifiers, ReadTheMailingsSettings) {
    struct Case {
        std::string code, level, frequency, weight, cin, line;
    };
    // PAF with frequency "0" reads as a newspaper ("47301"), and with "1" it does not ("37301").
    // SMKP at SCF has one number for both weights. SNML at 5DGS has no cell, so it gives "07" and
    // no line.
    const std::vector<Case> cases = {
        {"SAL", "5DG", "1", "3.3", "54201", "STD LTR 5D BC"},
        {"PAF", "3DG", "0", "3.3", "47301", "NEWS FLTS 3D BC"},
        {"PAF", "3DG", "1", "3.3", "37301", "PER FLTS 3D BC"},
        {"SMKP", "NDC", "0", "6", "67307", "STD MKTG NDC"},
        {"SMKP", "NDC", "0", "5.99", "57007", "STD MKTG NDC"},
        {"SMKP", "SCF", "1", "9", "59607", "STD MKTG SCF"},
        {"SMKP", "SCF", "1", "2", "59607", "STD MKTG SCF"},
        {"SNML", "5DGS", "1", "3.3", "07", ""},
        {"PNAF", "OMX", "1", "3.3", "38107", "PER FLTS WKG W FCM"},
        {"PCOF", "OMX", "1", "3.3", "38101", "PER FLTS WKG W FCM"},
        {"SNAF", "5DG", "1", "3.3", "57807", "STD FLTS 5D NON BC"},
        {"SNAF", "5DGS", "1", "3.3", "57807", "STD FLTS 5D SCH NON BC"},
        {"SML", "AADC", "1", "3.3", "55801", "STD LTR AADC MACH"},
        // Frequency "0" means a newspaper only for Periodicals.
        {"SAL", "5DG", "0", "3.3", "54201", "STD LTR 5D BC"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh fixture, so settings from one case never carry over to the next.
        RatesFixture f;
        f.set(table::per, 1, c.frequency);
        f.set(table::mailtype, 5, c.weight);
        auto rates = f.rates(c.code);
        EXPECT_EQ(rates.cinCode(c.level), c.cin) << c.code << " " << c.level;
        EXPECT_EQ(rates.cinVerbage(c.level), c.line) << c.code << " " << c.level;
    }
}

}  // namespace
