/*
 * Wraps a Printer that is built on demand: each call that needs the printer goes through
 * printer(), which runs the Make function on first use and then forwards. setSeveralReports never
 * builds it; the flag is stored, handed to the printer when it is made, or passed on at once if
 * the printer already exists.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/print/print_job.h"

namespace platform::print {

// The program's printer, made when it is first used: a run that prints nothing
// never starts the printing machinery (see platform/shell/program_module.h).
class DeferredPrinter : public Printer {
  public:
    using Make = std::function<std::unique_ptr<Printer>()>;
    explicit DeferredPrinter(Make make) : make_(std::move(make)) {}

    std::string name() const override { return printer().name(); }
    std::unique_ptr<PrintJob> beginJob(const std::string& title, const std::string& reportName,
                                       PageFit fit = PageFit::ChosenPage) override {
        return printer().beginJob(title, reportName, fit);
    }
    bool jobsMayOverlap() const override { return printer().jobsMayOverlap(); }
    bool printsToFiles() const override { return printer().printsToFiles(); }
    void setSeveralReports(bool several) override {
        several_ = several;
        if (printer_) printer_->setSeveralReports(several);
    }

  private:
    Printer& printer() const {
        if (!printer_) {
            printer_ = make_();
            printer_->setSeveralReports(several_);
        }
        return *printer_;
    }

    Make make_;
    mutable std::unique_ptr<Printer> printer_;
    bool several_ = false;
};

}  // namespace platform::print
