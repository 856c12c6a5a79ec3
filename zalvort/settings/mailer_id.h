#pragma once
#include <optional>
#include <string_view>

#include "platform/text/text_list.h"

// The USPS mailer ID of mailer.dat as the Mailer Information step takes it:
// one rule, kept by the step and checked by every start where the mailing
// needs the ID, so an ID the step stored always passes and one it would
// refuse is named with its file and line.
namespace zalvort {

inline constexpr std::string_view mailerIdMissing =
    "Since you have selected full service IMBs, or full service tray tags, you must enter your "
    "USPS mailer ID.";
inline constexpr std::string_view mailerIdLength =
    "Sorry, your mailer ID must be a 6-digit or 9-digit number. It is assigned to you by USPS. (It "
    "is NOT the same as your permit number or nonprofit number.)";
inline constexpr std::string_view mailerIdNotDigits =
    "Sorry, your mailer ID may only contain digits.";

// What a mailer ID of a mailing that needs one may hold, in words.
inline constexpr std::string_view requiredMailerIdWords =
    "a USPS mailer ID of 6 or 9 digits, as the mailing has full-service barcodes or tags";

// True when the mailing needs the USPS mailer ID: full-service barcodes on a
// barcoded mailing (mailtype.dat lines 11 and 12), or full-service tags
// (fonts.dat line 7).
bool mailerIdRequired(const platform::text::TextList& mailtype,
                      const platform::text::TextList& fonts);

// Why the step refuses `id` for a mailing that needs one, the first fault in
// the step's order; nothing when it takes it.
std::optional<std::string_view> requiredMailerIdRefusal(std::string_view id);

}  // namespace zalvort
