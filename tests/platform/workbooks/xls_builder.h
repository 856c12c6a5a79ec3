#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Binary workbooks of one sheet made record by record, for the tests and
// benchmarks that need sheets of tens of megabytes, which no fixture holds.
// Only what the reader needs: no styles, no index of the rows.
namespace zvtest::xls {

inline std::string le16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}
inline std::string le32(std::uint32_t value) {
    return le16(value & 0xFFFF) + le16(value >> 16);
}
inline std::string le64(std::uint64_t value) {
    return le32(static_cast<std::uint32_t>(value)) + le32(static_cast<std::uint32_t>(value >> 32));
}

inline std::string record(std::uint32_t type, const std::string& body) {
    return le16(type) + le16(static_cast<std::uint32_t>(body.size())) + body;
}

// A run of whole numbers from `firstColumn` on in `row`, six bytes a cell:
// the densest record of cells the format has.
inline std::string numbers(std::uint32_t row, std::uint32_t firstColumn,
                           const std::vector<std::int32_t>& values) {
    std::string body = le16(row) + le16(firstColumn);
    body.reserve(6 + 6 * values.size());
    for (std::int32_t value : values) {
        body += le16(15);
        body += le32(static_cast<std::uint32_t>(value) << 2 | 2);
    }
    return record(0x00BD, body + le16(firstColumn + static_cast<std::uint32_t>(values.size()) - 1));
}

// A cell holding the shared text `text`.
inline std::string sharedText(std::uint32_t row, std::uint32_t column, std::uint32_t text) {
    return record(0x00FD, le16(row) + le16(column) + le16(15) + le32(text));
}

// The rows and columns the sheet says it uses.
inline std::string dimensions(std::uint32_t rows, std::uint32_t columns) {
    return record(0x0200, le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0));
}

// The table of shared texts (one-byte characters), over as many records as
// it takes, each text going on where the last ran out of room.
inline std::string sharedTexts(const std::vector<std::string>& texts, std::uint32_t uses) {
    constexpr std::size_t kMost = 8224;
    std::string out;
    std::string part = le32(uses) + le32(static_cast<std::uint32_t>(texts.size()));
    std::uint32_t type = 0x00FC;
    const auto next = [&](const std::string& begin) {
        out += record(type, part);
        part = begin;
        type = 0x003C;
    };
    for (const std::string& text : texts) {
        if (part.size() + 3 > kMost) next("");
        part += le16(static_cast<std::uint32_t>(text.size())) + '\0';
        for (std::size_t done = 0;;) {
            const std::size_t take = std::min(kMost - part.size(), text.size() - done);
            part.append(text, done, take);
            done += take;
            if (done == text.size()) break;
            next(std::string(1, '\0'));  // the characters go on, one byte each
        }
    }
    out += record(type, part);
    return out;
}

// A workbook stream in a compound file of 4096-byte sectors: the sector
// table first, then the directory, then the stream.
inline std::string compoundFile(std::string stream) {
    constexpr std::size_t kSector = 4096;
    constexpr std::uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kTableSector = 0xFFFFFFFD;
    if (stream.size() < kSector) stream.resize(kSector, '\0');  // too small for its own sectors
    const std::size_t streamBytes = stream.size();
    stream.resize((streamBytes + kSector - 1) / kSector * kSector, '\0');
    const std::size_t streamSectors = stream.size() / kSector;
    std::size_t tableSectors = 1;
    while (tableSectors * (kSector / 4) < tableSectors + 1 + streamSectors) ++tableSectors;
    std::vector<std::uint32_t> table(tableSectors * (kSector / 4), kFree);
    std::fill_n(table.begin(), tableSectors, kTableSector);
    table[tableSectors] = kEnd;
    const std::size_t first = tableSectors + 1;
    for (std::size_t s = 0; s < streamSectors; ++s)
        table[first + s] = s + 1 < streamSectors ? static_cast<std::uint32_t>(first + s + 1) : kEnd;

    std::string header = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(16, '\0');
    header += le16(0x3E) + le16(4) + le16(0xFFFE) + le16(12) + le16(6) + std::string(6, '\0');
    header += le32(1) + le32(static_cast<std::uint32_t>(tableSectors)) +
              le32(static_cast<std::uint32_t>(tableSectors)) + le32(0) + le32(4096) + le32(kEnd) +
              le32(0) + le32(kEnd) + le32(0);
    for (std::size_t i = 0; i < 109; ++i)
        header += le32(i < tableSectors ? static_cast<std::uint32_t>(i) : kFree);
    header.resize(kSector, '\0');

    const auto entry = [](const std::string& name, std::uint32_t kind, std::uint32_t child,
                          std::uint32_t start, std::uint64_t size) {
        std::string e;
        for (char c : name) e += le16(static_cast<unsigned char>(c));
        e += le16(0);
        const std::uint32_t nameBytes = static_cast<std::uint32_t>(e.size());
        e.resize(64, '\0');
        e += le16(nameBytes) + static_cast<char>(kind) + '\x01' + le32(kFree) + le32(kFree) +
             le32(child) + std::string(36, '\0') + le32(start) + le64(size);
        return e;
    };
    std::string directory =
        entry("Root Entry", 5, 1, kEnd, 0) +
        entry("Workbook", 2, kFree, static_cast<std::uint32_t>(first), streamBytes);
    directory.resize(kSector, '\0');

    std::string file = header;
    for (std::uint32_t value : table) file += le32(value);
    return file + directory + stream;
}

// A workbook of one worksheet `name` whose shared texts are `texts` and
// whose records between the sheet's first and last are `cells`.
inline std::string workbook(const std::string& name, const std::vector<std::string>& texts,
                            const std::string& cells) {
    const auto bof = [](std::uint32_t kind) {
        return record(0x0809,
                      le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6));
    };
    const auto globals = [&](std::uint32_t sheetAt) {
        return bof(0x0005) +
               record(0x0085,
                      le32(sheetAt) + '\0' + '\0' + static_cast<char>(name.size()) + '\0' + name) +
               sharedTexts(texts, static_cast<std::uint32_t>(texts.size())) + record(0x000A, "");
    };
    const std::string before = globals(0);
    return compoundFile(globals(static_cast<std::uint32_t>(before.size())) + bof(0x0010) + cells +
                        record(0x000A, ""));
}

}  // namespace zvtest::xls
