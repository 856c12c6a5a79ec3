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
    // Qt's dialog names a file in the working folder. Offered instead is the
    // file named last time, else a name in the printouts folder, which, left
    // as it is, names nothing: each report then goes there by its own name
    // and time. A named file would also turn a real printer into a PDF one,
    // so it is named only where PDF is the choice already.
    const QString offered =
        QString::fromStdString((printer.printoutsDir() / "printout.pdf").string());
    if (qprinter.outputFormat() == QPrinter::PdfFormat ||
        QPrinterInfo::availablePrinters().isEmpty()) {
        // The dialog refuses a file in a folder that is not there yet.
        std::error_code error;
        std::filesystem::create_directories(printer.printoutsDir(), error);
        qprinter.setOutputFileName(printer.namedFile().empty()
                                       ? offered
                                       : QString::fromStdString(printer.namedFile().string()));
    }
    QPrintDialog dialog(&qprinter, parent);
    dialog.setWindowTitle(title);
    // A setup chooses the printer or file and, under Properties, the page.
    // Copies, page range, collation, sides and color belong to each print
    // job, whose own dialog asks for them: offered here they would do nothing.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
        // The button that opens the job's options.
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) button->hide();
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QString named = qprinter.outputFileName();
    printer.printerChosen(named == offered ? std::filesystem::path()
                                           : std::filesystem::path(named.toStdString()));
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
