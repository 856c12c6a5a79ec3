/*
 * Finds the mailing's pieces that no statement line prices and reports them, grouped by rate cell
 * and container entry. It reports them as a warning when the statement is prepared, and as a note
 * on page 1 of each copy. unpricedPairs walks the sort result's bundles and skips the pairs the
 * caller says are priced. warnUnpricedPieces builds those pairs only when the priced count falls
 * short of the accepted pieces, and marks the print run incomplete. The text helpers and
 * listedPairs format the pairs, folding any beyond the available rows into a closing "more" line.
 * printUnpricedNote draws them in a fixed room of the page and restores the canvas font
 * afterwards.
 */
#include "zalvort/statement/unpriced_pieces.h"

#include <iostream>
#include <map>

#include "platform/print/canvas.h"
#include "zalvort/session/session.h"
#include "zalvort/statement/statement_run.h"

namespace zalvort::prices {

// Sums each unpriced bundle's pieces under its (cell, entry) pair, in the order the pairs are
// first met; `elsewhere` gives per bundle the pieces already accounted for, which are subtracted
// first.
std::vector<UnpricedPair> unpricedPairs(const presort::SortResult& sr, const PricedPair& priced,
                                        const std::vector<int>& elsewhere) {
    std::vector<UnpricedPair> pairs;
    // A mailing has a few dozen pairs at most; the map finds each bundle's.
    std::map<std::pair<std::string, std::string>, std::size_t> at;
    // Bundles are numbered from 1, and the loop stops at the smaller of bundleCount (a negative
    // count taken as 0) and the number of rate cells.
    const auto last = std::min<std::size_t>(static_cast<std::size_t>(std::max(sr.bundleCount, 0)),
                                            sr.bundleRateCell.size());
    for (std::size_t b = 1; b < last; ++b) {
        const int c = sr.bundleContainer[b];
        // A container index of 0 or one past the entry list gives an empty entry, which the texts
        // name "(no container)".
        const bool known = c > 0 && c < static_cast<int>(sr.containerEntry.size());
        const std::string& entry =
            known ? sr.containerEntry[static_cast<std::size_t>(c)] : std::string();
        const std::string& cell = sr.bundleRateCell[b];
        if (priced(cell, entry)) continue;
        const int pieces = sr.bundlePieces[b] - (b < elsewhere.size() ? elsewhere[b] : 0);
        // A bundle whose pieces are all accounted for elsewhere adds no pair.
        if (pieces <= 0) continue;
        // try_emplace keeps the first index of a pair, so a repeat adds to it: bundles of 5 and 3
        // pieces in one cell at one entry give a single pair of 8.
        auto [it, added] = at.try_emplace({cell, entry}, pairs.size());
        if (added) pairs.push_back({cell, entry, 0});
        pairs[it->second].pieces += pieces;
    }
    return pairs;
}

std::string rateCellName(const UnpricedPair& p) {
    return "rate cell " + (p.rateCell.empty() ? std::string("(none)") : p.rateCell);
}

std::string entryName(const UnpricedPair& p) {
    return p.entry.empty() ? std::string("(no container)") : p.entry;
}

std::string unpricedPairText(const UnpricedPair& p) {
    return rateCellName(p) + ", entered at " + entryName(p) + ": " + std::to_string(p.pieces) +
           (p.pieces == 1 ? " piece" : " pieces");
}

int unpricedPieceCount(const std::vector<UnpricedPair>& pairs) {
    int pieces = 0;
    for (const UnpricedPair& p : pairs) pieces += p.pieces;
    return pieces;
}

std::string unpricedPiecesText(const std::string& lead, const std::vector<UnpricedPair>& pairs) {
    std::string text = lead;
    for (const UnpricedPair& p : pairs) text += "\n  " + unpricedPairText(p);
    text += "\nAdd their postage to the statement by hand.";
    return text;
}

std::string unpricedPiecesLead(int pricedPieces, int mailingPieces) {
    return "The postage statement prices " + std::to_string(pricedPieces) + " of the " +
           std::to_string(mailingPieces) +
           " pieces of this mailing. Its form has no line for these pieces, so they are left off "
           "its lines and totals:";
}

std::string unpricedPiecesText(int pricedPieces, int mailingPieces,
                               const std::vector<UnpricedPair>& pairs) {
    return unpricedPiecesText(unpricedPiecesLead(pricedPieces, mailingPieces), pairs);
}

ListedPairs listedPairs(const std::vector<UnpricedPair>& pairs, std::size_t rows) {
    ListedPairs listed;
    // With more pairs than rows, the last row is kept for the "more" line: 7 pairs in 5 rows name
    // 4 and fold 3, with their pieces summed; 0 rows name none.
    const std::size_t named = pairs.size() <= rows ? pairs.size() : rows > 0 ? rows - 1 : 0;
    listed.named.assign(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(named));
    listed.more = pairs.size() - named;
    for (std::size_t i = named; i < pairs.size(); ++i) listed.morePieces += pairs[i].pieces;
    return listed;
}

std::vector<UnpricedPair> warnUnpricedPieces(Session& session, int pricedPieces,
                                             const PricedPair& priced) {
    const int mailingPieces = session.counters.recordCount - session.counters.rejectedCount;
    // A mailing whose priced pieces reach its accepted pieces gets no pairs and no warning.
    if (pricedPieces >= mailingPieces) return {};
    std::vector<UnpricedPair> pairs = unpricedPairs(session.sortResult, priced);
    warnLeftOff(session, unpricedPiecesText(pricedPieces, mailingPieces, pairs));
    return pairs;
}

void warnLeftOff(Session& session, const std::string& text) {
    // Set before the message is shown, whether it goes to the dialog or, under noWarn, to standard
    // error.
    session.printRun.statementIncomplete = true;
    if (session.noWarn()) {
        std::cerr << "zalvort: " << text << '\n';
    } else {
        session.ui.informDone(platform::ui::MessageKind::Warning, platform::Beep::Exclamation,
                              text);
    }
}

std::size_t UnpricedNoteRoom::listRows() const {
    // Truncating division gives the whole lines that fit between the list's top and bottom; one of
    // them is taken off.
    return static_cast<std::size_t>((listBottom - listTop) / noteLineHeight) - 1;
}

std::vector<std::string> unpricedPairLines(const std::vector<UnpricedPair>& pairs, std::size_t rows,
                                           const std::string& prefix) {
    const ListedPairs listed = listedPairs(pairs, rows);
    std::vector<std::string> lines;
    for (const UnpricedPair& p : listed.named) lines.push_back(prefix + unpricedPairText(p));
    if (listed.more > 0) {
        lines.push_back(prefix + "and " + std::to_string(listed.more) +
                        " more rate cells and entries: " + std::to_string(listed.morePieces) +
                        " pieces");
    }
    return lines;
}

void printUnpricedNote(StatementCopy& copy, const UnpricedNoteRoom& room,
                       const std::vector<std::string>& note, std::string_view heading,
                       const std::vector<std::string>& list) {
    if (!copy.drawing()) return;
    platform::print::Canvas& canvas = copy.canvas();
    const platform::print::Font font = canvas.font();
    auto line = [&](double y, std::string_view text, double width) {
        // Values are drawn at form positions less the page margin, like every other value, and
        // each line is fitted to its width.
        platform::print::leftFitted(canvas, room.left - pageMargin, y - pageMargin, text, width);
    };
    platform::print::Font small = font;
    small.size = 8;
    small.bold = false;
    canvas.setFont(small);
    double y = room.noteTop;
    for (const std::string& text : note) {
        line(y, text, room.noteWidth);
        y += UnpricedNoteRoom::noteLineHeight;
    }

    platform::print::Font bold = small;
    bold.size = 9;
    bold.bold = true;
    canvas.setFont(bold);
    line(room.listTop, heading, room.listWidth);
    canvas.setFont(small);
    y = room.listTop + 12;
    // Lines beyond the room's rows are not drawn; the list made with room.listRows() already ends
    // in its "more" line.
    for (std::size_t i = 0; i < list.size() && i < room.listRows(); ++i) {
        line(y, list[i], room.listWidth);
        y += UnpricedNoteRoom::noteLineHeight;
    }
    // Restores the font the caller had, since both the note and the list change it.
    canvas.setFont(font);
}

void printUnpricedNote(StatementCopy& copy, const std::string& pricedTotal) {
    // Room on page 1 of the Standard Mail and First-Class forms: left of the
    // total postage's caption, and between the certification text and the
    // signature.
    static constexpr UnpricedNoteRoom room{37, 299, 236, 472, 676, 540};
    const std::vector<UnpricedPair>& pairs = copy.run.unpriced;
    const int left = unpricedPieceCount(pairs);
    const int mailing = copy.run.settings.pieces;
    std::vector<std::string> note = {"Not priced on this form: " + std::to_string(left) +
                                         " of the " + std::to_string(mailing) + " pieces,",
                                     "listed below. Add their postage by hand."};
    // The priced total is given only when the form prices some of the pieces, so it is never shown
    // as if it were the whole.
    if (left < mailing) note.push_back("The pieces it prices come to " + pricedTotal + ".");
    printUnpricedNote(copy, room, note, "Pieces not priced on this form: add their postage by hand",
                      unpricedPairLines(pairs, room.listRows(), ""));
}

}  // namespace zalvort::prices
