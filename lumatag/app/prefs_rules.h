#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text/text_list.h"
#include "platform/ui/setting_lines.h"

// What the Preferences and Intelligent Barcode Setup steps take for the lines
// of prefs.dat they store: one function per rule, used by the step and by
// every start, so a value the step stored always passes and one it would
// refuse is named with its file and line before any work.
namespace lumatag::app {

inline constexpr std::string_view frameBarRefusedMessage =
    "The frame bar cannot be a comma, a vertical bar, a double quote or a tab: the barcode is "
    "written into your file between fields separated by these characters. Please enter another "
    "character.";
inline constexpr std::string_view frameBarTooLongMessage =
    "The frame bar is one character: the one your barcode font draws at each end of a Postnet "
    "barcode. Please enter that character alone.";

namespace imbSetupMessage {
inline constexpr std::string_view mailerIdLength =
    "Sorry, your mailer ID must be a 6-digit or 9-digit number. It is assigned to you by USPS. "
    "(It is NOT the same as your permit number.)";
inline constexpr std::string_view mailerIdDigits = "Sorry, your mailer ID may only contain digits.";
inline constexpr std::string_view startEmpty =
    "You must fill in a starting number for the serial number assigned to each piece of mail.";
inline constexpr std::string_view startDigits =
    "Sorry, the starting serial number may only contain digits.";
inline constexpr std::string_view startZero = "Sorry, the starting serial number cannot be 0.";
inline constexpr std::string_view startTooLong =
    "Sorry, if you have a 9-digit mailer ID, the starting serial number may not be larger than "
    "999,999. If you mail more than 1 million pieces of the same mail class in a 45 day period, "
    "you must get a new 6-digit mailer ID from USPS.";
inline constexpr std::string_view fixedDigits = "Sorry, the serial number may only contain digits.";
inline constexpr std::string_view fixedTooLong =
    "Sorry, if you have a 9-digit mailer ID, the serial number may not be larger than 999,999.";
inline constexpr std::string_view fixedEmpty = "You must fill in a number for the serial number.";
}  // namespace imbSetupMessage

// Why the Preferences step refuses `text` as the frame bar; nothing when it
// takes it (nothing at all included).
std::optional<std::string_view> frameBarRefusal(std::string_view text);

// Why the Intelligent Barcode Setup step refuses `id` as the mailer ID.
std::optional<std::string_view> mailerIdRefusal(std::string_view id);
// Why it refuses `start` as the first serial number of a run numbered by
// lumatag, with a mailer ID of 9 digits or not.
std::optional<std::string_view> serialStartRefusal(std::string_view start, bool nineDigitId);
// Why it refuses `fixed` as the one serial number of every record.
std::optional<std::string_view> fixedSerialRefusal(std::string_view fixed, bool nineDigitId);
// The serial number option the step shows for the one chosen (item indexes):
// full service offers no fixed number, so it shows numbering by lumatag.
int shownSerialOption(int service, int option);

// Puts into `rules` (those of the 22 lines of prefs.dat) the steps' rules for
// the settings `prefs` holds: the frame bar always; with Intelligent Mail
// barcodes chosen the mailer ID, and the first serial number or the fixed one
// as the serial option shown reads it.
void putStepRules(std::vector<platform::ui::LineRule>& rules,
                  const platform::text::TextList& prefs);

}  // namespace lumatag::app
