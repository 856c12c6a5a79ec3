#include "zalvort/gui/price_page_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "platform/print/recording.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/frame/commands.h"
#include "zalvort/gui/main_window.h"
#include "zalvort/session/session.h"
#include "zalvort/setup/rate_dlog.h"

namespace {

namespace fs = std::filesystem;

struct Shown {
    QString header, ok;
    int boxes = 0;
};

// Clicks through the pages of a command as they open: on each page `act` may
// type into the boxes, then the OK button is pressed; a warning is answered
// with OK. With ZV_SCREENSHOTS set every page is also saved as a picture in
// that folder.
struct PageClicker {
    std::vector<Shown> shown;
    std::vector<QString> messages;
    std::function<void(QDialog&, int page)> act;
    bool done = false;

    // Looks for the window that opens next, until the command has ended.
    void arm(int delay = 0) {
        QTimer::singleShot(delay, &alive, [this] {
            if (done) return;
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog == last) return arm(10);
            last = dialog;
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                messages.push_back(box->text());
                arm();
                box->accept();
                return;
            }
            const int page = static_cast<int>(shown.size());
            Shown s;
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->font().bold()) s.header = label->text();
            auto* ok = dialog->findChild<QPushButton*>("okBtn");
            s.ok = ok->text();
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                if (edit->isVisibleTo(dialog)) ++s.boxes;
            shown.push_back(s);
            if (act) act(*dialog, page);
            if (const char* folder = std::getenv("ZV_SCREENSHOTS"))
                dialog->grab().save(QString::fromLocal8Bit(folder) +
                                    QStringLiteral("/price-page-%1.png").arg(screenshots++));
            arm();
            ok->click();
        });
    }

  private:
    QPointer<QDialog> last;  // null once that window is gone
    QObject alive;           // a look still pending when the clicker goes is dropped
    static inline int screenshots = 0;
};

void type(QDialog& dialog, const char* box, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box;
    edit->setText(text);
    emit edit->textEdited(text);
}

// The installed price table in a folder of its own, the windows' Ui, and the
// main window whose Rates menu runs the commands as the program wires them.
struct InstalledRates {
    zvtest::TempDir dir;
    zalvort::TableLists tables{dir.path()};
    zalvort::gui::QtUi ui;
    platform::print::RecordingPrinter printer;
    zalvort::NoPrintingWindow printing;
    zalvort::Session session{
        zalvort::makeFolders(dir.path(), dir.path()), {}, tables, ui, printer, printing};
    zalvort::MainCommands commands{session};

    InstalledRates() {
        zvtest::qtApp();
        fs::copy_file(fs::path(ZV_SOURCE_DIR) / "data/tables/rates.dat", dir / "rates.dat");
        tables.load(zalvort::table::rates);
        session.services.editPrices = [](zalvort::Session& s, int command) {
            zalvort::setup::editPrices(s.tables, s.ui, command);
        };
    }
};

TEST(PricePageView, EveryCommandsPagesShowAndAChangedPriceSurvivesARestart) {
    InstalledRates installed;
    auto& [dir, tables, ui, printer, printing, session, commands] = installed;
    zalvort::gui::TMainWindow main(commands);
    std::vector<std::string> help;
    zalvort::gui::registerPriceViews(ui, [&](const std::string& page) { help.push_back(page); });

    struct Case {
        const char* handler;
        std::vector<int> boxes;  // visible boxes of each page
        QString lastOk;
        int line;  // the line of Edit1 of the first page
    };
    const std::vector<Case> cases = {
        {"StandardRatesClick", {28, 29, 23, 28, 36, 36}, "Finish", 1},
        {"FirstClassRatesClick", {21}, "Finish", 141},
        {"PeriodicalRatesClick", {17, 34, 10, 12}, "Finish", 161},
    };
    for (const Case& c : cases) {
        PageClicker clicker;
        clicker.act = [&](QDialog& dialog, int page) {
            if (page == 0) type(dialog, "Edit1", QStringLiteral("0.555"));
            if (page == 0 && c.line == 141) {
                dialog.findChild<QPushButton*>("HelpBtn")->click();
            }
        };
        clicker.arm();
        main.findChild<QAction*>(c.handler)->trigger();
        clicker.done = true;
        ASSERT_EQ(clicker.shown.size(), c.boxes.size()) << c.handler;
        for (std::size_t p = 0; p < c.boxes.size(); ++p) {
            EXPECT_EQ(clicker.shown[p].boxes, c.boxes[p]) << c.handler << " page " << p;
            EXPECT_EQ(clicker.shown[p].ok, p + 1 == c.boxes.size() ? c.lastOk : "Next");
        }
        // A fresh table from the file, as the next start of the program reads it.
        zalvort::TableLists restarted(dir.path());
        restarted.load(zalvort::table::rates);
        EXPECT_EQ(restarted.value(zalvort::table::rates, c.line), "0.555") << c.handler;
    }
    EXPECT_EQ(help, std::vector<std::string>{"Help/ratecharts.html"});
}

TEST(PricePageView, ABoxThatIsNoPriceShowsTheWarningAndThePageAgain) {
    InstalledRates installed;
    auto& tables = installed.tables;
    auto& ui = installed.ui;
    zalvort::gui::registerPriceViews(ui, {});
    PageClicker clicker;
    clicker.act = [&](QDialog& dialog, int page) {
        if (page == 0) type(dialog, "Edit2", QStringLiteral("abc"));
        if (page == 1) {
            EXPECT_EQ(dialog.findChild<QLineEdit*>("Edit2")->text(), "abc");
            type(dialog, "Edit2", QStringLiteral("0.3"));
        }
    };
    clicker.arm();
    zalvort::setup::editPrices(tables, ui, 1);
    clicker.done = true;
    ASSERT_EQ(clicker.shown.size(), 2u);
    ASSERT_EQ(clicker.messages.size(), 1u);
    EXPECT_TRUE(clicker.messages[0].contains("row \"1 oz.\", column \"AADC\""))
        << clicker.messages[0].toStdString();
    EXPECT_EQ(tables.value(zalvort::table::rates, 142), "0.3");
}

}  // namespace
