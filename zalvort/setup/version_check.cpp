/*
 * Talks to the maker's web site and installs zone charts. readOnlineSite and onlineSite build an
 * OnlineSite from site.dat and the tables folder. check and startUpCheck use it to fetch the
 * site's version text and the stamp of the current charts, and warn when either differs.
 * installZoneClick fetches, or looks up, a 1010-character chart reply; zoneChartFromReply turns it
 * into a 1001-line zone chart table, which is saved and only then replaces the table in memory.
 * Both sources give the same reply layout: 3-digit origin, 8-character stamp, 999 zone digits.
 * zoneChartState and zoneChartWording build the Periodicals step's text from the installed chart's
 * origin.
 */
#include "zalvort/setup/version_check.h"

#include <algorithm>

#include "platform/net/http_get.h"
#include "platform/text/errors.h"

namespace zalvort {

using platform::Beep;
using platform::text::TextList;
using platform::ui::Cursor;
using platform::ui::CursorScope;
using platform::ui::MessageKind;

namespace {

// Strips blanks and tabs from both ends. A line of only blanks gives "", so a blank address line
// leaves the site unconfigured.
std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The body of a GET, or "" for any fault: the callers treat both alike. The
// application-starting arrow shows while the request blocks.
std::string fetch(platform::ui::Ui& ui, const OnlineSite& site, const std::string& url) {
    CursorScope cursor(ui, Cursor::AppStarting);
    platform::net::HttpOptions options;
    options.timeoutSeconds = site.timeoutSeconds;
    options.userAgent = std::string("Zalvort/") + versionText;
    platform::net::HttpReply reply = platform::net::httpGet(url, options);
    return reply.ok ? reply.body : std::string();
}

std::string siteRoot(const std::string& address) {
    return !address.empty() && address.back() == '/' ? address : address + "/";
}

// Accepts only '0' to '9'. It checks both the lines of the shipped charts file and the zone digits
// of a reply.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string OnlineSite::versionUrl() const {
    return siteRoot(address) + "files/version.txt";
}

std::string OnlineSite::zoneChartUrl(std::string_view zip) const {
    // The prefix is URL-encoded into the query. check passes "999" to get only the stamp;
    // installZoneClick passes the entry ZIP's first three characters.
    return siteRoot(address) + "zalvortsitecgi/getzones2.pl?zip=" + platform::net::urlEncode(zip);
}

std::filesystem::path siteFile(const Folders& folders) {
    return folders.programDir / "site.dat";
}

OnlineSite readOnlineSite(const std::filesystem::path& file) {
    OnlineSite site;
    if (!std::filesystem::exists(file)) return site;
    TextList lines = TextList::load(file);
    if (lines.count() > 1) site.address = trimmed(lines.at(1));
    if (lines.count() > 2) site.updatePage = trimmed(lines.at(2));
    return site;
}

std::filesystem::path shippedZoneChartsFile(const Folders& folders) {
    return folders.programTablesDir / "zonecharts.dat";
}

OnlineSite onlineSite(const Folders& folders) {
    OnlineSite site = readOnlineSite(siteFile(folders));
    // The path is set whether or not zonecharts.dat exists, so canInstallZoneChart is true for
    // every site built here. A site with no address then installs from this file.
    site.shippedZoneCharts = shippedZoneChartsFile(folders);
    return site;
}

bool startUpCheckWanted(const Folders& folders) {
    return std::filesystem::exists(folders.programTablesDir / "version.dat");
}

void startUpCheck(const Folders& folders, TableLists& tables, platform::ui::Ui& ui) {
    // readOnlineSite is enough here, because check never uses the shipped charts. warnVersion 1
    // lets the version warning show.
    if (startUpCheckWanted(folders)) check(tables, ui, readOnlineSite(siteFile(folders)), 1);
}

std::string versionWarning(const OnlineSite& site) {
    return "USPS regulations have changed! Your copy of Zalvort must be updated or your mail "
           "preparation may not be correct. Please see " +
           site.updatePageText() + " for further information.";
}

void check(TableLists& tables, platform::ui::Ui& ui, const OnlineSite& site, int warnVersion) {
    // No address: nothing is fetched and nothing is shown.
    if (!site.configured()) return;
    std::string reply = fetch(ui, site, site.versionUrl());
    // An empty body covers both a failed request and an empty file, and both end the check
    // silently.
    if (reply.empty()) return;
    // The warning needs the reply to name versionMarker as well as lack versionText, so a body
    // that is not the version text gives no warning. After a warning the zone stamp is not
    // checked. With any warnVersion other than 1, an outdated version falls through to the stamp
    // check.
    if (reply.find(versionText) == std::string::npos &&
        reply.find(versionMarker) != std::string::npos && warnVersion == 1) {
        ui.message(MessageKind::Warning, Beep::Exclamation, versionWarning(site));
        return;
    }
    // Only the mail type whose table value is "2" uses a zone chart.
    if (tables.value(table::mailtype, 1) != "2") return;
    const TextList& chart = tables.list(table::zonechrt);
    if (chart.count() <= 1000 || chart.at(1000).empty()) return;
    std::string stamp = fetch(ui, site, site.zoneChartUrl("999"));
    // The stamp reply has the chart reply's layout, so characters 3 to 10 are the stamp. A reply
    // of any other length, including a failed fetch, gives no warning.
    if (stamp.size() == zoneReplyLength && stamp.substr(3, 8) != chart.at(1000)) {
        ui.message(MessageKind::Warning, Beep::Exclamation, zoneChartsChanged);
    }
}

std::optional<TextList> zoneChartFromReply(const TextList& current, std::string_view reply) {
    // Only the 999 zone characters, at positions 11 to 1009, are checked; the origin and stamp are
    // taken as sent.
    if (reply.size() != zoneReplyLength) return std::nullopt;
    for (std::size_t i = 11; i < zoneReplyLength; ++i)
        if (!isDigit(reply[i])) return std::nullopt;
    TextList chart = current;
    chart.padTo(1001);
    chart.set(0, std::string(reply.substr(0, 3)));
    chart.set(1000, std::string(reply.substr(3, 8)));
    for (std::size_t p = 1; p <= 999; ++p) chart.set(p, std::string(1, reply[10 + p]));
    return chart;
}

std::string zoneChartNotShipped(std::string_view prefix) {
    return "Sorry, the zone chart could not be installed: the USPS zone chart shipped with "
           "Zalvort has no chart for zip code area \"" +
           std::string(prefix) + "\".";
}

std::optional<std::string> shippedZoneChartReply(const std::filesystem::path& file,
                                                 std::string_view prefix) {
    const TextList charts = TextList::load(file);
    // Builds the error rather than throwing it, so each check below can throw it. The message
    // counts lines from 1.
    auto fault = [&](std::size_t line, const std::string& what) {
        return platform::UserError("The zone chart file " + file.string() + " is damaged: line " +
                                       std::to_string(line + 1) + " " + what + ".",
                                   Beep::Exclamation);
    };
    // A chart line is the 3-digit origin, one blank and 999 zone digits: 1003 characters.
    constexpr std::size_t stampLength = 8, lineLength = 3 + 1 + 999;
    // An empty file, or a first line of another length, is damaged even when no area is asked for.
    if (charts.count() < 1 || charts.at(0).size() != stampLength)
        throw fault(0, "should hold the 8-character stamp of the charts");
    // A prefix that is not three digits, such as one from an empty entry ZIP, matches no line, yet
    // the whole file is still checked.
    const bool prefixOk = prefix.size() == 3 && std::all_of(prefix.begin(), prefix.end(), isDigit);
    std::optional<std::string> reply;
    for (std::size_t n = 1; n < charts.count(); ++n) {
        const std::string& line = charts.at(n);
        // Every line is checked, so a damaged file is found whichever area
        // is asked for.
        if (line.size() != lineLength || line[3] != ' ' ||
            !std::all_of(line.begin(), line.begin() + 3, isDigit) ||
            !std::all_of(line.begin() + 4, line.end(), isDigit))
            throw fault(n, "should hold an origin's 3 digits, a blank and 999 zone digits");
        // The first line for the prefix wins; a later duplicate is still checked but not used.
        // Dropping the blank and putting the stamp after the origin gives the 1010 characters the
        // site sends: "021 " plus zones becomes "021", the stamp, then the zones.
        if (prefixOk && !reply && std::string_view(line).substr(0, 3) == prefix)
            reply = line.substr(0, 3) + charts.at(0) + line.substr(4);
    }
    // nullopt when no line matches, or when the prefix is not three digits.
    return reply;
}

bool installZoneClick(TableLists& tables, platform::ui::Ui& ui, const OnlineSite& site) {
    if (!site.canInstallZoneChart()) return false;
    // The first three characters of the mailer table's value 3. A shorter value gives a shorter
    // prefix, which matches no line of the shipped file.
    std::string prefix = tables.value(table::mailer, 3).substr(0, 3);
    std::optional<TextList> chart;
    // The Internet message stands for any failed download, including a reply that is not a whole
    // chart.
    std::string notInstalled(zoneChartNotInstalled);
    if (site.configured()) {
        std::string reply = fetch(ui, site, site.zoneChartUrl(prefix));
        chart = zoneChartFromReply(tables.list(table::zonechrt), reply);
    } else {
        CursorScope cursor(ui, Cursor::AppStarting);
        try {
            // A file without the prefix's chart leaves `chart` empty and leads to the not-shipped
            // message. A damaged file is shown as its own error and returns at once, without the
            // warning below.
            if (auto reply = shippedZoneChartReply(site.shippedZoneCharts, prefix))
                chart = zoneChartFromReply(tables.list(table::zonechrt), *reply);
        } catch (const platform::UserError& e) {
            ui.show(e);
            return false;
        }
        // Set only when no error was thrown, so it replaces the Internet message for every offline
        // failure.
        notInstalled = zoneChartNotShipped(prefix);
    }
    if (chart) {
        try {
            // The new chart goes to the file whole first; memory follows only
            // when the file holds it.
            chart->save(tables.dataTablesDir() / tableFileName(table::zonechrt));
        } catch (const platform::UserError& e) {
            // Dropping the chart keeps the table in memory unchanged when the file cannot be
            // written.
            chart.reset();
            // Without a download the Internet is not the reason to give.
            if (!site.configured())
                notInstalled =
                    "Sorry, the zone chart could not be installed: " + std::string(e.what());
        }
    }
    if (!chart) {
        ui.message(MessageKind::Warning, Beep::Exclamation, notInstalled);
        return false;
    }
    // Reached only after a successful save, so the file and memory hold the same chart.
    tables.list(table::zonechrt) = std::move(*chart);
    ui.message(MessageKind::Information, Beep::Exclamation,
               site.configured() ? zoneChartInstalled : zoneChartInstalledFromShipped);
    return true;
}

bool zoneChartMatches(const TableLists& tables) {
    return tables.value(table::zonechrt, 0) == tables.value(table::mailer, 3).substr(0, 3);
}

std::string zoneChartInstalledText(const std::string& origin, bool online) {
    return zoneChartWording("The zone chart for zip code area " + origin +
                                " is installed. You may click the button on the left to update "
                                "the zone chart if necessary. You must be connected to the "
                                "Internet to update the chart.",
                            online);
}

std::string zoneChartState(const TableLists& tables, bool online) {
    const std::string& origin = tables.value(table::zonechrt, 0);
    if (zoneChartMatches(tables)) return zoneChartInstalledText(origin, online);
    if (!origin.empty()) {
        return zoneChartWording(
            "The zone chart installed in Zalvort does not match the entry post office you have "
            "selected.   If you are connected to the Internet, you may click this button to "
            "automatically install the correct chart.",
            online);
    }
    return zoneChartWording(
        "The zone chart installed in Zalvort was manually installed or modified. If you are "
        "connected to the Internet, you may click this button to automatically update and "
        "install the correct chart.",
        online);
}

std::string zoneChartWording(std::string text, bool online) {
    // Each phrase is replaced at its first occurrence only, and a text without it is left as it
    // is. The installed text loses its last sentence; the mismatch text's second sentence becomes
    // "You may click this button…".
    if (online) return text;
    // Installed from the charts shipped with the program, the button needs no connection.
    auto drop = [&text](std::string_view what, std::string_view by) {
        if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), by);
    };
    drop(" You must be connected to the Internet to update the chart.", "");
    drop("If you are connected to the Internet, you may", "You may");
    return text;
}

}  // namespace zalvort
