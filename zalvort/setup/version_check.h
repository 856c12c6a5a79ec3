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
// every online check is skipped without a word, and the zone chart is installed
// from the USPS charts shipped with the program instead.
struct OnlineSite {
    std::string address;     // "http://host/path/"
    std::string updatePage;  // named in the version warning; the site itself when empty
    long timeoutSeconds = 30;
    std::filesystem::path shippedZoneCharts;  // zonecharts.dat of the installed tables

    bool configured() const { return !address.empty(); }
    // Either source of a zone chart is at hand.
    bool canInstallZoneChart() const { return configured() || !shippedZoneCharts.empty(); }
    std::string versionUrl() const;
    // The zone chart of a 3-digit prefix; "999" asks for the stamp of the charts.
    std::string zoneChartUrl(std::string_view zip) const;
    std::string updatePageText() const { return updatePage.empty() ? address : updatePage; }
    // The button installs the shipped chart: no connection is needed.
    bool installsShippedChart() const { return !configured() && !shippedZoneCharts.empty(); }
};

// site.dat beside the installed tables folder.
std::filesystem::path siteFile(const Folders& folders);
// A missing or short file gives a site without address.
OnlineSite readOnlineSite(const std::filesystem::path& file);
// The site of this installation, with its shipped zone charts.
OnlineSite onlineSite(const Folders& folders);
// The USPS zone charts of every origin, installed with the program's tables.
std::filesystem::path shippedZoneChartsFile(const Folders& folders);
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

// Installs the zone chart of the entry post office's 3-digit area: downloaded
// from the maker's site when one is configured, else taken from the shipped
// USPS charts. Returns true when installed.
bool installZoneClick(TableLists& tables, platform::ui::Ui& ui, const OnlineSite& site);

// The chart of `prefix` in the shipped charts file, laid out as the site's
// reply (origin, stamp, 999 zones), or nothing when the file has no chart for
// it. Throws UserError naming the file and line when the file is not whole.
std::optional<std::string> shippedZoneChartReply(const std::filesystem::path& file,
                                                 std::string_view prefix);

// The zone chart a download reply makes of `current`, or nothing when the reply
// is not a whole chart: exactly 1010 characters, a zone digit at each of the
// 999 destinations. A chart without its stamp line gets one.
std::optional<platform::text::TextList> zoneChartFromReply(const platform::text::TextList& current,
                                                           std::string_view reply);

// The zone-chart state shown on the Periodicals step for the entry ZIP code.
std::string zoneChartState(const TableLists& tables, bool online = true);
// True when the installed zone chart was made for the entry ZIP code's area.
bool zoneChartMatches(const TableLists& tables);
std::string zoneChartInstalledText(const std::string& origin, bool online = true);
// A zone-chart text as it stands when the button installs the shipped chart
// (online false): without the sentences about a connection.
std::string zoneChartWording(std::string text, bool online);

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
inline constexpr std::string_view zoneChartInstalledFromShipped =
    "The zone chart has been successfully installed from the USPS zone chart shipped with "
    "Zalvort.";
std::string zoneChartNotShipped(std::string_view prefix);
std::string versionWarning(const OnlineSite& site);

}  // namespace zalvort
