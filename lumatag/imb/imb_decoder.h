#pragma once
#include <optional>
#include <string>
#include <string_view>

// The 65 bars of an Intelligent Mail barcode read back into the codes they
// carry, so a list's barcodes can tell what was encoded in them.
namespace lumatag::imb {

// What a barcode carries: the 20-digit tracking code and the routing code
// (no digits, 5, 9 or 11).
struct ImbContents {
    std::string trackingCode;
    std::string routing;
};

// The codes of the bar letters A, D, F and T (upper case, bar 1 first), or
// nothing when they are no barcode the encoder could have made: another
// length or letter, a character outside the standard's tables, or a frame
// check that does not agree with the data.
std::optional<ImbContents> decodeImbBars(std::string_view imbBarLetters);

}  // namespace lumatag::imb
