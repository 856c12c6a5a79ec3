// Checks the installed postal tables as the presort will read them: a presort
// is only as good as these lists, and a malformed label shows up only when a
// mailing for that prefix is sorted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/text/numbers.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/data/label_rules.h"
#include "tests/support/temp_dir.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"

namespace fs = std::filesystem;
namespace table = zalvort::table;
using platform::text::TextList;
using namespace zvtest::labels;

namespace {

const fs::path tablesDir = fs::path(ZV_SOURCE_DIR) / "data" / "tables";

const TextList& installed(int n) {
    static std::map<int, TextList> cache;
    auto it = cache.find(n);
    if (it == cache.end())
        it = cache.emplace(n, TextList::load(tablesDir / zalvort::tableFileName(n))).first;
    return it->second;
}

// Chart values by prefix, signs kept; index 0 is line 0 read as 0.
std::vector<long> chartValues(int n) {
    const TextList& chart = installed(n);
    std::vector<long> values(1000, 0);
    for (std::size_t p = 1; p <= 999; ++p)
        values[p] = static_cast<long>(platform::text::parseInt(chart.at(p)).value_or(0));
    return values;
}

const std::string& labelOfPrefix(int chart, int list, int prefix) {
    long v = chartValues(chart)[static_cast<std::size_t>(prefix)];
    return installed(list).at(static_cast<std::size_t>(v < 0 ? -v : v));
}

bool isDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

struct Pair {
    int list;
    int chart;
};
// Every chart with its list; omxdchrt holds range texts and is checked apart.
const std::vector<Pair> pairs = {
    {table::tdlist, table::tdchrt},         {table::tdsclist, table::tdscchrt},
    {table::tdbndllist, table::tdbndlchrt}, {table::scflist, table::scfchrt},
    {table::adclist, table::adcschrt},      {table::adclist, table::adcpchrt},
    {table::aadclist, table::aadschrt},     {table::aadclist, table::aadfchrt},
    {table::ndcalist, table::ndcachrt},     {table::nndclist, table::nndschrt},
    {table::nndclist, table::nndpchrt},     {table::madclist, table::madschrt},
    {table::madclist, table::madpchrt},     {table::zonelist, table::zonechrt},
    {table::omxelist, table::omxechrt},     {table::ndclist, table::ndcchrt},
    {table::asflist, table::asfchrt},
};

}  // namespace

TEST(InstalledTables, EveryTableFileIsThereAndStartUpLoadsThemWithoutAWord) {
    for (auto name : zalvort::seedOrder()) EXPECT_TRUE(fs::exists(tablesDir / name)) << name;

    zvtest::TempDir home;
    auto folders = zalvort::makeFolders(fs::path(ZV_SOURCE_DIR) / "data", home.path());
    auto report = zalvort::seedDataFolder(folders);
    EXPECT_EQ(report.copied.size(), 41u);
    platform::ui::ScriptedUi ui;
    ui.setStrict(true);
    auto tables = zalvort::loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
    ASSERT_TRUE(tables.has_value());
    EXPECT_TRUE(ui.shown().empty());
    // The next start must not take the defaults for a new data version.
    EXPECT_EQ(tables->value(table::tdchrt, 0), zalvort::versionText);
}

TEST(InstalledTables, KnownRowsCarryTheUspsFacilities) {
    struct Row {
        int chart, list, prefix;
        std::string label;
    };
    std::vector<Row> rows = {
        {table::scfchrt, table::scflist, 5, "MID-ISLAND NY 117"},
        {table::scfchrt, table::scflist, 122, "ALBANY NY 120"},
        {table::ndcchrt, table::ndclist, 240, "NDC GREENSBORO NC 27075"},
        // Puerto Rico goes to Jacksonville; San Juan is added at run time.
        {table::ndcchrt, table::ndclist, 7, "NDC JAXVILLE FL 32099"},
        {table::ndcchrt, table::ndclist, 230, "NDC RPDC RICHMOND VA 230"},
        {table::adcschrt, table::adclist, 120, "ADC ALBANY NY 120"},
        {table::adcpchrt, table::adclist, 120, "ADC ALBANY NY 120"},
        {table::adcschrt, table::adclist, 71, "ADC DV DANIELS NJ 07099"},
        {table::aadschrt, table::aadclist, 120, "AADC ALBANY NY 120"},
        {table::aadfchrt, table::aadclist, 129, "AADC ALBANY NY 120"},
        {table::tdchrt, table::tdlist, 61, "HARTFORD CT"},
        {table::tdscchrt, table::tdsclist, 9, "SAN JUAN PR 006"},
        {table::tdbndlchrt, table::tdbndllist, 123, "ALBANY NY 120"},
        {table::madschrt, table::madclist, 122, "ALBANY NY 120"},
        {table::nndpchrt, table::nndclist, 122, "ALBANY NY 120"},
        {table::ndcachrt, table::ndcalist, 122, "SPFLD MA 011"},
        {table::omxechrt, table::omxelist, 122, "OMX ALBANY NY 120"},
        {table::zonechrt, table::zonelist, 122, "ZONE 1"},
        {table::zonechrt, table::zonelist, 967, "ZONE 8"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(labelOfPrefix(r.chart, r.list, r.prefix), r.label)
            << zalvort::tableFileName(r.chart) << " " << r.prefix;

    struct Value {
        int chart, prefix;
        std::string value;
    };
    std::vector<Value> values = {
        {table::tdchrt, 1, "0"},  // no post office: ZIPs of 001 are rejected
        {table::tdchrt, 213, "0"},  {table::scfchrt, 90, "0"},  // APO has no SCF
        {table::tdscchrt, 5, "0"},                              // 005 is in no 3-digit scheme
        {table::asfchrt, 140, "0"}, {table::zonechrt, 0, "122"}, {table::zonechrt, 1000, ""},
    };
    for (const Value& v : values)
        EXPECT_EQ(installed(v.chart).at(static_cast<std::size_t>(v.prefix)), v.value)
            << zalvort::tableFileName(v.chart) << " line " << v.prefix;
    // The default zone chart is the one of the default entry office.
    EXPECT_EQ(installed(table::zonechrt).at(0), installed(table::mailer).at(3).substr(0, 3));
}

TEST(InstalledTables, EveryChartHasAPrefixLineAndNamesOnlyExistingLabels) {
    for (const Pair& pair : pairs) {
        std::string name(zalvort::tableFileName(pair.chart));
        const TextList& chart = installed(pair.chart);
        ASSERT_GE(chart.count(), 1000u) << name;
        long labels = static_cast<long>(installed(pair.list).count()) - 1;
        for (std::size_t p = 1; p <= 999; ++p) {
            auto v = platform::text::parseInt(chart.at(p));
            ASSERT_TRUE(v.has_value()) << name << " line " << p << ": " << chart.at(p);
            EXPECT_LE(*v < 0 ? -*v : *v, labels) << name << " line " << p;
        }
    }
    EXPECT_EQ(installed(table::zonechrt).count(), 1001u);
}

TEST(InstalledTables, PrefixesWithAPostOfficeHaveEveryFacilityAndOthersNone) {
    std::vector<long> td = chartValues(table::tdchrt);
    auto military = [&](int p) {
        const std::string& city = installed(table::tdlist).at(static_cast<std::size_t>(td[p]));
        return city.rfind("APO", 0) == 0 || city.rfind("FPO", 0) == 0;
    };
    for (int n : {table::adcschrt, table::adcpchrt, table::aadschrt, table::aadfchrt,
                  table::ndcachrt, table::nndschrt, table::nndpchrt, table::madschrt,
                  table::madpchrt, table::omxechrt, table::ndcchrt, table::scfchrt}) {
        std::vector<long> chart = chartValues(n);
        for (int p = 1; p <= 999; ++p) {
            if (td[p] == 0) {
                EXPECT_EQ(chart[p], 0) << zalvort::tableFileName(n) << " " << p;
            } else if (n != table::scfchrt || !military(p)) {  // military mail has no SCF
                EXPECT_GT(chart[p], 0) << zalvort::tableFileName(n) << " " << p;
            }
        }
    }
}

// Each list's labels as their readers take them apart.
TEST(InstalledTables, EveryLabelHasTheShapeItsReadersExpect) {
    struct Rule {
        int list;
        std::string lead;  // what the label begins with; "" for a facility text alone
        bool codeInLabel;  // false for the 3-digit labels, whose prefix the level appends
    };
    std::vector<Rule> rules = {
        {table::tdlist, "", false},     {table::tdsclist, "", true},
        {table::tdbndllist, "", true},  {table::scflist, "", true},
        {table::adclist, "ADC ", true}, {table::aadclist, "AADC ", true},
        {table::ndcalist, "", true},    {table::nndclist, "", true},
        {table::madclist, "", true},    {table::omxelist, "OMX ", true},
        {table::ndclist, "NDC ", true}, {table::asflist, "ASF ", true},
    };
    const std::vector<std::string> levelWords = {"SCF ", "ADC ", "AADC ", "NDC ",
                                                 "MXD ", "OMX ", "ASF "};
    for (const Rule& rule : rules) {
        std::string name(zalvort::tableFileName(rule.list));
        const TextList& list = installed(rule.list);
        std::set<std::string> texts, codes;
        for (std::size_t n = 1; n < list.count(); ++n) {
            const std::string& label = list.at(n);
            SCOPED_TRACE(name + " label " + std::to_string(n) + ": " + label);
            EXPECT_TRUE(texts.insert(label).second) << "twice";
            EXPECT_EQ(label.find('*'), std::string::npos);
            EXPECT_EQ(label.find("  "), std::string::npos);
            EXPECT_TRUE(std::none_of(label.begin(), label.end(),
                                     [](unsigned char c) { return std::islower(c); }));
            if (rule.lead.empty()) {
                for (const std::string& word : levelWords)
                    EXPECT_NE(label.rfind(word, 0), 0u) << word;
            } else {
                EXPECT_EQ(label.rfind(rule.lead, 0), 0u);
            }
            // The 3-digit level writes the label, a blank and the prefix.
            std::string read = rule.codeInLabel ? label : label + " 061";
            std::string code = labelCode(read);
            EXPECT_TRUE(isDigits(code)) << code;
            EXPECT_TRUE(labelCodeNumber(read).has_value());
            auto target = labelTargetWord(read);
            ASSERT_TRUE(target.has_value());
            EXPECT_EQ(*target, code);
            if (rule.codeInLabel) {
                EXPECT_TRUE(codes.insert(code).second) << "code " << code << " twice";
            }
            if (rule.list == table::tdlist) {
                // City and two-letter state: the state ends the text.
                EXPECT_EQ(label.size() - label.rfind(' '), 3u);
            }
        }
    }
    // Zones are named by their number.
    const TextList& zones = installed(table::zonelist);
    ASSERT_EQ(zones.count(), 10u);
    for (std::size_t n = 1; n < zones.count(); ++n)
        EXPECT_EQ(zones.at(n), "ZONE " + std::to_string(n));
}

TEST(InstalledTables, SchemeKeysAndFacilityCodesPointBackIntoTheCharts) {
    // A 3-digit scheme's key is one of its own prefixes, so the level finds the
    // scheme again from the key.
    for (Pair pair :
         {Pair{table::tdsclist, table::tdscchrt}, Pair{table::tdbndllist, table::tdbndlchrt}}) {
        std::vector<long> chart = chartValues(pair.chart);
        const TextList& list = installed(pair.list);
        for (std::size_t n = 1; n < list.count(); ++n) {
            int key = std::stoi(schemeKey(list.at(n)));
            long v = chart[static_cast<std::size_t>(key)];
            EXPECT_EQ(v < 0 ? -v : v, static_cast<long>(n)) << list.at(n);
        }
    }
    // An SCF's code is a prefix it serves, so the parcel level finds its area.
    std::vector<long> scf = chartValues(table::scfchrt);
    const TextList& scfList = installed(table::scflist);
    for (std::size_t n = 1; n < scfList.count(); ++n)
        EXPECT_EQ(scf[static_cast<std::size_t>(std::stoi(labelCode(scfList.at(n))))],
                  static_cast<long>(n))
            << scfList.at(n);
    // The First-Class mixed tray entered at an NDC reads a prefix out of the
    // last three characters of its label and looks its OMX label up.
    std::vector<long> omx = chartValues(table::omxechrt);
    const TextList& ndca = installed(table::ndcalist);
    for (std::size_t n = 1; n < ndca.count(); ++n) {
        const std::string& label = ndca.at(n);
        ASSERT_NE(label[label.size() - 5], ' ');
        EXPECT_GT(omx[static_cast<std::size_t>(std::stoi(label.substr(label.size() - 3)))], 0)
            << label;
    }
    // An NDC entry's facility code (first three digits of a 5-digit code) is a
    // prefix of its own area.
    std::vector<long> ndc = chartValues(table::ndcchrt);
    const TextList& ndcList = installed(table::ndclist);
    for (std::size_t n = 1; n < ndcList.count(); ++n) {
        std::string code = labelCode(ndcList.at(n)).substr(0, 3);
        EXPECT_EQ(ndc[static_cast<std::size_t>(std::stoi(code))], static_cast<long>(n))
            << ndcList.at(n);
    }
    // No ASF list is at hand: the NDC rules apply everywhere.
    EXPECT_EQ(installed(table::asflist).count(), 1u);
}

TEST(InstalledTables, OmxDestinationsAreTheRangesOfEachOmxLabel) {
    const TextList& destinations = installed(table::omxdchrt);
    const TextList& omx = installed(table::omxelist);
    ASSERT_EQ(destinations.count(), omx.count());
    EXPECT_EQ(destinations.at(0), "");
    std::vector<long> chart = chartValues(table::omxechrt);
    for (std::size_t n = 1; n < omx.count(); ++n)
        EXPECT_EQ(destinations.at(n), zipRangeText(chart, static_cast<long>(n))) << omx.at(n);
    EXPECT_EQ(destinations.at(static_cast<std::size_t>(chart[122])), "120-129");
}

TEST(InstalledTables, SchemeFilesHoldOneLinePerZipEndingInItsKey) {
    const TextList& l606 = installed(table::schemeL606);
    ASSERT_GT(l606.count(), 1000u);
    std::set<std::string> zips;
    for (const std::string& line : l606.lines()) {
        SCOPED_TRACE(line);
        ASSERT_GT(line.size(), 12u);
        EXPECT_TRUE(isDigits(line.substr(0, 5)));
        EXPECT_EQ(line[5], ' ');
        EXPECT_TRUE(isDigits(line.substr(line.size() - 5)));
        EXPECT_TRUE(zips.insert(line.substr(0, 5)).second) << "ZIP twice";
    }
    EXPECT_TRUE(zips.count("00604"));  // inside the range 00603-00605
    EXPECT_EQ(installed(table::schemeL007).count(), 0u);
    EXPECT_EQ(installed(table::schemeCS).count(), 0u);
}

TEST(InstalledTables, PricesFillEveryEditedLineAndSayTheyAreIllustrative) {
    const TextList& rates = installed(table::rates);
    ASSERT_EQ(rates.count(), 434u);
    EXPECT_NE(rates.at(0).find("ILLUSTRATIVE"), std::string::npos);
    EXPECT_NE(rates.at(0).find("Rates menu"), std::string::npos);
    // The lines no price page edits; every other line is a price.
    std::set<int> unedited = {0, 70, 284, 422};
    auto span = [&](int a, int b) {
        for (int i = a; i <= b; ++i) unedited.insert(i);
    };
    span(234, 254), span(257, 259), span(263, 264), span(268, 269), span(274, 280);
    span(287, 289), span(293, 294), span(298, 299), span(304, 310), span(314, 344);
    span(347, 349), span(353, 354), span(357, 359), span(364, 370), span(374, 419);
    span(424, 430);
    int priced = 0;
    for (int line = 1; line < 434; ++line) {
        if (unedited.count(line)) continue;
        ++priced;
        auto price = platform::text::parseDecimal(rates.at(static_cast<std::size_t>(line)));
        ASSERT_TRUE(price.has_value()) << "line " << line;
        EXPECT_GT(*price, 0.0) << "line " << line;
        EXPECT_LT(*price, 5.0) << "line " << line;
    }
    EXPECT_EQ(priced, 282);
}
