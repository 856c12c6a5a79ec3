/*
 * Checks versionLine, which places the given separator and optional suffix around fixed version
 * and release text, and zoneChartStampText.
 */
#include "zalvort/prices/version_line.h"

#include <gtest/gtest.h>

using namespace zalvort::prices;

TEST(VersionLine, NamesThisProgramAndItsRelease) {
    EXPECT_EQ(versionLine(" - Released ", " Facsimile"),
              "Zalvort Version 8.8.5 - Released 1/22/12 Facsimile");
    EXPECT_EQ(versionLine(" released "), "Zalvort Version 8.8.5 released 1/22/12");
}

TEST(VersionLine, StampTurnsItsHalvesAround) {
    // The text after the first four characters moves ahead of them; three characters stay as they
    // are, and an empty stamp gives nothing.
    EXPECT_EQ(zoneChartStampText("12345678"), " ZAP ZC56781234");
    EXPECT_EQ(zoneChartStampText("123456"), " ZAP ZC561234");
    EXPECT_EQ(zoneChartStampText("123"), " ZAP ZC123");
    EXPECT_EQ(zoneChartStampText(""), "");
}
