#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text_list.h"
#include "platform/ui/ui.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"

namespace zalvort {

// The maker's web site, read from site.dat in the program folder (line 1 the
// address of the site, line 2 the address of its update page). With no address
// every online check is skipped without a word.
struct OnlineSite {
    std::string address;     // "http://host/path/"
    std::string updatePage;  // named in the version warning; the site itself when empty
    long timeoutSeconds = 30;

    bool configured() const { return !address.empty(); }
    std::string versionUrl() const;
    // The zone chart of a 3-digit prefix; "999" asks for the stamp of the charts.
    std::string zoneChartUrl(std::string_view zip) const;
    std::string updatePageText() const { return updatePage.empty() ? address : updatePage; }
};

// site.dat beside the installed tables folder.
std::filesystem::path siteFile(const Folders& folders);
// A missing or short file gives a site without address.
OnlineSite readOnlineSite(const std::filesystem::path& file);
// The start-up check runs only when the installed tables folder holds version.dat.
bool startUpCheckWanted(const Folders& folders);

// The check after the splash closes, or before a keyword run: with its version
// warning, and only when the installation asks for it.
void startUpCheck(const Folders& folders, TableLists& tables, platform::ui::Ui& ui);

// The version check. It reads the version text of the site: one that is the
// program's list but does not name versionText warns that the program must be
// updated (only with warnVersion 1, and then nothing else is checked). For a
// Periodicals mailing whose zone chart carries a stamp, the stamp of the site's
// current charts is compared with it. Network faults keep it silent.
void check(TableLists& tables, platform::ui::Ui& ui, const OnlineSite& site, int warnVersion);

// Downloads the zone chart of the entry post office's 3-digit area and installs
// it. Returns true when installed. With no site address nothing happens.
bool installZoneClick(TableLists& tables, platform::ui::Ui& ui, const OnlineSite& site);

// The zone chart a download reply makes of `current`, or nothing when the reply
// is not a whole chart: exactly 1010 characters, a zone digit at each of the
// 999 destinations. A chart without its stamp line gets one.
std::optional<platform::text::TextList> zoneChartFromReply(const platform::text::TextList& current,
                                                           std::string_view reply);

// The zone-chart state shown on the Periodicals step for the entry ZIP code.
std::string zoneChartState(const TableLists& tables);
// True when the installed zone chart was made for the entry ZIP code's area.
bool zoneChartMatches(const TableLists& tables);
std::string zoneChartInstalledText(const std::string& origin);

inline constexpr std::size_t zoneReplyLength = 1010;
inline constexpr std::string_view versionMarker = "Zalvort Version";
inline constexpr std::string_view zoneChartsChanged =
    "USPS zone charts have changed! Please go to the Settings/Periodicals screen to install an "
    "updated zone chart.";
inline constexpr std::string_view zoneChartInstalled =
    "The zone chart has been successfully downloaded and installed.";
inline constexpr std::string_view zoneChartNotInstalled =
    "Sorry, the zone chart could not be installed. Make sure you are connected to the Internet, "
    "and do not have this program blocked by a firewall.";
std::string versionWarning(const OnlineSite& site);

}  // namespace zalvort
