#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "zalvort/output/report_page.h"
#include "zalvort/output/tags.h"

namespace zalvort::presort {
class SortResultIndex;
}

namespace zalvort::output {

// Prints the Mail Preparation Instructions of the sort result (`instructions`
// 1) or the Verification Report of a list read without sorting (0): the
// summary, then for the instructions a paragraph per tray and sack with its
// bundles and ZIP codes, then the rejected ZIP codes where chosen.
void printInstructions(Session& session, int instructions);

// The paragraph of container `container` (mode 3): how to make it, its tag
// picture (drawn by `tags`) and its postage categories. Gives the word its bundle blocks use:
// "bundle", "group" or "none" (no blocks; the ZIP codes of its bundles run on
// in one list).
void printContainerParagraph(ReportPage& page, const presort::SortResultIndex& index,
                             TagPrinter& tags, int container, std::string& bundleNoun);
// The block of one bundle: its sentence, the sticker or endorsement line and
// the lead-in of its ZIP list.
void printBundleNote(ReportPage& page, int bundle, const std::string& bundleNoun);
// One entry of a bundle's ZIP list, in column `pieceCountColumn` (1-4).
void printPieceCount(ReportPage& page, int zipGroup);
// The table of rejected ZIP codes.
void printRejectedZips(ReportPage& page);

inline constexpr std::string_view instructionsCaption =
    "Ready to print mail preparation instructions.";
inline constexpr std::string_view verificationCaption = "Ready to print verification report.";

}  // namespace zalvort::output
