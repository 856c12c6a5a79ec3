#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "zalvort/output/report_rates.h"
#include "zalvort/output/tag_face.h"

namespace platform::print {
class Canvas;
}

namespace zalvort {
struct Session;
}

// Tray and sack tags of a sort result: on tag stock two to a row, and as the
// framed picture in the mail preparation instructions.
namespace zalvort::output {

// " sack" or " tray".
std::string containerNoun(std::string_view containerType);

// The parts of a container label: its first print line without the
// destination, the destination (5-digit ZIP or 3-digit prefix; "" when the line
// is too short to hold one) and the second print line (after the first "*").
struct ContainerLabel {
    std::string firstLine;
    std::string destination;
    std::string secondLine;
};
ContainerLabel splitContainerLabel(std::string_view label);
std::string labelFirstLine(std::string_view label);
std::string labelDestination(std::string_view label);

// The destination (a 3-digit one with "00"), then the content identifier and
// processing code.
std::string tagDigits(std::string_view destination, std::string_view cinCode);
// The content line and the label's second line, if any.
std::string tagContentLine(std::string_view cinVerbage, std::string_view secondLine);
// The serial of container `container`: it counts on from the sort's first tray
// number and wraps within the digits the barcode gives it (8 after a 6-digit
// mailer ID, 5 after any other), never reaching 0.
long long tagSerial(int container, long long firstTrayNumber, std::string_view mailerId);
// The 24 digits of the intelligent barcode (fewer or more when the parts have
// other lengths: such digits are not encoded).
std::string trayBarcodeDigits(std::string_view tagDigits, std::string_view mailerId,
                              long long serial);
// The digits as printed under the intelligent barcode: 9-6-9 with a 6-digit
// mailer ID, 9-9-6 with a 9-digit one, without blanks otherwise.
std::string groupedBarcodeText(std::string_view digits, std::string_view mailerId);

enum class TagStyle { TwoInch, OneInchSack, Intelligent };
const TagLayout& tagLayout(TagStyle style);

// The tag style of a container (by the mailing's barcode settings and the tag
// style setting).
TagStyle tagStyle(const Session& session, std::string_view containerType);

// Draws the tags of one print copy and remembers which containers got no
// barcode, and why. One per report run, so the reasons are told once.
class TagPrinter {
  public:
    TagPrinter(Session& session, ReportRates& rates);

    // Mode 1 and 2: the tag in the left or right column on tag stock, its top
    // at the pen. Mode 3: the framed picture of the instructions, at
    // 155.52 pt. `bundleNoun` is the instructions' (left as it is here).
    // Nothing is drawn once printing has stopped or while the page lies
    // before the From page; the pen is left elsewhere.
    void printContainer(platform::print::Canvas& canvas, int container, int mode,
                        std::string& bundleNoun);

    // The face of a container's tag, its style and, when its barcode cannot
    // be encoded, the reason ("" when it can).
    struct Tag {
        TagStyle style;
        TagFace face;
        std::string problem;
    };
    Tag tag(platform::print::Canvas& canvas, int container);

    // The containers whose tags were printed without a barcode, as one text.
    std::string problemReport() const;

  private:
    Session& session_;
    ReportRates& rates_;
    std::string facility_;
    std::string mailerLine_;
    bool mailerLineSet_ = false;
    std::vector<bool> reported_;
    std::vector<std::string> problems_;
};

// Prints one tag for every tray and sack of the sort result.
void printTags(Session& session, ReportRates& rates);

inline constexpr std::string_view tagStockQuestion = "Put tag stock in printer. Click OK to print.";
inline constexpr std::string_view tagsCaption =
    "Ready to print tags. Be sure tag stock is in printer.";

}  // namespace zalvort::output
