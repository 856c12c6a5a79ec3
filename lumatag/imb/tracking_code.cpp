#include "lumatag/imb/tracking_code.h"

#include <array>
#include <optional>

#include "platform/text/numbers.h"

namespace lumatag::imb {

namespace {

struct BarcodeIdPrefix {
    std::string_view beginning;
    std::string_view barcodeId;
};

// Every entry is tried and none ends the scan early, so if two beginnings both matched, the later
// one would win. "5-DIGIT" does not match "SCH 5-DIGIT" because it must start the text, so that
// one needs its own entry.
constexpr std::array<BarcodeIdPrefix, 13> barcodeIdPrefixes = {{
    {"FIRM", "10"},
    {"CAR-RT", "10"},
    {"CR LOT", "10"},
    {"ECRLOT", "10"},
    {"ECRWSH", "10"},
    {"ECRWSS", "10"},
    {"5-DIGIT", "20"},
    {"SCH 5-DIGIT", "20"},
    {"3-DIGIT", "30"},
    {"SCH 3-DIGIT", "30"},
    {"ALL FOR ADC", "40"},
    {"ORIGIN", "50"},
    {"MIXED ADC", "50"},
}};

// A cell of the service type tables: without tracing, with tracing.
struct ServiceCell {
    const char* withoutTracing;
    const char* withTracing;
};

// [class][address-correction option][service: basic, full, nonautomation].
// Periodicals offer no option 0: those cells are empty.
constexpr ServiceCell serviceTypes[4][4][3] = {
    {
        // First-Class
        {{"300", "310"}, {"260", "270"}, {"700", "310"}},
        {{"700", "040"}, {"036", "041"}, {"700", "040"}},
        {{"080", "140"}, {"081", "141"}, {"080", "140"}},
        {{"082", "240"}, {"083", "241"}, {"082", "240"}},
    },
    {
        // Standard
        {{"301", "311"}, {"261", "271"}, {"702", "311"}},
        {{"702", "042"}, {"037", "043"}, {"702", "042"}},
        {{"090", "142"}, {"091", "143"}, {"090", "142"}},
        {{"092", "242"}, {"093", "243"}, {"092", "242"}},
    },
    {
        // Periodicals
        {{"", ""}, {"", ""}, {"", ""}},
        {{"704", "044"}, {"264", "274"}, {"704", "044"}},
        {{"784", "244"}, {"038", "045"}, {"784", "244"}},
        {{"782", "144"}, {"783", "145"}, {"782", "144"}},
    },
    {
        // Bound Printed Matter: tracing makes no difference
        {{"401", "401"}, {"265", "265"}, {"706", "706"}},
        {{"706", "706"}, {"466", "466"}, {"706", "706"}},
        {{"424", "424"}, {"423", "423"}, {"424", "424"}},
        {{"431", "431"}, {"430", "430"}, {"431", "431"}},
    },
};

// Parses a settings line as an index. Text that does not parse, or a value outside 0 to count-1,
// gives nullopt, and serviceTypeId turns that into an empty ID.
std::optional<int> settingIndex(const TextList& prefsList, std::size_t line, int count) {
    std::optional<std::int64_t> value = platform::text::parseInt(prefsList.at(line));
    if (!value || *value < 0 || *value >= count) return std::nullopt;
    return static_cast<int>(*value);
}

}  // namespace

std::string barcodeIdFromEndorsement(std::string_view endorsementLine) {
    std::string text(endorsementLine);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Leading asterisks and spaces are skipped, so "** ecrwss" becomes "** ECRWSS", matches ECRWSS
    // and gives "10". A line made only of those characters, or an empty one, gives "00".
    std::size_t start = text.find_first_not_of("* ");
    if (start == std::string::npos) return "00";
    std::string_view rest = std::string_view(text).substr(start);
    std::string_view barcodeId = "00";
    for (const BarcodeIdPrefix& prefix : barcodeIdPrefixes)
        if (rest.starts_with(prefix.beginning)) barcodeId = prefix.barcodeId;
    return std::string(barcodeId);
}

std::string serviceTypeId(const TextList& prefsList) {
    std::optional<int> mailClass = settingIndex(prefsList, 11, 4);
    std::optional<int> service = settingIndex(prefsList, 12, 3);
    std::optional<int> option = settingIndex(prefsList, 13, 4);
    if (!mailClass || !service || !option) return "";
    // The second index is the option and the third the service, though the service is read first.
    // For example, class 1, service 1 and option 2 pick {"091", "143"}. The Periodicals cells for
    // option 0 hold "", so the tracking code comes out three digits short.
    const ServiceCell& cell = serviceTypes[*mailClass][*option][*service];
    // Only the exact text "f" selects the untraced ID; any other value gives the traced one.
    return prefsList.at(14) == "f" ? cell.withoutTracing : cell.withTracing;
}

std::string buildTrackingCode(const TextList& prefsList, std::string_view endorsementLine,
                              std::string_view serial) {
    return barcodeIdFromEndorsement(endorsementLine) + serviceTypeId(prefsList) + prefsList.at(9) +
           std::string(serial);
}

std::string singleReplyTrackingCode(const TextList& prefsList, SingleReplyChoice choice) {
    std::string code;
    switch (choice.replyType) {
        case 0:
        case 1:
            code = choice.confirm ? "00052" : "00708";
            break;
        case 2:
            code = choice.confirm ? "00051" : "00701";
            break;
        case 3:
        case 4:
            code = choice.confirm ? "00050" : "00703";
            break;
        default:
            // An unknown reply type gives an empty code, which is not 20 digits and so is refused.
            return "";
    }
    code += prefsList.at(9);
    code += "000001";
    // The five-digit lead and the six-digit serial with a 6-digit mailer ID make 17 characters,
    // padded with 001 to reach 20. A 9-digit mailer ID gives 20 as it is. Any other length is left
    // unpadded for the encoder to refuse.
    if (code.size() == 17) code += "001";
    return code;
}

ImbEncoding encodeIMB(const TextList& prefsList, std::string_view zip,
                      std::string_view deliveryPoint, std::string_view endorsementLine,
                      std::string_view serial, std::string_view mode, SingleReplyChoice reply) {
    const std::string trackingCode = mode == "y"
                                         ? singleReplyTrackingCode(prefsList, reply)
                                         : buildTrackingCode(prefsList, endorsementLine, serial);
    return encodeTrackingAndRouting(trackingCode, zip, deliveryPoint);
}

}  // namespace lumatag::imb
