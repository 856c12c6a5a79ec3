/*
 * Prints filled tag dialogs through PrintClick onto a RecordingPrinter and inspects the recorded
 * draw calls, sheets and jobs. PrintFixture runs both dialogs as Ok, types rows straight into the
 * fields, and answers the print dialog with a copy count. The tests cover where each tag sits on
 * the sheet, the barcode digit strings and ZIP text for each style, sack tag layouts, paging, the
 * shortened mailer line, font defaults, and the refusal of invalid rows before any job starts.
 */
#include "lumatag/app/tag_printing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/print/recording.h"
#include "tests/lumatag/app/road_fixture.h"

namespace lumatag::app::test {
namespace {

using platform::print::DrawCall;
using platform::print::RecordingPrinter;

// A tag dialog filled for a mail type and style, printed on a recording
// printer.
struct PrintFixture {
    // Members are built in declaration order, so f.settings exists before the dialogs that take
    // it.
    RoadFixture f;
    TmailclassDlog mailType{f.settings};
    TtagsDlog tags{mailType};
    RecordingPrinter printer;
    TPrintDialog printDialog;

    // Without a mailer ID the settings are a Postnet user's, who never typed one.
    PrintFixture(int code, const char* mode, const char* mailerId, const char* company = "ACME")
        : f({{1, *mailerId ? "0" : "1"},
             {9, mailerId},
             {6, std::to_string(code)},
             {7, company},
             {8, "AUSTIN TX"}}) {
        f.ui.expectForm("TmailclassDlog", [](Form&) { return FormResult::Ok; });
        f.ui.expectForm("TtagsDlog", [](Form&) { return FormResult::Ok; });
        runTagsDialog(f.ui, f.settings, mailType, tags, mode);
        f.settings.fontsList.set(7, "1");  // 2-inch sack tags unless a test says so
    }
    // Only contentsChange runs. second is assigned after it because contentsChange empties the
    // second line for choices that do not use one.
    void row(int n, const char* dest, int choice, const char* tray = "", const char* second = "") {
        TagRow& r = tags.rows[static_cast<std::size_t>(n - 1)];
        r.dest.assign(dest);
        r.contents.index = choice;
        tags.contentsChange(n);
        r.second.assign(second);
        r.tray.assign(tray);
    }
    // Prints `copies` copies; the recorded sheets of the first job.
    const std::vector<std::vector<DrawCall>>& print(int copies = 1) {
        f.ui.expectForm(std::string(TPrintDialog::type), [copies](Form& form) {
            static_cast<TPrintDialog&>(form).copies = copies;
            return FormResult::Ok;
        });
        EXPECT_TRUE(PrintClick(f.ui, printer, tags, f.settings, printDialog));
        return printer.jobs().at(0).sheets;
    }
};

// Returns the first text call whose text matches exactly, or nullptr when there is none.
const DrawCall* textCall(const std::vector<DrawCall>& calls, std::string_view text) {
    for (const DrawCall& call : calls)
        if (call.op == DrawCall::Op::Text && call.text == text) return &call;
    return nullptr;
}

bool hasText(const std::vector<DrawCall>& calls, std::string_view text) {
    return textCall(calls, text) != nullptr;
}

TEST(TagPrinting, RowsKeepTheirPlacesOnTheSheet) {
    // Only tags 1 and 4 are typed. Tag 4 still lands 252 pt to the right of tag 1 and 144 pt below
    // it, so the empty tags 2 and 3 keep their slots.
    PrintFixture p(101, "S", "");
    p.row(1, "AUSTIN TX 78701", 5);
    p.row(4, "DALLAS TX 75201", 5);
    const auto& sheets = p.print();
    ASSERT_EQ(sheets.size(), 1u);
    // Printable area 18 pt in from the paper's edges on the recorder.
    const DrawCall* first = textCall(sheets[0], "AUSTIN TX");
    const DrawCall* fourth = textCall(sheets[0], "DALLAS TX");
    ASSERT_TRUE(first && fourth);
    // Tag 1 sits at paper x 54 plus a 14.4 pt inset. The recorder's 18 pt printable-area offset is
    // subtracted to give device coordinates.
    EXPECT_NEAR(first->x, 54 + 14.4 - 18, 0.2);
    EXPECT_NEAR(first->y, 36 + 11 - 18, 0.2);
    EXPECT_NEAR(fourth->x, 306 + 14.4 - 18, 0.2);
    EXPECT_NEAR(fourth->y, 36 + 144 + 11 - 18, 0.2);
    EXPECT_TRUE(hasText(sheets[0], "STD LTR 3D MACH"));
}

TEST(TagPrinting, DigitsFollowTheZipWordMailTypeAndStyle) {
    struct Case {
        int code;
        const char* mode;
        const char* mailerId;
        const char* dest;
        int choice;
        const char* tray;
        const char* digitsText;  // the digits as printed
        const char* zipText;
    } cases[] = {
        {101, "S", "", "AUSTIN TX 787", 5, "", "7870055501", "787"},
        {101, "S", "", "AUSTIN TX 7870199", 5, "", "7870155501", "78701"},
        {502, "S", "", "AUSTIN TX 78701", 0, "", "7870163507", "78701"},
        {502, "I", "123456", "AUSTIN TX 78701", 0, "12", "787016351 123456 000000121", "78701"},
        {502, "I", "123456789", "AUSTIN TX 78701", 0, "12", "787016351 123456789 000128", "78701"},
        {502, "I", "123456789", "AUSTIN TX 78701", 0, "012", "787016351 123456789 000128", "78701"},
        {203, "S", "", "AUSTIN TX 78701", 6, "", "7870137807", "78701"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digitsText);
        PrintFixture p(c.code, c.mode, c.mailerId);
        p.row(1, c.dest, c.choice, c.tray);
        const auto& sheet = p.print().at(0);
        EXPECT_TRUE(hasText(sheet, c.digitsText));
        EXPECT_TRUE(hasText(sheet, c.zipText));
    }
}

TEST(TagPrinting, SackTypesPrintTheOneInchTagOnlyWhenTraditional) {
    for (const char* mode : {"S", "I"}) {
        PrintFixture p(104, mode, "123456");
        p.f.settings.fontsList.set(7, "0");
        p.row(1, "AUSTIN TX 78701", 2, "1", "C043");
        const auto& sheet = p.print().at(0);
        const bool dotted =
            std::any_of(sheet.begin(), sheet.end(), [](const DrawCall& c) { return c.dotted; });
        if (std::string(mode) == "S") {
            EXPECT_TRUE(dotted);
            EXPECT_TRUE(hasText(sheet, "cut"));
            EXPECT_TRUE(hasText(sheet, "STD FLTS ECRLOT C 043"));
        } else {
            EXPECT_FALSE(dotted);
            EXPECT_TRUE(hasText(sheet, "787015897 123456 000000011"));
            EXPECT_TRUE(hasText(sheet, "C043"));  // the carrier route, large
        }
    }
}

TEST(TagPrinting, EachCopyIsAJobAndALowPrintableAreaStartsLower) {
    PrintFixture p(101, "S", "");
    // Per the comment below, the page top falls at 180 pt and the printable area starts 40 pt
    // down.
    p.printer.setPage(576, 792 - 80, 40);
    // Tags 1 to 9 get ZIPs 78701 to 78709. Tag 10 gets 78700, because n % 10 is 0.
    for (int n = 1; n <= 10; ++n) p.row(n, ("TOWN TX 7870" + std::to_string(n % 10)).c_str(), 5);
    p.print(2);
    ASSERT_EQ(p.printer.jobs().size(), 2u);
    for (const auto& job : p.printer.jobs()) {
        EXPECT_EQ(job.title, "Tray/Sack Tags");
        // Page top 180 pt: four rows fit on the paper; tags 9 and 10 go on a second sheet.
        ASSERT_EQ(job.sheets.size(), 2u);
        const DrawCall* first = textCall(job.sheets[0], "TOWN TX");
        ASSERT_TRUE(first);
        EXPECT_NEAR(first->y, 180 + 11 - 40, 0.2);
        const DrawCall* ninth = textCall(job.sheets[1], "TOWN TX");
        ASSERT_TRUE(ninth);
        EXPECT_NEAR(ninth->y, 180 + 11 - 40, 0.2);
        EXPECT_TRUE(hasText(job.sheets[1], "7870955501"));
        EXPECT_TRUE(hasText(job.sheets[1], "7870055501"));
    }
}

TEST(TagPrinting, TheMailerLineIsCutToFit) {
    // The name plus " AUSTIN TX" is too wide, so the name is shortened and the city is kept whole
    // at the end.
    PrintFixture longName(101, "I", "123456", "A VERY LONG COMPANY NAME THAT GOES ON AND ON");
    longName.row(1, "AUSTIN TX 78701", 5, "1");
    const auto& sheet = longName.print().at(0);
    const auto line = std::find_if(sheet.begin(), sheet.end(), [](const DrawCall& c) {
        return c.op == DrawCall::Op::Text && c.text.rfind("A VERY", 0) == 0;
    });
    ASSERT_NE(line, sheet.end());
    EXPECT_TRUE(line->text.ends_with(" AUSTIN TX"));
    EXPECT_LT(line->text.size(),
              std::string("A VERY LONG COMPANY NAME THAT GOES ON AND ON AUSTIN TX").size());

    PrintFixture noName(101, "I", "123456");
    // Cleared after the road has run with ACME. An empty company must not leave a line that starts
    // with a space.
    noName.f.settings.prefsList.set(7, "");
    noName.row(1, "AUSTIN TX 78701", 5, "1");
    EXPECT_FALSE(hasText(noName.print().at(0), " AUSTIN TX"));
}

TEST(TagPrinting, FontLinesMissingOrWrongReadAsTheDefaults) {
    PrintFixture p(101, "S", "");
    // The size line holds "x" and the remaining lines are missing. The destination then prints at
    // 14 and the digits at 10.
    p.f.settings.fontsList = TextList("fonts.dat", {"Lumatag tag style and fonts", "Arial", "x"});
    p.row(1, "AUSTIN TX 78701", 5);
    const auto& sheet = p.print().at(0);
    const DrawCall* destination = textCall(sheet, "AUSTIN TX");
    const DrawCall* digits = textCall(sheet, "7870155501");
    ASSERT_TRUE(destination && digits);
    EXPECT_EQ(destination->font.size, 14);
    EXPECT_EQ(digits->font.size, 10);
}

TEST(TagPrinting, RefusedRowsOpenNoPrintDialog) {
    PrintFixture p(101, "I", "123456789");
    // Typed while the mailer ID had 6 digits.
    p.row(1, "AUSTIN TX 78701", 5);
    // An 8-digit tray typed past the 5-digit limit that a 9-digit mailer ID sets. No print dialog
    // is queued, so one shown here would go unanswered.
    p.tags.rows[0].tray.text = "12345678";
    EXPECT_FALSE(PrintClick(p.f.ui, p.printer, p.tags, p.f.settings, p.printDialog));
    EXPECT_TRUE(p.printer.jobs().empty());
}

}  // namespace
}  // namespace lumatag::app::test
