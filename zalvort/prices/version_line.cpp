/*
 * Builds the version line printed on statement pages and reports, and the zone chart stamp text
 * that follows it, by joining fixed text with the start-up strings.
 */
#include "zalvort/prices/version_line.h"

#include "zalvort/settings/start_up.h"

namespace zalvort::prices {

std::string versionLine(std::string_view released, std::string_view tail) {
    std::string line = "Zalvort Version ";
    line += versionText;
    line += released;
    line += releaseDate;
    line += tail;
    return line;
}

std::string zoneChartStampText(std::string_view stamp) {
    if (stamp.empty()) return "";
    std::string text = " ZAP ZC";
    // A stamp of four characters or fewer adds nothing here, so the text is " ZAP ZC" and the
    // whole stamp.
    if (stamp.size() > 4) text += stamp.substr(4, 4);
    text += stamp.substr(0, 4);
    return text;
}

}  // namespace zalvort::prices
