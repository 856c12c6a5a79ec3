#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/print/qt_printer.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/gui/qt_app.h"
#include "zalvort/gui/default_button.h"
#include "zalvort/gui/printer_setup.h"

namespace {

// Return as a person presses it in `window`: at the widget that has the focus.
void pressReturn(QWidget* window) {
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_Return);
}

// A dialog whose buttons say when they are pressed; `other` opens a window of
// its own over it and closes it again, as Properties and Page Setup do.
struct ButtonsDialog {
    QDialog dialog;
    std::vector<QPushButton*> buttons;
    QPushButton* other = nullptr;
    std::string pressed;

    QPushButton* add(QLayout* row, const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption));
        row->addWidget(button);
        return watch(button);
    }
    QPushButton* watch(QPushButton* button) {
        buttons.push_back(button);
        QObject::connect(button, &QPushButton::clicked, &dialog,
                         [this, button] { pressed = button->text().toStdString(); });
        return button;
    }
    void openOver() {
        QDialog over(&dialog);
        QTimer::singleShot(0, &over, &QDialog::accept);
        over.exec();
    }
};

// Every dialog of the programs, of whatever kind of buttons: Return presses
// the same button after another button was clicked as before, and the button
// the person moved to with Tab once it has the focus.
TEST(DefaultButtonKeeper, ReturnPressesTheDefaultButtonAfterAnotherButtonWasClicked) {
    zvtest::qtApp();
    const zalvort::gui::DefaultButtonKeeper keeper;
    struct Case {
        const char* name;
        std::function<void(ButtonsDialog&, QHBoxLayout*)> build;
    };
    const std::vector<Case> cases = {
        {"OK of a button box, Properties beside it",
         [](ButtonsDialog& d, QHBoxLayout* row) {
             d.other = d.add(row, "Properties");
             auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
             row->addWidget(box);
             d.watch(box->button(QDialogButtonBox::Ok));
             d.watch(box->button(QDialogButtonBox::Cancel));
         }},
        {"a button made the default, Page Setup beside it",
         [](ButtonsDialog& d, QHBoxLayout* row) {
             d.other = d.add(row, "Page Setup");
             d.add(row, "Print")->setDefault(true);
             d.add(row, "Cancel");
         }},
        {"no default named, the focus in a box",
         [](ButtonsDialog& d, QHBoxLayout* row) {
             auto* zip = new QLineEdit;
             row->addWidget(zip);
             d.add(row, "Print Code");
             d.add(row, "Clear");
             d.other = d.add(row, "Close");
             zip->setFocus();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonsDialog d;
        auto* row = new QHBoxLayout(&d.dialog);
        c.build(d, row);
        QObject::connect(d.other, &QPushButton::clicked, &d.dialog, [&d] { d.openOver(); });
        d.dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
        pressReturn(&d.dialog);
        const std::string byDefault = d.pressed;
        ASSERT_FALSE(byDefault.empty()) << "Return pressed nothing";
        ASSERT_NE(byDefault, d.other->text().toStdString());

        QTest::mouseClick(d.other, Qt::LeftButton);
        EXPECT_EQ(d.pressed, d.other->text().toStdString());
        pressReturn(&d.dialog);
        EXPECT_EQ(d.pressed, byDefault);
        // A button reached from the keyboard is pressed by Return.
        d.pressed.clear();
        d.other->setFocus(Qt::TabFocusReason);
        pressReturn(&d.dialog);
        EXPECT_EQ(d.pressed, d.other->text().toStdString());
    }
}

// Page Setup itself: Properties clicked, its window closed with OK, then
// Return closes Page Setup with OK.
TEST(DefaultButtonKeeper, ReturnAfterPropertiesConfirmsPageSetup) {
    zvtest::qtApp();
    const zalvort::gui::DefaultButtonKeeper keeper;
    zvtest::TempDir dir;
    platform::print::QtPrinter printer(dir / "printouts", false);
    int propertiesShown = 0;
    bool stillOpen = false;
    // Closes every Properties window with OK, counting them.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!properties || properties->windowTitle() != QStringLiteral("Printer Properties"))
            return;
        ++propertiesShown;
        properties->accept();
    });
    closer.start(20);
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(setup, nullptr);
        auto* properties = setup->findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_NE(properties, nullptr);
        QTest::mouseClick(properties, Qt::LeftButton);
        pressReturn(setup);
        // Return may have opened Properties again: the closer needs its turn.
        QTest::qWait(200);
        stillOpen = setup->isVisible();
        if (stillOpen) setup->reject();
    });
    EXPECT_TRUE(zalvort::gui::runPrinterSetup(printer, nullptr, "Page Setup"));
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(propertiesShown, 1);
}

}  // namespace
