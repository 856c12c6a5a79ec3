/*
 * Tests the online version and zone chart checks against a local TestHttpServer that plays the
 * maker's site, and the installing of zone charts from the shipped chart file. check fetches the
 * version file. A newer version warns when warnVersion is set and ends the check there. Otherwise,
 * for the class on mailtype entry 1, it compares the stored chart stamp with the one on the chart
 * for "999". installZoneClick fetches or reads the chart for the entry ZIP's prefix and writes
 * zonechrt: origin at entry 0, zones 1 to 999 and the stamp at 1000. ShippedCharts covers the case
 * with no address, where the chart comes from the shipped file.
 */
#include "zalvort/setup/version_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "tests/platform/net/test_http_server.h"
#include "tests/zalvort/setup/setup_fixture.h"
#include "zalvort/setup/setup_periodicals.h"

using zalvort::OnlineSite;
using zvtest::TestHttpServer;
namespace table = zalvort::table;

namespace {

// A chart of origin `origin` and stamp `stamp`; the zone of prefix p is p % 8 + 1.
std::string zoneReply(const std::string& origin, const std::string& stamp) {
    // 3 origin characters, 8 stamp characters and 999 zones make 1010 characters. The zone of
    // prefix p sits at index 10 + p, and prefix 752 gives 752 % 8 + 1 = 1, so its character is
    // '1'.
    std::string reply = origin + stamp;
    for (int p = 1; p <= 999; ++p) reply += static_cast<char>('0' + p % 8 + 1);
    return reply;
}

// The maker's site as the tests play it: a version file, and zone charts by
// the "zip" query value.
class Site {
  public:
    std::string versionText = "Zalvort Version 8.8.5 is current";
    std::string stampReply = zoneReply("999", "20261201");
    std::string chartReply = zoneReply("752", "20261201");
    int chartStatus = 200;

    // The stamp query for "999" has its own reply, and any other zip query gets the chart with
    // chartStatus. Every other target is answered with 404.
    TestHttpServer::Response answer(const TestHttpServer::Request& r) {
        if (r.target == "/files/version.txt") return {200, versionText, {}, false};
        if (r.target == "/zalvortsitecgi/getzones2.pl?zip=999") return {200, stampReply, {}, false};
        if (r.target.rfind("/zalvortsitecgi/getzones2.pl?zip=", 0) == 0)
            return {chartStatus, chartReply, {}, false};
        return {404, "", {}, false};
    }
};

class OnlineChecks : public zvtest::SetupFixture {
  protected:
    // maker is declared before server, so it is built before the server can call it and destroyed
    // after it.
    OnlineChecks() : server([this](const TestHttpServer::Request& r) { return maker.answer(r); }) {
        site.address = server.base();
        site.updatePage = "https://example.invalid/update";
        // The test's server answers at once; the time-out only ends a test
        // gone wrong, and must not end a slow one on a loaded machine.
        site.timeoutSeconds = 60;
        set(table::mailer, 3, "75201");
        set(table::mailtype, 1, "2");
        set(table::zonechrt, 1000, "20261201");
    }
    std::vector<std::string> targets() const {
        std::vector<std::string> t;
        for (const auto& r : server.requests()) t.push_back(r.target);
        return t;
    }

    Site maker;
    TestHttpServer server;
    OnlineSite site;
};

const std::string versionUrl = "/files/version.txt";
const std::string stampUrl = "/zalvortsitecgi/getzones2.pl?zip=999";

}  // namespace

// With the current version and equal stamps, both requests are made and nothing is shown. A newer
// version with warnVersion 1 warns and makes no stamp request. With warnVersion 0 the stamp check
// runs, and the differing stamp brings zoneChartsChanged.
TEST_F(OnlineChecks, VersionAndStampChecks) {
    struct Case {
        const char* name;
        std::string versionText;
        std::string stampInChart;
        std::string stampReply;
        const char* mailClass;
        int warnVersion;
        std::vector<std::string> messages;
        std::vector<std::string> requests;
    };
    std::string current = "Zalvort Version 8.8.5";
    std::string newer = "Zalvort Version 9.1.0";
    std::string changed(zalvort::zoneChartsChanged);
    std::string update = zalvort::versionWarning(site);
    // A reply that is no version text still goes on to the stamp check, while an empty reply stops
    // after the version request. Class "0" and an empty stored stamp make no stamp request. A
    // 1009-character stamp reply is fetched but shows nothing.
    std::vector<Case> cases = {
        {"current version, same stamp",
         current,
         "20261201",
         zoneReply("999", "20261201"),
         "2",
         1,
         {},
         {versionUrl, stampUrl}},
        {"newer version warns and stops",
         newer,
         "20250101",
         zoneReply("999", "20261201"),
         "2",
         1,
         {update},
         {versionUrl}},
        {"newer version after a stored mailing",
         newer,
         "20250101",
         zoneReply("999", "20261201"),
         "2",
         0,
         {changed},
         {versionUrl, stampUrl}},
        {"not the version file",
         "Page not found",
         "20250101",
         zoneReply("999", "20261201"),
         "2",
         1,
         {changed},
         {versionUrl, stampUrl}},
        {"not periodicals",
         current,
         "20250101",
         zoneReply("999", "20261201"),
         "0",
         1,
         {},
         {versionUrl}},
        {"a chart without stamp",
         current,
         "",
         zoneReply("999", "20261201"),
         "2",
         1,
         {},
         {versionUrl}},
        {"a stamp reply of 1009 characters",
         current,
         "20250101",
         zoneReply("999", "20261201").substr(1),
         "2",
         1,
         {},
         {versionUrl, stampUrl}},
        {"an empty version reply",
         "",
         "20250101",
         zoneReply("999", "20261201"),
         "2",
         1,
         {},
         {versionUrl}},
    };
    // The server keeps every request, so each case compares only the ones made after the previous
    // case.
    std::size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        maker.versionText = c.versionText;
        maker.stampReply = c.stampReply;
        set(table::zonechrt, 1000, c.stampInChart);
        set(table::mailtype, 1, c.mailClass);
        platform::ui::ScriptedUi scripted;
        zalvort::check(tables, scripted, site, c.warnVersion);
        std::vector<std::string> texts;
        for (const auto& s : scripted.shown()) {
            texts.push_back(s.text);
            EXPECT_EQ(s.kind, platform::ui::MessageKind::Warning);
            EXPECT_EQ(s.beep, platform::Beep::Exclamation);
        }
        EXPECT_EQ(texts, c.messages);
        auto all = targets();
        std::vector<std::string> made(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        EXPECT_EQ(made, c.requests);
        // The cursor is back to an arrow after every check.
        EXPECT_EQ(scripted.cursor(), platform::ui::Cursor::Arrow);
    }
    EXPECT_EQ(update,
              "USPS regulations have changed! Your copy of Zalvort must be updated or your mail "
              "preparation may not be correct. Please see https://example.invalid/update for "
              "further information.");
}

TEST_F(OnlineChecks, NoAddressOrNoServerIsSilent) {
    // Strict mode, so any message shown by the calls below counts as an unexpected one. A site
    // with no address makes no request, and installZoneClick returns false.
    ui.setStrict(true);
    zalvort::check(tables, ui, OnlineSite{}, 1);
    EXPECT_FALSE(zalvort::installZoneClick(tables, ui, OnlineSite{}));
    EXPECT_TRUE(server.requests().empty());

    OnlineSite gone;
    {
        // The server is destroyed at the end of the block, so its address no longer answers when
        // check runs.
        TestHttpServer closed(
            [](const TestHttpServer::Request&) { return TestHttpServer::Response{}; }, 0, 10);
        gone.address = closed.base();
    }
    zalvort::check(tables, ui, gone, 1);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(OnlineChecks, InstallWritesTheWholeChart) {
    std::string reply = zoneReply("752", "20261201");
    maker.chartReply = reply;
    // The chart for prefix 752 is requested once, with the accept header checked. It is written as
    // 1001 entries, and entry p holds reply[10 + p] in both the file and memory.
    ASSERT_TRUE(zalvort::installZoneClick(tables, ui, site));
    EXPECT_EQ(targets(), std::vector<std::string>{"/zalvortsitecgi/getzones2.pl?zip=752"});
    EXPECT_EQ(server.requests()[0].headers.at("accept"), "text/html, */*");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].text, zalvort::zoneChartInstalled);
    EXPECT_EQ(ui.shown()[0].kind, platform::ui::MessageKind::Information);
    EXPECT_EQ(ui.shown()[0].beep, platform::Beep::Exclamation);
    auto chart = platform::text::TextList::load(file(table::zonechrt));
    ASSERT_EQ(chart.count(), 1001u);
    EXPECT_EQ(chart.at(0), "752");
    EXPECT_EQ(chart.at(1000), "20261201");
    for (std::size_t p = 1; p <= 999; ++p) {
        ASSERT_EQ(chart.at(p), std::string(1, reply[10 + p])) << p;
        ASSERT_EQ(tables.value(table::zonechrt, p), chart.at(p)) << p;
    }
    EXPECT_EQ(chart.at(752), std::string(1, static_cast<char>('0' + 752 % 8 + 1)));
}

TEST_F(OnlineChecks, RefusedRepliesLeaveTheChartAsItWas) {
    struct Case {
        const char* name;
        std::string reply;
        int status;
    };
    // Replies of 1009 or 1011 characters are refused, as are an HTTP 500 and an empty reply. Index
    // 500 holds the zone of prefix 490. Each case shows zoneChartNotInstalled once and changes
    // neither the file nor memory.
    std::string whole = zoneReply("752", "20261201");
    std::string letterInZones = whole;
    letterInZones[500] = 'x';
    std::vector<Case> cases = {
        {"1009 characters", whole.substr(0, 1009), 200},
        {"1011 characters", whole + "1", 200},
        {"a letter where a zone is", letterInZones, 200},
        {"an HTTP error", whole, 500},
        {"empty", "", 200},
    };
    std::string before = fileBytes(table::zonechrt);
    platform::text::TextList memory = tables.list(table::zonechrt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        maker.chartReply = c.reply;
        maker.chartStatus = c.status;
        platform::ui::ScriptedUi scripted;
        EXPECT_FALSE(zalvort::installZoneClick(tables, scripted, site));
        ASSERT_EQ(scripted.shown().size(), 1u);
        EXPECT_EQ(scripted.shown()[0].text, zalvort::zoneChartNotInstalled);
        EXPECT_EQ(scripted.shown()[0].beep, platform::Beep::Exclamation);
        EXPECT_EQ(fileBytes(table::zonechrt), before);
        EXPECT_EQ(tables.list(table::zonechrt), memory);
    }
}

TEST_F(OnlineChecks, AChartWithoutStampLineGetsOne) {
    // The chart is cut to 1000 entries, leaving no stamp entry. The chart built from the reply
    // gets the stamp as entry 1000.
    tables.list(table::zonechrt).lines().resize(1000);
    auto chart =
        zalvort::zoneChartFromReply(tables.list(table::zonechrt), zoneReply("752", "20261201"));
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->count(), 1001u);
    EXPECT_EQ(chart->at(1000), "20261201");
}

// Origin 100 does not match entry prefix 752, and with a site the install button is enabled. After
// the click the label reports 752, and validation passes with no prompt under a strict ui.
TEST_F(OnlineChecks, TheInstallButtonUpdatesThePeriodicalsWindow) {
    set(table::zonechrt, 0, "100");
    zalvort::setup::PeriodicalForm form(tables, ui, site, zalvort::setup::Mode::Menu);
    EXPECT_TRUE(form.InstallZoneBtn.enabled);
    EXPECT_EQ(form.Label4.rfind("The zone chart installed in Zalvort does not match", 0), 0u);
    form.InstallZoneClick();
    EXPECT_EQ(form.Label4, zalvort::zoneChartInstalledText("752"));
    // The chart now matches, so Next passes without the Retry/Ignore warning.
    platform::ui::ScriptedUi scripted;
    scripted.setStrict(true);
    zalvort::setup::Faults faults(scripted);
    form.validate(faults);
    EXPECT_TRUE(faults.valid());
}

TEST(OnlineSiteFile, AddressesAndQueries) {
    zvtest::TempDir dir;
    // A missing site.dat gives a site that is not configured.
    EXPECT_FALSE(zalvort::readOnlineSite(dir / "site.dat").configured());
    {
        std::ofstream out(dir / "site.dat", std::ios::binary);
        // The address on the second line loses its surrounding blanks. The space in a zip value is
        // sent as "%20", and with no update page the update text is the address.
        out << "title\r\n  http://maker.example/zv  \r\n\r\n";
    }
    OnlineSite site = zalvort::readOnlineSite(dir / "site.dat");
    EXPECT_TRUE(site.configured());
    EXPECT_EQ(site.versionUrl(), "http://maker.example/zv/files/version.txt");
    EXPECT_EQ(site.zoneChartUrl("7 2"),
              "http://maker.example/zv/zalvortsitecgi/getzones2.pl?zip=7%202");
    EXPECT_EQ(site.updatePageText(), "http://maker.example/zv");
    // The installed file names no site.
    EXPECT_FALSE(zalvort::readOnlineSite(std::filesystem::path(ZV_SOURCE_DIR) / "data" / "site.dat")
                     .configured());
}

TEST_F(OnlineChecks, AFailedWriteKeepsTheChartInMemory) {
    // A folder where the file should be: the new chart cannot replace it.
    std::filesystem::remove(file(table::zonechrt));
    std::filesystem::create_directory(file(table::zonechrt));
    platform::text::TextList memory = tables.list(table::zonechrt);
    EXPECT_FALSE(zalvort::installZoneClick(tables, ui, site));
    EXPECT_EQ(ui.shown().back().text, zalvort::zoneChartNotInstalled);
    EXPECT_EQ(tables.list(table::zonechrt), memory);
}

TEST_F(OnlineChecks, StartUpCheckNeedsVersionFileAndSite) {
    zvtest::TempDir program;
    std::filesystem::create_directories(program / "tables");
    zalvort::Folders folders = zalvort::makeFolders(program.path(), dir.path());
    maker.versionText = "Zalvort Version 9.1.0";
    {
        std::ofstream out(program / "site.dat", std::ios::binary);
        out << "site\r\n" << site.address << "\r\n";
    }
    // Without tables/version.dat in the program folder no request is made. With it, one version
    // request is made and the newer version's warning is shown.
    zalvort::startUpCheck(folders, tables, ui);
    EXPECT_TRUE(server.requests().empty());
    std::ofstream(program / "tables" / "version.dat") << "\r\n";
    zalvort::startUpCheck(folders, tables, ui);
    ASSERT_EQ(server.requests().size(), 1u);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].text.rfind("USPS regulations have changed!", 0), 0u);
}

namespace {

// The installation without a maker's site: the chart comes from the USPS
// charts the program ships.
class ShippedCharts : public zvtest::SetupFixture {
  protected:
    // No address is set; the chart comes from zonecharts.dat in the installed tables folder.
    ShippedCharts() {
        site.shippedZoneCharts = installed / "zonecharts.dat";
        set(table::mailtype, 1, "2");
    }
    std::filesystem::path installed = std::filesystem::path(ZV_SOURCE_DIR) / "data" / "tables";
    OnlineSite site;
};

// FNV-1a over a chart's 999 zone lines, so a whole chart can be compared with
// the USPS chart without carrying it here.
std::uint64_t zonesDigest(const platform::text::TextList& chart) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t p = 1; p <= 999; ++p)
        for (char c : chart.at(p)) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3ull;
        }
    return h;
}

}  // namespace

TEST_F(ShippedCharts, InstallTheChartOfTheEntryOfficesArea) {
    struct Case {
        const char* entryZip;
        const char* origin;
        // Taken from the USPS zone chart (June 2018): the digest of the 999
        // zone lines, and a few of them.
        std::uint64_t digest;
        std::vector<std::pair<std::size_t, const char*>> zones;
    };
    const std::vector<Case> cases = {
        {"75201",
         "752",
         0x34b719e568ae3e6aull,
         {{1, "0"}, {6, "8"}, {100, "6"}, {122, "7"}, {606, "5"}, {752, "1"}, {995, "8"}}},
        {"99501", "995", 0xf686601fdbaca56dull, {{100, "8"}, {752, "8"}, {995, "1"}, {999, "5"}}},
        {"00601", "006", 0xde751fee5bb0d71eull, {{6, "1"}, {100, "7"}, {606, "8"}, {900, "8"}}},
        {"12203",
         "122",
         0x7451254709a60efbull,
         {{6, "7"}, {100, "2"}, {122, "1"}, {200, "4"}, {752, "7"}, {900, "8"}}},
    };
    const platform::text::TextList defaultChart =
        platform::text::TextList::load(installed / "zonechrt.dat");
    // The origin is the entry ZIP's first three digits. Before the click the label points to the
    // button and says nothing of the Internet, and after it the label reports the installed
    // origin. The written chart has 1001 entries and matches memory, and the form then validates
    // with no prompt under a strict ui.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entryZip);
        set(table::mailer, 3, c.entryZip);
        set(table::zonechrt, 0, "100");
        zalvort::setup::PeriodicalForm form(tables, ui, site, zalvort::setup::Mode::Menu);
        EXPECT_TRUE(form.InstallZoneBtn.enabled);
        // Before the click the state names the button and no connection it does not need.
        EXPECT_EQ(form.Label4.find("Internet"), std::string::npos) << form.Label4;
        EXPECT_NE(form.Label4.find("You may click this button"), std::string::npos);
        form.InstallZoneClick();
        EXPECT_EQ(form.Label4, zalvort::zoneChartInstalledText(c.origin, false));
        EXPECT_EQ(form.Label4.find("Internet"), std::string::npos) << form.Label4;
        EXPECT_EQ(ui.shown().back().text, zalvort::zoneChartInstalledFromShipped);
        EXPECT_EQ(ui.shown().back().kind, platform::ui::MessageKind::Information);

        const auto chart = platform::text::TextList::load(file(table::zonechrt));
        ASSERT_EQ(chart.count(), 1001u);
        EXPECT_EQ(chart.at(0), c.origin);
        EXPECT_EQ(chart.at(1000), "20180601");
        EXPECT_EQ(zonesDigest(chart), c.digest);
        for (const auto& [p, zone] : c.zones) EXPECT_EQ(chart.at(p), zone) << p;
        EXPECT_EQ(tables.list(table::zonechrt), chart);
        // The default chart was made from the same USPS chart by another
        // tool: origin 122 must agree with it line for line.
        if (std::string(c.origin) == defaultChart.at(0)) {
            for (std::size_t p = 1; p <= 999; ++p) ASSERT_EQ(chart.at(p), defaultChart.at(p)) << p;
        }

        // Now the chart matches the entry office: Next passes without Retry/Ignore.
        platform::ui::ScriptedUi strict;
        strict.setStrict(true);
        zalvort::setup::Faults faults(strict);
        form.AdPer.text = "10";
        form.validate(faults);
        EXPECT_TRUE(faults.valid());
    }
}

TEST_F(ShippedCharts, NoChartOrADamagedFileLeavesTheChartAsItWas) {
    zvtest::TempDir other;
    // A stamp line of 10 bytes and three origin lines of 1005 bytes each. Each origin line holds 3
    // digits, a blank and 999 zones, plus 2 bytes ending the line.
    const std::string whole =
        platform::text::readFileBytes(installed / "zonecharts.dat").substr(0, 10 + 1005 * 3);
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(other / name, std::ios::binary) << bytes;
        return other / name;
    };
    std::string shortLine = whole;
    shortLine.erase(2000, 1);
    std::string letter = whole;
    letter[500] = 'x';
    struct Case {
        const char* name;
        const char* entryZip;
        std::filesystem::path file;
        std::string message;
    };
    // Origin "001" and an empty ZIP have no chart in the file. A damaged file names the first bad
    // line. Every case shows one message and leaves the file and memory as they were.
    const std::vector<Case> cases = {
        {"an area the USPS chart has no origin for", "00101", installed / "zonecharts.dat",
         zalvort::zoneChartNotShipped("001")},
        {"no entry ZIP code", "", installed / "zonecharts.dat", zalvort::zoneChartNotShipped("")},
        {"a line cut short", "00501", write("short.dat", shortLine),
         "The zone chart file " + (other / "short.dat").string() +
             " is damaged: line 3 should hold an origin's 3 digits, a blank and 999 zone digits."},
        {"a letter where a zone is", "00501", write("letter.dat", letter),
         "The zone chart file " + (other / "letter.dat").string() +
             " is damaged: line 2 should hold an origin's 3 digits, a blank and 999 zone "
             "digits."},
        {"no stamp", "00501", write("stamp.dat", whole.substr(10)),
         "The zone chart file " + (other / "stamp.dat").string() +
             " is damaged: line 1 should hold the 8-character stamp of the charts."},
    };
    const std::string before = fileBytes(table::zonechrt);
    const platform::text::TextList memory = tables.list(table::zonechrt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(table::mailer, 3, c.entryZip);
        site.shippedZoneCharts = c.file;
        platform::ui::ScriptedUi scripted;
        EXPECT_FALSE(zalvort::installZoneClick(tables, scripted, site));
        ASSERT_EQ(scripted.shown().size(), 1u);
        EXPECT_EQ(scripted.shown()[0].text, c.message);
        EXPECT_EQ(scripted.shown()[0].beep, platform::Beep::Exclamation);
        EXPECT_EQ(fileBytes(table::zonechrt), before);
        EXPECT_EQ(tables.list(table::zonechrt), memory);
    }
    // The first origin of a whole file is found.
    site.shippedZoneCharts = write("first.dat", whole);
    set(table::mailer, 3, "00501");
    EXPECT_TRUE(zalvort::installZoneClick(tables, ui, site));
    EXPECT_EQ(tables.value(table::zonechrt, 0), "005");
}

TEST(OnlineSiteFile, TheInstallationShipsItsZoneCharts) {
    // The shipped charts are looked for in the program folder's tables/zonecharts.dat. A site with
    // them can install a chart, and a default site cannot.
    zalvort::Folders folders = zalvort::makeFolders("/opt/zv", "/home/u/zv");
    EXPECT_EQ(zalvort::onlineSite(folders).shippedZoneCharts,
              std::filesystem::path("/opt/zv/tables/zonecharts.dat"));
    EXPECT_TRUE(zalvort::onlineSite(folders).canInstallZoneChart());
    EXPECT_FALSE(OnlineSite{}.canInstallZoneChart());
}
