#pragma once
#include <string>

// Interleaved 2 of 5, as the traditional tray and sack tags carry it.
namespace zalvort::output {

// The five elements of a digit, N narrow or W wide; "" for a character that is
// not a digit.
std::string i2of5Pattern(char digit);

}  // namespace zalvort::output
