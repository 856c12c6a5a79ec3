#include "zalvort/gui/printer_setup.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/print/qt_printer.h"

namespace zalvort::gui {

namespace {

// Qt's dialog asks whether to overwrite a PDF file named there that exists.
// No printout ever writes over it (each is made under a name of its own
// beside it, see printoutName), so the question would offer what does not
// happen: such a name is taken as it stands. Any other name gets Qt's own
// checks (a folder, a file that cannot be made there).
void keepFileThere(QPrintDialog& dialog, QDialogButtonBox& buttons) {
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!file ||
        !QObject::disconnect(&buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(&buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
        if (file->isEnabled() && QFileInfo(file->text()).isFile()) {
            dialog.accept();
        } else {
            QMetaObject::invokeMethod(&dialog, "_q_checkFields");
        }
    });
}

}  // namespace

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
        keepFileThere(dialog, *buttons);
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
