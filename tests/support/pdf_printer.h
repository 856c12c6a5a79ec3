#pragma once
// The Qt printer of a scan test set to write one PDF at a resolution.
#include <QPrinter>
#include <QString>
#include <filesystem>

#include "platform/print/qt_printer.h"

namespace zvtest {

inline void printToPdf(platform::print::QtPrinter& printer, const std::filesystem::path& pdf,
                       int dpi) {
    QPrinter& q = printer.qprinter();
    q.setOutputFormat(QPrinter::PdfFormat);
    q.setOutputFileName(QString::fromStdString(pdf.string()));
    q.setResolution(dpi);
    printer.printToDevice();
}

}  // namespace zvtest
