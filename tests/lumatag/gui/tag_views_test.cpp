#include "lumatag/gui/tag_views.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <vector>

#include "lumatag/app/tag_dialogs.h"
#include "lumatag/app/tag_printing.h"
#include "platform/print/qt_printer.h"
#include "platform/ui/scripted_ui.h"
#include "tests/lumatag/app/road_fixture.h"
#include "tests/zalvort/gui/print_to_file.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/gui/printer_setup.h"

namespace lumatag::gui {
namespace {

using app::test::RoadFixture;
using zvtest::keepPicture;

// Plays the user on each modal window in turn, as it comes up.
class Player {
  public:
    explicit Player(std::vector<std::function<void(QWidget*)>> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A box can come up at the address of the one before it, so a
            // window played is marked rather than remembered.
            QWidget* window = QApplication::activeModalWidget();
            if (!window || window->property("played").toBool() || next_ >= steps_.size()) return;
            window->setProperty("played", true);
            // Played outside the timer, which does not fire again while a
            // step waits in a box of its own.
            const std::size_t step = next_++;
            QTimer::singleShot(0, window, [this, step, window] { steps_[step](window); });
        });
        timer_.start(20);
    }
    bool done() const { return next_ == steps_.size(); }

  private:
    std::vector<std::function<void(QWidget*)>> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// Next or OK, whichever the step shows.
void pressForward(QWidget* window) {
    for (const char* name : {"nextBtn", "okBtn"}) {
        auto* button = window->findChild<QPushButton*>(name);
        if (button && button->isVisibleTo(window)) return button->click();
    }
    ADD_FAILURE() << "no Next or OK button";
}

QStringList labelTexts(QWidget* window) {
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window)) texts << label->text();
    return texts;
}

QPushButton* buttonCaptioned(QWidget* window, const QString& caption) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == caption) return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

// Close asks before it clears typed tags (Enter, like No, keeps the window
// open with them); the close box keeps them for the next showing and asks
// nothing.
TEST(TagViews, IntelligentMailTypeHasNoParcelsHeadingAndCloseAsksBeforeClearing) {
    zvtest::qtApp();
    RoadFixture f({{6, "101"}, {7, "ACME"}, {8, "AUSTIN TX"}, {9, "123456789"}});
    zalvort::gui::QtUi ui;
    registerTagViews(ui, [](app::TtagsDlog&) {});
    app::TmailclassDlog mailType(f.settings);
    app::TtagsDlog tags(mailType);
    QWidget* tagWindow = nullptr;
    auto question = [](QWidget* w, QMessageBox::StandardButton answer) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), app::tagMessage::closeQuestion);
        box->done(answer);
    };
    Player player({
        [](QWidget* w) {
            keepPicture(w, "tag_mail_type_intelligent");
            const QStringList labels = labelTexts(w);
            EXPECT_TRUE(labels.contains("Letters"));
            EXPECT_TRUE(labels.contains("Flats"));
            EXPECT_FALSE(labels.contains("Parcels"));
            pressForward(w);
        },
        [&](QWidget* w) {
            tagWindow = w;
            auto* dest = w->findChildren<QLineEdit*>().front();
            dest->setText("AUSTIN TX 78701");
            emit dest->textEdited(dest->text());
            auto* contents = w->findChildren<QComboBox*>().front();
            contents->setCurrentIndex(2);
            emit contents->activated(2);
            keepPicture(w, "tag_dialog");
            buttonCaptioned(w, "Close")->click();
        },
        [&](QWidget* w) {
            keepPicture(w, "tag_dialog_close_question");
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text().toStdString(), app::tagMessage::closeQuestion);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            // Kept open with the row and its contents choice; then the close
            // box closes it at once. Looked at once the question has been
            // answered and is gone (the box lives as long as the asking),
            // however long that takes.
            auto* back = new QTimer(tagWindow);
            QObject::connect(back, &QTimer::timeout, [&, back, asked = QPointer<QWidget>(w)] {
                if (asked || QApplication::activeModalWidget() != tagWindow) return;
                back->deleteLater();
                back->stop();
                EXPECT_TRUE(tagWindow->isVisible());
                EXPECT_EQ(tagWindow->findChildren<QComboBox*>().front()->currentIndex(), 2);
                EXPECT_EQ(tags.rows[0].contents.index, 2);
                tagWindow->close();
            });
            back->start(10);
        },
        pressForward,
        [&](QWidget* w) {
            EXPECT_EQ(w->findChildren<QLineEdit*>().front()->text(), "AUSTIN TX 78701");
            buttonCaptioned(w, "Close")->click();
        },
        [&](QWidget* w) { question(w, QMessageBox::Yes); },
    });
    app::runTagsDialog(ui, f.settings, mailType, tags, "I");
    EXPECT_EQ(tags.rows[0].dest.text, "AUSTIN TX 78701");
    app::runTagsDialog(ui, f.settings, mailType, tags, "I");
    EXPECT_TRUE(player.done());
    EXPECT_TRUE(tags.rows[0].dest.text.empty());
}

TEST(TagViews, FontsConfirmedUntouchedKeepAFamilyTheSystemLacks) {
    zvtest::qtApp();
    RoadFixture f;
    f.settings.fontsList.set(1, "Zv Missing Sans");
    f.settings.fontsList.save(f.settings.fontsPath());
    const std::string before = platform::text::readFileBytes(f.dir / "fonts.dat");
    zalvort::gui::QtUi ui;
    registerTagViews(ui, [](app::TtagsDlog&) {});
    app::TLabelFontsDlg dialog(f.settings, zalvort::gui::printerFonts("Zv Missing Sans"));
    QString shown;
    Player player({[&](QWidget* w) {
        keepPicture(w, "tag_fonts");
        shown = w->findChild<QComboBox*>("FontSelect")->currentText();
        pressForward(w);
    }});
    EXPECT_TRUE(app::SetTagFonts1Click(ui, dialog));
    EXPECT_EQ(shown, "Zv Missing Sans");
    EXPECT_EQ(platform::text::readFileBytes(f.dir / "fonts.dat"), before);
}

// Printer Setup's Print to File with a name typed: Print Tags writes the tags
// there, a second time beside it, never over it, and says where.
TEST(TagViews, PrintToFileSendsTheTagsToTheFileNamed) {
    zvtest::qtApp();
    RoadFixture f({{6, "101"}, {7, "ACME"}, {8, "AUSTIN TX"}, {9, "123456789"}});
    std::filesystem::create_directories(f.dir / "chosen");
    platform::print::QtPrinter printer(f.dir / "printouts", true);
    ASSERT_TRUE(
        zvtest::chooseFileInSetup(printer, (f.dir / "chosen/Tags").string(), "Printer Setup"));

    app::TmailclassDlog mailType(f.settings);
    app::TtagsDlog tags(mailType);
    platform::ui::ScriptedUi ui;
    ui.expectForm("TmailclassDlog",
                  [](platform::ui::Form&) { return platform::ui::FormResult::Ok; });
    ui.expectForm("TtagsDlog", [](platform::ui::Form&) { return platform::ui::FormResult::Ok; });
    app::runTagsDialog(ui, f.settings, mailType, tags, "S");
    tags.rows[0].dest.assign("AUSTIN TX 78701");
    tags.rows[0].contents.index = 2;
    tags.contentsChange(1);
    app::TPrintDialog printDialog;
    for (const char* file : {"chosen/Tags.pdf", "chosen/Tags-2.pdf"}) {
        SCOPED_TRACE(file);
        ui.expectForm(std::string(app::TPrintDialog::type),
                      [](platform::ui::Form&) { return platform::ui::FormResult::Ok; });
        ASSERT_TRUE(app::PrintClick(ui, printer, tags, f.settings, printDialog));
        EXPECT_TRUE(platform::text::readFileBytes(f.dir / file).starts_with("%PDF"));
        EXPECT_TRUE(ui.sawMessageContaining("saved as " + (f.dir / file).string() + "."));
    }
    EXPECT_TRUE(std::filesystem::is_empty(f.dir / "printouts"));
}

}  // namespace
}  // namespace lumatag::gui
