/*
 * Runs presortMailing once for each mail category over the same fixture network and list. It
 * checks the sort invariants after each level through the afterLevel hook, and checks that every
 * accepted piece ends in a labelled container with a known entry code. For all categories, the
 * levels reached and a dump of every container and its bundles are joined into one text and
 * compared with a golden file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <cstdlib>

#include "presort_fixture.h"

using namespace zvtest;

namespace {

struct CategorySetting {
    const char* code;
    // Pairs of mailtype line number and value, applied in order; an empty list leaves the mailtype
    // table as the fixture set it.
    std::vector<std::pair<int, std::string>> mailtype;
    const char* entry;
};

// A function-local static built on first call; the test walks it in this order, so reordering
// entries reorders the golden text.
const std::vector<CategorySetting>& categorySettings() {
    static const std::vector<CategorySetting> settings = {
        {"SAL", {}, "1"},
        {"SNML", {{11, "1"}, {10, "1"}}, "1"},
        {"SML", {{11, "1"}}, "1"},
        {"SAF", {{3, "2"}}, "1"},
        {"SNAF", {{3, "2"}, {11, "1"}}, "2"},
        {"SCOF", {{3, "2"}, {11, "2"}}, "1"},
        {"SMKP", {{3, "3"}}, "2"},
        {"SIP", {{3, "4"}, {10, "1"}}, "1"},
        {"SMP", {{3, "4"}}, "2"},
        {"FAL", {{1, "1"}}, "1"},
        {"PNAL", {{1, "2"}, {11, "1"}}, "1"},
        {"PAL", {{1, "2"}}, "2"},
        {"PAF", {{1, "2"}, {3, "2"}}, "1"},
        {"PNAF", {{1, "2"}, {3, "2"}, {11, "1"}}, "2"},
        {"PCOF", {{1, "2"}, {3, "2"}, {11, "2"}}, "1"},
    };
    return settings;
}

// A list whose ZIPs reach the levels: large ZIPs for the 5-digit level, small
// ones that add up by 3-digit prefix, SCF, NDC area, ADC and AADC, a little
// Boston residue for the origin mixed ADC level and residues for the mixed
// level (and, co-sacked, pieces without ZIP+4).
void addNetworkList(PresortFixture& f, bool coSacked) {
    f.addRecords(12345, 200, "ALBANY NY");
    f.addRecords(12401, 100, "TROY NY");
    f.addRecords(12402, 60, "TROY NY");
    f.addRecords(12403, 20, "TROY NY");
    f.addRecords(12404, 30, "TROY NY");
    f.addRecords(12405, 10, "TROY NY");
    f.addRecords(12501, 10, "KINGSTON NY");
    f.addRecords(12502, 30, "KINGSTON NY");
    f.addRecords(12601, 15, "ONEONTA NY");
    // Boston ZIPs are ints without the leading zero: 2101 is ZIP 02101, whose 3-digit prefix is
    // 021.
    f.addRecords(2101, 80, "BOSTON MA");
    f.addRecords(2201, 70, "BOSTON MA");
    f.addRecords(2202, 3, "BOSTON MA");
    f.addRecords(2203, 30, "BOSTON MA");
    f.addRecords(33001, 20, "MIAMI FL");
    f.addRecords(33101, 15, "FORT MYERS FL");
    f.addRecords(40001, 4, "LOUISVILLE KY");
    // Only SCOF and PCOF get these negative-ZIP records, so only their accepted counts include
    // them.
    if (coSacked) {
        f.addRecords(-2103, 12, "BOSTON MA");
        f.addRecords(-12345, 30, "ALBANY NY");
    }
    f.addRecords(-612399, 2);
}

// Dumps each container from index 1 as level, pieces, label, type and entry, then every bundle
// whose container is that index as level/target/rate cell, with /nb when nonbarcoded. Bundles are
// found by scanning all of them for each container, so they print in bundle index order.
std::string describe(const SortResult& r) {
    std::ostringstream out;
    for (int c = 1; c < r.containerCount; ++c) {
        out << r.containerLevel[c] << " " << r.containerPieces[c] << " [" << r.containerLabel[c]
            << "] " << r.containerType[c] << " " << r.containerEntry[c] << ":";
        for (int b = 1; b < r.bundleCount; ++b)
            if (r.bundleContainer[b] == c)
                out << " " << r.bundleLevel[b] << "/" << r.bundleTarget[b] << "/"
                    << r.bundleRateCell[b] << (r.bundleNonbarcoded[b] ? "/nb" : "");
        out << "\n";
    }
    return out.str();
}

}  // namespace

// Every category sorts the same list over the same network; the containers,
// their bundles, rate cells and entry codes are compared with a reviewed copy.
TEST(Categories, EverySortPlacesEveryAcceptedPiece) {
    std::ostringstream all;
    for (const auto& setting : categorySettings()) {
        // A fresh fixture per category, so no table, record or result state carries over to the
        // next one.
        PresortFixture f;
        f.buildNetwork();
        for (const auto& [line, value] : setting.mailtype) f.mailtype(line, value);
        f.mailer(4, setting.entry);
        const std::string code = setting.code;
        addNetworkList(f, code == "SCOF" || code == "PCOF");
        std::vector<std::string> levels;
        // Called with each level's name: it records the level sequence for the golden text and
        // checks the partial result, tagging failures with category and level.
        f.state.afterLevel = [&](const std::string& level) {
            levels.push_back(level);
            EXPECT_EQ(checkSortInvariants(f.result, f.accepted()), "") << code << " " << level;
        };
        presortMailing(f.tables, f.records, f.counters, f.result, f.ui, f.state, f.dir.path());
        // On failure ASSERT returns from the whole test, so the remaining categories and the
        // golden comparison are skipped.
        ASSERT_EQ(f.state.mailCategoryCode, code);
        f.expectSound();
        const auto& r = f.result;
        EXPECT_EQ(r.unplacedPieces, 0) << code;
        EXPECT_EQ(r.placedPieces, f.accepted()) << code;
        for (int b = 1; b < r.bundleCount; ++b) {
            EXPECT_GE(r.bundleContainer[b], 1) << code << " bundle " << b;
            EXPECT_FALSE(r.bundleRateCell[b].empty()) << code << " bundle " << b;
            EXPECT_FALSE(r.bundleTarget[b].empty()) << code << " bundle " << b;
        }
        // The only entry codes a container may carry.
        const std::set<std::string> entries = {"None", "DSCF", "DNDC", "DADC"};
        for (int c = 1; c < r.containerCount; ++c) {
            EXPECT_FALSE(r.containerLabel[c].empty()) << code << " container " << c;
            EXPECT_EQ(entries.count(r.containerEntry[c]), 1u) << code << " container " << c;
        }
        all << code << ":";
        for (const auto& level : levels) all << " " << level;
        all << "\n" << describe(r);
    }
    const std::string golden =
        std::string(ZV_SOURCE_DIR) + "/tests/zalvort/presort/categories.golden";
    // Set to any value, it overwrites the golden file before it is read back, so the comparison
    // then passes by construction; the temporary stream closes at the end of the statement.
    if (std::getenv("ZV_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << all.str();
    // A missing golden file reads as empty text, so the comparison fails and shows the whole
    // output.
    std::ifstream in(golden, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(all.str(), expected.str());
}
