/*
 * Decides from mailtype.dat and fonts.dat whether a mailing needs the USPS mailer ID, and checks
 * an ID, giving the first fault in the order empty, length, digits.
 */
#include "zalvort/settings/mailer_id.h"

#include "platform/text/numbers.h"

namespace zalvort {

namespace {

// A missing line matches neither "1" nor "2", so a short file counts as no full-service choice.
std::string_view lineOf(const platform::text::TextList& list, std::size_t line) {
    return line < list.count() ? std::string_view(list.at(line)) : std::string_view();
}

}  // namespace

bool mailerIdRequired(const platform::text::TextList& mailtype,
                      const platform::text::TextList& fonts) {
    const bool fullServiceBarcodes = lineOf(mailtype, 12) == "1" && lineOf(mailtype, 11) != "1";
    return fullServiceBarcodes || lineOf(fonts, 7) == "2";
}

std::optional<std::string_view> requiredMailerIdRefusal(std::string_view id) {
    if (id.empty()) return mailerIdMissing;
    if (id.size() != 6 && id.size() != 9) return mailerIdLength;
    if (!platform::text::isDigits(id)) return mailerIdNotDigits;
    return std::nullopt;
}

}  // namespace zalvort
