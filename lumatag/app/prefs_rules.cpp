#include "lumatag/app/prefs_rules.h"

#include <string>

#include "platform/text/numbers.h"

namespace lumatag::app {

namespace msg = imbSetupMessage;

namespace {

bool isZero(std::string_view digits) {
    return digits.find_first_not_of('0') == std::string_view::npos;
}

std::string_view lineOf(const platform::text::TextList& list, std::size_t line) {
    return line < list.count() ? std::string_view(list.at(line)) : std::string_view();
}

constexpr int autoSequence = 0, fixedNumber = 2, fullService = 1;

}  // namespace

std::optional<std::string_view> frameBarRefusal(std::string_view text) {
    // The Postnet text is written unquoted into comma lists and as it is into
    // bar and tab lists, so one of these characters would split the field.
    if (text.find_first_of(",|\"\t") != std::string_view::npos) return frameBarRefusedMessage;
    // The edit takes one character; more in the file would be written around
    // every barcode.
    if (text.size() > 1) return frameBarTooLongMessage;
    return std::nullopt;
}

std::optional<std::string_view> mailerIdRefusal(std::string_view id) {
    if (id.size() != 6 && id.size() != 9) return msg::mailerIdLength;
    if (!platform::text::isDigits(id)) return msg::mailerIdDigits;
    return std::nullopt;
}

std::optional<std::string_view> serialStartRefusal(std::string_view start, bool nineDigitId) {
    if (start.empty()) return msg::startEmpty;
    if (!platform::text::isDigits(start)) return msg::startDigits;
    if (isZero(start)) return msg::startZero;
    if (nineDigitId && start.size() > 6) return msg::startTooLong;
    return std::nullopt;
}

std::optional<std::string_view> fixedSerialRefusal(std::string_view fixed, bool nineDigitId) {
    if (!fixed.empty() && !platform::text::isDigits(fixed)) return msg::fixedDigits;
    // The fixed number takes the serial's place in the tracking code, so it
    // is held to the same length as a starting number.
    if (nineDigitId && fixed.size() > 6) return msg::fixedTooLong;
    if (fixed.empty()) return msg::fixedEmpty;
    return std::nullopt;
}

int shownSerialOption(int service, int option) {
    return service == fullService && option == fixedNumber ? autoSequence : option;
}

void putStepRules(std::vector<platform::ui::LineRule>& rules,
                  const platform::text::TextList& prefs) {
    using platform::ui::customLine;
    using platform::ui::putRule;
    putRule(rules, customLine(4,
                              "nothing or one character, not a comma, a vertical bar, a double "
                              "quote or a tab",
                              [](std::string_view text) { return !frameBarRefusal(text); }));
    if (lineOf(prefs, 1) != "0") return;
    const std::string why = ", as line 2 chooses Intelligent Mail barcodes";
    putRule(rules, customLine(9, "a USPS mailer ID of 6 or 9 digits" + why,
                              [](std::string_view text) { return !mailerIdRefusal(text); }));
    // Each later rule takes the mailer ID as the step does once it passed.
    const bool nine = lineOf(prefs, 9).size() == 9;
    const std::string most = nine ? "1 to 6 digits" : "digits";
    const std::string forId = nine ? ", as the mailer ID in line 10 has 9 digits" : "";
    const auto service = platform::text::parseInt(lineOf(prefs, 12));
    const auto option = platform::text::parseInt(lineOf(prefs, 19));
    const int shown = shownSerialOption(service ? static_cast<int>(*service) : -1,
                                        option ? static_cast<int>(*option) : -1);
    // Full service numbers the pieces whatever line 20 says.
    const std::string numbered = option && *option == fixedNumber
                                     ? "line 13 chooses full service, whose pieces lumatag numbers"
                                     : "line 20 chooses numbering by lumatag";
    if (shown == autoSequence)
        putRule(rules, customLine(10,
                                  "the next serial number: " + most + ", not all \"0\"" + forId +
                                      "; it may not be empty while " + numbered,
                                  [nine](std::string_view text) {
                                      return !serialStartRefusal(text, nine);
                                  }));
    if (shown == fixedNumber)
        putRule(
            rules,
            customLine(20,
                       "the serial number of every piece: " + most + forId +
                           "; it may not be empty while line 20 chooses one number for all",
                       [nine](std::string_view text) { return !fixedSerialRefusal(text, nine); }));
}

}  // namespace lumatag::app
