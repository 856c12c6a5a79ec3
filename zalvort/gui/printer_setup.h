#pragma once
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace platform::print {
class QtPrinter;
}

namespace zalvort::gui {

// The printer setup dialog of both programs (zalvort's Page Setup, lumatag's
// Printer Setup). It confirms with "OK", since it prints nothing itself; for a
// PDF file it offers the file named before, else one in the printouts folder.
// True when the user confirmed: the printer (or PDF file) chosen then takes
// the next reports, on the page chosen in its Properties (paper size,
// orientation, margins); Cancel leaves printer and page as they were.
bool runPrinterSetup(platform::print::QtPrinter& printer, QWidget* parent, const QString& title);

// The font families the tag font is chosen from. The font kept in fonts.dat
// stays on offer when the system has no face of that name (it prints through
// the font system's stand-in), so confirming the dialog untouched keeps it.
std::vector<std::string> printerFonts(const std::string& stored);

}  // namespace zalvort::gui
