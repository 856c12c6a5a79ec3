#include "zalvort/gui/printer_setup.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/print/qt_printer.h"

namespace zalvort::gui {

bool runPrinterSetup(platform::print::QtPrinter& printer, QWidget* parent, const QString& title) {
    QPrinter& qprinter = printer.qprinter();
    // Qt's dialog names a file in the working folder; the printouts go to
    // their own folder, each named by report (QtPrinter). A named file would
    // also turn a real printer into a PDF one, so it is named only where PDF
    // is the choice already.
    if (qprinter.outputFormat() == QPrinter::PdfFormat ||
        QPrinterInfo::availablePrinters().isEmpty()) {
        // The dialog refuses a file in a folder that is not there yet.
        std::error_code error;
        std::filesystem::create_directories(printer.folder(), error);
        qprinter.setOutputFileName(
            QString::fromStdString((printer.folder() / "printout.pdf").string()));
    }
    QPrintDialog dialog(&qprinter, parent);
    dialog.setWindowTitle(title);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    printer.printerChosen();
    return true;
}

std::vector<std::string> printerFonts(const std::string& stored) {
    std::vector<std::string> fonts;
    for (const QString& family : QFontDatabase::families()) fonts.push_back(family.toStdString());
    if (!stored.empty() && std::find(fonts.begin(), fonts.end(), stored) == fonts.end())
        fonts.insert(fonts.begin(), stored);
    return fonts;
}

}  // namespace zalvort::gui
