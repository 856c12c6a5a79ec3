#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The Intelligent Mail barcode (USPS-B-3200): a routing code and a 20-digit
// tracking code become 65 bars, written as the letters A (ascender), D
// (descender), F (full bar) and T (tracker), bar 1 first.
namespace lumatag::imb {

// The 13-bit characters of the standard, bit 12 as the highest bit of each value.
struct ImbCharacterTables {
    std::array<std::uint16_t, 1287> table5of13{};
    std::array<std::uint16_t, 78> table2of13{};
    bool operator==(const ImbCharacterTables&) const = default;
};

// Generates both tables by the standard's procedure. Building them again gives
// identical tables.
ImbCharacterTables buildCharacterTables();
// The tables every encoding reads, built once on first use.
const ImbCharacterTables& imbCharacterTables();

// A character as 13 characters "0"/"1", bit 12 first.
std::string characterText(std::uint16_t character);

// The CRC-11 frame check sequence of the 102-bit binary data (bit 10 highest).
std::uint16_t imbFrameCheck(unsigned __int128 binaryData);

// Where each bar takes its descender and ascender from: a character (A to J)
// and a bit of it, for bars 1 to 65, as USPS-B-3200's bar-to-character table
// gives them.
struct BarSource {
    char descenderCharacter;
    int descenderBit;
    char ascenderCharacter;
    int ascenderBit;
};
std::span<const BarSource, 65> imbBarSources();

// One bar from the bits that make its descender and ascender.
char barLetter(bool descender, bool ascender);

// What an encoding gave: the 65 bar letters, or why the inputs were refused.
struct ImbEncoding {
    std::string imbBarLetters;
    std::string refusal;  // empty when encoded
    bool ok() const { return refusal.empty(); }
};

// Encodes a tracking code with the routing code formed from the ZIP and the
// delivery point: a 5-digit ZIP alone, a 9-digit ZIP followed by the delivery
// point (9 or 11 digits); a ZIP of any other length gives no routing code.
// A tracking code that is not exactly 20 digits, or whose second digit is above
// 4, and a routing code with a non-digit are refused with a reason: printing
// anything else would put another piece's serial or address on the mail.
ImbEncoding encodeTrackingAndRouting(std::string_view trackingCode, std::string_view zip,
                                     std::string_view deliveryPoint);

// The routing text the ZIP and delivery point give ("" for no routing code).
std::string routingText(std::string_view zip, std::string_view deliveryPoint);

// The 102-bit binary data of the standard: the routing value, then the tracking
// digits. Both texts must already be checked (digits only, tracking 20 long).
unsigned __int128 imbBinaryData(std::string_view routing, std::string_view trackingCode);

}  // namespace lumatag::imb
