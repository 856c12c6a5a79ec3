/*
 * Turns an address line and a ZIP into the text a Postnet barcode font prints, choosing the two
 * delivery-point digits by fixed rules. Highrise first looks for a secondary unit after one of
 * unitDesignators (firstUnitNumber, built on a cached table of search patterns per designator) and
 * maps that unit to digits with unitDeliveryPoint. Without a unit it falls back to Tagora, which
 * takes a given delivery point or derives one from the house, box or route number in
 * primaryDeliveryPoint. Both end in postnetText, which puts ZIP, delivery point and check digit
 * between two frame bars.
 */
#include "lumatag/app/postnet.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lumatag::app {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// Only ASCII a-z are raised; every other byte passes through unchanged.
std::string upperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool containsDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isDigit);
}

// Blanks off the front, then off the end, never leaving less than one character.
void trimKeepingOne(std::string& text) {
    while (text.size() > 1 && text.front() == ' ') text.erase(0, 1);
    while (text.size() > 1 && text.back() == ' ') text.pop_back();
}

// Pads to two digits: 7 gives "07", and 42 stays "42".
std::string twoDigits(int value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// A unit found beside a secondary designator, as delivery-point digits.
std::string unitDeliveryPoint(const std::string& unit) {
    // Highrise has already stripped dots, dashes and blanks from the unit. A unit with neither
    // digits nor letters gives "99".
    const bool hasDigit = containsDigit(unit);
    const bool hasLetter = std::any_of(unit.begin(), unit.end(), isLetter);
    if (!hasDigit && !hasLetter) return "99";
    if (!hasLetter) {
        std::string digits;
        for (char c : unit)
            if (isDigit(c)) digits += c;
        // Digits only: "5" gives "05" and "12" stays as it is. "123" becomes "0123", which through
        // unitNumberDP gives 1*25+23 = "48". Longer numbers keep their last four digits, so
        // "12345" uses "2345": 3*25+20 = "95".
        if (digits.size() == 1) return "0" + digits;
        if (digits.size() == 2) return digits;
        if (digits.size() == 3) return unitNumberDP("0" + digits);
        return unitNumberDP(std::string_view(digits).substr(digits.size() - 4));
    }
    // Letters only: the character code of the last letter plus 8, so "B" (66) gives "74".
    if (!hasDigit) {
        char last = *std::find_if(unit.rbegin(), unit.rend(), isLetter);
        return std::to_string(static_cast<int>(last) + 8);
    }
    auto lastAlnum =
        std::find_if(unit.rbegin(), unit.rend(), [](char c) { return isDigit(c) || isLetter(c); });
    // Mixed, ending in a digit: the last digit of the first letter's value, then that final digit.
    // "B5" gives "25", and "K7" gives the "1" of 21 followed by "7", that is "17".
    if (isDigit(*lastAlnum)) {
        char firstLetter = *std::find_if(unit.begin(), unit.end(), isLetter);
        std::string v = unitLetterDigits(firstLetter);
        return std::string(1, v.back()) + *lastAlnum;
    }
    // Mixed, ending in a letter: every digit lies left of that letter, so the search leftwards
    // always finds one. The nearest digit counts as tens and the letter's value is added, kept to
    // two digits. "5B" gives 50+2 = "52", and "9Z" gives 90+46 = 136, so "36".
    const int v = std::stoi(unitLetterDigits(*lastAlnum));
    const char d = *std::find_if(lastAlnum, unit.rend(), isDigit);
    const int n = 10 * (d - '0') + v;
    return twoDigits(n % 100);
}

// Compared as written against the upper-cased line with its leading blanks gone, so "PO BOX" and
// "P.O. BOX" both match but "POBOX" does not.
constexpr std::string_view boxAndRoutePrefixes[] = {
    "PO ",
    "RR",
    "HC",
    "P O ",
    "R R",
    "H C",
    "P.O. ",
    "R.R.",
    "H.C.",
    "P. O. ",
    "R. R.",
    "H. C.",
    "POST OFFICE ",
    "RURAL ROUTE ",
    "HIGHWAY CONTRACT ROUTE ",
    "RURAL RTE ",
    "HIGHWAY CONTRACT RTE ",
    "CMR ",
    "PSC ",
    "UNIT ",
    "BOX ",
};

// The first digit and everything after it must be digits: "A12" and "12" pass, "12A" and "ABC" do
// not.
bool endsInDigits(std::string_view word) {
    std::size_t first = word.find_first_of("0123456789");
    if (first == std::string_view::npos) return false;
    return std::all_of(word.begin() + static_cast<std::ptrdiff_t>(first), word.end(), isDigit);
}

// Matches word endings, so "21ST" and "110TH" count. "11TH", "12TH" and "13TH" end in none of the
// three-character forms, hence the second list.
bool isOrdinal(std::string_view word) {
    static constexpr std::string_view threes[] = {"1ST", "2ND", "3RD", "4TH", "5TH",
                                                  "6TH", "7TH", "8TH", "9TH", "0TH"};
    static constexpr std::string_view fours[] = {"11TH", "12TH", "13TH"};
    for (std::string_view s : threes)
        if (word.ends_with(s)) return true;
    for (std::string_view s : fours)
        if (word.ends_with(s)) return true;
    return false;
}

}  // namespace

bool isBoxOrRouteLine(std::string_view text) {
    // Leading blanks would hide a box or route address from its prefix.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (text.empty()) return false;
    // The first letter first: most lines begin with a house number.
    return std::any_of(std::begin(boxAndRoutePrefixes), std::end(boxAndRoutePrefixes),
                       [&](std::string_view prefix) {
                           // Comparing first characters rejects most prefixes before starts_with
                           // runs.
                           return prefix.front() == text.front() && text.starts_with(prefix);
                       });
}

namespace {

std::string_view firstWord(std::string_view text) {
    return text.substr(0, text.find(' '));
}

std::string primaryDeliveryPoint(std::string_view addressLine) {
    std::string address = upperCase(addressLine);
    while (!address.empty() && address.back() == ' ') address.pop_back();

    const bool boxOrRoute = isBoxOrRouteLine(address);
    std::string_view working = address;
    // A box or route line takes its number from after "BOX ". Without "BOX ", as in "RR 2", the
    // literal "99" is the only text left, and it yields "99".
    if (boxOrRoute) {
        std::size_t box = address.find("BOX ");
        working = box == std::string::npos ? std::string_view("99") : working.substr(box + 4);
    }

    std::string candidate;
    const std::size_t firstBlank = working.find(' ');
    if (firstBlank == std::string::npos) {
        candidate = working;
    } else {
        candidate = working.substr(0, firstBlank);
        std::string_view afterFirst = std::string_view(working).substr(firstBlank + 1);
        std::string_view second = firstWord(afterFirst);
        std::string_view afterSecond = afterFirst.substr(second.size());
        // A second word ending in digits replaces the first ("W 456 MAIN" gives "56"). The
        // exception is a second word followed by exactly a blank and two characters, as in "100 5
        // ST": it is read as a numbered street, so 100 is kept and gives "00".
        const bool numberedStreet = !boxOrRoute && afterSecond.size() == 3 && afterSecond[0] == ' ';
        if (endsInDigits(second) && !numberedStreet) candidate = std::string(second);
    }

    // A first word with no digit tries the next word if it begins with a digit, skipping ordinals
    // and fractions. "N 12TH ST" keeps "N" and ends as "99".
    if (!containsDigit(candidate)) {
        if (firstBlank == std::string::npos) {
            candidate.clear();
        } else {
            std::string_view afterFirst = std::string_view(working).substr(firstBlank + 1);
            if (!afterFirst.empty() && isDigit(afterFirst[0])) {
                std::string_view next = firstWord(afterFirst);
                if (!isOrdinal(next) && !contains(next, "/")) candidate = std::string(next);
            }
        }
    }

    while (!candidate.empty() && isLetter(candidate.back())) candidate.pop_back();

    std::string digits;
    // Reads backwards from the end and takes at most two digits, stopping at any other character,
    // so "1-5" gives "05". A slash beside those digits, or anywhere in a candidate that has two,
    // marks a fraction and gives "99".
    for (auto c = candidate.rbegin(); c != candidate.rend(); ++c) {
        if (isDigit(*c)) {
            digits.insert(digits.begin(), *c);
            if (digits.size() == 2) {
                if (contains(candidate, "/")) return "99";
                break;
            }
        } else if (*c == '/') {
            return "99";
        } else {
            break;
        }
    }
    if (digits.empty()) return "99";
    if (digits.size() == 1) return "0" + digits;
    return digits;
}

}  // namespace

namespace {

// The texts a designator is searched as, in the order a later match wins.
struct DesignatorPatterns {
    std::string designator;
    std::vector<std::string> patterns;
};

// For "APT" the patterns are " APT ", " APT. ", " APT# ", " APT #" and so on. "#" also gets " #"
// last, so "#5", with no blank after the sign, still matches.
DesignatorPatterns patternsFor(std::string_view designator) {
    static constexpr std::string_view endings[] = {" ",     ". ",   "# ",     " #",   ". #",
                                                   " NO. ", " NO ", ". NO. ", ". NO "};
    DesignatorPatterns d{std::string(designator), {}};
    for (std::string_view ending : endings)
        d.patterns.push_back(" " + d.designator + std::string(ending));
    if (designator == "#") d.patterns.emplace_back(" #");
    return d;
}

// Built once: a road asks every address for every designator.
const std::vector<DesignatorPatterns>& designatorTable() {
    static const std::vector<DesignatorPatterns> table = [] {
        std::vector<DesignatorPatterns> t;
        for (std::string_view designator : unitDesignators) t.push_back(patternsFor(designator));
        return t;
    }();
    return table;
}

std::string unitAfter(const DesignatorPatterns& d, std::string_view text) {
    // Every pattern holds the designator: an address without it has no unit.
    if (text.find(d.designator) == std::string_view::npos) return "";
    std::string result;
    // Every pattern is tried and a later find overwrites an earlier one. In "APT #5", " APT "
    // leaves "#5", but the later " APT #" leaves "5".
    for (const std::string& pattern : d.patterns) {
        std::size_t at = text.find(pattern);
        if (at != std::string_view::npos) result = std::string(text.substr(at + pattern.size()));
    }
    trimKeepingOne(result);
    // A result that is only a blank, or that holds two or more blanks (as in "4 REAR SIDE"), is
    // refused.
    if (result == " " || std::count(result.begin(), result.end(), ' ') >= 2) return "";
    return result;
}

}  // namespace

std::string firstUnitNumber(std::string_view text) {
    // Every pattern begins with a blank and the designator: only a designator
    // that begins a word after a blank somewhere in the text can match, which
    // leaves few of the 41 to search for in a list of 100,000 addresses.
    std::array<bool, 256> afterBlank{};
    // Up to 24 word starts are kept. A text with more blanks sets allWords to false, and then
    // every designator whose first character follows a blank is searched.
    std::array<std::size_t, 24> wordStarts;
    std::size_t words = 0;
    bool allWords = true;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == ' ') {
            afterBlank[static_cast<unsigned char>(text[i + 1])] = true;
            if (words < wordStarts.size())
                wordStarts[words++] = i + 1;
            else
                allWords = false;
        }
    auto beginsAWord = [&](std::string_view designator) {
        if (!allWords) return true;
        for (std::size_t w = 0; w < words; ++w)
            if (text.substr(wordStarts[w]).starts_with(designator)) return true;
        return false;
    };
    // Designators are tried in table order and the first non-empty unit wins, so "#" is used only
    // when no word designator yields one.
    for (const DesignatorPatterns& d : designatorTable()) {
        if (!afterBlank[static_cast<unsigned char>(d.designator[0])] || !beginsAWord(d.designator))
            continue;
        std::string unit = unitAfter(d, text);
        if (!unit.empty()) return unit;
    }
    return "";
}

std::string findUnitNumber(std::string_view designator, std::string_view text) {
    return unitAfter(patternsFor(designator), text);
}

std::string unitNumberDP(std::string_view fourDigits) {
    // Expects four digit characters. For "1234", high is 12 and low is 34: (12%4)*25 + 34%25 gives
    // "09". A leading "00" keeps the last two, so "0056" gives "56".
    const int high = (fourDigits[0] - '0') * 10 + (fourDigits[1] - '0');
    const int low = (fourDigits[2] - '0') * 10 + (fourDigits[3] - '0');
    if (high == 0) return std::string(fourDigits.substr(2));
    return twoDigits((high % 4) * 25 + (low % 25));
}

std::string unitLetterDigits(char letter) {
    int position = letter - 'A' + 1;
    if (position == 10) return "0";
    if (position > 10) position += 10;
    if (position > 30) position += 10;
    return std::to_string(position);
}

char postnetCheckDigit(std::string_view zipAndDeliveryPoint) {
    int sum = 0;
    for (char c : zipAndDeliveryPoint)
        if (isDigit(c)) sum += c - '0';
    // A digit sum of 28 needs 2. A sum that is already a multiple of ten gives 0 through the outer
    // modulo. Non-digits, such as a ZIP hyphen, are skipped.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string postnetText(std::string_view frameBar, std::string_view zip,
                        std::string_view deliveryPoint) {
    // Built in place: a road makes one for every record.
    std::string text;
    text.reserve(2 * frameBar.size() + zip.size() + deliveryPoint.size() + 1);
    text += frameBar;
    text += zip;
    text += deliveryPoint;
    // The check digit covers only ZIP and delivery point, never the frame bars.
    text += postnetCheckDigit(std::string_view(text).substr(frameBar.size()));
    text += frameBar;
    return text;
}

std::string Highrise(std::string_view addressLine, std::string_view zip,
                     std::string_view frameBar) {
    std::string address = upperCase(addressLine);
    trimKeepingOne(address);
    // Runs of blanks shrink to one, so single-blank patterns also match "APT  4".
    for (std::size_t pair; (pair = address.find("  ")) != std::string::npos;)
        address.replace(pair, 2, " ");

    std::string unit = firstUnitNumber(address);
    // Tagora gets the line as given; primaryDeliveryPoint upper-cases it itself.
    if (unit.empty()) return Tagora(addressLine, zip, "", frameBar);

    // A second designator inside the unit ("B #5") names the unit itself.
    if (std::string inner = firstUnitNumber(" " + unit); !inner.empty()) unit = inner;
    // A fraction after the unit number ("5 1/2") is not part of it.
    if (std::size_t blank = unit.find(' ');
        blank != std::string::npos && contains(std::string_view(unit).substr(blank + 1), "/"))
        unit = unit.substr(0, blank);
    // A slash still left in the unit makes it "00", which maps to "00".
    if (contains(unit, "/")) unit = "00";
    // "4-B" becomes "4B", which unitDeliveryPoint maps to 40+2 = "42".
    std::erase_if(unit, [](char c) { return c == '.' || c == '-' || c == ' '; });

    return postnetText(frameBar, zip, unitDeliveryPoint(unit));
}

std::string Tagora(std::string_view address, std::string_view zip,
                   std::string_view givenDeliveryPoint, std::string_view frameBar) {
    std::string deliveryPoint;
    // A given delivery point wins; an empty address gives "99".
    if (!givenDeliveryPoint.empty())
        deliveryPoint = givenDeliveryPoint;
    else if (address.empty())
        deliveryPoint = "99";
    else
        deliveryPoint = primaryDeliveryPoint(address);
    return postnetText(frameBar, zip, deliveryPoint);
}

}  // namespace lumatag::app
