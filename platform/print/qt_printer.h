#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/print/print_job.h"

class QPrinter;
class QString;

namespace platform::print {

// How the printouts sent to a PDF file named in Page Setup are named, said
// after that name wherever the printer is named.
inline constexpr std::string_view namedFileRule =
    ", or beside it with a number or the report's name added (no file is written over)";

// Windows-1252 bytes (list data and the program's own texts) as a Qt string.
QString fromWindows1252(std::string_view bytes);

// The program's printer on Qt. With a printer (chosen in Page Setup, or the
// system's default when there is a screen) jobs go to it. With no printer, or
// with no screen, every report becomes a PDF in the printouts folder, named by
// report, date and time, and numbered where that name is taken (a copy of the
// same second). "Print to a PDF file" chosen in Page Setup with a file named
// there is no printer either: the reports go to that file (see printoutName),
// numbered the same way where it is taken. Every job, a PDF file's too, is
// laid out on the page chosen in Page Setup: its paper size, orientation and
// margins, US Letter portrait with quarter-inch margins until then.
class QtPrinter : public Printer {
  public:
    QtPrinter(std::filesystem::path printoutsDir, bool usePrinters);
    ~QtPrinter() override;

    std::string name() const override;
    std::unique_ptr<PrintJob> beginJob(const std::string& title, const std::string& reportName,
                                       PageFit fit = PageFit::ChosenPage) override;
    // PDF files in a folder do; jobs on the printer do not.
    bool jobsMayOverlap() const override { return printsToFolder(); }
    // A PDF file chosen as the device counts too.
    bool printsToFiles() const override;

    void setSeveralReports(bool several) override { severalReports_ = several; }

    // The shared printer, for the Page Setup dialog. After the dialog was
    // accepted, printerChosen() makes later jobs go to it: to the PDF file
    // `namedFile` when PDF is the choice and the person named a file, else
    // (PDF named by nobody) to the printouts folder.
    QPrinter& qprinter() { return *printer_; }
    void printerChosen(const std::filesystem::path& namedFile);
    // Every later job goes to the printer as it is set, a PDF file at its
    // resolution too (each job writes that one file): a device of a known
    // resolution, as the scan checks of printed barcodes need.
    void printToDevice() { toPrinter_ = true; }
    bool printsToFolder() const { return !toPrinter_; }
    const std::filesystem::path& printoutsDir() const { return printoutsDir_; }
    // The PDF file the person named for the printouts; "" when none.
    const std::filesystem::path& namedFile() const { return namedFile_; }

  private:
    std::filesystem::path printoutsDir_;
    std::filesystem::path namedFile_;
    bool severalReports_ = false;
    std::unique_ptr<QPrinter> printer_;
    bool toPrinter_ = false;
};

}  // namespace platform::print
