/*
 * Builds, in memory, the bytes of a small dBase III table for tests to read. dbaseBytes writes a
 * zero-filled header with the record count and lengths at fixed offsets, then one 32-byte
 * descriptor per field, then the records; putLittle stores its numbers low byte first.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

// Builds the bytes of a small dBase III file for tests: character fields (or
// numeric ones, type 'N' without decimals), each record padded to the field
// widths, a blank or "*" deletion flag.
struct DbaseField {
    std::string name;
    int width;
    char type = 'C';
};
struct DbaseRecord {
    std::vector<std::string> values;
    bool deleted = false;
};

// Writes the low `size` bytes of v at `at`, least significant first; for example, v = 97 with size
// 2 gives 0x61, 0x00. `at + size` must lie inside b, since operator[] is not bounds-checked.
inline void putLittle(std::string& b, std::size_t at, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string dbaseBytes(const std::vector<DbaseField>& fields,
                              const std::vector<DbaseRecord>& records) {
    // A 32-byte file header, 32 bytes per field and one end byte; for example, two fields give 97
    // bytes, with '\r' at byte 96. Record length counts the deletion flag, so widths 10 and 5 give
    // 16.
    std::size_t headerLength = 32 + 32 * fields.size() + 1;
    std::size_t recordLength = 1;
    for (const auto& f : fields) recordLength += static_cast<std::size_t>(f.width);
    std::string b(headerLength, '\0');
    b[0] = 0x03;
    b[1] = 124;
    b[2] = 1;
    b[3] = 15;
    putLittle(b, 4, static_cast<std::uint32_t>(records.size()), 4);
    putLittle(b, 8, static_cast<std::uint32_t>(headerLength), 2);
    putLittle(b, 10, static_cast<std::uint32_t>(recordLength), 2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::size_t at = 32 + 32 * i;
        // Names longer than 10 bytes are cut, so byte 10 of each descriptor stays zero from the
        // fill.
        for (std::size_t k = 0; k < fields[i].name.size() && k < 10; ++k)
            b[at + k] = fields[i].name[k];
        b[at + 11] = fields[i].type;
        b[at + 16] = static_cast<char>(fields[i].width);
    }
    b[headerLength - 1] = '\r';
    for (const auto& r : records) {
        b += r.deleted ? '*' : ' ';
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // A record with fewer values than fields gets blanks for the rest, and resize cuts a
            // longer value to its field's width, so every record is exactly recordLength bytes.
            std::string v = i < r.values.size() ? r.values[i] : "";
            v.resize(static_cast<std::size_t>(fields[i].width), ' ');
            b += v;
        }
    }
    b += '\x1A';
    return b;
}

}  // namespace zvtest
