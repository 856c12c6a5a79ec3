/*
 * Turns the failures of opening a workbook into TableOpenError messages, picks the workbook reader
 * by the file's extension, and renders cell values as the text the record readers take: Excel's
 * General number text, cell names such as "B2", and ZIP numbers padded with zeros. The ZIP path
 * runs through zipCellText, which recordFieldText uses for a sheet cell and readZipCells uses for
 * a record that readFields has already read. The Windows-1252 conversions share one table for the
 * bytes 0x80-0x9F, so a byte read through windows1252ToUtf8 comes back as the same byte through
 * toWindows1252.
 */
#include "platform/tables/xls_sheet.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/tables/xls_workbook.h"
#include "platform/tables/xlsx_workbook.h"

namespace platform::tables {

void damaged(const std::string& why) {
    throw TableOpenError(TableOpenError::Reason::Damaged, "The file is damaged: " + why + ".");
}

// An empty `why` drops the parentheses: "The file is not an Excel workbook."
void notThisKind(const std::string& kind, const std::string& why) {
    throw TableOpenError(TableOpenError::Reason::NotThisKind,
                         "The file is not " + kind + (why.empty() ? "" : " (" + why + ")") + ".");
}

void needsPassword() {
    throw TableOpenError(TableOpenError::Reason::Password,
                         "It requires a password to open: use Excel to remove the password and "
                         "try again.");
}

void cannotRead(int error) {
    // A share served from Windows refuses a file another program has open.
    if (error == EBUSY || error == ETXTBSY)
        throw TableOpenError(
            TableOpenError::Reason::InUse,
            std::string("Another program holds it (") + std::strerror(error) + ").");
    // Every other errno is Unreadable, worded by strerror.
    throw TableOpenError(
        TableOpenError::Reason::Unreadable,
        std::string("The system would not let it be read: ") + std::strerror(error) + ".");
}

std::vector<std::string> SheetSource::fieldNames() const {
    std::vector<std::string> names;
    // An empty sheet has no row 0 to name its fields, and field() throws for rows past the used
    // range.
    if (lastUsedRow() < 0) return names;
    for (std::size_t c = 0; c < fieldCount(); ++c) names.push_back(field(0, c));
    return names;
}

std::unique_ptr<Workbook> openWorkbook(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Upper-casing lets ".xlsx" and ".XlSx" match alike; any other extension, or none, goes to the
    // binary reader.
    for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ext == ".XLSX") return std::make_unique<XlsxWorkbook>(path);
    return std::make_unique<XlsWorkbook>(path);
}

std::string cellReference(std::size_t column, std::size_t row) {
    std::string letters;
    // Letters are counted from 1 with no zero digit. Column 27 gives c = 28, which yields 'B';
    // then c = 1 yields 'A', so the result is "AB".
    for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::string excelGeneralText(double value) {
    if (!std::isfinite(value)) return "#NUM!";
    // Zero is returned at once so that -0.0 shows as "0" and not "-0".
    if (value == 0) return "0";
    std::array<char, 40> buf{};
    // With 15 significant digits, 0.1 + 0.2 prints as "0.3". The exponent form appears once the
    // exponent is below -4 or at least 15, and its 'e' is raised to 'E' below.
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    if (ec != std::errc()) return "#NUM!";
    std::string text(buf.data(), end);
    for (char& ch : text)
        if (ch == 'e') ch = 'E';
    return text;
}

std::string zipCellText(double value, ZipCellRole role) {
    // The test !(value >= 0) also sends NaN to General text, along with negative, fractional and
    // too-large values.
    if (role == ZipCellRole::None || !(value >= 0) || value > 999999999 ||
        value != std::floor(value))
        return excelGeneralText(value);
    std::string digits = std::to_string(static_cast<std::int64_t>(value));
    // For First5, 2134 becomes "02134"; for Last4, 12 becomes "0012"; for CompleteZip, 21341234 (8
    // digits) takes width 9 and becomes "021341234", while 2134 stays at width 5 and becomes
    // "02134".
    std::size_t width = role == ZipCellRole::Last4 ? 4 : 5;
    if (role == ZipCellRole::CompleteZip && digits.size() >= 6) width = 9;
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string recordFieldText(const SheetSource& sheet, std::size_t row, std::size_t column,
                            ZipCellRole role) {
    // Only a cell that cellNumber gives a number (including a formula's cached number) takes the
    // ZIP text; a text cell keeps its own text.
    if (role != ZipCellRole::None) {
        if (auto number = sheet.cellNumber(row, column)) return zipCellText(*number, role);
    }
    return sheet.field(row, column);
}

void readZipCells(const RecordSource& source, std::size_t record, const ZipFields& zips,
                  std::vector<std::string>& fields) {
    const std::pair<int, ZipCellRole> cells[] = {{zips.complete, ZipCellRole::CompleteZip},
                                                 {zips.first5, ZipCellRole::First5},
                                                 {zips.last4, ZipCellRole::Last4}};
    for (const auto& [column, role] : cells) {
        // A role without a column (-1), or one past the record's fields, is passed over.
        if (column < 0 || static_cast<std::size_t>(column) >= fields.size()) continue;
        if (auto number = source.numberValue(record, static_cast<std::size_t>(column)))
            fields[static_cast<std::size_t>(column)] = zipCellText(*number, role);
    }
}

namespace {

// Code points of the bytes 0x80-0x9F; the five bytes Windows-1252 leaves unused
// keep the C1 control of the same number, so every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char toWindows1252(char32_t cp) {
    // ASCII and 0xA0-0xFF keep their own value as the byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    // A code point that neither range nor the table holds becomes '?'.
    return '?';
}

std::string utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The lead byte sets the length. A stray continuation byte (0x80-0xBF) gets length 1,
        // which the check below marks invalid.
        std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        char32_t cp = len == 4 ? b & 0x07 : len == 3 ? b & 0x0F : b & 0x1F;
        // A sequence cut short by the end of the input is invalid.
        bool valid = len > 1 && i + len <= utf8.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            auto cont = static_cast<unsigned char>(utf8[i + k]);
            if ((cont & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cont & 0x3F);
        }
        out += valid ? toWindows1252(cp) : '?';
        // After an invalid byte only one byte is passed, so the next byte is tried as a fresh
        // start.
        i += valid ? len : 1;
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            appendUtf8(out, kHighControls[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

}  // namespace platform::tables
