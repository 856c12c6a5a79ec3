#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/print/qt_printer.h"
#include "platform/print/recording.h"
#include "platform/text/atomic_file.h"
#include "platform/text/list_lock.h"
#include "platform/ui/console_ui.h"
#include "platform/ui/list_hold.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/print_to_file.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/gui/main_window.h"
#include "zalvort/gui/print_views.h"
#include "zalvort/gui/printer_setup.h"
#include "zalvort/gui/qt_ui.h"
#include "zalvort/input/record_lists.h"
#include "zalvort/output/printout.h"

namespace {

TEST(MainWindow, MenusCarryTheCaptionsAndShortcutsOfTheMenuTree) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    zalvort::TableLists tables(dir.path());
    std::ostringstream out;
    platform::ui::ConsoleUi ui(out);
    platform::print::RecordingPrinter printer;
    zalvort::NoPrintingWindow window;
    zalvort::Session session(zalvort::makeFolders(dir.path(), dir.path()), {}, tables, ui, printer,
                             window);
    zalvort::MainCommands commands(session);
    zalvort::gui::TMainWindow main(commands);

    QStringList menus;
    for (QAction* a : main.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Sort", "Se&ttings", "&Rates", "Postal &Lists",
                                  "Instructions/&Help"}));
    auto* exit = main.findChild<QAction*>("ExitClick");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), "E&xit");
    EXPECT_EQ(exit->shortcut(), QKeySequence("Ctrl+E"));
    EXPECT_EQ(main.findChild<QAction*>("SortWizard1Click")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(main.findChild<QAction*>("VerifyWOSortingClick")->shortcut(), QKeySequence("Ctrl+V"));
    EXPECT_EQ(main.findChild<QAction*>("printPostalList:17")->text(), "ASF Labels");
    EXPECT_EQ(main.windowTitle(), "Zalvort");

    // A command that is not built yet says so instead of doing nothing.
    main.findChild<QAction*>("StandardRatesClick")->trigger();
    EXPECT_NE(out.str().find("\"Standard Class Prices\" is not available"), std::string::npos);
}

TEST(PrintSelectView, HandsBackWhatTheUserEntered) {
    zvtest::qtApp();
    zalvort::TPrintSelectDlog model;
    model.FormActivate("Office Laser");
    model.ReportSelect = true;
    model.reportBoxesVisible = true;
    model.CancelBtn = "Skip Printing";
    model.TagReport = true;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto edits = dialog->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        edits[0]->setText("2");
        edits[1]->setText("5");
        dialog->findChildren<QComboBox*>().at(0)->setCurrentIndex(2);
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->text() == "Tray/Sack Tags") box->setChecked(false);
        bool skip = false;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            skip = skip || b->text() == "Skip Printing";
        EXPECT_TRUE(skip);
        dialog->accept();
    });
    EXPECT_EQ(zalvort::gui::showPrintSelect(model, nullptr), platform::ui::FormResult::Ok);
    EXPECT_EQ(model.FromPage, "2");
    EXPECT_EQ(model.ToPage, "5");
    EXPECT_EQ(model.copies(), 3);
    EXPECT_FALSE(model.TagReport);
}

// Every caption the callers give the print dialog shows whole in the title
// bar: the dialog is at least as wide as the caption and the bar's buttons.
TEST(PrintSelectView, IsWideEnoughForItsWholeCaption) {
    zvtest::qtApp();
    for (const char* caption :
         {"Ready to print mail preparation instructions.", "Ready to print postage statement.",
          "Ready to print tags. Be sure tag stock is in printer.",
          "Sorting is complete. Ready to print reports."}) {
        zalvort::TPrintSelectDlog model;
        model.FormActivate("Laser");
        model.caption = caption;
        int width = 0, needed = 0;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle().toStdString(), caption);
            width = dialog->width();
            QFont bold = dialog->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(dialog->windowTitle());
            if (const char* folder = std::getenv("ZV_SCREENSHOTS"))
                dialog->grab().save(QString::fromLocal8Bit(folder) + "/print_select.png");
            dialog->reject();
        });
        zalvort::gui::showPrintSelect(model, nullptr);
        // Room for the caption and at least the three buttons of the bar.
        EXPECT_GE(width, needed + 3 * 16) << caption;
    }
}

TEST(PrintingWindow, CancelIsSeenAtTheNextMessageRound) {
    zvtest::qtApp();
    zalvort::gui::TCancelPrint window;
    window.showPage(4);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.processMessages());
    QPushButton* cancel = window.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.processMessages());
    EXPECT_FALSE(window.processMessages());  // one click, one cancel
}

TEST(PrinterSetup, ConfirmsWithOkAndSendsPdfFilesToThePrintoutsFolderByReport) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir / "printouts", true);
    QString okText, fileName;
    QStringList shownButtons;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (const char* folder = std::getenv("ZV_SCREENSHOTS"))
            dialog->grab().save(QString::fromLocal8Bit(folder) + "/page_setup.png");
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->isDefault()) okText = b->text();
            if (b->isVisible()) shownButtons << b->text().remove('&');
        }
        if (auto* file = dialog->findChild<QLineEdit*>("filename")) fileName = file->text();
        dialog->accept();
        // A refused file name would leave the dialog up behind a warning.
        EXPECT_FALSE(dialog->isVisible());
        if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_TRUE(zalvort::gui::runPrinterSetup(printer, nullptr, "Page Setup"));
    EXPECT_EQ(okText, "OK");
    // The job's options (copies, range, sides, color) are no setup's: no
    // button opens them.
    EXPECT_FALSE(shownButtons.filter("Options").size()) << shownButtons.join(", ").toStdString();
    EXPECT_TRUE(shownButtons.filter("Properties").size()) << shownButtons.join(", ").toStdString();
    if (printer.printsToFolder()) {
        // No printer here: PDF it is, in the printouts folder, by report.
        EXPECT_TRUE(fileName.startsWith(QString::fromStdString((dir / "printouts").string())))
            << fileName.toStdString();
        EXPECT_EQ(printer.name(), "PDF files in " + (dir / "printouts").string());
    }
}

// A report of the printing module, one line on one page.
void printOneLine(zalvort::Session& s, const std::string& reportName, bool checkBox) {
    zalvort::output::ReportJob report{reportName, reportName, "Ready to print.", checkBox};
    zalvort::output::runReport(s, report, [&](platform::print::PrintJob& job) {
        job.canvas().textOut(36, 100, reportName);
    });
}

// Print to File with a name typed in Page Setup: a report printed alone goes
// to that file, the reports printed after a sort each to that name with the
// report's added, and each closing word names the file it went to.
TEST(PrinterSetup, PrintToFileSendsTheRunsPrintoutsToTheFileNamed) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    std::filesystem::create_directories(dir / "chosen");
    platform::print::QtPrinter printer(dir / "printouts", false);
    ASSERT_TRUE(
        zvtest::chooseFileInSetup(printer, (dir / "chosen/Mailing.pdf").string(), "Page Setup"));

    zalvort::TableLists tables(dir.path());
    platform::ui::ScriptedUi ui;
    zalvort::NoPrintingWindow window;
    zalvort::Session session(zalvort::makeFolders(dir / "program", dir / "home"),
                             zalvort::parseCommandLine({"list.txt", "NOSTOP"}, dir.path()), tables,
                             ui, printer, window);
    session.folders.dataTablesDir = dir.path();
    tables.list(zalvort::table::prefs) = platform::text::TextList(
        "prefs.dat", {"Zalvort preferences", "0", "0", "0", "1", "0", "t", "f", "f", "t", ""});
    session.services.printStatement = [](zalvort::Session& s) {
        printOneLine(s, "postage statement", s.printRun.dialog.statement);
    };
    session.services.printTags = [](zalvort::Session& s) {
        printOneLine(s, "tag printout", s.printRun.dialog.TagReport);
    };
    zalvort::output::printAfterSort(session);
    const std::filesystem::path statement = dir / "chosen/Mailing - Postage Statement.pdf",
                                tags = dir / "chosen/Mailing - Tag Printout.pdf";
    for (const auto& file : {statement, tags}) {
        EXPECT_TRUE(platform::text::readFileBytes(file).starts_with("%PDF")) << file;
        EXPECT_TRUE(ui.sawMessageContaining(file.string())) << file;
    }

    // Printed alone later, a report takes the name itself.
    session.printRun.printingAfterSort = false;
    ui.expectForm("TPrintSelectDlog",
                  [](platform::ui::Form&) { return platform::ui::FormResult::Ok; });
    printOneLine(session, "postage statement", false);
    EXPECT_TRUE(platform::text::readFileBytes(dir / "chosen/Mailing.pdf").starts_with("%PDF"));
    EXPECT_TRUE(ui.sawMessageContaining("The postage statement went to the file " +
                                        (dir / "chosen/Mailing.pdf").string() + "."));
    // The printouts folder, made for the dialog, holds nothing.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "printouts"));
}

// Page Setup with Print to File, `named` typed as its file and OK clicked, as
// a person does: the text of any box Qt's dialog put up over it (each closed
// as Escape closes it: No to a question), and whether Page Setup was
// confirmed.
struct SetupClosed {
    QString box;
    bool confirmed = false;
};
SetupClosed okWithFileNamed(platform::print::QtPrinter& printer, const std::string& named) {
    SetupClosed closed;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* file = zvtest::printToFileBox(dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(file && buttons);
        file->setText(QString::fromStdString(named));
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                closed.box += box->text();
                box->reject();
            }
        });
        boxes.start(0);
        buttons->button(QDialogButtonBox::Ok)->click();
        boxes.stop();
        if (dialog->isVisible()) dialog->reject();
    });
    closed.confirmed = zalvort::gui::runPrinterSetup(printer, nullptr, "Page Setup");
    return closed;
}

// A PDF file named in Page Setup that is there already is never written over
// (the printouts are numbered beside it), so no question offers to; the
// printer's name says how the printouts are named. A folder is still refused.
TEST(PrinterSetup, AFileThatIsThereIsTakenWithoutAnOverwriteQuestion) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    std::filesystem::create_directories(dir / "chosen");
    platform::text::writeFileAtomically(dir / "chosen/existing.pdf", "kept");
    struct Case {
        const char* named;
        bool confirmed;
        const char* box;  // a part of the box's text, "" for none
    };
    const Case cases[] = {
        {"chosen/existing.pdf", true, ""},
        {"chosen/new.pdf", true, ""},
        {"chosen", false, "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        platform::print::QtPrinter printer(dir / "printouts", false);
        const SetupClosed closed = okWithFileNamed(printer, (dir / c.named).string());
        EXPECT_EQ(closed.confirmed, c.confirmed);
        if (*c.box) {
            EXPECT_TRUE(closed.box.contains(QString::fromLatin1(c.box)))
                << closed.box.toStdString();
        } else {
            EXPECT_TRUE(closed.box.isEmpty()) << closed.box.toStdString();
        }
        if (!c.confirmed) continue;
        EXPECT_EQ(printer.namedFile(), dir / c.named);
        EXPECT_EQ(printer.name(), "PDF file " + (dir / c.named).string() +
                                      std::string(platform::print::namedFileRule));
    }
    EXPECT_EQ(platform::text::readFileBytes(dir / "chosen/existing.pdf"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dir / "chosen/new.pdf"));

    // What is printed then goes beside the file, which stays as it was.
    platform::print::QtPrinter printer(dir / "printouts", false);
    ASSERT_TRUE(okWithFileNamed(printer, (dir / "chosen/existing.pdf").string()).confirmed);
    auto job = printer.beginJob("Tags", "Tags");
    job->canvas().textOut(36, 36, "Tags");
    EXPECT_EQ(job->end(), (dir / "chosen/existing-2.pdf").string());
    EXPECT_EQ(platform::text::readFileBytes(dir / "chosen/existing.pdf"), "kept");
}

// Page Setup with its Properties window opened: `choose` is given the page
// the window shows and picks in it; then Properties and Page Setup are closed,
// Page Setup with OK when `confirm`, else with Cancel.
struct ShownPage {
    QString size;
    bool portrait = false;
};
bool pageSetupWithProperties(platform::print::QtPrinter& printer,
                             const std::function<void(QDialog&)>& choose, bool confirm,
                             ShownPage& shown) {
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(setup, nullptr);
        auto* properties = setup->findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_NE(properties, nullptr);
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            auto* size = window->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            auto* portrait = window->findChild<QRadioButton*>(QStringLiteral("portrait"));
            ASSERT_TRUE(size && portrait) << "not the Properties window";
            shown = {size->currentText(), portrait->isChecked()};
            choose(*window);
            window->accept();
        });
        properties->click();
        if (confirm)
            setup->accept();
        else
            setup->reject();
    });
    return zalvort::gui::runPrinterSetup(printer, nullptr, "Page Setup");
}

void chooseOrientation(QDialog& properties, const char* name) {
    auto* button = properties.findChild<QRadioButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Properties opens on US Letter portrait, whatever the locale; what is chosen
// there and confirmed with OK is the page of the printouts, and shows when
// Properties opens again; Cancel in Page Setup leaves the page as it was.
TEST(PrinterSetup, PropertiesShowsThePageOfThePrintoutsAndSetsIt) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir / "printouts", false);
    auto pageOfAJob = [&] {
        auto job = printer.beginJob("Report", "Report");
        return std::pair(job->canvas().pageWidth(), job->canvas().pageHeight());
    };
    ShownPage shown;
    ASSERT_TRUE(pageSetupWithProperties(
        printer, [](QDialog& p) { chooseOrientation(p, "landscape"); }, true, shown));
    EXPECT_TRUE(shown.size.startsWith(QStringLiteral("Letter"))) << shown.size.toStdString();
    EXPECT_TRUE(shown.portrait);
    EXPECT_EQ(pageOfAJob(), std::pair(756.0, 576.0));

    EXPECT_FALSE(pageSetupWithProperties(
        printer, [](QDialog& p) { chooseOrientation(p, "portrait"); }, false, shown));
    EXPECT_TRUE(shown.size.startsWith(QStringLiteral("Letter"))) << shown.size.toStdString();
    EXPECT_FALSE(shown.portrait);
    EXPECT_EQ(pageOfAJob(), std::pair(756.0, 576.0));
}

// A box Qt's own dialogs show is said on the terminal as the program's own
// are, with the button that answered it: here Page Setup's refusal of a folder
// named as its file, twice. The program's own boxes are said once.
TEST(QtUi, ABoxOfQtsOwnDialogsIsSaidWithItsAnswer) {
    zvtest::qtApp();
    zvtest::TempDir dir;
    std::filesystem::create_directories(dir / "there.pdf");
    platform::print::QtPrinter printer(dir / "printouts", false);
    zalvort::gui::QtUi ui;
    std::ostringstream terminal;
    ui.sayBoxesOn(terminal, "zalvort");
    std::vector<std::string> answers = {"OK", "OK"};
    std::function<void()> answerNext = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return QTimer::singleShot(20, answerNext);
        const std::string answer = answers.front();
        answers.erase(answers.begin());
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove('&') == QString::fromStdString(answer)) return b->click();
        box->reject();
    };
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        zvtest::printToFileBox(dialog)->setText(
            QString::fromStdString((dir / "there.pdf").string()));
        QPushButton* ok = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "OK") ok = b;
        ASSERT_NE(ok, nullptr);
        for (int press = 0; press < 2; ++press) {
            QTimer::singleShot(0, answerNext);
            ok->click();
        }
        dialog->findChild<QLineEdit*>("filename")
            ->setText(QString::fromStdString((dir / "new.pdf").string()));
        ok->click();
        if (dialog->isVisible()) dialog->reject();
    });
    EXPECT_TRUE(zalvort::gui::runPrinterSetup(printer, nullptr, "Page Setup"));
    EXPECT_TRUE(answers.empty());
    const std::string said = terminal.str();
    const std::string refusal = "zalvort warning: " + (dir / "there.pdf").string() +
                                " is a directory.\nPlease choose a different file name.\n";
    EXPECT_EQ(said, refusal + refusal);
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    ui.information("Done.");
    EXPECT_EQ(terminal.str(), said + "zalvort information: Done.\n");
}

// A question of Qt's own closed without a button (Escape, or its window
// closed as the window manager closes it) is said with the answer that
// closing gave, as one answered by a button is.
TEST(QtUi, AQuestionOfQtsOwnClosedByItsWindowIsSaidWithTheAnswerClosingGave) {
    zvtest::qtApp();
    struct Case {
        const char* how;
        std::function<void(QMessageBox&)> close;
        const char* answer;
    };
    const std::vector<Case> cases = {
        {"Yes pressed", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, "Yes"},
        {"Escape",
         [](QMessageBox& box) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&box, &escape);
         },
         "No"},
        {"its window closed", [](QMessageBox& box) { box.close(); }, "No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        zalvort::gui::QtUi ui;
        std::ostringstream terminal;
        ui.sayBoxesOn(terminal, "zalvort");
        QMessageBox box(QMessageBox::Question, "Save", "there.pdf already exists.",
                        QMessageBox::Yes | QMessageBox::No);
        QTimer::singleShot(0, [&] { c.close(box); });
        box.exec();
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(terminal.str(), "zalvort question: there.pdf already exists.\n  (answered " +
                                      std::string(c.answer) + ")\n");
    }
}

TEST(QtUi, AFormWithoutAViewSaysSoAndCountsAsCancelled) {
    zvtest::qtApp();
    struct Unbuilt : platform::ui::Form {
        std::string_view formType() const override { return "TNotYetDlog"; }
        std::string title() const override { return "Not Yet Built"; }
    } form;
    zalvort::gui::QtUi ui;
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown = box->findChild<QLabel*>("qt_msgbox_label")->text();
            box->accept();
        }
    });
    EXPECT_EQ(ui.run(form), platform::ui::FormResult::Cancel);
    EXPECT_TRUE(shown.contains("Not Yet Built")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("TNotYetDlog")) << shown.toStdString();
}

// Enter presses a box's default button: the questions keep Yes there as the
// program always had it, but one whose Yes throws away what was typed has No.
TEST(QtUi, EnterOnAQuestionThatThrowsAwayTypingAnswersNo) {
    zvtest::qtApp();
    struct Case {
        platform::ui::Buttons buttons;
        platform::ui::Answer onEnter;
    };
    const std::vector<Case> cases = {
        {platform::ui::Buttons::YesNo, platform::ui::Answer::Yes},
        {platform::ui::Buttons::YesNoDefaultNo, platform::ui::Answer::No},
    };
    for (const Case& c : cases) {
        zalvort::gui::QtUi ui;
        bool pressed = false;
        QTimer enter;
        QObject::connect(&enter, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            enter.stop();
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &key);
            pressed = true;
        });
        enter.start(10);
        const auto answer =
            ui.message(platform::ui::MessageKind::Confirmation, platform::Beep::None, "Clear them?",
                       c.buttons, platform::ui::Answer::No);
        EXPECT_TRUE(pressed);
        EXPECT_EQ(platform::ui::toText(answer), platform::ui::toText(c.onEnter));
    }
}

// A list another program holds: a box over the windows says what the run waits
// for and the windows keep painting; the run goes on when the other program
// lets go, and Cancel gives the list up at once, long before the wait is out.
// A file the run is about to write is waited for the same way.
TEST(QtUi, AWaitForABusyListKeepsTheWindowsPaintingAndCancelGivesTheListUp) {
    zvtest::qtApp();
    struct Case {
        bool written;  // the hold of a file to write, not of the list read
        bool cancel;
    };
    for (const auto [written, cancel] :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(written ? "a file to write, " : "the list, ") +
                     (cancel ? "Cancel" : "let go"));
        zvtest::TempDir dir;
        const std::filesystem::path list = dir / "list.txt";
        platform::text::writeFileAtomically(list, "a\r\n");
        auto other = std::make_unique<platform::text::ListLock>(
            platform::text::ListLock::hold(list, {"lumatag", "barcoding", ""}));
        zalvort::gui::QtUi ui;
        std::ostringstream terminal;
        ui.sayBoxesOn(terminal, "zalvort");
        QWidget window;
        window.show();
        ui.setParent(&window);
        int paints = 0;
        QTimer painter;
        QObject::connect(&painter, &QTimer::timeout, [&] { ++paints; });
        painter.start(10);
        // The box is answered once it is up and the windows have painted a
        // few times under it, however long that takes.
        QString shown;
        std::string saidWhileShown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!box || paints <= 5) return;
            answer.stop();
            shown = box->labelText();
            saidWhileShown = terminal.str();
            zvtest::keepPicture(box, "busy_list_wait");
            if (cancel)
                box->findChild<QPushButton*>()->click();
            else
                other.reset();
        });
        answer.start(20);
        const auto began = std::chrono::steady_clock::now();
        if (written) {
            try {
                platform::ui::holdForWriting(ui, list, zalvort::input::sortingHolder());
                EXPECT_FALSE(cancel);
            } catch (const platform::text::ListBusy& e) {
                EXPECT_TRUE(cancel);
                EXPECT_STREQ(e.what(), "Waiting for list.txt was given up; nothing was written.");
            }
        } else {
            platform::ui::HeldList held =
                platform::ui::holdList(ui, list, zalvort::input::sortingHolder());
            EXPECT_EQ(held.stop, cancel);
            EXPECT_EQ(held.lock != nullptr, !cancel);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(60));
        EXPECT_GT(paints, 5);
        // The box names the program as its windows do.
        EXPECT_EQ(shown.toStdString(),
                  "list.txt is in use by another program. Zalvort waits for it to finish, at "
                  "most two minutes.");
        // The terminal hears the box while it is up, and a Cancel once given.
        const std::string said = "zalvort information: " + shown.toStdString() + "\n";
        EXPECT_EQ(saidWhileShown, said);
        EXPECT_EQ(terminal.str().substr(0, said.size()), said);
        EXPECT_EQ(terminal.str().find("  (answered Cancel)\n") != std::string::npos, cancel);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace
