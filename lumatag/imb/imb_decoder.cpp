/*
 * Reverses the encoder: it reads each bar's descender and ascender back into bits of ten 13-bit
 * characters. It looks each character up for its codeword and whether it was inverted. It rebuilds
 * the data number from the codewords and checks it against the frame check. Only then is the
 * number split into the tracking digits and the routing code.
 */
#include "lumatag/imb/imb_decoder.h"

#include <array>
#include <cstdint>

#include "lumatag/imb/imb_encoder.h"

namespace lumatag::imb {

namespace {

using u128 = unsigned __int128;

constexpr std::uint16_t allCharacterBits = 0x1FFF;

// For each 13-bit character the codeword it stands for, with the frame check
// bit that inverted it; -1 for a character no codeword gives.
struct CharacterIndex {
    std::array<std::int16_t, 8192> codeword{};
    std::array<bool, 8192> inverted{};
    CharacterIndex() {
        codeword.fill(-1);
        const ImbCharacterTables& tables = imbCharacterTables();
        // Each table character and its inverse map to the same codeword, with only the inverse
        // marked. The tables hold characters with 5 or 2 bits set, whose inverses have 8 or 11, so
        // no entry overwrites another.
        auto add = [&](std::uint16_t character, int value) {
            codeword[character] = static_cast<std::int16_t>(value);
            codeword[character ^ allCharacterBits] = static_cast<std::int16_t>(value);
            inverted[character ^ allCharacterBits] = true;
        };
        for (std::size_t i = 0; i < tables.table5of13.size(); ++i)
            add(tables.table5of13[i], static_cast<int>(i));
        for (std::size_t i = 0; i < tables.table2of13.size(); ++i)
            add(tables.table2of13[i], static_cast<int>(1287 + i));
    }
};

}  // namespace

std::optional<ImbContents> decodeImbBars(std::string_view letters) {
    if (letters.size() != 65) return std::nullopt;
    // Built once, on the first call, and shared by later calls.
    static const CharacterIndex index;
    const std::span<const BarSource, 65> sources = imbBarSources();
    std::array<unsigned, 10> characters{};
    for (std::size_t bar = 0; bar < 65; ++bar) {
        const char letter = letters[bar];
        if (letter != 'A' && letter != 'D' && letter != 'F' && letter != 'T') return std::nullopt;
        const BarSource& s = sources[bar];
        // The letter sets at most these two bits: D only the descender's, A only the ascender's, F
        // both and T neither.
        if (letter == 'D' || letter == 'F')
            characters[static_cast<std::size_t>(s.descenderCharacter - 'A')] |= 1u
                                                                                << s.descenderBit;
        if (letter == 'A' || letter == 'F')
            characters[static_cast<std::size_t>(s.ascenderCharacter - 'A')] |= 1u << s.ascenderBit;
    }
    std::array<std::uint32_t, 10> codewords{};
    unsigned frameCheck = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        const std::int16_t codeword = index.codeword[characters[i]];
        if (codeword < 0) return std::nullopt;
        codewords[i] = static_cast<std::uint32_t>(codeword);
        // Frame check bit i is set when character i was found inverted.
        if (index.inverted[characters[i]]) frameCheck |= 1u << i;
    }
    // Codeword J is doubled, so an odd one is no barcode (or one read upside
    // down); codeword A carries the frame check's top bit as 659 added.
    if (codewords[9] % 2 != 0) return std::nullopt;
    codewords[9] /= 2;
    if (codewords[0] >= 659) {
        codewords[0] -= 659;
        frameCheck |= 0x400;
    }
    if (codewords[0] >= 659 || codewords[9] >= 636) return std::nullopt;
    u128 data = codewords[0];
    for (std::size_t i = 1; i <= 8; ++i) data = data * 1365 + codewords[i];
    data = data * 636 + codewords[9];
    if (imbFrameCheck(data) != frameCheck) return std::nullopt;

    constexpr std::uint64_t eighteenDigits = 1000000000000000000ull;
    // The low 18 decimal digits are tracking digits 3 to 20. Above them sit the second digit in
    // base 5 and the first in base 10, and what remains is the routing value.
    std::uint64_t rest = static_cast<std::uint64_t>(data % eighteenDigits);
    data /= eighteenDigits;
    const auto second = static_cast<unsigned>(data % 5);
    data /= 5;
    const auto first = static_cast<unsigned>(data % 10);
    data /= 10;
    ImbContents contents;
    contents.trackingCode.resize(20);
    contents.trackingCode[0] = static_cast<char>('0' + first);
    contents.trackingCode[1] = static_cast<char>('0' + second);
    for (std::size_t i = 19; i >= 2; --i) {
        contents.trackingCode[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    // The routing value tells its own length: 0 none, then the 5-, 9- and
    // 11-digit ranges one after the other.
    const auto routing = static_cast<std::uint64_t>(data);
    // Writes value as exactly count digits, filling from the right with leading zeros: 42 with
    // count 5 gives "00042".
    auto digits = [](std::uint64_t value, std::size_t count) {
        std::string text(count, '0');
        for (std::size_t i = count; i-- > 0; value /= 10)
            text[i] = static_cast<char>('0' + value % 10);
        return text;
    };
    if (routing == 0) {
        // No routing code.
    } else if (routing <= 100000) {
        // A routing value of 12346, for example, gives the 5-digit routing "12345".
        contents.routing = digits(routing - 1, 5);
    } else if (routing <= 1000100000) {
        contents.routing = digits(routing - 100001, 9);
    } else if (routing <= 101000100000ull) {
        contents.routing = digits(routing - 1000100001, 11);
    } else {
        return std::nullopt;
    }
    return contents;
}

}  // namespace lumatag::imb
