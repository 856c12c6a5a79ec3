// The tags of a sorted sample mailing printed to PDF through the Qt printer,
// turned into images and read back by a barcode scanner: what the scanner
// reads must be exactly the codes the sort result gives, at 600 and 300 dpi.
#include <gtest/gtest.h>

#include <QPrinter>
#include <algorithm>
#include <fstream>
#include <map>

#include "platform/print/qt_printer.h"
#include "platform/print/recording.h"
#include "platform/text/numbers.h"
#include "platform/text/text_list.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/pdf_printer.h"
#include "tests/support/tag_scan.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/qt_app.h"
#include "tests/zalvort/output/fake_rates.h"
#include "zalvort/output/tags.h"
#include "zalvort/presort/presort.h"
#include "zalvort/session/session.h"

namespace table = zalvort::table;
using namespace zalvort::output;

namespace zvtest {
namespace {

// The sample list's ZIP codes as the reader would give them: the 5 digits of
// the last field, rejected when they are not 5 digits.
zalvort::input::RecordLists sampleRecords(zalvort::input::ReadCounters& counters) {
    zalvort::input::RecordLists records;
    std::ifstream in(std::string(ZV_SOURCE_DIR) + "/data/sample.txt");
    std::string line;
    // The first line is a header and is skipped; an empty or missing file gives no records.
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        // Strips the CR of CRLF lines, so it is not read as part of the ZIP.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // On a line without a comma, rfind returns npos, and npos + 1 wraps to 0, so the whole
        // line is the field. substr(0, 5) keeps the first five characters, so "60607-1234" gives
        // "60607".
        const std::string zip = line.substr(line.rfind(',') + 1).substr(0, 5);
        const bool good = zip.size() == 5 && platform::text::isDigits(zip);
        // A field that is not five digits is stored as a negative value and counted as rejected
        // below.
        const int value = good ? std::stoi(zip) : -(2 * 100000);
        records.zipList.push_back(value);
        records.rawLineList.push_back(line);
        // The parallel lists are kept the same length as zipList, one entry per record.
        records.cityStateList.push_back("");
        records.inCountyList.push_back(false);
        ++counters.recordCount;
        if (!good) ++counters.rejectedCount;
    }
    return records;
}

struct Mailing {
    // The comma operator runs qtApp() for its effect only. Members are built in declaration order,
    // so the application exists before printer is constructed.
    bool appStarted = (qtApp(), true);  // before the printer
    TempDir dir;
    // Optional, so the tables can be loaded in the constructor body once the folders exist.
    std::optional<zalvort::TableLists> tables;
    platform::ui::ScriptedUi ui;
    platform::print::QtPrinter printer{dir.path() / "printouts", false};
    zalvort::NoPrintingWindow window;
    // Built in the constructor after the tables, from the folders, command line, tables, UI,
    // printer and window above.
    std::optional<zalvort::Session> session;
    FakeRates rates;

    // `size` is mailtype.dat line 3: "0" letters, "2" flats.
    explicit Mailing(const std::string& size) {
        zalvort::Folders folders =
            zalvort::makeFolders(std::filesystem::path(ZV_SOURCE_DIR) / "data", dir.path());
        // The data folder is seeded before loadTables reads from it.
        zalvort::seedDataFolder(folders);
        tables = zalvort::loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
        tables->setValue(table::mailtype, 3, size);
        tables->setValue(table::mailer, 5, "Acme Mailing Co");
        session.emplace(folders, zalvort::parseCommandLine({"sample.txt", "NOWARN"}, dir.path()),
                        *tables, ui, printer, window);
        zalvort::Session& s = *session;
        s.records = sampleRecords(s.counters);
        zalvort::presort::PresortState state;
        // Fills sortResult and state from the records; the category code is taken from the state
        // next.
        zalvort::presort::presortMailing(*tables, s.records, s.counters, s.sortResult, ui, state,
                                         dir.path());
        s.mailCategoryCode = state.mailCategoryCode;
        // Content identifiers by level, different enough to tell tags apart.
        int n = 0;
        // Each level gets its CIN the first time it appears, in sort order: the first gets
        // "20101", the second "20201", and so on.
        for (const auto& level : s.sortResult.containerLevel)
            if (!rates.cin.count(level)) rates.cin[level] = std::to_string(201 + n++) + "01";
    }

    // The codes the tags must carry, as "CODE-128:..." and "I2/5:...".
    std::multiset<std::string> expected() {
        zalvort::Session& s = *session;
        TagPrinter tags(s, rates);
        platform::print::RecordingCanvas canvas;
        std::multiset<std::string> codes;
        // Containers are numbered from 1, and index 0 is skipped.
        for (int c = 1; c < s.sortResult.containerCount; ++c) {
            const TagPrinter::Tag tag = tags.tag(canvas, c);
            EXPECT_EQ(tag.problem, "") << c;
            const std::string& digits = tag.face[TagField::Digits];
            // Intelligent tags are expected as Code 128 and the others as interleaved 2 of 5,
            // written in the scanner's "type:digits" form.
            codes.insert((tag.style == TagStyle::Intelligent ? "CODE-128:" : "I2/5:") + digits);
        }
        return codes;
    }

    std::multiset<std::string> scanned(int dpi) {
        const std::filesystem::path pdf = dir.path() / ("tags-" + std::to_string(dpi) + ".pdf");
        // The PDF output is set up before printTags, so the tag job goes to this file at this dpi.
        zvtest::printToPdf(printer, pdf, dpi);
        zalvort::Session& s = *session;
        // Marks the run as after-sort with the tag report on, as printTags needs for a tag job to
        // be made.
        s.printRun.printingAfterSort = true;
        s.printRun.dialog.TagReport = true;
        printTags(s, rates);
        return scanTagPdf(pdf, dpi, dir.path());
    }
};

struct Style {
    const char* name;
    const char* size;
    const char* style;
    const char* mailerId;
};

TEST(TagScan, TheScannerReadsTheCodesOfTheSortResult) {
    // Fails rather than skips, so a machine without the tools cannot pass this test unseen.
    if (!toolsPresent()) GTEST_FAIL() << "zbarimg or pdftoppm not installed";
    const Style styles[] = {
        {"two-inch", "0", "1", "123456"},
        {"one-inch sacks", "2", "0", "123456"},
        {"intelligent, 6-digit mailer ID", "0", "2", "123456"},
        {"intelligent, 9-digit mailer ID", "2", "2", "123456789"},
    };
    for (const Style& style : styles) {
        Mailing m(style.size);
        m.tables->setValue(table::fonts, 7, style.style);
        m.tables->setValue(table::mailer, 7, style.mailerId);
        const std::multiset<std::string> expected = m.expected();
        // More than three codes, so a few matching by chance cannot pass the test.
        ASSERT_GT(expected.size(), 3u) << style.name;
        for (int dpi : {600, 300}) {
            // The comparison is of multisets, so a code scanned twice or missed once fails the
            // test.
            EXPECT_EQ(m.scanned(dpi), expected) << style.name << " at " << dpi << " dpi";
        }
    }
}

}  // namespace
}  // namespace zvtest
