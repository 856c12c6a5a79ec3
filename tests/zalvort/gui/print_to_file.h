#pragma once
// Page Setup and Printer Setup on the screen, answered with Print to File.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <string>

#include "platform/print/qt_printer.h"
#include "zalvort/gui/printer_setup.h"

namespace zvtest {

// In the setup dialog `dialog`: the PDF file chosen (where the system has
// printers, it is the last choice), and the box its name is typed in; null
// where there is none.
inline QLineEdit* printToFileBox(QDialog* dialog) {
    if (auto* printers = dialog->findChild<QComboBox*>("printers"))
        printers->setCurrentIndex(printers->count() - 1);
    return dialog->findChild<QLineEdit*>("filename");
}

// The setup titled `title` answered with Print to File and `named` typed as
// its file; whether it was confirmed.
inline bool chooseFileInSetup(platform::print::QtPrinter& printer, const std::string& named,
                              const char* title) {
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* file = printToFileBox(dialog);
        ASSERT_NE(file, nullptr);
        file->setText(QString::fromStdString(named));
        dialog->accept();
        EXPECT_FALSE(dialog->isVisible());
        if (dialog->isVisible()) dialog->reject();
    });
    return zalvort::gui::runPrinterSetup(printer, nullptr, title);
}

}  // namespace zvtest
