// The printouts of a whole keyword run, made as PDF files on each page a
// person may choose in Page Setup, read back with poppler's tools: every word
// the US Letter portrait printouts hold is on some page of the others, and no
// word, line or bar lies outside the printable area of the page chosen.
// Set ZV_KEEP_PDF to a folder to keep the files for a look.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/print/qt_printer.h"
#include "platform/text/atomic_file.h"
#include "platform/ui/console_ui.h"
#include "tests/support/page_setups.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/qt_gui_app.h"
#include "tests/support/temp_dir.h"
#include "tools/listgen/list_generator.h"
#include "zalvort/frame/commands.h"
#include "zalvort/output/output_services.h"
#include "zalvort/session/session.h"
#include "zalvort/settings/start_up.h"
#include "zalvort/settings/table_registry.h"
#include "zalvort/wiring.h"

namespace fs = std::filesystem;

namespace {

using zvtest::PageSetup;
using zvtest::pageSetups;

struct Category {
    const char* code;
    std::vector<std::pair<std::size_t, std::string>> mailtype;  // mailtype.dat lines
};

const std::vector<Category>& categories() {
    static const std::vector<Category> list = {
        {"SAL", {}},
        {"FAL", {{1, "1"}}},
        // Two parts of the postage computation, pound-rated.
        {"SCOF", {{3, "2"}, {11, "2"}, {4, "1"}, {5, "4.0"}}},
        // The Periodicals computation fills the summary page and more.
        {"PAF", {{1, "2"}, {3, "2"}}},
    };
    return list;
}

const std::string& listBytes() {
    static const std::string bytes =
        listgen::listBytes(listgen::makeRecords(500, 74), listgen::Format::Comma);
    return bytes;
}

// The report a printout in the printouts folder is of, by its name
// ("Postage-Statement-2026-...pdf" is the postage statement's).
std::string reportOf(const fs::path& file) {
    static const char* const reports[] = {"postage statement", "mail preparation instructions",
                                          "verification report", "qualification report",
                                          "tag printout"};
    std::string name = file.filename().string();
    for (char& c : name) c = c == '-' ? ' ' : static_cast<char>(std::tolower(c));
    for (const char* report : reports)
        if (name.starts_with(report)) return report;
    return name;
}

// The printouts of the keyword run on `list` with the page `setup`, by
// report, in `home`'s printouts folder; the verification report printed
// after the qualification report, while the list is still read.
std::map<std::string, fs::path> printRun(const Category& category, const PageSetup& setup,
                                         const fs::path& home, std::string& said) {
    zalvort::Folders folders = zalvort::makeFolders(fs::path(ZV_SOURCE_DIR) / "data", home);
    zalvort::seedDataFolder(folders);
    std::ostringstream out;
    platform::ui::ConsoleUi ui(out);
    auto tables = zalvort::loadTables(folders.programTablesDir, folders.dataTablesDir, ui);
    if (!tables) {
        said = out.str();
        return {};
    }
    for (const auto& [line, value] : category.mailtype)
        tables->setValue(zalvort::table::mailtype, line, value);
    platform::print::QtPrinter printer(home / "printouts", false);
    printer.qprinter().setPageLayout(zvtest::layoutOf(setup));
    zalvort::NoPrintingWindow window;
    const fs::path list = home / "mailing.txt";
    platform::text::writeFileAtomically(list, listBytes());
    zalvort::Session session(folders, zalvort::parseCommandLine({list.string(), "NOWARN"}, home),
                             *tables, ui, printer, window);
    zalvort::output::installOutputServices(session.services);
    zalvort::wireCoreParts(session.services);
    auto qualReport = session.services.printQualReport;
    session.services.printQualReport = [qualReport](zalvort::Session& s) {
        qualReport(s);
        s.services.printInstructions(s, 0);
    };
    zalvort::MainCommands commands(session);
    commands.runKeyword();
    said = out.str();
    EXPECT_EQ(session.mailCategoryCode, category.code) << said;
    std::map<std::string, fs::path> printouts;
    for (const auto& entry : fs::directory_iterator(home / "printouts"))
        printouts[reportOf(entry.path())] = entry.path();
    return printouts;
}

// The lines a report repeats on its pages, which a page of another size
// holds more or fewer times: the running heading with its page number, and
// whatever the Letter portrait printout has word for word on more than one
// page (the qualification reports' heads and column heads). Their words are
// checked to be there, not counted.
// The statement's form pages are the same on every page chosen, so their
// words are all counted (on a landscape page they stand turned, where lines
// across are lines down).
struct PageFurniture {
    bool form = false;
    std::set<std::string> repeated;
    bool operator()(const std::string& line) const {
        static const std::regex heading(R"(Page \d+$)");
        return !form && (repeated.count(line) || std::regex_search(line, heading));
    }
};

// The words of the pages but those of the running heading.
std::set<std::string> distinctWords(const std::vector<zvtest::PdfPage>& pages,
                                    const PageFurniture& furniture) {
    PageFurniture heading{furniture.form, {}};
    std::set<std::string> words;
    for (const auto& [word, count] : zvtest::wordCounts(pages, heading)) words.insert(word);
    return words;
}

}  // namespace

TEST(PageSetups, EveryPrintoutIsWholeInsideThePrintableAreaOfEachPage) {
    zvtest::qtGuiApp();
    ASSERT_EQ(std::system("command -v pdftotext >/dev/null && command -v pdftoppm >/dev/null"), 0)
        << "needs pdftotext and pdftoppm (poppler-utils)";
    zvtest::TempDir dir;
    for (const Category& category : categories()) {
        struct Reference {
            PageFurniture furniture;
            std::map<std::string, int> counts;
            std::set<std::string> words;
        };
        std::map<std::string, Reference> reference;
        for (std::size_t n = 0; n < pageSetups().size(); ++n) {
            const PageSetup& setup = pageSetups()[n];
            SCOPED_TRACE(std::string(category.code) + " on " + setup.name);
            std::string folderName = std::string(category.code) + " " + setup.name;
            for (char& c : folderName)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
            const fs::path home = zvtest::keptFolder(dir) / folderName;
            std::string said;
            const std::map<std::string, fs::path> printouts = printRun(category, setup, home, said);
            for (const char* report :
                 {"postage statement", "mail preparation instructions", "verification report",
                  "qualification report", "tag printout"})
                EXPECT_TRUE(printouts.count(report)) << report << " not printed\n" << said;

            const QRectF paper = zvtest::layoutOf(setup).fullRect(QPageLayout::Point);
            const zvtest::PrintableArea area = zvtest::areaOf(setup);
            for (const auto& [report, file] : printouts) {
                SCOPED_TRACE(report);
                const std::vector<zvtest::PdfPage> pages = zvtest::pdfPages(file);
                ASSERT_FALSE(pages.empty()) << file;
                for (const zvtest::PdfPage& page : pages) {
                    EXPECT_NEAR(page.width, paper.width(), 1) << file;
                    EXPECT_NEAR(page.height, paper.height(), 1) << file;
                }
                if (n == 0) {
                    Reference& r = reference[report];
                    r.furniture.form = report == "postage statement";
                    if (!r.furniture.form) r.furniture.repeated = zvtest::repeatedLines(pages);
                    r.counts = zvtest::wordCounts(pages, r.furniture);
                    r.words = distinctWords(pages, r.furniture);
                    EXPECT_FALSE(r.words.empty()) << file;
                } else {
                    const Reference& r = reference[report];
                    EXPECT_EQ(
                        zvtest::missingWords(r.counts, zvtest::wordCounts(pages, r.furniture)), "")
                        << file;
                    const std::set<std::string> found = distinctWords(pages, r.furniture);
                    std::string absent;
                    for (const std::string& w : r.words)
                        if (!found.count(w)) absent += "\"" + w + "\" ";
                    EXPECT_EQ(absent, "") << file;
                }
                EXPECT_EQ(zvtest::wordsOutside(pages, area), "") << file;
                EXPECT_EQ(zvtest::inkOutside(file, area, home), "") << file;
            }
        }
    }
}
