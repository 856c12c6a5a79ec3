/*
 * Tests the single-reply barcode dialog by driving TsingleDlog through the same click and change
 * handlers a user would fire. They then check the barcode text, which controls are enabled, the
 * on-screen bars, the saved prefs and the printed geometry. Each test builds a RoadFixture whose
 * settings feed the dialog, and calls FormActivate before any typing. The type helper fills the
 * controls in a fixed order. Printed output is read back from recording canvases and printers as
 * filled rectangles converted to inches.
 */
#include "lumatag/app/single_reply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "lumatag/imb/tracking_code.h"
#include "platform/print/recording.h"
#include "tests/lumatag/app/road_fixture.h"

namespace lumatag::imb {
namespace {

using app::test::RoadFixture;
using platform::print::DrawCall;

// One set of user entries; in these tests barcodeType 1 yields a Postnet code and 0 an Intelligent
// Mail code, and replyType is the reply-type index.
struct Typed {
    int barcodeType;
    int replyType;
    const char* mailerId;
    const char* zip;
    const char* zip4;
    const char* dp;
};

// The two type clicks come first because switching either type clears Zip, Zip4, dp and Barcode,
// so fields typed earlier would be lost; dp is only filled when the chosen reply type left it
// enabled.
void type(TsingleDlog& d, const Typed& t) {
    d.BarcodeType.index = t.barcodeType;
    d.BarcodeTypeClick();
    d.ReplyType.index = t.replyType;
    d.ReplyTypeClick();
    d.mailerID.assign(t.mailerId);
    d.mailerIDChange();
    d.Zip.assign(t.zip);
    d.ZipChange();
    d.Zip4.assign(t.zip4);
    d.Zip4Change();
    if (d.dp.enabled) {
        d.dp.assign(t.dp);
        d.dpChange();
    }
}

// Postnet digits are the ZIP+4 plus a check digit that brings the sum to a multiple of ten: 1+…+9
// = 45 gives 5, so ten digits and 10·5+2 frame bars = 52; adding dp 01 makes the sum 46, check 4,
// twelve digits and 62 bars. Any non-digit or short field gives no code.
TEST(SingleReplyBarcode, PostnetTextAndBarsFollowTheTypedCode) {
    struct Case {
        const char* frame;
        Typed typed;
        const char* text;  // "" for no barcode
        std::size_t bars;
    } cases[] = {
        {"/", {1, 0, "", "12345", "6789", ""}, "/1234567895/", 52},
        {"/", {1, 2, "", "12345", "6789", "01"}, "/123456789014/", 62},
        {"*", {1, 0, "", "12345", "6789", ""}, "*1234567895*", 52},
        // An empty frame-bar setting still frames the bars.
        {"", {1, 0, "", "12345", "6789", ""}, "1234567895", 52},
        {"/", {1, 2, "", "12345", "6789", "0A"}, "", 0},
        {"/", {1, 0, "", "1234A", "6789", ""}, "", 0},
        {"/", {1, 0, "", "12345", "678", ""}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RoadFixture f({{4, c.frame}});
        TsingleDlog d(f.settings);
        d.FormActivate();
        type(d, c.typed);
        EXPECT_EQ(d.Barcode.text, c.text);
        EXPECT_EQ(d.Print.enabled, c.bars > 0);
        EXPECT_EQ(d.postnetPattern().size(), c.bars);
        const std::vector<FormBar> bars = d.formBars();
        ASSERT_EQ(bars.size(), c.bars);
        if (c.bars == 0) continue;
        // On the form each bar sits 3 units right of the one before, so with 52 bars the last
        // starts at 68 + 3·51 = 221.
        EXPECT_EQ(bars.front(), (FormBar{68, 237, 246}));
        EXPECT_EQ(bars.back(), (FormBar{68 + 3 * static_cast<int>(c.bars - 1), 237, 246}));
        EXPECT_EQ(d.barcodeFont, "MS Sans Serif");
    }
}

// A five-digit mailer ID is incomplete, so no code is made until the sixth digit arrives.
TEST(SingleReplyBarcode, IntelligentMailWaitsForAWholeMailerId) {
    RoadFixture f;
    TsingleDlog d(f.settings);
    d.FormActivate();
    type(d, {0, 2, "12345", "12345", "6789", "01"});
    EXPECT_EQ(d.Barcode.text, "");
    EXPECT_FALSE(d.Print.enabled);

    d.mailerID.assign("123456");
    d.mailerIDChange();
    TextList prefs = f.settings.prefsList;
    prefs.set(9, "123456");
    const ImbEncoding expected =
        encodeIMB(prefs, "123456789", "01", "", "", "y", SingleReplyChoice{2, false});
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(d.Barcode.text, expected.imbBarLetters);
    EXPECT_EQ(d.Barcode.text.size(), 65u);
    EXPECT_TRUE(d.Print.enabled);
    EXPECT_EQ(d.formBars().size(), 65u);
    EXPECT_EQ(d.barcodeFont, "Liberation Sans Narrow");

    // Business Reply does not consult the delivery point.
    d.ReplyType.index = 0;
    // This switch clears Zip and Zip4, so they are typed again; encodeIMB is then given an empty
    // delivery point.
    d.ReplyTypeClick();
    EXPECT_FALSE(d.dp.enabled);
    d.Zip.assign("12345");
    d.ZipChange();
    d.Zip4.assign("6789");
    d.Zip4Change();
    EXPECT_EQ(d.Barcode.text,
              encodeIMB(prefs, "123456789", "", "", "", "y", {0, false}).imbBarLetters);

    // One non-digit in Zip4 is enough to drop the code.
    d.Zip4.assign("67B9");
    d.Zip4Change();
    EXPECT_EQ(d.Barcode.text, "");
}

TEST(SingleReplyBarcode, SwitchesClearTheCodeAndSetTheEnabling) {
    RoadFixture f({{9, "123456789"}});
    TsingleDlog d(f.settings);
    d.FormActivate();
    type(d, {0, 3, "123456789", "12345", "6789", "12"});
    ASSERT_FALSE(d.Barcode.text.empty());
    EXPECT_TRUE(d.dp.enabled);
    EXPECT_TRUE(d.mailerID.enabled);
    EXPECT_EQ(
        d.copyinfo.rfind("To copy, copy the set of 65 letters from the \"barcode characters\"", 0),
        0u);
    // No barcode font comes with the system: the hint names the kind to install.
    EXPECT_NE(d.copyinfo.find("a USPS Intelligent Mail barcode font"), std::string::npos);
    EXPECT_NE(d.copyinfo.find("must be installed"), std::string::npos);

    // Changing the barcode type empties every typed field, disables the mailer ID and confirm
    // controls, switches the copy hint to the Postnet wording and moves focus to Zip.
    d.BarcodeType.index = TsingleDlog::postnet;
    d.BarcodeTypeClick();
    EXPECT_EQ(d.Zip.text + d.Zip4.text + d.dp.text + d.Barcode.text, "");
    EXPECT_FALSE(d.mailerID.enabled);
    EXPECT_FALSE(d.confirm.enabled);
    EXPECT_EQ(d.copyinfo.rfind("To copy, copy the set of characters from the", 0), 0u);
    EXPECT_NE(d.copyinfo.find("a Postnet barcode font"), std::string::npos);
    EXPECT_EQ(d.focus, "Zip");

    type(d, {1, 3, "", "12345", "6789", "12"});
    ASSERT_FALSE(d.Barcode.text.empty());
    d.ReplyType.index = 1;
    d.ReplyTypeClick();
    EXPECT_EQ(d.Zip.text + d.Zip4.text + d.Barcode.text, "");
    EXPECT_FALSE(d.dp.enabled);
    EXPECT_TRUE(d.postnetPattern().empty());
}

TEST(SingleReplyBarcode, ClosingKeepsTheChoicesAndOnlyAValidMailerId) {
    RoadFixture f({{9, "123456"}});
    {
        // A half-typed mailer ID, the other choices untouched: nothing changes.
        const std::string before = f.prefsOnDisk();
        TsingleDlog d(f.settings);
        d.FormActivate();
        d.mailerID.assign("98765");
        d.mailerIDChange();
        EXPECT_EQ(f.settings.prefsList.at(9), "123456");
        d.FormClose(f.ui);
        EXPECT_EQ(f.prefsOnDisk(), before);
    }
    TsingleDlog d(f.settings);
    d.FormActivate();
    type(d, {1, 4, "", "12345", "6789", "01"});
    d.mailerID.assign("987654321");
    d.confirm.checked = true;
    // Closing saves the two type choices, the nine-digit mailer ID and the confirm box. A fresh
    // fixture loads the written prefs.dat and stops on damaged lines, so the restored values come
    // from disk; the ZIP fields and the code stay empty.
    d.FormClose(f.ui);

    RoadFixture again;
    platform::text::writeFileAtomically(again.dir / "prefs.dat", f.prefsOnDisk());
    again.settings = app::loadSettingsAndTables(
        again.dir.path(), {again.ui, platform::ui::DamagedLines::Stop,
                           std::filesystem::path(ZV_SOURCE_DIR) / "data" / "lumatag"});
    TsingleDlog next(again.settings);
    next.FormActivate();
    EXPECT_EQ(next.BarcodeType.index, 1);
    EXPECT_EQ(next.ReplyType.index, 4);
    EXPECT_EQ(next.mailerID.text, "987654321");
    EXPECT_TRUE(next.confirm.checked);
    EXPECT_EQ(next.Zip.text + next.Zip4.text + next.dp.text + next.Barcode.text, "");
}

// Loading names such lines in prefs.dat; the dialog stays safe with values
// set in memory.
TEST(SingleReplyBarcode, ChoicesOutOfRangeReadAsTheDefaults) {
    RoadFixture f;
    f.settings.prefsList.set(16, "7");
    f.settings.prefsList.set(17, "x");
    TsingleDlog d(f.settings);
    d.FormActivate();
    EXPECT_EQ(d.BarcodeType.index, 0);
    EXPECT_EQ(d.ReplyType.index, 0);
}

// Bars of a printed code in inches, from the recorded filled rectangles.
struct PrintedBar {
    double left, top, right, bottom;
};

// Recorded coordinates are in points, so dividing by 72 gives inches; only Fill calls count as
// bars, so other drawing is ignored.
std::vector<PrintedBar> barsOf(const std::vector<DrawCall>& calls) {
    std::vector<PrintedBar> bars;
    for (const DrawCall& call : calls)
        if (call.op == DrawCall::Op::Fill)
            bars.push_back({call.x / 72, call.y / 72, call.x2 / 72, call.y2 / 72});
    return bars;
}

// At each resolution the bars are checked for width (0.015 to 0.025 inch), pitch (20 to 24 bars
// per inch, widened by one device pixel), pixel-aligned edges and bar heights by kind. For
// Intelligent Mail the total length is also checked, and for both codes the first bar must be
// centred at 1 inch.
TEST(SingleReplyBarcode, PrintedBarsLieWithinThePostalLimits) {
    for (double dpi : {600.0, 300.0}) {
        SCOPED_TRACE(dpi);
        RoadFixture f({{9, "123456"}});
        for (int barcodeType : {0, 1}) {
            TsingleDlog d(f.settings);
            d.FormActivate();
            type(d, {barcodeType, 2, "123456", "12345", "6789", "01"});
            platform::print::RecordingCanvas canvas(dpi / 72, dpi / 72);
            drawSingleCode(canvas, d.Barcode.text, d.postnetPattern(), barcodeType == 1);
            const std::vector<PrintedBar> bars = barsOf(canvas.calls());
            // 65 bars for Intelligent Mail; Postnet has 12 digits plus two frame bars, giving 62.
            ASSERT_EQ(bars.size(), barcodeType == 0 ? 65u : 62u);
            for (std::size_t k = 0; k < bars.size(); ++k) {
                const PrintedBar& b = bars[k];
                EXPECT_GE(b.right - b.left, 0.015);
                EXPECT_LE(b.right - b.left, 0.025);
                // Every edge on a device pixel.
                for (double edge : {b.left, b.top, b.right, b.bottom})
                    EXPECT_NEAR(edge * dpi, std::round(edge * dpi), 1e-6);
                if (k > 0) {
                    const double pitch = b.left - bars[k - 1].left;
                    // At 300 dpi this allows 1/24 − 1/300 ≈ 0.0383 up to 1/20 + 1/300 ≈ 0.0533
                    // inch.
                    EXPECT_GE(pitch, 1.0 / 24 - 1.0 / dpi);
                    EXPECT_LE(pitch, 1.0 / 20 + 1.0 / dpi);
                }
            }
            const double length = bars.back().right - bars.front().left;
            const double y0 = 1.0;
            for (const PrintedBar& b : bars) {
                const double height = b.bottom - b.top;
                // Postnet bars stand on the 1-inch baseline, and any bar taller than 0.09 inch
                // counts as full height.
                if (barcodeType == 1) {
                    EXPECT_NEAR(b.bottom, y0, 1e-9);
                    const bool full = height > 0.09;
                    EXPECT_GE(height, full ? 0.115 : 0.040);
                    EXPECT_LE(height, full ? 0.135 : 0.060);
                    continue;
                }
                // Intelligent Mail bars are centred on y0, and each is classed by whether it
                // reaches more than 0.04 inch above, below, or both ways.
                const double up = y0 - b.top, down = b.bottom - y0;
                const bool ascender = up > 0.04, descender = down > 0.04;
                if (ascender && descender) {
                    EXPECT_GE(height, 0.125);
                    EXPECT_LE(height, 0.165);
                } else if (ascender || descender) {
                    EXPECT_GE(height, 0.0915);
                    EXPECT_LE(height, 0.1095);
                } else {
                    EXPECT_GE(height, 0.039);
                    EXPECT_LE(height, 0.057);
                }
            }
            if (barcodeType == 0) {
                EXPECT_GE(length, 2.667);
                EXPECT_LE(length, 3.225);
            }
            EXPECT_NEAR(bars.front().left + (bars.front().right - bars.front().left) / 2, 1.0,
                        1.0 / dpi);
        }
    }
}

TEST(SingleReplyBarcode, EachCopyIsAJobOfItsOwnAndCancelPrintsNothing) {
    RoadFixture f({{9, "123456"}});
    TsingleDlog d(f.settings);
    d.FormActivate();
    type(d, {0, 0, "123456", "12345", "6789", ""});
    platform::print::RecordingPrinter printer;

    // The handler answers the print dialog that printCode opens; Cancel must make printCode return
    // false and start no job.
    f.ui.expectForm(std::string(app::TPrintDialog::type),
                    [](platform::ui::Form&) { return platform::ui::FormResult::Cancel; });
    EXPECT_FALSE(d.printCode(f.ui, printer));
    EXPECT_TRUE(printer.jobs().empty());

    f.ui.expectForm(std::string(app::TPrintDialog::type), [](platform::ui::Form& form) {
        auto& dialog = static_cast<app::TPrintDialog&>(form);
        EXPECT_EQ(dialog.fromPage, 1);
        EXPECT_EQ(dialog.toPage, 1);
        // Two copies must give two separate jobs, each with one sheet holding the whole 65-bar
        // code.
        dialog.copies = 2;
        return platform::ui::FormResult::Ok;
    });
    EXPECT_TRUE(d.printCode(f.ui, printer));
    ASSERT_EQ(printer.jobs().size(), 2u);
    for (const auto& job : printer.jobs()) {
        EXPECT_EQ(job.title, "Print Single Barcode");
        ASSERT_EQ(job.sheets.size(), 1u);
        EXPECT_EQ(barsOf(job.sheets[0]).size(), 65u);
    }
}

}  // namespace
}  // namespace lumatag::imb
