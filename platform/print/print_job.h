#pragma once
#include <memory>
#include <string>

#include "platform/print/canvas.h"

namespace platform::print {

// One print document: the pages of one copy of a report. The first sheet is
// there from the start; newPage() finishes it and starts the next. A job on
// which nothing was drawn and no page was started puts nothing on paper.
class PrintJob {
  public:
    virtual ~PrintJob() = default;
    virtual Canvas& canvas() = 0;
    virtual void newPage() = 0;
    // Finishes the document. Returns where it went when that is a file (a PDF
    // of a run without a printer), else "".
    virtual std::string end() = 0;
};

// What a printout is laid out for.
enum class PageFit {
    // The printable area of the page chosen in Page Setup, whatever its size
    // and orientation: the printout lays itself out on it, as on any printer,
    // drawn smaller where the area is narrower than its layout
    // (Canvas::fitWidth), and turning its pages at the area's foot.
    ChosenPage,
    // A US Letter portrait sheet, as a form printed over a page image of one:
    // the job puts that sheet whole onto the page chosen (see placeForm).
    LetterForm,
};

// The one printer the program prints on, chosen in Page Setup.
class Printer {
  public:
    virtual ~Printer() = default;
    // The printer's name; "" when no printer can be named.
    virtual std::string name() const = 0;
    // Begins a document with the job title; `reportName` names a PDF file when
    // the job goes to one.
    virtual std::unique_ptr<PrintJob> beginJob(const std::string& title,
                                               const std::string& reportName,
                                               PageFit fit = PageFit::ChosenPage) = 0;
    // A job may begin while an earlier one has not ended: each goes to a file
    // of its own and is written out on its own (see PrintRun::collectJobs).
    virtual bool jobsMayOverlap() const { return false; }
    // The jobs become files (PDF), not paper: nothing to load into a printer.
    virtual bool printsToFiles() const { return false; }
    // The jobs begun from now on are the printouts of a run of several
    // reports (true), or of one report (false, as at the start): one file
    // named for the run then takes each report's name besides.
    virtual void setSeveralReports(bool) {}
};

}  // namespace platform::print
