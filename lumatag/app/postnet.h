#pragma once
#include <array>
#include <string>
#include <string_view>

// The Postnet delivery point worked out from the address line (no address
// database: fixed rules on the secondary unit, else on the house, box or route
// number) and the Postnet barcode text that a barcode font prints.
namespace lumatag::app {

// The secondary unit designators, searched in this order: long forms before
// their abbreviations, "#" last.
inline constexpr std::array<std::string_view, 41> unitDesignators = {
    "APARTMENT", "APT",       "BASEMENT", "BSMT",  "BUILDING", "BLDG",   "DEPARTMENT",
    "DEPT",      "FLOOR",     "FL",       "FRONT", "FRNT",     "HANGER", "HNGR",
    "KEY",       "LOBBY",     "LBBY",     "LOT",   "LOWER",    "LOWR",   "OFFICE",
    "OFC",       "PENTHOUSE", "PH",       "PIER",  "REAR",     "ROOM",   "RM",
    "SIDE",      "SLIP",      "SPACE",    "SPC",   "STOP",     "SUITE",  "STE",
    "TRAILER",   "TRLR",      "UNIT",     "UPPER", "UPPR",     "#",
};

// Whether the (upper-case) address line begins as a box or route address
// does ("PO BOX 12", "RR 2 BOX 45", "HC 1"), blanks in front aside.
bool isBoxOrRouteLine(std::string_view text);

// The unit number that follows the designator in the (upper-case) text, or "".
std::string findUnitNumber(std::string_view designator, std::string_view text);

// The unit number of the first designator of unitDesignators that the
// (upper-case) text holds, or "".
std::string firstUnitNumber(std::string_view text);

// Two delivery-point digits from a 4-digit unit number.
std::string unitNumberDP(std::string_view fourDigits);

// A unit letter as digits: A-I 1-9, J 0, K-T 21-30, U-Z 41-46.
std::string unitLetterDigits(char letter);

// The check digit that makes the digit sum of ZIP and delivery point a multiple
// of ten.
char postnetCheckDigit(std::string_view zipAndDeliveryPoint);

// Frame bar, ZIP, delivery point, check digit, frame bar. The frame bar is
// prefs.dat line 4 and may be empty.
std::string postnetText(std::string_view frameBar, std::string_view zip,
                        std::string_view deliveryPoint);

// Postnet barcode text from a secondary unit of the address, else from its
// primary number (Tagora).
std::string Highrise(std::string_view address, std::string_view zip, std::string_view frameBar);

// Postnet barcode text from the primary, box or route number of the address; a
// non-empty given delivery point is used as it stands.
std::string Tagora(std::string_view address, std::string_view zip,
                   std::string_view givenDeliveryPoint, std::string_view frameBar);

}  // namespace lumatag::app
