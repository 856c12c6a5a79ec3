#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zalvort/presort/sort_result.h"

namespace zalvort {
struct Session;
}

namespace zalvort::prices {

class StatementCopy;

// The pieces of one (rateCell, entry) pair that no line of a statement prices.
struct UnpricedPair {
    std::string rateCell, entry;
    int pieces = 0;
};

// Whether a statement has a line for the bundles of `rateCell` in containers
// entered at `entry` ("" for a bundle without a known container).
using PricedPair = std::function<bool(const std::string& rateCell, const std::string& entry)>;

// The bundles' pieces whose pair `priced` refuses, summed by pair in the order
// of each pair's first bundle; one pass over the bundles. `elsewhere`, by
// bundle, holds pieces priced on other lines (a Periodicals bundle's in-county
// pieces), which the pair does not count; a pair left without pieces is not
// listed.
std::vector<UnpricedPair> unpricedPairs(const presort::SortResult& sortResult,
                                        const PricedPair& priced,
                                        const std::vector<int>& elsewhere = {});

// A pair's rate cell and entry as the warning and the paper name them.
std::string rateCellName(const UnpricedPair& pair);
std::string entryName(const UnpricedPair& pair);
// One pair as the warning and the paper name it: its rate cell, its entry and
// its pieces.
std::string unpricedPairText(const UnpricedPair& pair);

// The sum of the pairs' pieces.
int unpricedPieceCount(const std::vector<UnpricedPair>& pairs);

// A warning's text: `lead`, a line for each pair and what to do about them.
std::string unpricedPiecesText(const std::string& lead, const std::vector<UnpricedPair>& pairs);

// The statement's warning: how many of the mailing's pieces the lines price
// (its lead) and the pairs left off with their pieces.
std::string unpricedPiecesLead(int pricedPieces, int mailingPieces);
std::string unpricedPiecesText(int pricedPieces, int mailingPieces,
                               const std::vector<UnpricedPair>& pairs);

// The pairs as at most `rows` lines of paper list them: every pair when they
// fit, else the first `rows` - 1, the last line summing up the others.
struct ListedPairs {
    std::vector<UnpricedPair> named;
    std::size_t more = 0;  // the pairs summed up
    int morePieces = 0;
};
ListedPairs listedPairs(const std::vector<UnpricedPair>& pairs, std::size_t rows);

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

// What the paper shows where the postage of unpriced pieces would stand.
inline constexpr std::string_view byHandText = "add by hand";

// The pairs as the lines of a list of `rows` lines name them, each after
// `prefix`; the last line sums up those that do not fit.
std::vector<std::string> unpricedPairLines(const std::vector<UnpricedPair>& pairs, std::size_t rows,
                                           const std::string& prefix);

// Room on a form's page 1 for its account of postage left unpriced, in form
// points: a note beside the totals, and a list between the certification
// text and the signature, under a heading, from `left`.
struct UnpricedNoteRoom {
    static constexpr double noteLineHeight = 10;
    double left, noteTop, noteWidth;
    double listTop, listBottom, listWidth;
    // The lines the list holds under its heading.
    std::size_t listRows() const;
};

// Draws page 1's account while page 1 is: `note` a line each in the note's
// room, `heading` and as many lines of `list` as the room holds.
void printUnpricedNote(StatementCopy& copy, const UnpricedNoteRoom& room,
                       const std::vector<std::string>& note, std::string_view heading,
                       const std::vector<std::string>& list);

// The account of the Standard Mail and First-Class forms: beside the total
// postage, how many pieces are left and what the priced ones come to
// (`pricedTotal`); under the certification, each rate cell and entry with its
// pieces.
void printUnpricedNote(StatementCopy& copy, const std::string& pricedTotal);

}  // namespace zalvort::prices
