#pragma once
#include <string>
#include <string_view>

// Code 128 in its numeric subset C, as the intelligent tray and sack tags carry it.
namespace zalvort::output {

// The module widths of a symbol's elements, bar first: six digits, seven for
// Stop. The symbol value is two characters: "00" to "99" for 0-99, "H0" to "H9"
// for 100-109 ("H5" Start C, "H6" Stop). Start A and Start B ("H3", "H4") and
// anything outside the table give "": nothing is drawn for them.
std::string code128Pattern(std::string_view symbolValue);

// The check value of a subset C symbol (Start C plus each digit pair weighted by
// its place, modulo 103) as a two-character symbol value. Expects an even count
// of digits.
std::string code128CheckValue(std::string_view digits);

// The whole symbol as symbol values: Start C, the digit pairs, the check value,
// Stop.
std::string code128Symbols(std::string_view digits);

}  // namespace zalvort::output
