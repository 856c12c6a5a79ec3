#pragma once
#include <string>
#include <string_view>

namespace zalvort::prices {

// The version line of every statement page and report: "Zalvort Version " +
// versionText + `released` + releaseDate + `tail`, for example
// versionLine(" - Released ", " Facsimile").
std::string versionLine(std::string_view released, std::string_view tail = {});

// The zone chart's stamp as the Periodicals pages print it after the version
// line: " ZAP ZC" + characters 5 to 8 of the stamp + characters 1 to 4; ""
// when the chart has no stamp (an empty line 1000).
std::string zoneChartStampText(std::string_view stamp);

}  // namespace zalvort::prices
