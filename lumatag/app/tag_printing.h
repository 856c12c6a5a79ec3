#pragma once
#include <string>
#include <string_view>

#include "lumatag/app/print_dialog.h"
#include "lumatag/app/tag_dialogs.h"
#include "platform/print/print_job.h"
#include "zalvort/output/tag_face.h"

// The typed tags printed on tag stock: two per row, rows of 2 inches, in one
// of three layouts drawn by the tag face routine both programs share.
namespace lumatag::app {

// What one row of the tag dialog gives a tag.
struct TagTexts {
    std::string destination;  // the top line up to its last blank
    std::string zipText;      // the last word, at most 5 characters
    std::string contentLine;
    std::string cin;
    std::string digits;  // 24, 10 or 8
    bool oneInch = false;
};

enum class TagKind { Intelligent, TwoInch, OneInch };

// The layout a mail type code prints in: intelligent tags always 2 inches;
// traditional sack types 1 inch when fonts.dat line 7 is "0".
TagKind tagKind(bool intelligent, int code, std::string_view sackTagSize);

// The processing code of the 10-digit tag ("01"/"07") or the intelligent
// tag's digit ("1"/"7").
std::string processingCode(bool intelligent, int code);

// The 24 digits of an intelligent tag: ZIP, CIN, processing digit, mailer ID
// and the tray/sack number as a serial (8 digits after a 6-digit mailer ID,
// else 5), then "1" or "8".
std::string intelligentDigits(std::string_view barcodeZip, std::string_view cin, int code,
                              std::string_view mailerId, std::string_view trayNumber);

// The tag faces of the rows, one sheet after another: a row that would pass
// the paper's foot starts the next sheet.
void printtags(platform::print::PrintJob& job, const TtagsDlog& dialog, const Settings& settings);

// The print run of the tag dialog: the rows checked, the print dialog, one
// job per copy. False when nothing was printed.
bool PrintClick(platform::ui::Ui& ui, platform::print::Printer& printer, const TtagsDlog& dialog,
                const Settings& settings, TPrintDialog& printDialog);

}  // namespace lumatag::app
