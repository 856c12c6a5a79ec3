/*
 * Turns a 20-digit tracking code and an optional routing code into the 65 bar letters of an
 * Intelligent Mail barcode. The inputs are checked, packed into one 128-bit number and given an
 * 11-bit frame check. The number is split into ten codewords by repeated division, and each
 * codeword becomes a 13-bit character from tables generated once; the frame check's low ten bits
 * invert some characters. Each bar then reads one bit for its descender and one for its ascender.
 * The decoder uses the same tables, bar sources and frame check.
 */
#include "lumatag/imb/imb_encoder.h"

#include <algorithm>

namespace lumatag::imb {

namespace {

using u128 = unsigned __int128;

constexpr std::uint16_t characterMask = 0x1FFF;

// Bar n's entry names the character and bit behind its descender and those behind its ascender;
// the decoder reads the same table through imbBarSources.
constexpr BarSource barSources[65] = {
    {'H', 2, 'E', 3},  {'B', 10, 'A', 0},  {'J', 12, 'C', 8}, {'F', 5, 'G', 11}, {'I', 9, 'D', 1},
    {'A', 1, 'F', 12}, {'C', 5, 'B', 8},   {'E', 4, 'J', 11}, {'G', 3, 'I', 10}, {'D', 9, 'H', 6},
    {'F', 11, 'B', 4}, {'I', 5, 'C', 12},  {'J', 10, 'A', 2}, {'H', 1, 'G', 7},  {'D', 6, 'E', 9},
    {'A', 3, 'I', 6},  {'G', 4, 'C', 7},   {'B', 1, 'J', 9},  {'H', 10, 'F', 2}, {'E', 0, 'D', 8},
    {'G', 2, 'A', 4},  {'I', 11, 'B', 0},  {'J', 8, 'D', 12}, {'C', 6, 'H', 7},  {'F', 1, 'E', 10},
    {'B', 12, 'G', 9}, {'H', 3, 'I', 0},   {'F', 8, 'J', 7},  {'E', 6, 'C', 10}, {'D', 4, 'A', 5},
    {'I', 4, 'F', 7},  {'H', 11, 'B', 9},  {'G', 0, 'J', 6},  {'A', 6, 'E', 8},  {'C', 1, 'D', 2},
    {'F', 9, 'I', 12}, {'E', 11, 'G', 1},  {'J', 5, 'H', 4},  {'D', 3, 'B', 2},  {'A', 7, 'C', 0},
    {'B', 3, 'E', 1},  {'G', 10, 'D', 5},  {'I', 7, 'J', 4},  {'C', 11, 'F', 6}, {'A', 8, 'H', 12},
    {'E', 2, 'I', 1},  {'F', 10, 'D', 0},  {'J', 3, 'A', 9},  {'G', 5, 'C', 4},  {'H', 8, 'B', 7},
    {'F', 0, 'E', 5},  {'C', 3, 'A', 10},  {'G', 12, 'J', 2}, {'D', 11, 'B', 6}, {'I', 8, 'H', 9},
    {'F', 4, 'A', 11}, {'B', 5, 'C', 2},   {'J', 1, 'E', 12}, {'I', 3, 'G', 6},  {'H', 0, 'D', 7},
    {'E', 7, 'H', 5},  {'A', 12, 'B', 11}, {'C', 9, 'J', 0},  {'G', 8, 'F', 3},  {'D', 10, 'I', 2},
};

// Counts set bits by clearing the lowest one each pass: 0b10110 takes three passes.
int popCount13(unsigned v) {
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

// Mirrors the 13 bits, bit i to bit 12 - i, so 1 becomes 4096.
unsigned reverse13(unsigned v) {
    unsigned r = 0;
    for (int i = 0; i < 13; ++i)
        if (v & (1u << i)) r |= 1u << (12 - i);
    return r;
}

// The standard's generation: pairs of a value and its mirror image from the
// front, palindromes from the back.
template <std::size_t N>
void fillTable(std::array<std::uint16_t, N>& table, int bitsSet) {
    // Values are met in increasing order. A value whose mirror is larger goes to the front with
    // its mirror right after it. A value whose mirror is smaller was already placed beside that
    // mirror and is skipped. A palindrome fills the table from the back.
    std::size_t lower = 0;
    std::size_t upper = N - 1;
    for (unsigned v = 0; v <= characterMask; ++v) {
        if (popCount13(v) != bitsSet) continue;
        unsigned r = reverse13(v);
        if (r == v) {
            table[upper--] = static_cast<std::uint16_t>(v);
        } else if (r > v) {
            table[lower++] = static_cast<std::uint16_t>(v);
            table[lower++] = static_cast<std::uint16_t>(r);
        }
    }
}

// Divides the number by a small divisor in 32-bit steps, so that a constant
// divisor becomes multiplications: far cheaper than a 128-bit division.
template <std::uint32_t D>
std::uint32_t divideInPlace(u128& value) {
    // Long division in three steps: the high 64 bits, then each 32-bit half of the low 64 with the
    // previous remainder placed above it. Each remainder is below D, which fits 32 bits, so every
    // partial dividend fits 64 bits and the middle and low quotients fit 32 bits and combine
    // without overlap. The remainder is returned and value keeps the quotient.
    std::uint64_t high = static_cast<std::uint64_t>(value >> 64);
    std::uint64_t low = static_cast<std::uint64_t>(value);
    std::uint64_t quotientHigh = high / D;
    std::uint64_t remainder = high % D;
    std::uint64_t part = (remainder << 32) | (low >> 32);
    std::uint64_t quotientMiddle = part / D;
    remainder = part % D;
    part = (remainder << 32) | (low & 0xFFFFFFFFu);
    std::uint64_t quotientLow = part / D;
    remainder = part % D;
    value = (static_cast<u128>(quotientHigh) << 64) | (quotientMiddle << 32) | quotientLow;
    return static_cast<std::uint32_t>(remainder);
}

constexpr std::uint16_t generator = 0x0F35;

// For each byte, the 11-bit register after that byte is shifted in through its top 8 bits from
// zero: eight bit steps done at once for imbFrameCheck's byte loop.
struct FrameCheckTable {
    std::array<std::uint16_t, 256> entries{};
    FrameCheckTable() {
        for (unsigned byte = 0; byte < 256; ++byte) {
            unsigned sequence = byte << 3;
            for (int bit = 0; bit < 8; ++bit) {
                sequence = (sequence & 0x400) ? (sequence << 1) ^ generator : sequence << 1;
                sequence &= 0x7FF;
            }
            entries[byte] = static_cast<std::uint16_t>(sequence);
        }
    }
};

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

ImbCharacterTables buildCharacterTables() {
    ImbCharacterTables tables;
    fillTable(tables.table5of13, 5);
    fillTable(tables.table2of13, 2);
    return tables;
}

const ImbCharacterTables& imbCharacterTables() {
    static const ImbCharacterTables tables = buildCharacterTables();
    return tables;
}

std::string characterText(std::uint16_t character) {
    std::string text(13, '0');
    for (int bit = 0; bit < 13; ++bit)
        if (character & (1u << bit)) text[12 - bit] = '1';
    return text;
}

std::uint16_t imbFrameCheck(u128 binaryData) {
    static const FrameCheckTable table;
    unsigned sequence = 0x7FF;
    // The top byte carries only bits 101 to 96.
    for (int bit = 101; bit >= 96; --bit) {
        unsigned dataBit = static_cast<unsigned>(binaryData >> bit) & 1u;
        sequence =
            (((sequence >> 10) ^ dataBit) & 1u) ? (sequence << 1) ^ generator : sequence << 1;
        sequence &= 0x7FF;
    }
    // Twelve whole bytes, from bits 95 to 88 down to 7 to 0, each advanced through the table,
    // whose entry is picked by the register's top 8 bits XOR the byte.
    for (int shift = 88; shift >= 0; shift -= 8) {
        unsigned byte = static_cast<unsigned>(binaryData >> shift) & 0xFFu;
        sequence = ((sequence << 8) ^ table.entries[((sequence >> 3) ^ byte) & 0xFFu]) & 0x7FF;
    }
    return static_cast<std::uint16_t>(sequence);
}

std::span<const BarSource, 65> imbBarSources() {
    return barSources;
}

char barLetter(bool descender, bool ascender) {
    if (descender) return ascender ? 'F' : 'D';
    return ascender ? 'A' : 'T';
}

// A 5-digit ZIP stands alone and a 9-digit one is followed by the delivery point; any other ZIP
// length gives no routing code.
std::string routingText(std::string_view zip, std::string_view deliveryPoint) {
    if (zip.size() == 5) return std::string(zip);
    if (zip.size() == 9) return std::string(zip) + std::string(deliveryPoint);
    return "";
}

u128 imbBinaryData(std::string_view routing, std::string_view trackingCode) {
    std::uint64_t number = 0;
    for (char c : routing) number = number * 10 + static_cast<unsigned>(c - '0');
    u128 value = 0;
    // Each routing length gets its own range of values, so the decoder can tell the length back:
    // "12345" becomes 12346. A routing of any length but 5, 9 or 11 stays 0.
    switch (routing.size()) {
        case 5:
            value = number + 1;
            break;
        case 9:
            value = number + 100001;
            break;
        case 11:
            value = number + 1000100001;
            break;
        default:
            break;  // no routing code
    }
    // The first tracking digit takes base 10 and the second base 5, which is why the second digit
    // must be at most 4.
    value = value * 10 + static_cast<unsigned>(trackingCode[0] - '0');
    value = value * 5 + static_cast<unsigned>(trackingCode[1] - '0');
    // The other 18 digits as one number: a single multiplication joins them.
    std::uint64_t rest = 0;
    for (std::size_t i = 2; i < 20; ++i)
        rest = rest * 10 + static_cast<unsigned>(trackingCode[i] - '0');
    return value * 1000000000000000000ull + rest;
}

ImbEncoding encodeTrackingAndRouting(std::string_view trackingCode, std::string_view zip,
                                     std::string_view deliveryPoint) {
    ImbEncoding result;
    if (trackingCode.size() != 20 || !allDigits(trackingCode)) {
        result.refusal =
            "The tracking code \"" + std::string(trackingCode) + "\" is not 20 digits.";
        return result;
    }
    if (trackingCode[1] > '4') {
        result.refusal = "The barcode ID \"" + std::string(trackingCode.substr(0, 2)) +
                         "\" has a second digit above 4.";
        return result;
    }
    const std::string routing = routingText(zip, deliveryPoint);
    if (!allDigits(routing)) {
        result.refusal =
            "The routing code \"" + routing + "\" holds a character that is not a digit.";
        return result;
    }

    u128 data = imbBinaryData(routing, trackingCode);
    const unsigned frameCheck = imbFrameCheck(data);

    // Codewords A (index 0) to J (index 9).
    std::uint32_t codewords[10];
    codewords[9] = divideInPlace<636>(data);
    for (int i = 8; i >= 1; --i) codewords[i] = divideInPlace<1365>(data);
    codewords[0] = static_cast<std::uint32_t>(data);
    // J is doubled, which keeps it even for the decoder's check, and frame check bit 10 is folded
    // into A as 659 added.
    codewords[9] *= 2;
    if (frameCheck & 0x400) codewords[0] += 659;

    const ImbCharacterTables& tables = imbCharacterTables();
    unsigned characters[10];
    for (int i = 0; i < 10; ++i) {
        const std::uint32_t c = codewords[i];
        // Codewords up to 1286 index the 1287 five-of-thirteen characters; higher ones index the
        // two-of-thirteen table counting from 0.
        unsigned character = c <= 1286 ? tables.table5of13[c] : tables.table2of13[c - 1287];
        // Frame check bit i decides whether character i is inverted.
        if (frameCheck & (1u << i)) character ^= characterMask;
        characters[i] = character;
    }

    // A bar is chosen by index, not by branches: the bits of a barcode are
    // random, so branches on them would mostly be mispredicted. The letters go
    // to a local buffer first, which the compiler can keep apart from the
    // characters it reads.
    static constexpr char letters[4] = {'T', 'D', 'A', 'F'};
    char bars[65];
    for (int bar = 0; bar < 65; ++bar) {
        const BarSource& s = barSources[bar];
        const unsigned descender = (characters[s.descenderCharacter - 'A'] >> s.descenderBit) & 1u;
        const unsigned ascender = (characters[s.ascenderCharacter - 'A'] >> s.ascenderBit) & 1u;
        // The letter index is descender plus twice ascender: 0 T, 1 D, 2 A, 3 F, the same mapping
        // as barLetter.
        bars[bar] = letters[descender | (ascender << 1)];
    }
    result.imbBarLetters.assign(bars, sizeof bars);
    return result;
}

}  // namespace lumatag::imb
