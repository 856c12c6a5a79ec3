/*
 * Checks the test-list generator from records to bytes. makeRecords builds records from a count
 * and seed, or from ZIP weights; listBytes turns them into one of five formats; and the helpers
 * here read those bytes back by hand, so each format is compared with the records' five fields.
 * Delimited formats are split the way the program's reader splits them, and the dBase table is
 * parsed from its header, field descriptors and fixed-width rows. Further tests check the ZIP
 * spread and fault rate of generated addresses, the dBase widths the sort needs, and file writing
 * and weight loading.
 */
#include "tools/listgen/list_generator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/text/errors.h"
#include "platform/text/numbers.h"
#include "platform/text/text_list.h"
#include "tests/support/temp_dir.h"

using listgen::Format;
using listgen::Record;

namespace {

// The five formats the byte tests loop over. The read-back test handles Dbase apart from the other
// four, since its bytes form a table rather than lines.
const std::vector<Format> allFormats = {Format::Comma, Format::Tab, Format::Bar, Format::Merge,
                                        Format::Dbase};

// A record's fields in the order the text formats write them and the dBase table starts with, so a
// read-back row compares with it directly.
std::vector<std::string> fieldsOf(const Record& r) {
    return {r.name, r.address, r.city, r.state, r.zip};
}

// Splits a line as the program's list reader does: separators for tab and
// bar lists, commas outside double quotes (the quotes dropped) otherwise.
std::vector<std::string> split(const std::string& line, Format format) {
    // Starts with one empty field, so the first character has somewhere to go and an empty line
    // still yields one field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (format == Format::Tab || format == Format::Bar) {
            // Tab and bar lists split on either separator and keep quotes as text: "A|B|" in a bar
            // list gives A, B and a trailing empty field.
            if (c == '\t' || c == '|')
                fields.emplace_back();
            else
                fields.back() += c;
        } else if (c == '"') {
            // A quote only flips the state and is never kept, so "SMITH, J",1 MAIN splits into
            // SMITH, J and 1 MAIN.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    // Bar lines end in their separator, so the last field must be empty and is dropped: "A|B|"
    // ends up as A and B.
    if (format == Format::Bar) {
        EXPECT_TRUE(fields.back().empty()) << "every bar field ends with |: " << line;
        fields.pop_back();
    }
    return fields;
}

std::vector<std::vector<std::string>> readDbase(const std::string& bytes) {
    // Reads a little-endian 16-bit value from the two bytes at `at`.
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                           << 8;
    };
    std::uint32_t count = 0;
    // The record count is the 32-bit value in bytes 4 to 7, copied straight into the integer.
    std::memcpy(&count, bytes.data() + 4, 4);
    std::size_t header = u16(8), length = u16(10);
    // The file is the header, then count rows of equal length, then one end byte. For example, 2
    // rows of 101 bytes after a 193-byte header make 396 bytes.
    EXPECT_EQ(bytes.size(), header + count * length + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    std::vector<std::pair<std::string, int>> fields;
    // Field descriptors take 32 bytes each from offset 32 until the 0x0D terminator. Each begins
    // with its NUL-ended name and holds its width at byte 16.
    for (std::size_t at = 32; bytes[at] != 0x0D; at += 32)
        fields.emplace_back(std::string(bytes.c_str() + at),
                            static_cast<unsigned char>(bytes[at + 16]));
    EXPECT_EQ(fields.size(), listgen::dbaseFields().size());
    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < count; ++r) {
        std::size_t at = header + r * length;
        // Each row opens with a one-byte flag, expected to be a space, before its fields.
        EXPECT_EQ(bytes[at], ' ');
        ++at;
        std::vector<std::string> row;
        for (auto& [name, width] : fields) {
            std::string value = bytes.substr(at, static_cast<std::size_t>(width));
            // Fields are space-padded to their width. Trailing spaces are trimmed so values
            // compare with the records; an all-space field becomes empty, since npos plus one is
            // zero.
            value.erase(value.find_last_not_of(' ') + 1);
            row.push_back(value);
            at += static_cast<std::size_t>(width);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(ListGenerator, TheSameSeedGivesTheSameBytesInEveryFormat) {
    // Equal seeds must give identical bytes in each format, and seed 43 must give different bytes.
    auto a = listgen::makeRecords(500, 42);
    auto b = listgen::makeRecords(500, 42);
    auto c = listgen::makeRecords(500, 43);
    for (Format f : allFormats) {
        EXPECT_EQ(listgen::listBytes(a, f), listgen::listBytes(b, f));
        EXPECT_NE(listgen::listBytes(a, f), listgen::listBytes(c, f));
    }
    // A longer list begins with the shorter one.
    auto longer = listgen::makeRecords(600, 42);
    // Record 499 is the last of the 500-record list, so matching it in the 600-record list shows
    // that extra records are appended, not reshuffled.
    EXPECT_EQ(fieldsOf(longer[499]), fieldsOf(a[499]));
}

TEST(ListGenerator, EveryFormatReadsBackAsTheRecordsWritten) {
    auto records = listgen::makeRecords(2000, 7);
    ASSERT_EQ(records.size(), 2000u);
    for (Format f : {Format::Comma, Format::Tab, Format::Bar, Format::Merge}) {
        std::string bytes = listgen::listBytes(records, f);
        // Every line ends in CR LF, none in a bare LF.
        ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        auto lines = platform::text::splitLines(bytes);
        bool header = f == Format::Merge || f == Format::Bar;
        ASSERT_EQ(lines.size(), records.size() + (header ? 1 : 0));
        if (header) {
            EXPECT_EQ(split(lines[0], f),
                      (std::vector<std::string>{"Name", "Address", "City", "State", "Zip"}));
        }
        // A list without a header must not look like one that has it.
        if (f == Format::Comma) {
            EXPECT_EQ(lines[0].find("ZIP"), std::string::npos);
        }
        // Each data line is matched with its record, shifted one down when a header line comes
        // first.
        for (std::size_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(split(lines[i + (header ? 1 : 0)], f), fieldsOf(records[i])) << lines[i];
    }
    auto rows = readDbase(listgen::listBytes(records, Format::Dbase));
    ASSERT_EQ(rows.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto expected = fieldsOf(records[i]);
        expected.resize(listgen::dbaseFields().size());  // the sort-result fields start empty
        ASSERT_EQ(rows[i], expected);
    }
}

TEST(ListGenerator, TheDbaseTableHasRoomForTheSortResults) {
    // The program refuses narrower fields for the sequence, tray, group and endorsement.
    std::vector<std::pair<std::string, int>> minimum = {
        {"SORT", 6}, {"TRAY", 5}, {"GROUP", 5}, {"OEL", 25}};
    // Each required field must be present by name and at least as wide as listed; a missing name
    // fails on its own through `found`.
    for (auto& [name, width] : minimum) {
        bool found = false;
        for (const auto& f : listgen::dbaseFields())
            if (f.name == name) {
                found = true;
                EXPECT_GE(f.width, width) << name;
            }
        EXPECT_TRUE(found) << name;
    }
}

TEST(ListGenerator, AddressesFollowTheHousingUnitsWithAFewFaults) {
    std::vector<listgen::ZipWeight> weights = {{"12203", 900, "ALBANY", "NY"},
                                               {"06103", 100, "HARTFORD", "CT"},
                                               {"99999", 0, "NOWHERE", "AK"}};
    // With weights of 900, 100 and 0 housing units, about 90% of good addresses should fall in
    // 12203, 10% in 06103 and none in 99999.
    auto records = listgen::makeRecords(weights, 20000, 3, {100, 10});
    std::map<std::string, int> byZip5;
    int plus4 = 0, five = 0, bad = 0;
    std::set<std::string> names;
    for (const Record& r : records) {
        names.insert(r.name);
        // Prefix 001 is counted as a fault and skipped before the format checks, so it never
        // enters byZip5.
        if (r.zip.rfind("001", 0) == 0) {
            ++bad;  // a prefix without a post office
            continue;
        }
        // A ZIP+4 is exactly ten characters: five digits, a hyphen and four digits. Anything that
        // is neither this nor five digits counts as a fault.
        if (r.zip.size() == 10 && r.zip[5] == '-' && platform::text::isDigits(r.zip.substr(0, 5)) &&
            platform::text::isDigits(r.zip.substr(6))) {
            ++plus4;
        } else if (r.zip.size() == 5 && platform::text::isDigits(r.zip)) {
            ++five;
        } else {
            ++bad;
            continue;
        }
        ++byZip5[r.zip.substr(0, 5)];
        EXPECT_EQ(r.city, r.zip.rfind("12203", 0) == 0 ? "ALBANY" : "HARTFORD");
    }
    EXPECT_EQ(byZip5.count("99999"), 0u);
    // The share is taken over good addresses only: 1800 in 12203 out of 2000 good ones gives 0.9.
    EXPECT_NEAR(byZip5["12203"] / double(byZip5["12203"] + byZip5["06103"]), 0.9, 0.02);
    // Five-digit ZIPs are counted over all 20,000 records, so about 2,000 are expected.
    EXPECT_NEAR(five / 20000.0, 0.1, 0.02);
    EXPECT_GT(bad, 50);  // about 1%, some of them prefix 001, which has no post office
    EXPECT_LT(bad, 400);
    // More than 2,000 distinct names in 20,000 records shows that names are not drawn from a tiny
    // pool.
    EXPECT_GT(names.size(), 2000u);
}

TEST(ListGenerator, WritesTheFileAndRefusesDamagedWeights) {
    zvtest::TempDir dir;
    auto records = listgen::makeRecords(10, 1);
    listgen::writeList(records, Format::Merge, dir / "list.txt");
    EXPECT_EQ(platform::text::readFileBytes(dir / "list.txt"),
              listgen::listBytes(records, Format::Merge));

    // DBF names the dBase format, while csv gives no format.
    EXPECT_EQ(listgen::parseFormat("DBF"), Format::Dbase);
    EXPECT_EQ(listgen::parseFormat("csv"), std::nullopt);

    platform::text::TextList("w",
                             {"ZIP,HousingUnits,City,State", "12203,10,ALBANY,NY", "1220,5,X,NY"})
        .save(dir / "w.csv");
    try {
        listgen::loadZipWeights(dir / "w.csv");
        FAIL() << "a damaged line was taken";
    } catch (const platform::UserError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
    // The shipped weights file must load and hold more than 30,000 ZIPs.
    EXPECT_GT(listgen::loadZipWeights(listgen::defaultZipWeightsPath()).size(), 30000u);
}
