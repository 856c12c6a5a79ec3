#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text_list.h"

// The piece weight the Mail Categories step takes: one rule, kept by the step
// when a person enters a weight and checked by every start where mailtype.dat
// is read, so a weight the step stored always passes and one it would refuse
// is named.
namespace zalvort {

inline constexpr std::string_view weightMissing = "Weight of each piece must be filled in";
inline constexpr std::string_view weightBad = "Piece weight must be filled in";
inline constexpr std::string_view weightOverFullSack =
    "Weight of each piece cannot exceed a full sack, 1,120 ounces (70 pounds).";
inline constexpr std::string_view firstClassOver35 =
    "Weight of first class barcoded mail cannot exceed 3.5 ounces.";
inline constexpr std::string_view periodicalLettersOver35 =
    "Weight of periodical class letters cannot exceed 3.5 ounces.";
inline constexpr std::string_view standardLettersOver35 =
    "Weight of standard class barcoded letters cannot exceed 3.5 ounces.";
inline constexpr std::string_view standardNot16 =
    "Weight of standard class mail must be less than 16 ounces.";
inline constexpr std::string_view periodicalFlatsOver20 =
    "Weight of periodicals class barcoded machinable flats cannot exceed 20 ounces.";
inline constexpr std::string_view periodicalFlatsOver70 =
    "Weight of periodical class flats cannot exceed 70 ounces.";
inline constexpr std::string_view parcelUnder35 =
    "Machinable parcels must weigh at least 3.5 ounces. Use irregular category.";

// The choices of mailtype.dat a piece weight is bounded by, as item indexes
// (-1: none): class (line 1), size (line 3), machinability (line 10) and
// barcoding (line 11).
struct WeighedMailing {
    int mailClass = -1;
    int size = -1;
    int machinability = -1;
    int barcoding = -1;
};
// Those choices as mailtype.dat holds them.
WeighedMailing weighedMailing(const platform::text::TextList& mailtype);

// Why the Mail Categories step refuses `text` as the weight entered for the
// mailing, the first fault by the step's order; nothing when it takes it.
// weightMissing and weightBad are said with the threshold button the step
// offers, if any.
std::optional<std::string_view> pieceWeightRefusal(const WeighedMailing& mailing,
                                                   std::string_view text);
// The weights it takes for the mailing, in words: "a piece weight in ounces
// above 0, up to 3.5, in digits and \".\"".
std::string pieceWeightWords(const WeighedMailing& mailing);

}  // namespace zalvort
