#include "zalvort/statement/unpriced_pieces.h"

#include <iostream>
#include <map>

#include "zalvort/session/session.h"

namespace zalvort::prices {

std::vector<UnpricedPair> unpricedPairs(const presort::SortResult& sr, const PricedPair& priced) {
    std::vector<UnpricedPair> pairs;
    // A mailing has a few dozen pairs at most; the map finds each bundle's.
    std::map<std::pair<std::string, std::string>, std::size_t> at;
    const auto last = std::min<std::size_t>(static_cast<std::size_t>(std::max(sr.bundleCount, 0)),
                                            sr.bundleRateCell.size());
    for (std::size_t b = 1; b < last; ++b) {
        const int c = sr.bundleContainer[b];
        const bool known = c > 0 && c < static_cast<int>(sr.containerEntry.size());
        const std::string& entry =
            known ? sr.containerEntry[static_cast<std::size_t>(c)] : std::string();
        const std::string& cell = sr.bundleRateCell[b];
        if (priced(cell, entry)) continue;
        auto [it, added] = at.try_emplace({cell, entry}, pairs.size());
        if (added) pairs.push_back({cell, entry, 0});
        pairs[it->second].pieces += sr.bundlePieces[b];
    }
    return pairs;
}

std::string unpricedPiecesText(int pricedPieces, int mailingPieces,
                               const std::vector<UnpricedPair>& pairs) {
    std::string text = "The postage statement prices " + std::to_string(pricedPieces) + " of the " +
                       std::to_string(mailingPieces) +
                       " pieces of this mailing. Its form has no line for these pieces, so they "
                       "are left off its lines and totals:";
    for (const UnpricedPair& p : pairs) {
        text += "\n  rate cell " + (p.rateCell.empty() ? std::string("(none)") : p.rateCell) +
                ", entered at " + (p.entry.empty() ? std::string("(no container)") : p.entry) +
                ": " + std::to_string(p.pieces) + (p.pieces == 1 ? " piece" : " pieces");
    }
    text += "\nAdd their postage to the statement by hand.";
    return text;
}

std::vector<UnpricedPair> warnUnpricedPieces(Session& session, int pricedPieces,
                                             const PricedPair& priced) {
    const int mailingPieces = session.counters.recordCount - session.counters.rejectedCount;
    if (pricedPieces >= mailingPieces) return {};
    std::vector<UnpricedPair> pairs = unpricedPairs(session.sortResult, priced);
    warnLeftOff(session, unpricedPiecesText(pricedPieces, mailingPieces, pairs));
    return pairs;
}

void warnLeftOff(Session& session, const std::string& text) {
    session.printRun.statementIncomplete = true;
    if (session.noWarn()) {
        std::cerr << "zalvort: " << text << '\n';
    } else {
        session.ui.message(platform::ui::MessageKind::Warning, platform::Beep::Exclamation, text);
    }
}

}  // namespace zalvort::prices
