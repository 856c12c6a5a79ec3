/*
 * Tests the print run. This covers the TPrintSelectDlog range and copies dialog, page-range limits
 * enforced by mayBeginPage and printPageHeader, running headings, copies and Cancel, and
 * printAfterSort, which runs the statement, instructions, qualification and tag services as one
 * run. SessionFixture supplies a scripted Ui that answers the forms and messages it expects, a
 * printer that records each job's sheets and texts, and a progress window. printReport plays a
 * report through runReport; answer builds a dialog reply.
 */
#include <gtest/gtest.h>

#include "platform/text/text_list.h"
#include "session_fixture.h"
#include "zalvort/output/printout.h"
#include "zalvort/session/print_run.h"

namespace {

using platform::print::RecordedJob;
using platform::ui::Form;
using platform::ui::FormResult;
using zalvort::TPrintSelectDlog;
using zvtest::SessionFixture;

// A report that follows the report protocol of the printing module: `pages`
// pages, each with its running heading and one body line.
void printReport(zalvort::Session& s, const std::string& title, int pages, bool checkBox = true) {
    // runReport runs the body once per copy, as the copies test shows. Each pass stops as soon as
    // stopPrinting is set, either by the run or here when mayBeginPage refuses a page past the
    // range. Pages before From are still counted and headed, but pageInRange leaves them without a
    // body line or a sheet.
    zalvort::output::ReportJob report{title, title, "Ready to print " + title + ".", checkBox};
    zalvort::output::runReport(s, report, [&](platform::print::PrintJob& job) {
        for (int page = 1; page <= pages && !s.printRun.stopPrinting; ++page) {
            if (!zalvort::mayBeginPage(s.printRun)) {
                s.printRun.stopPrinting = true;
                break;
            }
            zalvort::output::printPageHeader(s, job, title);
            if (s.printout.pageInRange && !s.printRun.stopPrinting)
                job.canvas().textOut(36, 100, title + " page " + std::to_string(page));
        }
    });
}

// The print dialog answered with a range and copies.
auto answer(std::string from, std::string to, int copies = 1, FormResult result = FormResult::Ok) {
    // The boxes are filled only when either one is given, and ToPageChange runs as it would after
    // typing. Copies is stored as one less than the number of copies.
    return [=](Form& f) {
        auto& d = static_cast<TPrintSelectDlog&>(f);
        if (!from.empty() || !to.empty()) {
            d.FromPage = from;
            d.ToPage = to;
            d.ToPageChange();
        }
        d.Copies = copies - 1;
        return result;
    };
}

// Body lines hold " page " in lower case, while headings hold " - Page ", so the filter keeps body
// text only.
std::vector<std::string> bodyLines(const RecordedJob& job) {
    std::vector<std::string> out;
    for (std::size_t sheet = 0; sheet < job.sheets.size(); ++sheet)
        for (const std::string& t : job.texts(sheet))
            if (t.find(" page ") != std::string::npos && t.find(" - Page ") == std::string::npos)
                out.push_back(t);
    return out;
}

TEST(PrintRun, RangeThreeToFourOfSixPagesPrintsTwoSheetsFromTheFirstSheet) {
    SessionFixture f;
    // Pages 1 and 2 are counted but leave no sheet. Page 5 is refused, so pageCounter stops at 4,
    // and the window showed every counted page, 1 to 4.
    f.ui.expectForm("TPrintSelectDlog", answer("3", "4"));
    printReport(f.session, "Verification", 6);
    ASSERT_EQ(f.printer.jobs().size(), 1u);
    const RecordedJob& job = f.printer.jobs()[0];
    ASSERT_EQ(job.sheets.size(), 2u);
    EXPECT_EQ(job.texts(0).back(), "Verification page 3");
    EXPECT_EQ(job.texts(1).back(), "Verification page 4");
    EXPECT_EQ(bodyLines(job),
              (std::vector<std::string>{"Verification page 3", "Verification page 4"}));
    EXPECT_EQ(f.session.printRun.pageCounter, 4);
    EXPECT_EQ(f.window.shown, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(f.ui.cursor(), platform::ui::Cursor::Arrow);
}

TEST(PrintRun, AfterSortThePageCounterRunsOnAcrossReports) {
    SessionFixture f;
    f.session.services.printStatement = [](zalvort::Session& s) { printReport(s, "Statement", 2); };
    f.session.services.printInstructions = [](zalvort::Session& s, int) {
        s.printout.instructionsKind = true;
        printReport(s, "sort", 3, s.printRun.dialog.SortReport);
    };
    // After a sort the dialog offers the report boxes and a Skip Printing button. Unchecking
    // QualReport leaves the statement and the instructions.
    f.ui.expectForm("TPrintSelectDlog", [](Form& form) {
        auto& d = static_cast<TPrintSelectDlog&>(form);
        EXPECT_EQ(d.caption, "Sorting is complete. Ready to print reports.");
        EXPECT_EQ(d.CancelBtn, "Skip Printing");
        EXPECT_TRUE(d.ReportSelect && d.reportBoxesVisible);
        d.QualReport = false;
        return FormResult::Ok;
    });
    f.session.printRun.printingAfterSort = true;
    zalvort::output::printAfterSort(f.session);

    // The statement's 2 pages and the instructions' 3 make pageCounter 5. The instructions heading
    // still numbers its own first sheet as Page 1.
    ASSERT_EQ(f.printer.jobs().size(), 2u);
    EXPECT_EQ(f.printer.jobs()[0].sheets.size(), 2u);
    const RecordedJob& instructions = f.printer.jobs()[1];
    // The second report continues the run's pages and starts on its own first
    // sheet, not on an empty one.
    ASSERT_EQ(instructions.sheets.size(), 3u);
    EXPECT_EQ(instructions.texts(0).at(0),
              "Zalvort Mail Preparation Instructions - 1/22/2012 - Page 1");
    EXPECT_EQ(f.session.printRun.pageCounter, 5);
    EXPECT_EQ(f.window.shown, (std::vector<int>{1, 2, 3, 4, 5}));
    // The choices were written back, and the dialog put back as it was.
    auto saved = platform::text::TextList::load(f.dir.path() / "prefs.dat");
    EXPECT_EQ(saved.at(8), "f");
    EXPECT_EQ(saved.at(7), "t");
    EXPECT_FALSE(f.session.printRun.dialog.ReportSelect);
    EXPECT_EQ(f.session.printRun.dialog.CancelBtn, "Cancel");
    EXPECT_TRUE(f.session.printRun.reportsPrintedAfterSort);
}

TEST(PrintRun, AfterSortRangeUsedUpByTheStatementStartsNoFurtherReport) {
    SessionFixture f;
    int laterReports = 0;
    f.session.services.printStatement = [](zalvort::Session& s) { printReport(s, "Statement", 2); };
    f.session.services.printInstructions = [&](zalvort::Session&, int) { ++laterReports; };
    f.session.services.printQualReport = [&](zalvort::Session&) { ++laterReports; };
    f.session.services.printTags = [&](zalvort::Session&) { ++laterReports; };
    // The 2-page statement fills the range 1 to 2, so no later report is started at all.
    f.ui.expectForm("TPrintSelectDlog", answer("1", "2"));
    zalvort::output::printAfterSort(f.session);
    EXPECT_EQ(laterReports, 0);
    EXPECT_EQ(f.printer.sheetCount(), 2u);
}

TEST(PrintRun, SkipPrintingPrintsNothingAndKeepsThePreferences) {
    SessionFixture f;
    bool printed = false;
    f.session.services.printStatement = [&](zalvort::Session&) { printed = true; };
    f.ui.expectForm("TPrintSelectDlog", [](Form& form) {
        static_cast<TPrintSelectDlog&>(form).statement = false;
        return FormResult::Cancel;
    });
    f.session.printRun.reportsPrintedAfterSort = true;  // from an earlier sort
    zalvort::output::printAfterSort(f.session);
    EXPECT_FALSE(printed);
    EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "prefs.dat"));
    EXPECT_EQ(f.tables.value(zalvort::table::prefs, 6), "t");
    // The closing message will not speak of reports just printed.
    EXPECT_FALSE(f.session.printRun.reportsPrintedAfterSort);
}

TEST(PrintRun, KeywordRunPrintsAllPagesWithoutTheDialog) {
    // A run from the keyword list shows no dialog; the range becomes 1 to 9999, and all 3
    // statement pages print.
    SessionFixture f({"list.txt", "nowarn"});
    f.session.services.printStatement = [](zalvort::Session& s) { printReport(s, "Statement", 3); };
    f.setPrefs(7, "f");
    f.setPrefs(8, "f");
    f.setPrefs(9, "f");
    zalvort::output::printAfterSort(f.session);  // a dialog would throw in the scripted Ui
    EXPECT_EQ(f.printer.sheetCount(), 3u);
    EXPECT_EQ(f.session.printRun.dialog.FromPage, "1");
    EXPECT_EQ(f.session.printRun.dialog.ToPage, "9999");
}

TEST(PrintRun, CopiesEachNumberFromPageOne) {
    SessionFixture f;
    // Three copies make three jobs, each numbered from page 1, and the window closes once per
    // copy.
    f.ui.expectForm("TPrintSelectDlog", answer("", "", 3));
    printReport(f.session, "List", 2);
    ASSERT_EQ(f.printer.jobs().size(), 3u);
    for (const RecordedJob& job : f.printer.jobs()) {
        EXPECT_EQ(bodyLines(job), (std::vector<std::string>{"List page 1", "List page 2"}));
        EXPECT_EQ(job.texts(1).at(0), "List - 1/22/2012 - Page 2");
    }
    EXPECT_EQ(f.window.closes, 3);
}

TEST(PrintRun, CancelInTheSecondCopyStopsItAtThePageBreakAndPrintsNoThird) {
    SessionFixture f;
    // Cancel comes while page 2 of the second copy is showing. That page still prints, page 3 is
    // refused, and no third job is begun.
    f.window.cancelAtPage = 2;
    f.window.cancelAtShowing = 2;  // page 2 of the second copy
    f.ui.expectForm("TPrintSelectDlog", answer("", "", 3));
    printReport(f.session, "Tags", 4);
    ASSERT_EQ(f.printer.jobs().size(), 2u);
    EXPECT_EQ(f.printer.jobs()[0].sheets.size(), 4u);
    // The page on screen when Cancel was clicked still prints; the next page
    // break stops the copy.
    EXPECT_EQ(bodyLines(f.printer.jobs()[1]),
              (std::vector<std::string>{"Tags page 1", "Tags page 2"}));
    EXPECT_TRUE(f.session.printRun.cancelPrintRequested);
}

TEST(PrintRun, AskPrintRangeChecksTheBoxes) {
    struct Case {
        std::string from, to;
        bool allPagesAfterTyping;
        std::string wantFrom, wantTo;
        std::string warning;  // shown before the dialog comes back
    };
    // From alone runs to 9999 and To alone starts at 1. Clicking All pages after typing discards
    // the range. From above To, text, negative numbers and zero each bring a warning.
    const std::vector<Case> cases = {
        {"3", "", false, "3", "9999", ""},
        {"", "7", false, "1", "7", ""},
        {"4", "4", false, "4", "4", ""},
        {"3", "4", true, "1", "9999", ""},  // All pages means all of them
        {"5", "2", false, "", "", "\"From\" page cannot be higher than \"To\" page."},
        {"x", "", false, "", "", "Page numbers must be whole numbers"},
        {"2", "-4", false, "", "", "Page numbers must be whole numbers"},
        {"0", "", false, "", "", "Page numbers must be whole numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        SessionFixture f;
        f.ui.expectForm("TPrintSelectDlog", [&](Form& form) {
            auto& d = static_cast<TPrintSelectDlog&>(form);
            EXPECT_TRUE(d.AllPages);
            d.FromPage = c.from;
            d.ToPage = c.to;
            d.ToPageChange();
            // Copies is set to 4 here, yet a dialog reset after a warning shows one copy.
            d.Copies = 4;
            if (c.allPagesAfterTyping) d.AllPagesClick();
            return FormResult::Ok;
        });
        if (!c.warning.empty()) {
            f.ui.expectMessage(c.warning);
            // The dialog comes back reset: empty boxes, all pages, one copy.
            f.ui.expectForm("TPrintSelectDlog", [](Form& form) {
                auto& d = static_cast<TPrintSelectDlog&>(form);
                EXPECT_TRUE(d.AllPages && !d.SomePages);
                EXPECT_TRUE(d.FromPage.empty() && d.ToPage.empty());
                EXPECT_EQ(d.copies(), 1);
                return FormResult::Cancel;
            });
        }
        // A warning beeps, the dialog comes back reset, and cancelling it makes askPrintRange
        // return 0.
        zalvort::PrintFrame frame = f.session.printFrame();
        int result = zalvort::askPrintRange(frame);
        EXPECT_TRUE(f.ui.allAnswered());
        if (c.warning.empty()) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(f.session.printRun.dialog.FromPage, c.wantFrom);
            EXPECT_EQ(f.session.printRun.dialog.ToPage, c.wantTo);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(f.ui.shown().back().beep, platform::Beep::Exclamation);
        }
    }
}

TEST(PrintRun, NoPageIsBegunPastToEvenWhenAReportAsks) {
    SessionFixture f;
    f.session.printRun.dialog.FromPage = "1";
    f.session.printRun.dialog.ToPage = "2";
    auto job = f.printer.beginJob("list", "list");
    // printPageHeader itself enforces To: of four calls with range 1 to 2, only two begin a page,
    // and the third sets stopPrinting.
    for (int page = 0; page < 4; ++page) zalvort::output::printPageHeader(f.session, *job, "List");
    job->end();
    EXPECT_EQ(f.session.printRun.pageCounter, 2);
    EXPECT_TRUE(f.session.printRun.stopPrinting);
    EXPECT_EQ(f.printer.sheetCount(), 2u);
}

TEST(PrintRun, DialogNamesThePrinterOrAsksForPageSetup) {
    SessionFixture f;
    // With no printer name the dialog asks for Page Setup. Cancel gives 0.
    f.printer.setName("");
    f.ui.expectForm("TPrintSelectDlog", [](Form& form) {
        EXPECT_EQ(static_cast<TPrintSelectDlog&>(form).printerName,
                  "Click Page Setup to select a printer");
        return FormResult::Cancel;
    });
    zalvort::PrintFrame frame = f.session.printFrame();
    EXPECT_EQ(zalvort::askPrintRange(frame), 0);
}

TEST(PrintRun, TagHeaderStartsBelowThePaperEdge) {
    struct Case {
        double offset, wantY;
    };
    // Each case pairs the paper offset given to setPage with the pen height the tag heading
    // leaves; the heading also leaves the font upright.
    for (const Case& c : std::vector<Case>{{18, 18}, {40, 140}, {36, 0}}) {
        SessionFixture f;
        f.printer.setPage(576, 756, c.offset);
        f.session.printRun.dialog.FromPage = "1";
        f.session.printRun.dialog.ToPage = "9999";
        auto job = f.printer.beginJob("tags", "tags");
        zalvort::output::printPageHeader(f.session, *job, "sacks");
        EXPECT_DOUBLE_EQ(job->canvas().penY(), c.wantY) << c.offset;
        EXPECT_FALSE(job->canvas().font().italic);
    }
}

TEST(PrintRun, HeadingIsRightAlignedAndRestoresTheFont) {
    SessionFixture f;
    f.session.printRun.dialog.FromPage = "1";
    f.session.printRun.dialog.ToPage = "9999";
    auto job = f.printer.beginJob("list", "list");
    platform::print::Font big;
    big.size = 20;
    // The 20-point font set before the heading must be back after it.
    job->canvas().setFont(big);
    zalvort::output::printPageHeader(f.session, *job, "3-Digit Labels");
    zalvort::output::printPageHeader(f.session, *job, "3-Digit Labels");
    job->end();
    const auto& sheets = f.printer.jobs()[0].sheets;
    ASSERT_EQ(sheets.size(), 2u);
    const auto& heading = sheets[1][0];
    EXPECT_EQ(heading.text, "3-Digit Labels - 1/22/2012 - Page 2");
    EXPECT_TRUE(heading.font.italic);
    EXPECT_EQ(heading.font.size, 12);
    // The recorder measures text at 6 points per character, so the heading ends at the 540-point
    // right margin on a 576-point page. The pen is left at x 36, y 66, below the heading.
    EXPECT_DOUBLE_EQ(heading.x + heading.text.size() * 6.0, 576 - 36);
    EXPECT_DOUBLE_EQ(heading.y, 36);
    EXPECT_EQ(job->canvas().font().size, 20);
    EXPECT_DOUBLE_EQ(job->canvas().penX(), 36);
    EXPECT_DOUBLE_EQ(job->canvas().penY(), 66);
}

}  // namespace

TEST(PrintRun, PrintPressedForReportsNotBuiltSaysNothingWasPrintedForThem) {
    SessionFixture f;
    f.session.services.printStatement = [](zalvort::Session& s) { printReport(s, "Statement", 1); };
    // Only printStatement is set. With the instructions and tags boxes still on, Ok brings a
    // message that they cannot print yet; the unchecked qualification report goes unmentioned.
    f.ui.expectForm("TPrintSelectDlog", [](Form& form) {
        static_cast<TPrintSelectDlog&>(form).QualReport = false;
        return FormResult::Ok;
    });
    zalvort::output::printAfterSort(f.session);
    EXPECT_EQ(f.printer.sheetCount(), 1u);
    EXPECT_TRUE(f.ui.sawMessageContaining(
        "cannot print the mail preparation instructions and the tray/sack tags yet"));
    EXPECT_FALSE(f.ui.sawMessageContaining("qualification"));
}

// After a sort the reports that go to files are written out while the next
// report is laid out: each job is ended after the last report, in order, with
// its message; a failing report still leaves the files of those before it.
TEST(PrintRun, AfterSortFilesAreEndedAfterTheLastReportInOrder) {
    // One way the file-printing after-sort run can end.
    struct Case {
        const char* name;
        const char* failingEnd;  // the report whose file cannot be written
        bool instructionsThrow;  // the second report fails once its copies are done
        std::vector<std::string> told;
        const char* failure;  // what the run throws, "" for nothing
    };
    const std::vector<Case> cases = {
        {"all written",
         "",
         false,
         {"The Statement went to the file Statement.pdf.", "The sort went to the file sort.pdf."},
         ""},
        {"the first file fails",
         "Statement",
         false,
         {"The sort went to the file sort.pdf."},
         "The Statement.pdf could not be written."},
        {"the second report fails after its job",
         "",
         true,
         {"The Statement went to the file Statement.pdf.", "The sort went to the file sort.pdf."},
         "the instructions failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f({"list.txt", "NOWARN"});
        // The report named here gets a job whose end cannot be written; an empty name lets every
        // end succeed.
        f.printer.printToFiles(c.failingEnd);
        f.session.services.printStatement = [](zalvort::Session& s) {
            printReport(s, "Statement", 2);
        };
        bool statementOpenMeanwhile = false;
        f.session.services.printInstructions = [&](zalvort::Session& s, int) {
            // This records whether the statement's job is still open while the instructions are
            // laid out, since jobs are ended only after the last report.
            statementOpenMeanwhile = !f.printer.jobs().at(0).ended;
            s.printout.instructionsKind = true;
            printReport(s, "sort", 3, s.printRun.dialog.SortReport);
            if (c.instructionsThrow) throw platform::UserError("the instructions failed");
        };
        f.setPrefs(8, "f");
        f.setPrefs(9, "f");
        f.session.printRun.printingAfterSort = true;
        std::string thrown;
        try {
            zalvort::output::printAfterSort(f.session);
        } catch (const platform::UserError& e) {
            thrown = e.what();
        }
        // When the first file fails, its message is missing and its error is thrown, yet the
        // second job is still ended and told. When the instructions throw after their job, both
        // files are told and then the error passes out.
        EXPECT_EQ(thrown, c.failure);
        EXPECT_TRUE(statementOpenMeanwhile);
        ASSERT_EQ(f.printer.jobs().size(), 2u);
        EXPECT_TRUE(f.printer.jobs()[0].ended && f.printer.jobs()[1].ended);
        EXPECT_EQ(f.printer.jobs()[0].sheets.size(), 2u);
        std::vector<std::string> told;
        for (const auto& shown : f.ui.shown())
            if (shown.text.find(" went to the file ") != std::string::npos)
                told.push_back(shown.text);
        EXPECT_EQ(told, c.told);
        // collecting is cleared whether the run succeeds or throws.
        EXPECT_EQ(f.session.printRun.collecting, nullptr);
    }
}

// A NOSTOP run on a screen prints without asking and says where the files
// went in one box, once the last report is laid out.
TEST(PrintRun, ANostopRunTellsItsFilesInOneBox) {
    // NOSTOP prints without the dialog and gathers both file messages into one box, joined by a
    // newline.
    SessionFixture f({"list.txt", "NOSTOP"});
    f.printer.printToFiles();
    f.session.services.printStatement = [](zalvort::Session& s) { printReport(s, "Statement", 1); };
    f.session.services.printInstructions = [](zalvort::Session& s, int) {
        s.printout.instructionsKind = true;
        printReport(s, "sort", 1, s.printRun.dialog.SortReport);
    };
    f.setPrefs(8, "f");
    f.setPrefs(9, "f");
    zalvort::output::printAfterSort(f.session);
    ASSERT_EQ(f.ui.shown().size(), 1u);
    EXPECT_EQ(f.ui.shown()[0].text,
              "The Statement went to the file Statement.pdf.\nThe sort went to the file sort.pdf.");
}

// Reports printed alone, and every report on a printer, end their job at once.
TEST(PrintRun, AReportPrintedAloneEndsItsFileAtOnce) {
    SessionFixture f;
    f.printer.printToFiles();
    f.ui.expectForm("TPrintSelectDlog", answer("", ""));
    // Printed alone, the report ends its job as soon as its last page is done and tells where the
    // file went.
    printReport(f.session, "Verification", 2);
    ASSERT_EQ(f.printer.jobs().size(), 1u);
    EXPECT_TRUE(f.printer.jobs()[0].ended);
    EXPECT_TRUE(f.ui.sawMessageContaining("The Verification went to the file Verification.pdf."));
}
