#pragma once
#include <functional>
#include <string>
#include <vector>

#include "zalvort/presort/sort_result.h"

namespace zalvort {
struct Session;
}

namespace zalvort::prices {

// The pieces of one (rateCell, entry) pair that no line of a statement prices.
struct UnpricedPair {
    std::string rateCell, entry;
    int pieces = 0;
};

// Whether a statement has a line for the bundles of `rateCell` in containers
// entered at `entry` ("" for a bundle without a known container).
using PricedPair = std::function<bool(const std::string& rateCell, const std::string& entry)>;

// The bundles' pieces whose pair `priced` refuses, summed by pair in the order
// of each pair's first bundle; one pass over the bundles.
std::vector<UnpricedPair> unpricedPairs(const presort::SortResult& sortResult,
                                        const PricedPair& priced);

// The warning's text: how many of the mailing's pieces the lines price and the
// pairs left off with their pieces.
std::string unpricedPiecesText(int pricedPieces, int mailingPieces,
                               const std::vector<UnpricedPair>& pairs);

// A statement whose piece lines price fewer pieces than the mailing holds
// (recordCount - rejectedCount) would under-declare the postage without a word,
// though page 1 declares every piece. Before the first sheet this warns, naming
// each pair left off; a NOWARN run writes the warning to standard error.
// Returns the pairs found (empty when nothing is short).
std::vector<UnpricedPair> warnUnpricedPieces(Session& session, int pricedPieces,
                                             const PricedPair& priced);

// Shows a statement's warning of what its lines leave off, before the first
// sheet; a NOWARN run writes it to standard error. The run is marked
// incomplete, so a keyword run ends with a failure once everything is printed.
void warnLeftOff(Session& session, const std::string& text);

}  // namespace zalvort::prices
