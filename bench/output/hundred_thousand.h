/*
 * Builds in memory a presorted mailing for the output benchmarks, without running the presort:
 * 100,000 comma-list records with random ZIPs from 10000 to 29999, and a SortResult filled
 * directly. Records are drawn first and counted per ZIP, so each of the 20,000 zip groups carries
 * exactly its own records. Zip groups are then packed 5 to a bundle and bundles 40 to a container,
 * giving 4,000 bundles and 100 containers. Bundle and container piece counts stay 0, and their
 * level, target and label fields stay empty except for the bundle label lines.
 */
#pragma once
#include <random>
#include <string>
#include <vector>

#include "zalvort/input/record_lists.h"
#include "zalvort/presort/sort_result.h"

// A sorted mailing of 100,000 records spread over 20,000 ZIP codes, each ZIP
// one zip group, 5 zip groups to a bundle and 40 bundles to a tray; each
// record's line is a comma list line.
struct HundredThousand {
    zalvort::input::RecordLists lists;
    zalvort::presort::SortResult sr;
    HundredThousand() {
        const int records = 100000, zips = 20000;
        std::mt19937 random(7);
        std::vector<int> piecesOf(zips, 0);
        for (int r = 0; r < records; ++r) {
            // The fixed mt19937 seed 7 repeats the same ZIP draws every run. z is in 0..19999.
            int z = static_cast<int>(random() % zips);
            int zip = 10000 + z;
            ++piecesOf[static_cast<std::size_t>(z)];
            lists.zipList.push_back(zip);
            lists.rawLineList.push_back("\"Resident " + std::to_string(r) + "\",\"" +
                                        std::to_string(r) + " Main St\",\"ALBANY\",\"NY\",\"" +
                                        std::to_string(zip) + "-1234\"");
            lists.cityStateList.push_back("ALBANY NY");
            lists.inCountyList.push_back(false);
        }
        for (int z = 0; z < zips; ++z) {
            // Bundle numbers start at 1: z = 0..4 gives bundle 1, and z = 5..9 gives bundle 2.
            int bundle = z / 5 + 1;
            if (z % 5 == 0) {
                // A container opens with bundles 1, 41, 81 and so on. For example, z = 200 gives
                // bundle 41, and (41 - 1) % 40 == 0.
                if ((bundle - 1) % 40 == 0) {
                    sr.containerPieces.push_back(0);
                    for (auto* v : {&sr.containerLevel, &sr.containerTarget, &sr.containerType,
                                    &sr.containerLabel, &sr.containerEntry})
                        v->push_back("");
                    ++sr.containerCount;
                }
                sr.bundleNonbarcoded.push_back(false);
                sr.bundlePieces.push_back(0);
                // bundleContainer stores the 0-based index of the latest container, while
                // zipGroupBundle below stores the 1-based bundle number.
                sr.bundleContainer.push_back(sr.containerCount - 1);
                for (auto* v : {&sr.bundleLevel, &sr.bundleTarget, &sr.bundleRateCell})
                    v->push_back("");
                sr.bundleLabelLine.push_back("5-DIGIT " + std::to_string(10000 + z));
                ++sr.bundleCount;
            }
            sr.zipGroupZip.push_back(10000 + z);
            sr.zipGroupPieces.push_back(piecesOf[static_cast<std::size_t>(z)]);
            sr.zipGroupInCounty.push_back(0);
            sr.zipGroupBundle.push_back(bundle);
            ++sr.zipGroupCount;
        }
    }
};
