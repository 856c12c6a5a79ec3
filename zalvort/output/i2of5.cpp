/*
 * Gives the narrow/wide pattern of one Interleaved 2 of 5 digit from a ten-entry table, and "" for
 * any non-digit.
 */
#include "zalvort/output/i2of5.h"

namespace zalvort::output {

std::string i2of5Pattern(char digit) {
    static constexpr const char* patterns[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                                 "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
    if (digit < '0' || digit > '9') return "";
    return patterns[digit - '0'];
}

}  // namespace zalvort::output
