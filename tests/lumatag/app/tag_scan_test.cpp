// Ten typed tags of each layout printed to PDF through the Qt printer and read
// back by a barcode scanner at 600 and 300 dpi.
#include <gtest/gtest.h>

#include <QPrinter>

#include "lumatag/app/tag_printing.h"
#include "platform/print/qt_printer.h"
#include "tests/lumatag/app/typed_forms.h"
#include "tests/support/pdf_printer.h"
#include "tests/support/tag_scan.h"
#include "tests/zalvort/gui/qt_app.h"

namespace lumatag::app::test {
namespace {

struct Layout {
    const char* name;
    int code;
    const char* mode;
    const char* sackTagSize;
    const char* prefix;  // what zbarimg calls the symbology
};

TEST(TagScan, TheScannerReadsTheTypedTags) {
    // Fails rather than skips, so a machine without the tools cannot pass silently.
    if (!zvtest::toolsPresent()) GTEST_FAIL() << "zbarimg or pdftoppm not installed";
    // Sets up the Qt application before any QtPrinter is built.
    zvtest::qtApp();
    const Layout layouts[] = {
        {"intelligent", 101, "I", "1", "CODE-128:"},
        {"two-inch", 101, "S", "1", "I2/5:"},
        {"one-inch", 104, "S", "0", "I2/5:"},
    };
    for (const Layout& layout : layouts) {
        TenTags typed(layout.code, layout.mode, layout.sackTagSize);
        RoadFixture& f = typed.f;
        TtagsDlog& tags = typed.tags;
        std::multiset<std::string> expected;
        for (int n = 1; n <= 10; ++n) {
            const TagRow& row = tags.rows[static_cast<std::size_t>(n - 1)];
            const TagContent& content =
                tagContentTable(layout.code)[static_cast<std::size_t>(n % 3)];
            const std::string zip = std::to_string(78700 + n * 7);
            const std::string cin = tagContentCin(layout.code, content);
            std::string digits =
                std::string(layout.mode) == "I"
                    ? intelligentDigits(zip, cin, layout.code, "123456", row.tray.text)
                    : zip + cin +
                          (std::string(layout.sackTagSize) == "1"
                               ? processingCode(false, layout.code)
                               : "");
            // A multiset, because the scan gives no order and may legitimately return the same
            // code more than once.
            expected.insert(layout.prefix + digits);
        }
        for (int dpi : {600, 300}) {
            SCOPED_TRACE(std::string(layout.name) + " at " + std::to_string(dpi));
            // A fresh printer for each resolution, so each PDF holds only that run's job.
            platform::print::QtPrinter printer(f.dir / "printouts", false);
            const std::filesystem::path pdf = f.dir / ("tags-" + std::to_string(dpi) + ".pdf");
            zvtest::printToPdf(printer, pdf, dpi);
            TPrintDialog dialog;
            f.ui.expectForm(std::string(TPrintDialog::type), [](Form&) { return FormResult::Ok; });
            ASSERT_TRUE(PrintClick(f.ui, printer, tags, f.settings, dialog));
            // The scanned codes must equal the typed ones exactly at 600 and at 300 dpi.
            EXPECT_EQ(zvtest::scanTagPdf(pdf, dpi, f.dir.path()), expected);
        }
    }
}

}  // namespace
}  // namespace lumatag::app::test
