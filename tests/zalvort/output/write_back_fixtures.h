/*
 * Builds by hand the inputs the write-back tests feed in: a SortResult filled row by row, record
 * lists made from records, and table files saved into a folder and loaded. ResultBuilder keeps the
 * parallel vectors of each container, bundle and ZIP group the same length. zipGroup adds its
 * pieces to the bundle it names, so a bundle must be added before its ZIP groups. settings saves
 * each table file before loading it into the TableLists it returns.
 */
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/text_list.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/presort/sort_result.h"
#include "zalvort/settings/table_registry.h"

// Sort results, records and settings files built by hand for the write-back
// tests.
namespace zvtest {

namespace fs = std::filesystem;
using platform::text::TextList;
using zalvort::TableLists;
namespace input = zalvort::input;
namespace presort = zalvort::presort;
namespace table = zalvort::table;

// A sort result built row by row.
struct ResultBuilder {
    presort::SortResult sr;
    // Appends one container with an empty string in each of its five text columns and returns its
    // 0-based index: the first call returns 0 and leaves containerCount at 1.
    int container(int pieces = 0) {
        sr.containerPieces.push_back(pieces);
        for (auto* v : {&sr.containerLevel, &sr.containerTarget, &sr.containerType,
                        &sr.containerLabel, &sr.containerEntry})
            v->push_back("");
        return sr.containerCount++;
    }
    // A bundle starts with no pieces, and each zipGroup call that names it adds to them.
    int bundle(int container, std::string labelLine = "", bool nonbarcoded = false) {
        sr.bundleNonbarcoded.push_back(nonbarcoded);
        sr.bundlePieces.push_back(0);
        sr.bundleContainer.push_back(container);
        sr.bundleLevel.push_back("5DG");
        sr.bundleTarget.push_back("");
        sr.bundleLabelLine.push_back(std::move(labelLine));
        sr.bundleRateCell.push_back("5B");
        return sr.bundleCount++;
    }
    int zipGroup(int zip, int pieces, int inCounty, int bundle) {
        sr.zipGroupZip.push_back(zip);
        sr.zipGroupPieces.push_back(pieces);
        sr.zipGroupInCounty.push_back(inCounty);
        sr.zipGroupBundle.push_back(bundle);
        // A bundle index of 0 or below adds to bundle 0.
        sr.bundlePieces[static_cast<std::size_t>(bundle > 0 ? bundle : 0)] += pieces;
        // Unlike container and bundle, this returns the count after the increment, so the first
        // ZIP group returns 1.
        return ++sr.zipGroupCount;
    }
};

struct Record {
    int zip;
    std::string line;
    bool inCounty = false;
};

// Builds four parallel lists with one entry per record; every city-state entry is left empty.
inline input::RecordLists recordsOf(const std::vector<Record>& list) {
    input::RecordLists r;
    for (const auto& rec : list) {
        r.zipList.push_back(rec.zip);
        r.rawLineList.push_back(rec.line);
        r.cityStateList.push_back("");
        r.inCountyList.push_back(rec.inCounty);
    }
    return r;
}

// Table files in a temporary folder with the settings lines the write-back reads.
inline TableLists settings(const fs::path& dir, std::string prefs2, std::string prefs3 = "0",
                           std::string prefs4 = "0", std::string per4 = "f",
                           std::string barcoding = "1", std::string weight = "1.0") {
    // Each file is saved before the load that reads it.
    fs::create_directories(dir);
    TextList("prefs.dat", {"h", "0", prefs2, prefs3, prefs4, "0", "t", "t", "t", "t", ""})
        .save(dir / "prefs.dat");
    TextList("per.dat", {"h", "1", "0", "T", per4, "", "0"}).save(dir / "per.dat");
    TextList("mailtype.dat",
             {"h", "0", "0", "0", "0", weight, "1", "1", "0", "70", "0", barcoding, "0"})
        .save(dir / "mailtype.dat");
    TableLists tables(dir);
    tables.load(table::prefs);
    tables.load(table::per);
    tables.load(table::mailtype);
    TextList("mailer.dat", {"h", "Mailer", "NY", "12203", "", "", "", "", ""})
        .save(dir / "mailer.dat");
    tables.load(table::mailer);
    return tables;
}

}  // namespace zvtest
